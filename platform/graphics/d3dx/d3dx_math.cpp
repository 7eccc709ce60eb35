// The D3DX math functions: row-vector matrices (a point multiplies on the left, so the
// leftmost factor of a product acts first) and left-handed views and projections. Every
// function allows its output to be one of its inputs.
#include <d3dx9.h>

#include <algorithm>
#include <cmath>

namespace {

// Each result element is a row of a times a column of b. The sum is built in a local and returned
// by value, so callers may assign it over either factor. Order matters: scaling by 2 times
// translation by 3 takes x = 1 to 5, while the reverse order takes it to 8.
D3DXMATRIX Product(const D3DXMATRIX& a, const D3DXMATRIX& b) {
  D3DXMATRIX out;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      out.m[row][col] =
          a.m[row][0] * b.m[0][col] + a.m[row][1] * b.m[1][col] + a.m[row][2] * b.m[2][col] + a.m[row][3] * b.m[3][col];
  return out;
}

// (x, y, z, w) times the matrix, all four results.
void RowTimesMatrix(const D3DXVECTOR3& v, float w, const D3DXMATRIX& m, float out[4]) {
  // The choice of w decides whether the fourth row, the translation, takes part: 1 for points, 0
  // for directions.
  for (int col = 0; col < 4; ++col)
    out[col] = v.x * m.m[0][col] + v.y * m.m[1][col] + v.z * m.m[2][col] + w * m.m[3][col];
}

}  // namespace

D3DXMATRIX::D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24,
                       float f31, float f32, float f33, float f34, float f41, float f42, float f43, float f44) {
  _11 = f11, _12 = f12, _13 = f13, _14 = f14;
  _21 = f21, _22 = f22, _23 = f23, _24 = f24;
  _31 = f31, _32 = f32, _33 = f33, _34 = f34;
  _41 = f41, _42 = f42, _43 = f43, _44 = f44;
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& mat) const {
  return Product(*this, mat);
}

D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& mat) {
  // The product is complete before the assignment, so multiplying a matrix by itself works.
  return *this = Product(*this, mat);
}

D3DXCOLOR::operator D3DCOLOR() const {
  // Clamping keeps a channel from spilling into its neighbour's bits, and the added 0.5 rounds to
  // nearest: 0.5 gives 128, and anything above 1 gives 255.
  auto level = [](float value) { return static_cast<DWORD>(std::clamp(value, 0.f, 1.f) * 255.f + 0.5f); };
  return (level(a) << 24) | (level(r) << 16) | (level(g) << 8) | level(b);
}

D3DXMATRIX* WINAPI D3DXMatrixIdentity(D3DXMATRIX* pOut) {
  *pOut = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixScaling(D3DXMATRIX* pOut, FLOAT sx, FLOAT sy, FLOAT sz) {
  *pOut = D3DXMATRIX(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
  return pOut;
}

// The offsets sit in the fourth row, where a row vector with w = 1 picks them up.
D3DXMATRIX* WINAPI D3DXMatrixTranslation(D3DXMATRIX* pOut, FLOAT x, FLOAT y, FLOAT z) {
  *pOut = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
  return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixRotationX(D3DXMATRIX* pOut, FLOAT Angle) {
  // A positive angle turns +y toward +z: at 90 degrees (0, 1, 0) becomes (0, 0, 1).
  float c = std::cos(Angle), s = std::sin(Angle);
  *pOut = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
  return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixRotationY(D3DXMATRIX* pOut, FLOAT Angle) {
  // A positive angle turns +z toward +x, which is why the minus sign is in the first row here and
  // not in the third.
  float c = std::cos(Angle), s = std::sin(Angle);
  *pOut = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
  return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixRotationZ(D3DXMATRIX* pOut, FLOAT Angle) {
  // A positive angle turns +x toward +y: at 90 degrees (1, 0, 0) becomes (0, 1, 0).
  float c = std::cos(Angle), s = std::sin(Angle);
  *pOut = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2) {
  *pOut = Product(*pM1, *pM2);
  return pOut;
}

D3DXMATRIX* WINAPI D3DXMatrixTranspose(D3DXMATRIX* pOut, const D3DXMATRIX* pM) {
  // Filled apart from the source, because transposing in place would overwrite elements still to
  // be read.
  D3DXMATRIX t;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) t.m[row][col] = pM->m[col][row];
  *pOut = t;
  return pOut;
}

// Cofactor expansion through the 2 x 2 minors of the top and bottom row pairs; null (and
// the output untouched) when the matrix is singular.
D3DXMATRIX* WINAPI D3DXMatrixInverse(D3DXMATRIX* pOut, FLOAT* pDeterminant, const D3DXMATRIX* pM) {
  const auto& m = pM->m;
  // s0 to s5 are the minors of rows 0 and 1, and c0 to c5 those of rows 2 and 3, for the column
  // pairs 01, 02, 03, 12, 13 and 23. Each is used in the determinant and again in the cofactors.
  float s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1], s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
  float s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3], s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
  float s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3], s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
  float c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3], c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
  float c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2], c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
  float c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2], c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
  // Each top minor is paired with the bottom minor of the other two columns, with alternating
  // cofactor signs. For a uniform scaling by 2 only s0 * c5 = 4 * 2 = 8 remains.
  float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  // Stored before the singular test, so the caller receives the 0 even when the function returns
  // null.
  if (pDeterminant) *pDeterminant = det;
  // The comparison is exact, so a nearly singular matrix is still inverted, with very large
  // elements.
  if (det == 0.f) return nullptr;
  float k = 1.f / det;
  D3DXMATRIX inv((m[1][1] * c5 - m[1][2] * c4 + m[1][3] * c3) * k, (-m[0][1] * c5 + m[0][2] * c4 - m[0][3] * c3) * k,
                 (m[3][1] * s5 - m[3][2] * s4 + m[3][3] * s3) * k, (-m[2][1] * s5 + m[2][2] * s4 - m[2][3] * s3) * k,
                 (-m[1][0] * c5 + m[1][2] * c2 - m[1][3] * c1) * k, (m[0][0] * c5 - m[0][2] * c2 + m[0][3] * c1) * k,
                 (-m[3][0] * s5 + m[3][2] * s2 - m[3][3] * s1) * k, (m[2][0] * s5 - m[2][2] * s2 + m[2][3] * s1) * k,
                 (m[1][0] * c4 - m[1][1] * c2 + m[1][3] * c0) * k, (-m[0][0] * c4 + m[0][1] * c2 - m[0][3] * c0) * k,
                 (m[3][0] * s4 - m[3][1] * s2 + m[3][3] * s0) * k, (-m[2][0] * s4 + m[2][1] * s2 - m[2][3] * s0) * k,
                 (-m[1][0] * c3 + m[1][1] * c1 - m[1][2] * c0) * k, (m[0][0] * c3 - m[0][1] * c1 + m[0][2] * c0) * k,
                 (-m[3][0] * s3 + m[3][1] * s1 - m[3][2] * s0) * k, (m[2][0] * s3 - m[2][1] * s1 + m[2][2] * s0) * k);
  *pOut = inv;
  return pOut;
}

// The camera looks along +z in view space: z toward the target, x to the right of the up
// vector, y completing the left-handed frame; the eye moves to the origin.
D3DXMATRIX* WINAPI D3DXMatrixLookAtLH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye, const D3DXVECTOR3* pAt,
                                      const D3DXVECTOR3* pUp) {
  // If the eye and target coincide, or the up vector is parallel to the view direction,
  // normalising leaves zero axes and the resulting matrix is singular.
  D3DXVECTOR3 zaxis = *pAt - *pEye, xaxis, yaxis;
  D3DXVec3Normalize(&zaxis, &zaxis);
  // The operand order sets the handedness: up (0, 1, 0) crossed with forward (0, 0, 1) gives right
  // (1, 0, 0). Swapping them would mirror the view.
  D3DXVec3Cross(&xaxis, pUp, &zaxis);
  D3DXVec3Normalize(&xaxis, &xaxis);
  // No normalising is needed, since zaxis and xaxis are already perpendicular unit vectors.
  D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
  *pOut = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0, xaxis.y, yaxis.y, zaxis.y, 0, xaxis.z, yaxis.z, zaxis.z, 0,
                     -D3DXVec3Dot(&xaxis, pEye), -D3DXVec3Dot(&yaxis, pEye), -D3DXVec3Dot(&zaxis, pEye), 1);
  return pOut;
}

// Depth maps near..far to 0..1; w takes view-space z.
D3DXMATRIX* WINAPI D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, FLOAT fovy, FLOAT Aspect, FLOAT zn, FLOAT zf) {
  // Needs a nonzero Aspect and zf different from zn. With zn = 1 and zf = 5, depth is 1.25: z = 1
  // gives (1.25 - 1.25) / 1 = 0 and z = 5 gives (6.25 - 1.25) / 5 = 1. A 90 degree fovy gives
  // yScale 1, and Aspect 2 then halves xScale to 0.5.
  float yScale = 1.f / std::tan(fovy / 2.f), xScale = yScale / Aspect, depth = zf / (zf - zn);
  *pOut = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, depth, 1, 0, 0, -zn * depth, 0);
  return pOut;
}

FLOAT WINAPI D3DXVec3Length(const D3DXVECTOR3* pV) {
  return std::sqrt(D3DXVec3Dot(pV, pV));
}

FLOAT WINAPI D3DXVec3Dot(const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2) {
  return pV1->x * pV2->x + pV1->y * pV2->y + pV1->z * pV2->z;
}

// Swapping the inputs negates the result; x crossed with y gives +z. The whole vector is built
// before it is stored, so pOut may be either input.
D3DXVECTOR3* WINAPI D3DXVec3Cross(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2) {
  *pOut = D3DXVECTOR3(pV1->y * pV2->z - pV1->z * pV2->y, pV1->z * pV2->x - pV1->x * pV2->z,
                      pV1->x * pV2->y - pV1->y * pV2->x);
  return pOut;
}

// A zero vector stays zero rather than becoming NaN.
D3DXVECTOR3* WINAPI D3DXVec3Normalize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV) {
  float length = D3DXVec3Length(pV);
  *pOut = length > 0.f ? *pV * (1.f / length) : D3DXVECTOR3(0, 0, 0);
  return pOut;
}

D3DXVECTOR3* WINAPI D3DXVec3TransformCoord(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM) {
  float r[4];
  RowTimesMatrix(*pV, 1.f, *pM, r);
  // Divides by w to return from projected space to a plain point. When w is 0 the coordinates are
  // left undivided, which avoids infinities.
  float k = r[3] != 0.f ? 1.f / r[3] : 1.f;
  *pOut = D3DXVECTOR3(r[0] * k, r[1] * k, r[2] * k);
  return pOut;
}

D3DXVECTOR3* WINAPI D3DXVec3TransformNormal(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM) {
  float r[4];
  // With w = 0 the translation drops out, so directions only turn and scale. The result is not
  // renormalised, and under uneven scaling a surface normal needs the inverse transpose as pM.
  RowTimesMatrix(*pV, 0.f, *pM, r);
  *pOut = D3DXVECTOR3(r[0], r[1], r[2]);
  return pOut;
}

// Keeps w and does no divide, so the caller gets the homogeneous result, for instance to clip
// before projecting.
D3DXVECTOR4* WINAPI D3DXVec3Transform(D3DXVECTOR4* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM) {
  float r[4];
  RowTimesMatrix(*pV, 1.f, *pM, r);
  *pOut = D3DXVECTOR4(r[0], r[1], r[2], r[3]);
  return pOut;
}
