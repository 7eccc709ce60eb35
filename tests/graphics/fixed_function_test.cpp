// The fixed-function pipeline by readback: fog, per-vertex lighting, texture-coordinate
// generation and the stage operations, each expectation computed from Direct3D 9's formula.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "draw_helpers.h"
#include "gl_test_context.h"

namespace {

// CentreAfter reads pixel (32, 32), which is element 32 * 64 + 32 = 2080 of the readback.
constexpr UINT kSize = 64;
constexpr double kPi = 3.14159265358979;

// Channels as fractions, 1.0 standing for byte 255. They stay doubles so that an expectation is
// rounded once, when ExpectColor turns it into a byte.
struct Color {
  double r, g, b, a;
};

// SetRenderState takes a DWORD, and the float-valued states want the float's bit pattern in it. A
// plain cast would convert the value instead, turning a fog density of 0.1 into 0.
DWORD Bits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Alpha needs no mask, as the shift leaves only the top byte. 0x60804020 gives r = 128 / 255,
// about 0.50, and a = 96 / 255, about 0.38.
Color FromArgb(D3DCOLOR c) {
  return {((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, (c & 0xff) / 255.0, (c >> 24) / 255.0};
}

// The tolerance counts byte steps and absorbs rounding in the pipeline. Alpha is not compared,
// because the back buffer keeps none.
void ExpectColor(uint32_t pixel, Color expected, int tolerance, const std::string& what) {
  EXPECT_NEAR(Channel(pixel, 'r'), ToByte(expected.r), tolerance) << what;
  EXPECT_NEAR(Channel(pixel, 'g'), ToByte(expected.g), tolerance) << what;
  EXPECT_NEAR(Channel(pixel, 'b'), ToByte(expected.b), tolerance) << what;
}

// Makes a one-level texture from width * height texels, top row first. The copy assumes four bytes
// a texel, so another format must have that size too. The caller owns the reference, and gets null
// when creation fails.
IDirect3DTexture9* MakeTexture(IDirect3DDevice9* device, UINT width, UINT height, const std::vector<D3DCOLOR>& texels,
                               D3DFORMAT format = D3DFMT_A8R8G8B8) {
  IDirect3DTexture9* texture = nullptr;
  if (FAILED(device->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr))) return nullptr;
  D3DLOCKED_RECT locked;
  texture->LockRect(0, &locked, nullptr, 0);
  // Rows go one at a time because the locked pitch may be wider than width * 4 bytes.
  for (UINT y = 0; y < height; ++y)
    std::memcpy(static_cast<char*>(locked.pBits) + y * locked.Pitch, &texels[y * width], width * 4);
  texture->UnlockRect(0);
  return texture;
}

// GoogleTest builds a new fixture for each test, so render states set in one test do not reach the
// next. The context must stay declared above the device pointer, which is initialised from it.
class FixedFunctionTest : public ::testing::Test {
 protected:
  GlTestContext context{kSize, kSize};
  IDirect3DDevice9* device = context.Device();

  // A fatal failure here makes GoogleTest skip the test body, so the tests use the device without
  // checking it again.
  void SetUp() override {
    ASSERT_NE(device, nullptr) << context.Error();
    // With a right-angle field of view the picture reaches as far sideways as it is deep: corners
    // at 5 and -5 at depth 5 lie on its edges.
    D3DMATRIX projection = PerspectiveMatrix(float(kPi / 2), 1.0f, 1.0f, 100.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);
  }

  // Runs the draw inside a scene of its own on a cleared picture. Clearing depth as well lets a
  // case draw at the same depth as the one before, or behind it, without being hidden.
  uint32_t CentreAfter(const std::function<void()>& draw) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1, 0);
    device->BeginScene();
    draw();
    device->EndScene();
    return ReadBackBuffer(device)[(kSize / 2) * kSize + kSize / 2];
  }
};

// The unlit quad is white and the fog blue, so f * white + (1 - f) * blue leaves f in red and
// green and 1 in blue. At depth 2, f = exp(-0.2), about 0.819 or byte 209; at depth 10 it is
// exp(-1), about 0.368 or byte 94.
TEST_F(FixedFunctionTest, ExponentialFogFollowsEyeDepth) {
  const float density = 0.1f;
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_FOGENABLE, TRUE);
  device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP);
  device->SetRenderState(D3DRS_FOGDENSITY, Bits(density));
  device->SetRenderState(D3DRS_FOGCOLOR, 0x000000ff);
  for (float depth : {2.0f, 10.0f}) {
    uint32_t pixel = CentreAfter([&] { DrawQuadAt(device, 0, 0, depth, depth); });
    double f = std::exp(-density * depth);
    ExpectColor(pixel, {f, f, 1.0, 1.0}, 2, "depth " + std::to_string(depth));
  }
}

// The fog colour stays at its default black, so a white quad shows f itself in the three channels.
// At depth 6 the linear cases give (11 - 6) / 10 = 0.5, and the squared one exp(-0.36), about
// 0.698 or byte 178.
TEST_F(FixedFunctionTest, LinearAndSquaredFogShareThePath) {
  const float density = 0.1f, depth = 6;
  // One of the two modes is D3DFOG_NONE in each case, so the other alone sets the fog. f is the
  // share of the quad's own colour that remains.
  struct Case {
    const char* name;
    D3DFOGMODE tableMode, vertexMode;
    float start, end;
    double f;
  } cases[] = {
      {"table linear", D3DFOG_LINEAR, D3DFOG_NONE, 1, 11, (11.0 - depth) / (11.0 - 1.0)},
      {"table squared", D3DFOG_EXP2, D3DFOG_NONE, 1, 11, std::exp(-(density * depth) * (density * depth))},
      {"vertex linear", D3DFOG_NONE, D3DFOG_LINEAR, 1, 11, (11.0 - depth) / (11.0 - 1.0)},
      // Direct3D fogs a vertex-fog draw fully when start and end meet, in front of them too.
      {"vertex linear, start at end, behind", D3DFOG_NONE, D3DFOG_LINEAR, 4, 4, 0},
      {"vertex linear, start at end, in front", D3DFOG_NONE, D3DFOG_LINEAR, 8, 8, 0},
  };
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_FOGENABLE, TRUE);
  device->SetRenderState(D3DRS_FOGDENSITY, Bits(density));
  // Both modes are written on each pass, so that the table mode of an earlier case cannot stay on
  // in a vertex-fog case.
  for (const Case& c : cases) {
    device->SetRenderState(D3DRS_FOGTABLEMODE, c.tableMode);
    device->SetRenderState(D3DRS_FOGVERTEXMODE, c.vertexMode);
    device->SetRenderState(D3DRS_FOGSTART, Bits(c.start));
    device->SetRenderState(D3DRS_FOGEND, Bits(c.end));
    uint32_t pixel = CentreAfter([&] { DrawQuadAt(device, 0, 0, depth, depth); });
    ExpectColor(pixel, {c.f, c.f, c.f, 1.0}, 2, c.name);
  }
}

// The light's position and range are in world units, so worldScale changes the mesh and its
// normals but not the distance to the light.
struct LightCase {
  const char* name;
  D3DVECTOR position;
  float a0, a1, a2, range;
  float worldScale;
  BOOL normalize;
};

// Traced for the first case: the light at (0, 2, 3) is d = 2.83 from the quad at (0, 0, 5), N.L is
// 0.707 and the attenuation 1 / (1 + 0.566 + 0.4) = 0.509. Red is then 0.125 + 0.707 * 0.509 =
// 0.485, byte 124. With the world scaled by 2 and normals left short, N.L halves and red falls to
// 78.
TEST_F(FixedFunctionTest, PointLightFollowsDirect3DLighting) {
  const LightCase cases[] = {
      {"attenuated at 45 degrees", {0, 2, 3}, 1.0f, 0.2f, 0.05f, 100, 1, FALSE},
      {"head-on, constant attenuation", {0, 0, 1}, 2.0f, 0, 0, 100, 1, FALSE},
      {"beyond range", {0, 2, 3}, 1.0f, 0, 0, 2.5f, 1, FALSE},
      {"scaled world leaves normals short", {0, 2, 3}, 1.0f, 0.2f, 0.05f, 100, 2, FALSE},
      {"scaled world with normalised normals", {0, 2, 3}, 1.0f, 0.2f, 0.05f, 100, 2, TRUE},
  };
  // A white ambient lets the global ambient state through unchanged. The light's own ambient and
  // specular stay zero from its initialiser.
  D3DMATERIAL9 material = {};
  material.Diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
  material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
  device->SetMaterial(&material);
  device->SetRenderState(D3DRS_AMBIENT, 0x00202020);
  for (const LightCase& c : cases) {
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {1, 1, 1, 1};
    light.Position = c.position;
    light.Range = c.range;
    light.Attenuation0 = c.a0;
    light.Attenuation1 = c.a1;
    light.Attenuation2 = c.a2;
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRS_NORMALIZENORMALS, c.normalize);
    D3DMATRIX world = ScalingMatrix(c.worldScale);
    device->SetTransform(D3DTS_WORLD, &world);
    // The quad lands at (0, 0, 5) in the world whatever the scale; its normal does not.
    const float s = c.worldScale;
    // Lighting is computed at the vertices and interpolated, so the quad is kept tiny: its corners
    // then lie almost at the point the formula below uses. Dividing by s cancels the world scale.
    uint32_t pixel = CentreAfter([&] { DrawQuadAt(device, 0, 0, 5 / s, 0.05f / s); });

    double lx = c.position.x, ly = c.position.y, lz = c.position.z - 5;
    double d = std::sqrt(lx * lx + ly * ly + lz * lz);
    double normalLength = c.normalize ? 1.0 : 1.0 / s;  // inverse transpose of a scale by s
    // The quad's normal points at the camera, along -z, so N.L is -lz / d times the normal's
    // length. A light behind the quad would give a negative value, which counts as none.
    double nDotL = std::fmax(0.0, -lz / d * normalLength);
    // Range is a hard cut: in the third case d = 2.83 exceeds 2.5, and only the ambient 0x20
    // remains.
    double attenuation = d > c.range ? 0.0 : 1.0 / (c.a0 + c.a1 * d + c.a2 * d * d);
    double ambient = 0x20 / 255.0;
    Color expected = {ambient + 1.0 * nDotL * attenuation, ambient + 0.5 * nDotL * attenuation,
                      ambient + 0.25 * nDotL * attenuation, 1};
    ExpectColor(pixel, expected, 2, c.name);
  }
}

// The fog tests rest on this too: their channels equal f only because the unfogged quad is white.
TEST_F(FixedFunctionTest, UnlitMeshesAreOpaqueWhite) {
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  EXPECT_EQ(CentreAfter([&] { DrawQuadAt(device, 0, 0, 5, 5); }), 0xffffffffu);
}

// A lit quad facing the camera, its vertices with a diffuse and, when given, a specular
// colour (D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE [| D3DFVF_SPECULAR]).
void DrawColouredQuad(IDirect3DDevice9* device, D3DCOLOR diffuse, std::optional<D3DCOLOR> specular) {
  // Both triangles run clockwise as the camera sees them. Direct3D culls counter-clockwise ones by
  // default, so another order could draw nothing.
  const float corners[6][2] = {{-5, 5}, {5, 5}, {-5, -5}, {-5, -5}, {5, 5}, {5, -5}};
  std::vector<DWORD> words;
  for (const auto& corner : corners) {
    // A flexible vertex format fixes the order: position, normal, diffuse, specular. Colours go in
    // as raw DWORDs and floats through Bits, so one array holds both.
    for (float value : {corner[0], corner[1], 5.0f, 0.0f, 0.0f, -1.0f}) words.push_back(Bits(value));
    words.push_back(diffuse);
    if (specular) words.push_back(*specular);
  }
  device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | (specular ? D3DFVF_SPECULAR : 0));
  // Six vertices share the array, so the stride is 7 words (28 bytes) without a specular colour
  // and 8 words (32 bytes) with one.
  device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, words.data(), UINT(words.size() / 6 * sizeof(DWORD)));
}

TEST_F(FixedFunctionTest, MaterialSourcesReadTheVertexColours) {
  // A white light head-on (N.L = 1, and the half vector meets the normal), no ambient: the
  // colour is emissive + diffuse + specular, each from its source.
  D3DLIGHT9 light = {};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = light.Specular = {1, 1, 1, 1};
  light.Direction = {0, 0, 1};
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
  D3DMATERIAL9 material = {};
  material.Diffuse = {0.2f, 0.3f, 0.1f, 1};
  material.Emissive = {0.1f, 0.1f, 0.1f, 1};
  material.Specular = {0.25f, 0.0f, 0.25f, 1};
  // With the half vector on the normal the highlight is 1 to this power, still 1, so the exponent
  // does not enter the expectation.
  material.Power = 8;
  device->SetMaterial(&material);
  // Without this state the specular term is left out of the picture, and each case would miss its
  // s.
  device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
  // A viewer at infinity sees the whole quad along one direction. A local viewer would see the
  // corners at a slant, and their weaker highlights would be interpolated into the centre.
  device->SetRenderState(D3DRS_LOCALVIEWER, FALSE);
  const D3DCOLOR diffuse = 0xff402010, specular = 0xff104020;
  const Color md = {0.2, 0.3, 0.1, 1}, me = {0.1, 0.1, 0.1, 1}, ms = {0.25, 0, 0.25, 1};
  const Color vd = FromArgb(diffuse), vs = FromArgb(specular);
  // d, e and s are the colours each source should yield. When the vertex has no specular colour, a
  // source that names it falls back to the material's.
  struct Case {
    const char* name;
    D3DMATERIALCOLORSOURCE diffuseSource, emissiveSource, specularSource;
    bool vertexSpecular;
    Color d, e, s;
  } cases[] = {
      {"diffuse from the specular colour", D3DMCS_COLOR2, D3DMCS_MATERIAL, D3DMCS_MATERIAL, true, vs, me, ms},
      {"diffuse from a specular colour the vertex lacks", D3DMCS_COLOR2, D3DMCS_MATERIAL, D3DMCS_MATERIAL, false, md,
       me, ms},
      {"emissive from the specular colour", D3DMCS_MATERIAL, D3DMCS_COLOR2, D3DMCS_MATERIAL, true, md, vs, ms},
      {"specular from the specular colour", D3DMCS_COLOR1, D3DMCS_MATERIAL, D3DMCS_COLOR2, true, vd, me, vs},
      {"specular from a specular colour the vertex lacks", D3DMCS_COLOR1, D3DMCS_MATERIAL, D3DMCS_COLOR2, false, vd, me,
       ms},
  };
  for (const Case& c : cases) {
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, c.diffuseSource);
    device->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, c.emissiveSource);
    device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, c.specularSource);
    uint32_t pixel = CentreAfter([&] {
      DrawColouredQuad(device, diffuse, c.vertexSpecular ? std::optional<D3DCOLOR>(specular) : std::nullopt);
    });
    // The sums stay below 1 in all the cases, so no clamping is needed here.
    ExpectColor(pixel, {c.e.r + c.d.r + c.s.r, c.e.g + c.d.g + c.s.g, c.e.b + c.d.b + c.s.b, 1}, 2, c.name);
  }
}

// The normal (0.6, 0.48) maps to u = 0.8, v = 0.26, the right column of the top row: green.
TEST_F(FixedFunctionTest, CameraSpaceNormalsAddressASphereMap) {
  // Texels: top-left red, top-right green, bottom-left blue, bottom-right white.
  IDirect3DTexture9* texture = MakeTexture(device, 2, 2, {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff});
  ASSERT_NE(texture, nullptr);
  device->SetTexture(0, texture);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
  device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  D3DMATRIX sphere = IdentityMatrix();
  // Maps -1..1 to 0..1. The generated coordinate arrives as (x, y, z, 1), so the fourth row is the
  // offset; y is negated because v grows downwards.
  sphere._11 = 0.5f, sphere._22 = -0.5f, sphere._41 = 0.5f, sphere._42 = 0.5f;
  device->SetTransform(D3DTS_TEXTURE0, &sphere);
  // Unit normals towards the camera, one for each texel. They land close to texel centres, and the
  // default point filter returns a texel unmixed, which allows the exact comparison.
  struct Case {
    float nx, ny, nz;
  } cases[] = {{0.6f, 0.48f, -0.64f}, {-0.6f, -0.48f, -0.64f}, {-0.6f, 0.48f, -0.64f}, {0.6f, -0.48f, -0.64f}};
  const uint32_t texels[2][2] = {{0xffff0000, 0xff00ff00}, {0xff0000ff, 0xffffffff}};
  for (const Case& c : cases) {
    double u = 0.5 * c.nx + 0.5, v = -0.5 * c.ny + 0.5;
    uint32_t expected = texels[v < 0.5 ? 0 : 1][u < 0.5 ? 0 : 1];
    EXPECT_EQ(CentreAfter([&] { DrawQuadAt(device, 0, 0, 5, 5, c.nx, c.ny, c.nz); }), expected)
        << "normal " << c.nx << ", " << c.ny;
  }
  // The device holds a reference to a bound texture, so it is unbound before the test gives up its
  // own.
  device->SetTexture(0, nullptr);
  texture->Release();
}

// Colour and alpha have separate operations, so a case can read the texture in one and not in the
// other.
struct StageCase {
  const char* name;
  DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
  bool withTexture;
};

// The last case adds diffuse to itself: red is 0x20 + 0x20 = 64, times alpha 160 / 255 gives 40.
// Passing the diffuse colour through, as when a missing texture is read, would give 20.
TEST_F(FixedFunctionTest, StageZeroOperationsCombineTextureAndDiffuse) {
  const D3DCOLOR texel = 0x60804020, diffuse = 0xa02080ff;
  IDirect3DTexture9* texture = MakeTexture(device, 1, 1, {texel});
  ASSERT_NE(texture, nullptr);
  const StageCase cases[] = {
      {"modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, true},
      {"texture only", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE,
       true},
      {"diffuse only", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE,
       true},
      {"current is diffuse", D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_CURRENT,
       D3DTA_TEXTURE, true},
      // With no texture bound, an operation that reads it passes the diffuse colour or alpha.
      {"no texture, modulated", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
       D3DTA_DIFFUSE, false},
      {"no texture, added", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_ADD, D3DTA_DIFFUSE, D3DTA_TEXTURE, false},
      {"no texture, texture not read", D3DTOP_ADD, D3DTA_DIFFUSE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE,
       D3DTA_DIFFUSE, false},
  };
  // The back buffer keeps no alpha, so blending shows it: out = colour * alpha.
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
  Color t = FromArgb(texel), d = FromArgb(diffuse);
  for (const StageCase& c : cases) {
    device->SetTexture(0, c.withTexture ? texture : nullptr);
    device->SetTextureStageState(0, D3DTSS_COLOROP, c.colorOp);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, c.colorArg1);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, c.colorArg2);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, c.alphaArg1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, c.alphaArg2);
    auto argument = [&](DWORD arg) { return arg == D3DTA_TEXTURE ? t : d; };  // CURRENT is diffuse at stage 0
    // Models one stage operation for one channel; the member pointer lets the same code serve r,
    // g, b and alpha.
    auto operate = [&](DWORD op, DWORD a1, DWORD a2, double Color::*part) {
      // A select ignores its other argument, so a texture named there does not count as read.
      bool readsTexture =
          (op != D3DTOP_SELECTARG2 && a1 == D3DTA_TEXTURE) || (op != D3DTOP_SELECTARG1 && a2 == D3DTA_TEXTURE);
      if (readsTexture && !c.withTexture) return d.*part;
      double x = argument(a1).*part, y = argument(a2).*part;
      // The sum is capped at 1 because a stage's result saturates.
      return op == D3DTOP_MODULATE ? x * y : op == D3DTOP_ADD ? std::fmin(x + y, 1.0) : op == D3DTOP_SELECTARG1 ? x : y;
    };
    double alpha = operate(c.alphaOp, c.alphaArg1, c.alphaArg2, &Color::a);
    Color expected = {operate(c.colorOp, c.colorArg1, c.colorArg2, &Color::r) * alpha,
                      operate(c.colorOp, c.colorArg1, c.colorArg2, &Color::g) * alpha,
                      operate(c.colorOp, c.colorArg1, c.colorArg2, &Color::b) * alpha, 1};
    uint32_t pixel = CentreAfter([&] { DrawScreenQuad(device, 0, 0, kSize, kSize, diffuse); });
    ExpectColor(pixel, expected, 2, c.name);
  }
  device->SetTexture(0, nullptr);
  texture->Release();
}

}  // namespace
