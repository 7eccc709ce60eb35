// ID3DXBuffer: a reference-counted block of bytes, zero-filled when made.
#include <d3dx9.h>
#include <platform/com_object.h>

#include <new>
#include <vector>

namespace {

class Buffer final : public ComObject<ID3DXBuffer> {
 public:
  explicit Buffer(DWORD bytes) : bytes_(bytes) {}

  // An empty vector's data() may be null or not, so zero size is pinned to null. The pointer stays
  // valid for the object's life because bytes_ is never resized.
  LPVOID GetBufferPointer() override { return bytes_.empty() ? nullptr : bytes_.data(); }
  DWORD GetBufferSize() override { return static_cast<DWORD>(bytes_.size()); }

 private:
  std::vector<BYTE> bytes_;
};

}  // namespace

HRESULT WINAPI D3DXCreateBuffer(DWORD NumBytes, LPD3DXBUFFER* ppBuffer) {
  if (!ppBuffer) return D3DERR_INVALIDCALL;
  // Both the object and its storage can throw here, and the exception must not cross the API
  // boundary.
  try {
    *ppBuffer = new Buffer(NumBytes);
    return D3D_OK;
  } catch (const std::bad_alloc&) {
    *ppBuffer = nullptr;
    return E_OUTOFMEMORY;
  }
}
