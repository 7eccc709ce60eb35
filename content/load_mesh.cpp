#include <platform/media_path.h>
#include <platform/report.h>

#include <new>
#include <vector>

#include "content/resources.h"

// The scenes light and shade every mesh, so one without normals gets computed ones; the
// vertex-cache order is the only optimisation asked for.
HRESULT LoadMeshWithNormals(IDirect3DDevice9* device, LPCWSTR path, ID3DXMesh** out) {
  ID3DXMesh* mesh = nullptr;
  HRESULT hr = D3DXLoadMeshFromXW(path, D3DXMESH_MANAGED, device, nullptr, nullptr, nullptr, nullptr, &mesh);
  if (FAILED(hr)) return hr;  // D3DX has said which file and why

  DWORD fvf = mesh->GetFVF();
  if (!(fvf & D3DFVF_NORMAL)) {
    ID3DXMesh* withNormals = nullptr;
    hr = mesh->CloneMeshFVF(mesh->GetOptions(), fvf | D3DFVF_NORMAL, device, &withNormals);
    mesh->Release();
    if (FAILED(hr)) {
      Report(MediaFileName(path), "cannot add normals to the mesh");
      return hr;
    }
    D3DXComputeNormals(withNormals, nullptr);
    mesh = withNormals;
  }

  std::vector<DWORD> adjacency;
  try {
    adjacency.resize(size_t{mesh->GetNumFaces()} * 3);
  } catch (const std::bad_alloc&) {
    mesh->Release();
    Report(MediaFileName(path), "out of memory for the mesh's adjacency");
    return E_OUTOFMEMORY;
  }
  mesh->GenerateAdjacency(1e-6f, adjacency.data());
  mesh->OptimizeInplace(D3DXMESHOPT_VERTEXCACHE, adjacency.data(), nullptr, nullptr, nullptr);
  *out = mesh;
  return S_OK;
}
