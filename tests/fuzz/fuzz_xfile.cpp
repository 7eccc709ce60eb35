// Feeds arbitrary bytes to the .X reader and, when they make a mesh, runs what the program
// does with every mesh it loads: normals added when missing, adjacency with epsilon 1e-6,
// the vertex-cache optimisation and a draw. Nothing may crash, hang or allocate without
// bound, whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "buffer_device.h"
#include "mesh/d3dx_mesh.h"
#include "mesh/xfile_mesh_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MeshGeometry geometry;
  try {
    geometry = BuildMeshGeometry(ParseXFile(std::string_view(reinterpret_cast<const char*>(data), size)));
  } catch (const XFileError&) {
    return 0;
  }
  BufferDevice device;
  ID3DXMesh* mesh = nullptr;
  if (FAILED(CreateMeshFromGeometry(&device, D3DXMESH_MANAGED, std::move(geometry), &mesh))) return 0;
  if (!(mesh->GetFVF() & D3DFVF_NORMAL)) {
    ID3DXMesh* withNormals = nullptr;
    if (SUCCEEDED(mesh->CloneMeshFVF(mesh->GetOptions(), mesh->GetFVF() | D3DFVF_NORMAL, &device, &withNormals))) {
      D3DXComputeNormals(withNormals, nullptr);
      mesh->Release();
      mesh = withNormals;
    }
  }
  std::vector<DWORD> adjacency(mesh->GetNumFaces() * 3);
  mesh->GenerateAdjacency(1e-6f, adjacency.data());
  mesh->OptimizeInplace(D3DXMESHOPT_VERTEXCACHE, adjacency.data(), nullptr, nullptr, nullptr);
  mesh->DrawSubset(0);
  mesh->Release();
  return 0;
}
