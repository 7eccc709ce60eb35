// The D3DX matrices: row vectors (the leftmost factor acts first), left-handed views and
// projections, compared with values worked out by hand.
#include <d3dx9.h>
#include <gtest/gtest.h>

namespace {

void ExpectNear(const D3DXMATRIX& got, const D3DXMATRIX& expected, const char* what) {
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      EXPECT_NEAR(got.m[row][col], expected.m[row][col], 1e-5f) << what << " at " << row << "," << col;
}

D3DXVECTOR3 Transform(const D3DXVECTOR3& point, const D3DXMATRIX& m) {
  D3DXVECTOR3 out;
  D3DXVec3TransformCoord(&out, &point, &m);
  return out;
}

TEST(D3dxMatrix, BuildsTheDocumentedMatrices) {
  D3DXMATRIX m, moved;
  D3DXMatrixTranslation(&moved, 5, 6, 7);
  const float h = 0.5f * std::sqrt(3.f);  // cos and sin of 30 degrees: 0.866, 0.5
  const float a = D3DX_PI / 6;
  struct Case {
    const char* what;
    D3DXMATRIX got, expected;
  } cases[] = {
      {"identity", *D3DXMatrixIdentity(&m), D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
      {"scaling", *D3DXMatrixScaling(&m, 2, 3, 4), D3DXMATRIX(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1)},
      {"translation", *D3DXMatrixTranslation(&m, 5, 6, 7), D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1)},
      {"rotation x", *D3DXMatrixRotationX(&m, a), D3DXMATRIX(1, 0, 0, 0, 0, h, 0.5f, 0, 0, -0.5f, h, 0, 0, 0, 0, 1)},
      {"rotation y", *D3DXMatrixRotationY(&m, a), D3DXMATRIX(h, 0, -0.5f, 0, 0, 1, 0, 0, 0.5f, 0, h, 0, 0, 0, 0, 1)},
      {"rotation z", *D3DXMatrixRotationZ(&m, a), D3DXMATRIX(h, 0.5f, 0, 0, -0.5f, h, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
      {"transpose", *D3DXMatrixTranspose(&m, &moved), D3DXMATRIX(1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1)},
  };
  for (const Case& c : cases) ExpectNear(c.got, c.expected, c.what);
}

TEST(D3dxMatrix, ProductsActLeftFactorFirstAlongWorldAxes) {
  // Rotate a quarter turn about z, then stretch x by 2: the point (1, 0, 0) turns to
  // (0, 1, 0) and is not stretched; (0, 1, 0) turns to (-1, 0, 0) and becomes (-2, 0, 0).
  D3DXMATRIX rotation, scaling, product;
  D3DXMatrixRotationZ(&rotation, D3DX_PI / 2);
  D3DXMatrixScaling(&scaling, 2, 1, 1);
  D3DXMatrixMultiply(&product, &rotation, &scaling);
  ExpectNear(product, D3DXMATRIX(0, 1, 0, 0, -2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), "RotZ x Scale");
  D3DXVECTOR3 x = Transform({1, 0, 0}, product), y = Transform({0, 1, 0}, product);
  EXPECT_NEAR(x.x, 0, 1e-6f);
  EXPECT_NEAR(x.y, 1, 1e-6f);
  EXPECT_NEAR(y.x, -2, 1e-6f);
  EXPECT_NEAR(y.y, 0, 1e-6f);
  ExpectNear(rotation * scaling, product, "operator*");

  // Output aliasing an input: translate then scale, in place.
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, 0, 0, 1.25f);
  D3DXMatrixMultiply(&m, &m, D3DXMatrixScaling(&scaling, 1.7f, 1.3f, 1.0f));
  ExpectNear(m, D3DXMATRIX(1.7f, 0, 0, 0, 0, 1.3f, 0, 0, 0, 0, 1, 0, 0, 0, 1.25f, 1), "in place");
}

TEST(D3dxMatrix, LookAtIsLeftHandedAndMovesTheEyeToTheOrigin) {
  // Eye at (0, 0, -5) looking at the origin: the view only moves the world by +5 in z.
  D3DXMATRIX view;
  D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  ExpectNear(view, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1), "eye on -z");

  // Eye at (5, 0, 0) looking at the origin: view z is world -x, view x is world +z.
  D3DXVECTOR3 side(5, 0, 0);
  D3DXMatrixLookAtLH(&view, &side, &at, &up);
  ExpectNear(view, D3DXMATRIX(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 5, 1), "eye on +x");
  D3DXVECTOR3 target = Transform(at, view), right = Transform({0, 0, 1}, view);
  EXPECT_NEAR(target.z, 5, 1e-5f);
  EXPECT_NEAR(right.x, 1, 1e-5f);  // world +z appears on the right
}

TEST(D3dxMatrix, PerspectiveFovMapsNearAndFarToZeroAndOne) {
  D3DXMATRIX projection;
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 4.f / 3.f, 1, 1000);
  const float depth = 1000.f / 999.f;
  ExpectNear(projection, D3DXMATRIX(0.75f, 0, 0, 0, 0, 1, 0, 0, 0, 0, depth, 1, 0, 0, -depth, 0), "fov 90, 4:3");
  EXPECT_NEAR(Transform({0, 0, 1}, projection).z, 0, 1e-6f);
  EXPECT_NEAR(Transform({0, 0, 1000}, projection).z, 1, 1e-6f);
  // The top edge of the view at distance 2 is at y = 2 (90 degrees vertically).
  EXPECT_NEAR(Transform({0, 2, 2}, projection).y, 1, 1e-6f);
}

TEST(D3dxMatrix, InverseUndoesAndRefusesSingularMatrices) {
  D3DXMATRIX rotation, translation, m, inverse, product;
  D3DXMatrixRotationY(&rotation, 0.7f);
  D3DXMatrixTranslation(&translation, 3, -2, 9);
  m = rotation * translation;
  float determinant = 0;
  ASSERT_NE(D3DXMatrixInverse(&inverse, &determinant, &m), nullptr);
  EXPECT_NEAR(determinant, 1, 1e-5f);
  D3DXMatrixMultiply(&product, &m, &inverse);
  D3DXMATRIX identity;
  ExpectNear(product, *D3DXMatrixIdentity(&identity), "m x inverse");

  D3DXMATRIX singular;
  D3DXMatrixScaling(&singular, 1, 0, 1);
  EXPECT_EQ(D3DXMatrixInverse(&inverse, &determinant, &singular), nullptr);
  EXPECT_EQ(determinant, 0);
}

TEST(D3dxVector, NormalisesCrossesAndConvertsColours) {
  D3DXVECTOR3 v(3, 0, 4), out;
  EXPECT_FLOAT_EQ(D3DXVec3Length(&v), 5);
  D3DXVec3Normalize(&out, &v);
  EXPECT_FLOAT_EQ(out.x, 0.6f);
  D3DXVECTOR3 zero(0, 0, 0);
  D3DXVec3Normalize(&out, &zero);
  EXPECT_EQ(out, zero);
  D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0);
  D3DXVec3Cross(&out, &x, &y);
  EXPECT_EQ(out, D3DXVECTOR3(0, 0, 1));

  EXPECT_EQ(static_cast<D3DCOLOR>(D3DXCOLOR(0, 0, 0, 1)), 0xFF000000u);
  EXPECT_EQ(static_cast<D3DCOLOR>(D3DXCOLOR(1.5f, 0.5f, -1, 0)), 0x00FF8000u);
}

}  // namespace
