// recording_mesh.h — an ID3DXMesh that logs its calls and holds real buffers.
//
// Make one with the vertex format a test needs: RecordingMesh(recorder, "sphere",
// D3DFVF_XYZ) logs "sphere.DrawSubset(0)" (a misuse outside a scene, as the device's
// draws) and lets LoadMeshWithNormals see a mesh without
// normals. Its vertex, index and attribute buffers are real memory (the vertices are
// zeros); CloneMeshFVF makes "<name>.clone" with the new format; GenerateAdjacency
// answers "no neighbour" for every edge. It neither draws nor optimises anything.
#pragma once

#include <d3dx9.h>

#include "recording_resources.h"

class RecordingMesh final : public RecordingWithDevice<ID3DXMesh> {
 public:
  RecordingMesh(Recorder& recorder, std::string name, DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1,
                DWORD faces = 12, DWORD vertices = 24, DWORD options = D3DXMESH_MANAGED);

  HRESULT DrawSubset(DWORD AttribId) override;
  DWORD GetNumFaces() override;
  DWORD GetNumVertices() override;
  DWORD GetFVF() override;
  DWORD GetNumBytesPerVertex() override;
  DWORD GetOptions() override;
  HRESULT CloneMeshFVF(DWORD Options, DWORD FVF, LPDIRECT3DDEVICE9 pD3DDevice, ID3DXMesh** ppCloneMesh) override;
  HRESULT GetVertexBuffer(LPDIRECT3DVERTEXBUFFER9* ppVB) override;
  HRESULT GetIndexBuffer(LPDIRECT3DINDEXBUFFER9* ppIB) override;
  HRESULT LockVertexBuffer(DWORD Flags, LPVOID* ppData) override;
  HRESULT UnlockVertexBuffer() override;
  HRESULT LockIndexBuffer(DWORD Flags, LPVOID* ppData) override;
  HRESULT UnlockIndexBuffer() override;
  HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* pAttribTable, DWORD* pAttribTableSize) override;
  HRESULT GenerateAdjacency(FLOAT Epsilon, DWORD* pAdjacency) override;
  HRESULT LockAttributeBuffer(DWORD Flags, DWORD** ppData) override;
  HRESULT UnlockAttributeBuffer() override;
  HRESULT OptimizeInplace(DWORD Flags, const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut, DWORD* pFaceRemap,
                          LPD3DXBUFFER* ppVertexRemap) override;

  DWORD Fvf() const { return fvf_; }
  DWORD Options() const { return options_; }

 private:
  void LastReferenceReleased() override;

  DWORD fvf_, faces_, vertices_, options_;
  RecordingVertexBuffer* vertexBuffer_;
  RecordingIndexBuffer* indexBuffer_;
  std::vector<DWORD> attributes_;
};
