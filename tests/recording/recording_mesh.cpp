/*
 * Plays a D3DX mesh with a fixed number of faces and vertices, backed by a recording vertex buffer
 * and index buffer that the constructor creates. Calls are logged first and then answered from the
 * stored counts, format and options, or passed on to the buffers for locking. All faces start in
 * attribute 0, and drawing only checks that a scene is open. No geometry is loaded or computed, so
 * a test that needs vertex data has to write it through a lock.
 */
#include "recording_mesh.h"

#include "value_names.h"

namespace {
std::string Pointer(const void* p, const char* what) {
  return p ? what : "NULL";
}
}  // namespace

// The buffer sizes follow from the arguments: 12 faces take 12 * 3 * 2 = 72 bytes of 16-bit
// indices, or 144 with D3DXMESH_32BIT. Name() is used because name has already been moved into the
// base.
RecordingMesh::RecordingMesh(Recorder& recorder, std::string name, DWORD fvf, DWORD faces, DWORD vertices,
                             DWORD options)
    : RecordingWithDevice(recorder, std::move(name)),
      fvf_(fvf),
      faces_(faces),
      vertices_(vertices),
      options_(options),
      vertexBuffer_(recorder.Keep(std::make_unique<RecordingVertexBuffer>(
          recorder, Name() + ".vertices",
          D3DVERTEXBUFFER_DESC{D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, 0, D3DPOOL_MANAGED, vertices * VertexSize(fvf),
                               fvf}))),
      indexBuffer_(recorder.Keep(std::make_unique<RecordingIndexBuffer>(
          recorder, Name() + ".indices",
          D3DINDEXBUFFER_DESC{(options & D3DXMESH_32BIT) ? D3DFMT_INDEX32 : D3DFMT_INDEX16, D3DRTYPE_INDEXBUFFER, 0,
                              D3DPOOL_MANAGED, faces * 3 * ((options & D3DXMESH_32BIT) ? 4 : 2)}))),
      attributes_(faces, 0) {}

// Lets go of the two buffers made in the constructor. References handed out by GetVertexBuffer and
// GetIndexBuffer are the callers' own to release.
void RecordingMesh::LastReferenceReleased() {
  vertexBuffer_->ReleaseQuietly();
  indexBuffer_->ReleaseQuietly();
}

// Any attribute id succeeds, though the attribute table lists only subset 0.
HRESULT RecordingMesh::DrawSubset(DWORD AttribId) {
  Log(Call("DrawSubset", {std::to_string(AttribId)}));
  recorder().CheckDrawInScene(Name() + ".DrawSubset");
  return D3D_OK;
}

DWORD RecordingMesh::GetNumFaces() {
  Log("GetNumFaces()");
  return faces_;
}

DWORD RecordingMesh::GetNumVertices() {
  Log("GetNumVertices()");
  return vertices_;
}

DWORD RecordingMesh::GetFVF() {
  Log("GetFVF()");
  return fvf_;
}

DWORD RecordingMesh::GetNumBytesPerVertex() {
  Log("GetNumBytesPerVertex()");
  // The same calculation sized the vertex buffer, so stride times vertex count matches its length.
  return VertexSize(fvf_);
}

DWORD RecordingMesh::GetOptions() {
  Log("GetOptions()");
  return options_;
}

// The clone keeps the face and vertex counts but gets buffers of its own, sized for the new FVF
// and options; vertex and index contents are not carried over. A clone of sphere.X is named
// sphere.X.clone, and so is a second one.
HRESULT RecordingMesh::CloneMeshFVF(DWORD Options, DWORD FVF, LPDIRECT3DDEVICE9 pD3DDevice, ID3DXMesh** ppCloneMesh) {
  std::string cloneName = Name() + ".clone";
  Log(Call("CloneMeshFVF", {MeshOptions(Options), FvfFlags(FVF), NameOf(pD3DDevice)}) + " -> " + cloneName);
  if (!ppCloneMesh) return D3DERR_INVALIDCALL;
  *ppCloneMesh =
      recorder().Keep(std::make_unique<RecordingMesh>(recorder(), cloneName, FVF, faces_, vertices_, Options));
  return D3D_OK;
}

HRESULT RecordingMesh::GetVertexBuffer(LPDIRECT3DVERTEXBUFFER9* ppVB) {
  Log("GetVertexBuffer()");
  if (!ppVB) return D3DERR_INVALIDCALL;
  // The caller gets a reference of its own and must release it.
  vertexBuffer_->AddRef();
  *ppVB = vertexBuffer_;
  return D3D_OK;
}

HRESULT RecordingMesh::GetIndexBuffer(LPDIRECT3DINDEXBUFFER9* ppIB) {
  Log("GetIndexBuffer()");
  if (!ppIB) return D3DERR_INVALIDCALL;
  indexBuffer_->AddRef();
  *ppIB = indexBuffer_;
  return D3D_OK;
}

HRESULT RecordingMesh::LockVertexBuffer(DWORD Flags, LPVOID* ppData) {
  Log(Call("LockVertexBuffer", {LockFlags(Flags)}));
  // Offset 0 and size 0 ask Direct3D for the whole buffer.
  return vertexBuffer_->Lock(0, 0, ppData, Flags);
}

HRESULT RecordingMesh::UnlockVertexBuffer() {
  Log("UnlockVertexBuffer()");
  return vertexBuffer_->Unlock();
}

HRESULT RecordingMesh::LockIndexBuffer(DWORD Flags, LPVOID* ppData) {
  Log(Call("LockIndexBuffer", {LockFlags(Flags)}));
  return indexBuffer_->Lock(0, 0, ppData, Flags);
}

HRESULT RecordingMesh::UnlockIndexBuffer() {
  Log("UnlockIndexBuffer()");
  return indexBuffer_->Unlock();
}

HRESULT RecordingMesh::GetAttributeTable(D3DXATTRIBUTERANGE* pAttribTable, DWORD* pAttribTableSize) {
  Log("GetAttributeTable()");
  // One range covers the whole mesh. A caller may pass a null table first to learn the size, then
  // call again with room for one entry.
  if (pAttribTableSize) *pAttribTableSize = 1;
  if (pAttribTable) *pAttribTable = {0, 0, faces_, 0, vertices_};
  return D3D_OK;
}

HRESULT RecordingMesh::GenerateAdjacency(FLOAT Epsilon, DWORD* pAdjacency) {
  Log(Call("GenerateAdjacency", {FormatFloat(Epsilon), Pointer(pAdjacency, "adjacency")}));
  if (!pAdjacency) return D3DERR_INVALIDCALL;
  // 0xFFFFFFFF marks an edge without a neighbour, so all faces look unconnected. The array needs
  // three entries per face, 36 for 12 faces.
  for (DWORD i = 0; i < faces_ * 3; ++i) pAdjacency[i] = 0xFFFFFFFF;
  return D3D_OK;
}

HRESULT RecordingMesh::LockAttributeBuffer(DWORD Flags, DWORD** ppData) {
  Log(Call("LockAttributeBuffer", {LockFlags(Flags)}));
  if (!ppData) return D3DERR_INVALIDCALL;
  *ppData = attributes_.data();
  return D3D_OK;
}

HRESULT RecordingMesh::UnlockAttributeBuffer() {
  Log("UnlockAttributeBuffer()");
  return D3D_OK;
}

HRESULT RecordingMesh::OptimizeInplace(DWORD Flags, const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut, DWORD* pFaceRemap,
                                       LPD3DXBUFFER* ppVertexRemap) {
  // Only logs: the mesh keeps its order and the output arrays are not written.
  Log(Call("OptimizeInplace",
           {MeshOptions(Flags), Pointer(pAdjacencyIn, "adjacency"), Pointer(pAdjacencyOut, "adjacency out"),
            Pointer(pFaceRemap, "face remap"), Pointer(ppVertexRemap, "vertex remap")}));
  return D3D_OK;
}
