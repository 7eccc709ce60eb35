/*
 * Implements a mesh whose master copy is in memory: geometry_ holds the vertices, the indices as
 * 32-bit values and one attribute per face, and the Direct3D buffers are filled from it. Vertex
 * and index locks hand out memory, and the matching unlock uploads it unless the lock was
 * read-only. The ranges that DrawSubset walks are derived from attributes and indices, so code
 * that changes either calls FindRanges. A new mesh passes through CreateMeshFromGeometry, which
 * constructs it and then has CreateBuffers make and fill its buffers.
 */
#include "d3dx_mesh.h"

#include <platform/com_object.h>

#include <algorithm>
#include <memory>

namespace {

// Managed wins when both bits are set, and neither bit means the default pool. The bits are
// parameters because vertex and index buffers have separate options.
D3DPOOL PoolFor(DWORD options, DWORD managed, DWORD systemMemory) {
  if (options & managed) return D3DPOOL_MANAGED;
  if (options & systemMemory) return D3DPOOL_SYSTEMMEM;
  return D3DPOOL_DEFAULT;
}

DWORD UsageFor(DWORD options, DWORD writeOnly, DWORD dynamic) {
  return ((options & writeOnly) ? D3DUSAGE_WRITEONLY : 0) | ((options & dynamic) ? D3DUSAGE_DYNAMIC : 0);
}

// Vertex and index buffers lock alike.
template <typename Buffer>
HRESULT Upload(Buffer* buffer, const void* data, size_t bytes) {
  void* target = nullptr;
  // Offset and size 0 lock the whole buffer, so the bytes copied must fit its length;
  // CreateBuffers sizes the buffers from the same data.
  HRESULT hr = buffer->Lock(0, 0, &target, 0);
  if (FAILED(hr)) return hr;
  std::memcpy(target, data, bytes);
  return buffer->Unlock();
}

// Holds one reference to a device object and gives it back when reset or destroyed.
struct ReleaseReference {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <typename T>
using DeviceObject = std::unique_ptr<T, ReleaseReference>;

class Mesh final : public ComObject<ID3DXMesh> {
 public:
  Mesh(IDirect3DDevice9* device, DWORD options, MeshGeometry geometry)
      : device_(device), options_(options), geometry_(std::move(geometry)) {
    device_->AddRef();
    // 65535 vertices can stay with 16-bit indices, while 65536 switch to 32-bit. Setting the
    // option bit itself keeps GetOptions, the buffer format and the index size in agreement.
    if (geometry_.numVertices > 0xFFFF) options_ |= D3DXMESH_32BIT;
    FindRanges();
  }
  ~Mesh() override {
    // The buffers go before the device that made them.
    vertexBuffer_.reset();
    indexBuffer_.reset();
    device_->Release();
  }

  // Also runs when an optimisation changes the vertex count. The old buffers are dropped first, so
  // a failure can leave one or both missing; DrawSubset then refuses to draw and the uploads do
  // nothing.
  HRESULT CreateBuffers() {
    vertexBuffer_.reset();
    indexBuffer_.reset();
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    // Asks for room for at least one vertex, so geometry without vertices does not request an
    // empty buffer.
    UINT vertexBytes = static_cast<UINT>(std::max<size_t>(geometry_.vertices.size(), geometry_.layout.stride));
    HRESULT hr = device_->CreateVertexBuffer(
        vertexBytes, UsageFor(options_, D3DXMESH_VB_WRITEONLY, D3DXMESH_VB_DYNAMIC), geometry_.fvf,
        PoolFor(options_, D3DXMESH_VB_MANAGED, D3DXMESH_VB_SYSTEMMEM), &vertexBuffer, nullptr);
    if (FAILED(hr)) return hr;
    vertexBuffer_.reset(vertexBuffer);
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    // Asks for at least one triangle: 3 indices, which is 6 bytes at 16 bits or 12 at 32.
    UINT indexBytes = static_cast<UINT>(std::max<size_t>(geometry_.indices.size(), 3) * IndexSize());
    hr = device_->CreateIndexBuffer(indexBytes, UsageFor(options_, D3DXMESH_IB_WRITEONLY, D3DXMESH_IB_DYNAMIC),
                                    Is32Bit() ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                    PoolFor(options_, D3DXMESH_IB_MANAGED, D3DXMESH_IB_SYSTEMMEM), &indexBuffer,
                                    nullptr);
    if (FAILED(hr)) return hr;
    indexBuffer_.reset(indexBuffer);
    hr = UploadVertices();
    return FAILED(hr) ? hr : UploadIndices();
  }

  // ID3DXBaseMesh
  HRESULT DrawSubset(DWORD attribId) override {
    if (!vertexBuffer_ || !indexBuffer_) return D3DERR_INVALIDCALL;
    bool bound = false;
    for (const D3DXATTRIBUTERANGE& range : ranges_) {
      if (range.AttribId != attribId || range.FaceCount == 0) continue;
      // The device's stream, indices and format are set at the first matching range only, so an
      // attribute without faces leaves them alone. The loop goes on after a match, since an
      // attribute whose faces are not contiguous has several ranges.
      if (!bound) {
        device_->SetStreamSource(0, vertexBuffer_.get(), 0, geometry_.layout.stride);
        device_->SetIndices(indexBuffer_.get());
        device_->SetFVF(geometry_.fvf);
        bound = true;
      }
      // The start is counted in indices, so a range that begins at face 10 starts at index 30. The
      // indices count from vertex 0 of the whole buffer, hence the base vertex of 0.
      HRESULT hr = device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, geometry_.numVertices, range.FaceStart * 3,
                                                 range.FaceCount);
      if (FAILED(hr)) return hr;
    }
    return D3D_OK;
  }
  DWORD GetNumFaces() override { return geometry_.NumFaces(); }
  DWORD GetNumVertices() override { return geometry_.numVertices; }
  DWORD GetFVF() override { return geometry_.fvf; }
  DWORD GetNumBytesPerVertex() override { return geometry_.layout.stride; }
  DWORD GetOptions() override { return options_; }
  HRESULT GetDevice(LPDIRECT3DDEVICE9* device) override {
    if (!device) return D3DERR_INVALIDCALL;
    // The caller gets a reference of its own and has to release it.
    device_->AddRef();
    *device = device_;
    return D3D_OK;
  }
  HRESULT CloneMeshFVF(DWORD options, DWORD fvf, LPDIRECT3DDEVICE9 device, ID3DXMesh** clone) override;
  HRESULT GetVertexBuffer(LPDIRECT3DVERTEXBUFFER9* buffer) override { return Hand(vertexBuffer_.get(), buffer); }
  HRESULT GetIndexBuffer(LPDIRECT3DINDEXBUFFER9* buffer) override { return Hand(indexBuffer_.get(), buffer); }
  HRESULT LockVertexBuffer(DWORD flags, LPVOID* data) override {
    // The pointer leads straight into geometry_.vertices, so that vector must not be resized while
    // the lock is held; OptimizeInplace refuses to run until then.
    if (!data || vertexLock_) return D3DERR_INVALIDCALL;
    vertexLock_ = LockState{true, (flags & D3DLOCK_READONLY) != 0};
    *data = geometry_.vertices.data();
    return D3D_OK;
  }
  HRESULT UnlockVertexBuffer() override {
    if (!vertexLock_) return D3DERR_INVALIDCALL;
    bool changed = !vertexLock_.readOnly;
    // The lock ends before the upload, so a failed upload still leaves the mesh unlocked.
    vertexLock_ = {};
    return changed ? UploadVertices() : D3D_OK;
  }
  HRESULT LockIndexBuffer(DWORD flags, LPVOID* data) override {
    if (!data || indexLock_) return D3DERR_INVALIDCALL;
    indexLock_ = LockState{true, (flags & D3DLOCK_READONLY) != 0};
    // The locker expects indices in the mesh's own width, so it gets a converted copy.
    // UnlockIndexBuffer reads it back, or ignores it after a read-only lock.
    lockedIndices_ = IndexBytes();
    *data = lockedIndices_.data();
    return D3D_OK;
  }
  HRESULT UnlockIndexBuffer() override {
    if (!indexLock_) return D3DERR_INVALIDCALL;
    bool changed = !indexLock_.readOnly;
    indexLock_ = {};
    if (!changed) return D3D_OK;
    for (size_t i = 0; i < geometry_.indices.size(); ++i) {
      if (Is32Bit()) {
        std::memcpy(&geometry_.indices[i], &lockedIndices_[i * 4], 4);
      } else {
        // A 16-bit index i starts at byte 2 * i, and the assignment widens it to the 32-bit form
        // kept in memory.
        uint16_t index;
        std::memcpy(&index, &lockedIndices_[i * 2], 2);
        geometry_.indices[i] = index;
      }
    }
    // Each range records which vertices its faces use, so new indices make the old ranges stale.
    FindRanges();
    return UploadIndices();
  }
  HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) override {
    if (!size) return D3DERR_INVALIDCALL;
    // A null table asks for the count alone, which lets a caller make room for all the ranges
    // before asking again.
    if (table) std::copy(ranges_.begin(), ranges_.end(), table);
    *size = static_cast<DWORD>(ranges_.size());
    return D3D_OK;
  }
  HRESULT GenerateAdjacency(FLOAT epsilon, DWORD* adjacency) override {
    // Written as !(epsilon >= 0) so that NaN is refused too, which epsilon < 0 would let pass. The
    // indices are checked because a locker can write values beyond the last vertex.
    if (!adjacency || !(epsilon >= 0) || !geometry_.IndicesInRange()) return D3DERR_INVALIDCALL;
    std::vector<DWORD> result = ComputeAdjacency(geometry_, epsilon);
    std::copy(result.begin(), result.end(), adjacency);
    return D3D_OK;
  }

  // ID3DXMesh
  HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) override {
    if (!data || attributeLock_) return D3DERR_INVALIDCALL;
    attributeLock_ = LockState{true, (flags & D3DLOCK_READONLY) != 0};
    *data = geometry_.attributes.data();
    return D3D_OK;
  }
  HRESULT UnlockAttributeBuffer() override {
    if (!attributeLock_) return D3DERR_INVALIDCALL;
    attributeLock_ = {};
    // Attributes have no device buffer, so there is nothing to upload. The ranges are rebuilt
    // after a read-only lock as well.
    FindRanges();
    return D3D_OK;
  }
  HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                          LPD3DXBUFFER* vertexRemap) override;

 private:
  // Tests as true while a lock is held; assigning {} ends the lock and clears its read-only mark
  // together.
  struct LockState {
    bool locked = false;
    bool readOnly = false;
    explicit operator bool() const { return locked; }
  };

  bool Is32Bit() const { return (options_ & D3DXMESH_32BIT) != 0; }
  size_t IndexSize() const { return Is32Bit() ? 4 : 2; }

  std::vector<BYTE> IndexBytes() const {
    std::vector<BYTE> bytes(geometry_.indices.size() * IndexSize());
    for (size_t i = 0; i < geometry_.indices.size(); ++i) {
      if (Is32Bit()) {
        std::memcpy(&bytes[i * 4], &geometry_.indices[i], 4);
      } else {
        // The constructor chooses 32 bits above 0xFFFF vertices, so indices that point at real
        // vertices of a 16-bit mesh survive this cast.
        auto index = static_cast<uint16_t>(geometry_.indices[i]);
        std::memcpy(&bytes[i * 2], &index, 2);
      }
    }
    return bytes;
  }

  HRESULT UploadVertices() {
    // A missing buffer or empty data counts as success, since there is nothing to copy.
    if (!vertexBuffer_ || geometry_.vertices.empty()) return D3D_OK;
    return Upload(vertexBuffer_.get(), geometry_.vertices.data(), geometry_.vertices.size());
  }
  HRESULT UploadIndices() {
    if (!indexBuffer_ || geometry_.indices.empty()) return D3D_OK;
    std::vector<BYTE> bytes = IndexBytes();
    return Upload(indexBuffer_.get(), bytes.data(), bytes.size());
  }

  // One range per run of faces with the same attribute, with the vertices the run uses.
  void FindRanges() {
    // Attributes 0, 0, 1, 0 give three ranges: faces 0 to 1, face 2 and face 3. Attribute 0
    // appears twice because only neighbouring faces are joined.
    ranges_.clear();
    const std::vector<DWORD>& attributes = geometry_.attributes;
    for (DWORD face = 0; face < attributes.size(); ++face) {
      if (ranges_.empty() || ranges_.back().AttribId != attributes[face])
        ranges_.push_back({attributes[face], face, 0, 0, 0});
      ranges_.back().FaceCount++;
    }
    for (D3DXATTRIBUTERANGE& range : ranges_) {
      // Relies on three indices for each attribute entry. A range has at least one face, so the
      // search below has elements to compare.
      auto first = geometry_.indices.begin() + range.FaceStart * 3;
      auto [low, high] = std::minmax_element(first, first + range.FaceCount * 3);
      range.VertexStart = *low;
      // Indices 4, 7, 5 give a start of 4 and a count of 7 - 4 + 1 = 4, which includes vertex 6
      // although no face uses it.
      range.VertexCount = *high - *low + 1;
    }
  }

  template <typename T>
  static HRESULT Hand(T* buffer, T** out) {
    if (!out || !buffer) return D3DERR_INVALIDCALL;
    // The mesh keeps its own reference, so the caller's copy needs another one, which the caller
    // releases.
    buffer->AddRef();
    *out = buffer;
    return D3D_OK;
  }

  IDirect3DDevice9* device_;
  DWORD options_;
  MeshGeometry geometry_;
  DeviceObject<IDirect3DVertexBuffer9> vertexBuffer_;
  DeviceObject<IDirect3DIndexBuffer9> indexBuffer_;
  std::vector<D3DXATTRIBUTERANGE> ranges_;
  std::vector<BYTE> lockedIndices_;
  LockState vertexLock_, indexLock_, attributeLock_;
};

// Copies each component both formats have; components new to the clone start at zero.
HRESULT Mesh::CloneMeshFVF(DWORD options, DWORD fvf, LPDIRECT3DDEVICE9 device, ID3DXMesh** clone) {
  if (!clone) return D3DERR_INVALIDCALL;
  MeshGeometry copy;
  if (!DescribeFvf(fvf, &copy.layout)) return D3DERR_INVALIDCALL;
  copy.fvf = fvf;
  copy.numVertices = geometry_.numVertices;
  copy.indices = geometry_.indices;
  copy.attributes = geometry_.attributes;
  copy.vertices.assign(static_cast<size_t>(copy.numVertices) * copy.layout.stride, 0);
  const FvfLayout& from = geometry_.layout;
  const FvfLayout& to = copy.layout;
  auto copyComponent = [&](DWORD v, int fromOffset, int toOffset, int bytes) {
    // A negative offset means that the layout lacks the component, so nothing is copied and the
    // clone keeps its zeros.
    if (fromOffset < 0 || toOffset < 0) return;
    std::memcpy(&copy.vertices[v * to.stride + toOffset], &geometry_.vertices[v * from.stride + fromOffset], bytes);
  };
  for (DWORD v = 0; v < copy.numVertices; ++v) {
    // The position is copied from offset 0 to offset 0 as three floats, 12 bytes.
    copyComponent(v, 0, 0, 12);
    copyComponent(v, from.normal, to.normal, 12);
    copyComponent(v, from.psize, to.psize, 4);
    copyComponent(v, from.diffuse, to.diffuse, 4);
    copyComponent(v, from.specular, to.specular, 4);
    // Only sets present in both layouts are copied, each at the smaller width. Going from 3 floats
    // to 2 copies 8 bytes and drops the third; going from 2 to 3 leaves the third at zero.
    for (int t = 0; t < std::min(from.texCount, to.texCount); ++t)
      copyComponent(v, from.tex[t], to.tex[t], 4 * std::min(from.texFloats[t], to.texFloats[t]));
  }
  // Without a device the clone is made on this mesh's own. The clone has its own geometry, so
  // later changes to one mesh do not reach the other.
  return CreateMeshFromGeometry(device ? device : device_, options, std::move(copy), clone);
}

HRESULT Mesh::OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                              LPD3DXBUFFER* vertexRemap) {
  // A held lock has a pointer into data that the optimisation may reorder or replace.
  if (vertexLock_ || indexLock_ || attributeLock_) return D3DERR_INVALIDCALL;
  if (vertexRemap) *vertexRemap = nullptr;
  DWORD verticesBefore = geometry_.numVertices;
  std::vector<DWORD> remap;
  HRESULT hr = OptimizeGeometry(geometry_, flags, adjacencyIn, adjacencyOut, faceRemap, &remap);
  if (FAILED(hr)) return hr;
  // Faces may have moved, so the ranges are rebuilt from the new order before a draw can use them.
  FindRanges();
  // With the same vertex count the existing buffer still fits and only its contents are sent;
  // otherwise the buffers are made again at the new size.
  hr = geometry_.numVertices == verticesBefore ? UploadVertices() : CreateBuffers();
  if (FAILED(hr)) return hr;
  hr = UploadIndices();
  if (FAILED(hr) || !vertexRemap) return hr;
  // The mesh is already optimised and uploaded here, so a failure now means only that the caller
  // gets no remap.
  hr = D3DXCreateBuffer(static_cast<DWORD>(remap.size() * sizeof(DWORD)), vertexRemap);
  if (SUCCEEDED(hr)) std::memcpy((*vertexRemap)->GetBufferPointer(), remap.data(), remap.size() * sizeof(DWORD));
  return hr;
}

}  // namespace

HRESULT CreateMeshFromGeometry(IDirect3DDevice9* device, DWORD options, MeshGeometry geometry, ID3DXMesh** mesh) {
  if (!mesh) return D3DERR_INVALIDCALL;
  *mesh = nullptr;
  if (!device) return D3DERR_INVALIDCALL;
  auto* created = new Mesh(device, options, std::move(geometry));
  HRESULT hr = created->CreateBuffers();
  if (FAILED(hr)) {
    // Gives up the only reference, which destroys the mesh together with a buffer that was already
    // made.
    created->Release();
    return hr;
  }
  *mesh = created;
  return D3D_OK;
}

HRESULT WINAPI D3DXCreateMeshFVF(DWORD NumFaces, DWORD NumVertices, DWORD Options, DWORD FVF,
                                 LPDIRECT3DDEVICE9 pD3DDevice, LPD3DXMESH* ppMesh) {
  if (!ppMesh) return D3DERR_INVALIDCALL;
  *ppMesh = nullptr;
  MeshGeometry geometry;
  // The counts are checked before the allocations that depend on them, and DescribeFvf fills in
  // the layout whose stride sizes the vertex data.
  if (NumFaces == 0 || NumVertices == 0 || NumFaces > kMaxMeshFaces || NumVertices > kMaxMeshVertices ||
      !DescribeFvf(FVF, &geometry.layout))
    return D3DERR_INVALIDCALL;
  geometry.fvf = FVF;
  geometry.numVertices = NumVertices;
  geometry.vertices.assign(static_cast<size_t>(NumVertices) * geometry.layout.stride, 0);
  // Every index and attribute starts at 0, so a new mesh has a single range that uses only vertex
  // 0 until the caller fills it through the locks.
  geometry.indices.assign(static_cast<size_t>(NumFaces) * 3, 0);
  geometry.attributes.assign(NumFaces, 0);
  return CreateMeshFromGeometry(pD3DDevice, Options, std::move(geometry), ppMesh);
}
