// D3DXLoadMeshFromXW: finds and reads a .X file, builds the mesh and hands out its
// adjacency, materials and (empty) effect instances when asked.
#include <platform/media_path.h>
#include <platform/object_factory.h>
#include <platform/report.h>

#include <fstream>
#include <new>

#include "xfile_mesh_builder.h"

namespace {

// 67108864 bytes; a file of exactly this size is still accepted.
constexpr std::streamoff kMaxFileBytes = 64 << 20;

// `name` is the file as messages call it.
HRESULT ReadWholeFile(const std::string& path, const std::string& name, std::string* bytes) {
  // Opening at the end lets tellg give the size, so the buffer is sized once; the seek back to 0
  // must come before the read.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) {
    Report(name, "cannot be opened");
    return E_FAIL;
  }
  std::streamoff size = file.tellg();
  if (size < 0) {
    Report(name, "cannot be read");
    return E_FAIL;
  }
  if (size > kMaxFileBytes) {
    Report(name, "is larger than the 64 MiB a mesh file may have");
    return D3DXERR_INVALIDDATA;
  }
  bytes->resize(static_cast<size_t>(size));
  file.seekg(0);
  if (!file.read(bytes->data(), size)) {
    Report(name, "cannot be read");
    return E_FAIL;
  }
  return D3D_OK;
}

// The materials the attributes number, or one default material when the file has none.
std::vector<XFileMaterial> MaterialsOf(const XFileScene& scene) {
  std::vector<XFileMaterial> materials;
  // A mesh without per-face materials adds nothing, even if it lists some. The others are appended
  // in scene order, so a material's position in the result depends on the meshes before it.
  for (const XFileMesh& mesh : scene.meshes)
    if (!mesh.faceMaterials.empty()) materials.insert(materials.end(), mesh.materials.begin(), mesh.materials.end());
  if (materials.empty()) {
    XFileMaterial white;
    std::fill(std::begin(white.diffuse), std::end(white.diffuse), 1.0f);
    materials.push_back(white);
  }
  return materials;
}

// D3DXMATERIAL records followed by the texture names they point to.
HRESULT MakeMaterialBuffer(const std::vector<XFileMaterial>& materials, LPD3DXBUFFER* buffer) {
  // Sizes the whole block first, because records and names share one allocation and the caller
  // frees both with a single Release. Two materials, one of them naming "a.bmp", need two records
  // plus 6 bytes, the terminator included.
  size_t bytes = materials.size() * sizeof(D3DXMATERIAL);
  for (const XFileMaterial& m : materials)
    if (!m.textureFilename.empty()) bytes += m.textureFilename.size() + 1;
  HRESULT hr = D3DXCreateBuffer(static_cast<DWORD>(bytes), buffer);
  if (FAILED(hr)) return hr;
  auto* records = static_cast<D3DXMATERIAL*>((*buffer)->GetBufferPointer());
  // Names start right after the last record, and the pointer moves past each terminator as they
  // are copied. The sizes added here must match those summed above, or the copy would overrun the
  // buffer.
  auto* names = reinterpret_cast<char*>(records + materials.size());
  for (size_t i = 0; i < materials.size(); ++i) {
    const XFileMaterial& m = materials[i];
    D3DMATERIAL9& d3d = records[i].MatD3D;
    d3d.Diffuse = {m.diffuse[0], m.diffuse[1], m.diffuse[2], m.diffuse[3]};
    d3d.Ambient = {0, 0, 0, 0};
    d3d.Specular = {m.specular[0], m.specular[1], m.specular[2], 1};
    d3d.Emissive = {m.emissive[0], m.emissive[1], m.emissive[2], 1};
    d3d.Power = m.power;
    // A material without a texture keeps a null name, not a pointer to an empty string.
    records[i].pTextureFilename = nullptr;
    if (!m.textureFilename.empty()) {
      std::memcpy(names, m.textureFilename.c_str(), m.textureFilename.size() + 1);
      records[i].pTextureFilename = names;
      names += m.textureFilename.size() + 1;
    }
  }
  return D3D_OK;
}

// Writes every record explicitly as no effect file and no defaults. The caller passes the material
// count, so instance i goes with material i.
HRESULT MakeEffectInstanceBuffer(size_t count, LPD3DXBUFFER* buffer) {
  HRESULT hr = D3DXCreateBuffer(static_cast<DWORD>(count * sizeof(D3DXEFFECTINSTANCE)), buffer);
  if (SUCCEEDED(hr)) {
    auto* instances = static_cast<D3DXEFFECTINSTANCE*>((*buffer)->GetBufferPointer());
    for (size_t i = 0; i < count; ++i) instances[i] = {nullptr, 0, nullptr};
  }
  return hr;
}

// Three DWORDs per face. On failure after the allocation the buffer stays in *buffer, and the
// loader's failure path releases it.
HRESULT MakeAdjacencyBuffer(ID3DXMesh* mesh, LPD3DXBUFFER* buffer) {
  HRESULT hr = D3DXCreateBuffer(mesh->GetNumFaces() * 3 * sizeof(DWORD), buffer);
  // Epsilon 0 asks for neighbours only where corner positions coincide exactly, with no tolerance
  // for near misses.
  if (SUCCEEDED(hr)) hr = mesh->GenerateAdjacency(0.0f, static_cast<DWORD*>((*buffer)->GetBufferPointer()));
  return hr;
}

// Accepts a null pointer, so optional outputs need no check at the call; T() gives null for
// interfaces and 0 for the count.
template <typename T>
void Clear(T* out) {
  if (out) *out = T();
}

template <typename T>
void Release(T** object) {
  if (object && *object) (*object)->Release();
  Clear(object);
}

}  // namespace

HRESULT WINAPI D3DXLoadMeshFromXW(LPCWSTR pFilename, DWORD Options, LPDIRECT3DDEVICE9 pD3DDevice,
                                  LPD3DXBUFFER* ppAdjacency, LPD3DXBUFFER* ppMaterials, LPD3DXBUFFER* ppEffectInstances,
                                  DWORD* pNumMaterials, LPD3DXMESH* ppMesh) {
  // Outputs are cleared before the arguments are checked, so a caller sees null or 0 after an
  // early failure. The cleanup further down also relies on this: Release skips an output that was
  // never made because it is still null.
  Clear(ppAdjacency);
  Clear(ppMaterials);
  Clear(ppEffectInstances);
  Clear(pNumMaterials);
  Clear(ppMesh);
  if (!pFilename || !pD3DDevice || !ppMesh) return D3DERR_INVALIDCALL;
  // A device with its own object factory takes over the whole load, including the file lookup, and
  // its result is returned unchanged.
  if (IObjectFactory* factory = FindObjectFactory(pD3DDevice))
    return factory->LoadMeshFromX(pFilename, Options, ppAdjacency, ppMaterials, ppEffectInstances, pNumMaterials,
                                  ppMesh);

  const std::string name = MediaFileName(std::wstring_view(pFilename));
  const std::string path = FindMediaFile(std::wstring_view(pFilename));
  if (path.empty()) {
    Report(name, "no such file");
    return D3DERR_NOTFOUND;
  }
  std::string bytes;
  HRESULT hr = ReadWholeFile(path, name, &bytes);
  if (FAILED(hr)) return hr;

  XFileScene scene;
  MeshGeometry geometry;
  // Parsing and building report bad data by throwing; both kinds of exception caught here become
  // HRESULTs, so neither crosses the WINAPI boundary. Nothing needs releasing at this point, as no
  // mesh or buffer exists yet.
  try {
    scene = ParseXFile(bytes);
    geometry = BuildMeshGeometry(scene);
  } catch (const XFileError& error) {
    Report(name, error.what());
    return D3DXERR_INVALIDDATA;
  } catch (const std::bad_alloc&) {
    Report(name, "out of memory while reading the mesh");
    return E_OUTOFMEMORY;
  }

  ID3DXMesh* mesh = nullptr;
  // The geometry is moved into the mesh and must not be read afterwards. What follows uses the
  // scene for materials and the mesh itself for adjacency.
  hr = CreateMeshFromGeometry(pD3DDevice, Options, std::move(geometry), &mesh);
  if (FAILED(hr)) {
    Report(name, "the device could not make the mesh's vertex and index buffers");
    return hr;
  }
  std::vector<XFileMaterial> materials = MaterialsOf(scene);
  // Each step runs only if the previous ones succeeded, so hr keeps the first failure.
  if (ppAdjacency) hr = MakeAdjacencyBuffer(mesh, ppAdjacency);
  if (SUCCEEDED(hr) && ppMaterials) hr = MakeMaterialBuffer(materials, ppMaterials);
  if (SUCCEEDED(hr) && ppEffectInstances) hr = MakeEffectInstanceBuffer(materials.size(), ppEffectInstances);
  // All or nothing: buffers already made are released and their outputs set back to null, and the
  // mesh goes too. The count and *ppMesh are written only after this point, so a failed call
  // leaves them cleared.
  if (FAILED(hr)) {
    Release(ppAdjacency);
    Release(ppMaterials);
    Release(ppEffectInstances);
    mesh->Release();
    return hr;
  }
  if (pNumMaterials) *pNumMaterials = static_cast<DWORD>(materials.size());
  *ppMesh = mesh;
  return D3D_OK;
}
