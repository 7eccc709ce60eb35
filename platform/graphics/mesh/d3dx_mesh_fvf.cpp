/*
 * Turns an FVF code into the byte layout of one interleaved vertex, and uses that layout to read
 * positions from the CPU copy and to check face indices against the vertex count.
 */
#include "d3dx_mesh.h"

bool DescribeFvf(DWORD fvf, FvfLayout* layout) {
  constexpr DWORD kKnownBits = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR |
                               D3DFVF_TEXCOUNT_MASK | 0xFFFF0000u;
  if ((fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZ || (fvf & ~kKnownBits) != 0) return false;
  int texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  if (texCount > 8) return false;
  FvfLayout out;
  int offset = 12;
  auto place = [&offset](DWORD bit, DWORD fvfCode, int bytes, int* where) {
    if (fvfCode & bit) {
      *where = offset;
      offset += bytes;
    }
  };
  // The calls run in the order Direct3D stores the components, since each present one takes the
  // running offset and advances it. XYZ with a normal and one two-float texture set gives normal
  // 12, tex[0] 24, stride 32.
  place(D3DFVF_NORMAL, fvf, 12, &out.normal);
  place(D3DFVF_PSIZE, fvf, 4, &out.psize);
  place(D3DFVF_DIFFUSE, fvf, 4, &out.diffuse);
  place(D3DFVF_SPECULAR, fvf, 4, &out.specular);
  out.texCount = texCount;
  for (int i = 0; i < texCount; ++i) {
    // D3DFVF_TEXCOORDSIZEn: two bits per set, 0 = two floats, 1 = three, 2 = four, 3 = one.
    static constexpr int kFloats[4] = {2, 3, 4, 1};
    // Set 1 has its code in bits 18 and 19; code 1 there means three floats, 12 bytes.
    out.texFloats[i] = kFloats[(fvf >> (16 + 2 * i)) & 3];
    out.tex[i] = offset;
    offset += 4 * out.texFloats[i];
  }
  out.stride = offset;
  *layout = out;
  return true;
}

D3DXVECTOR3 MeshGeometry::Position(DWORD vertex) const {
  D3DXVECTOR3 position;
  std::memcpy(&position, &vertices[vertex * layout.stride], sizeof position);
  return position;
}

bool MeshGeometry::IndicesInRange() const {
  for (uint32_t index : indices)
    if (index >= numVertices) return false;
  return true;
}
