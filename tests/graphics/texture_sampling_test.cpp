// Sampling by readback: what D3DCAPS9.TextureCaps promises, each promise shown by the
// pixels it governs (mip chains and D3DSAMP_MAXMIPLEVEL, any size, texel alpha,
// projected and perspective-correct coordinates), D3DXCreateTexture's sizes of 0, and
// every format a texture keeps: its lock's rows, pitch and blocks as Direct3D 9 lays them
// out, and sampling that gives what the format holds.
#include <d3dx9.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "draw_helpers.h"
#include "gl_test_context.h"

namespace {

constexpr UINT kSize = 64;
// One flat colour per level of an 8 x 8 texture's chain (8, 4, 2, 1 texels a side).
constexpr D3DCOLOR kLevelColours[4] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00};

// Fills every level of `texture` from `texel(level, x, y)`.
template <typename Texel>
void Fill(IDirect3DTexture9* texture, Texel texel) {
  for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(level, &desc);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < desc.Height; ++y)
      for (UINT x = 0; x < desc.Width; ++x)
        static_cast<D3DCOLOR*>(locked.pBits)[y * UINT(locked.Pitch) / 4 + x] = texel(level, x, y);
    texture->UnlockRect(level);
  }
}

class TextureSamplingTest : public ::testing::Test {
 protected:
  GlTestContext context{kSize, kSize};
  IDirect3DDevice9* device = context.Device();

  void SetUp() override {
    ASSERT_NE(device, nullptr) << context.Error();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    for (D3DSAMPLERSTATETYPE filter : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER})
      device->SetSamplerState(0, filter, D3DTEXF_POINT);
  }

  IDirect3DTexture9* MakeTexture(UINT width, UINT height, UINT levels) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(width, height, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    return texture;
  }

  std::vector<uint32_t> Draw(IDirect3DTexture9* texture, float width, float height) {
    device->SetTexture(0, texture);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
    device->BeginScene();
    DrawScreenQuad(device, 0, 0, width, height, 0xffffffff);
    device->EndScene();
    device->SetTexture(0, nullptr);
    return ReadBackBuffer(device);
  }
};

TEST_F(TextureSamplingTest, CapsNameWhatTheDeviceDoes) {
  D3DCAPS9 caps;
  ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
  EXPECT_EQ(caps.TextureCaps, DWORD(D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED |
                                    D3DPTEXTURECAPS_MIPMAP));
}

TEST_F(TextureSamplingTest, MipLevelFollowsTheFootprintAndMaxMipLevel) {
  IDirect3DTexture9* texture = MakeTexture(8, 8, 0);
  ASSERT_NE(texture, nullptr);
  ASSERT_EQ(texture->GetLevelCount(), 4u);
  Fill(texture, [](UINT level, UINT, UINT) { return kLevelColours[level]; });
  // A quad of `side` pixels over 8 texels has lambda = log2(8 / side); the nearest level
  // is used, never one larger than MAXMIPLEVEL, never past the chain's last.
  struct Case {
    float side;
    DWORD maxMipLevel;
  } cases[] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 7}, {2, 0}, {2, 1}, {2, 3}, {4, 0}};
  for (const Case& c : cases) {
    device->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, c.maxMipLevel);
    const int lambda = int(std::lround(std::log2(8.0 / c.side)));
    const int level = std::min(std::max(lambda, int(c.maxMipLevel)), 3);
    EXPECT_EQ(Draw(texture, c.side, c.side)[0], kLevelColours[level])
        << c.side << " pixels, MAXMIPLEVEL " << c.maxMipLevel;
  }
  texture->Release();
}

TEST_F(TextureSamplingTest, AnySizeSamplesItsTexelsWithTheirAlpha) {
  // No power-of-two or square rule: a 3 x 5 texture with its whole chain, wrapped, one
  // texel a pixel; its alpha reaches blending (out = texel * alpha over black).
  IDirect3DTexture9* texture = MakeTexture(3, 5, 0);
  ASSERT_NE(texture, nullptr);
  auto texel = [](UINT, UINT x, UINT y) {
    const UINT alpha = 0x40 * (1 + (x + y) % 3), green = 0x30 + 0x40 * x, blue = 0x20 + 0x30 * y;
    return D3DCOLOR(alpha << 24 | 0xc0 << 16 | green << 8 | blue);
  };
  Fill(texture, texel);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
  std::vector<uint32_t> pixels = Draw(texture, 3, 5);
  for (UINT y = 0; y < 5; ++y)
    for (UINT x = 0; x < 3; ++x) {
      const D3DCOLOR expected = texel(0, x, y);
      const double alpha = (expected >> 24) / 255.0;
      for (char channel : {'r', 'g', 'b'})
        EXPECT_NEAR(Channel(pixels[y * kSize + x], channel), Channel(expected, channel) * alpha, 1)
            << "texel " << x << ", " << y << " channel " << channel;
    }
  texture->Release();
}

TEST_F(TextureSamplingTest, ProjectedCoordinatesAreDividedByTheirLast) {
  // A 2 x 2 texture over a quad filling the screen; the texture matrix makes w = 2, so
  // the projected coordinates span only the top-left texel.
  IDirect3DTexture9* texture = MakeTexture(2, 2, 1);
  ASSERT_NE(texture, nullptr);
  const D3DCOLOR texels[2][2] = {{0xffff0000, 0xff00ff00}, {0xff0000ff, 0xffffffff}};
  Fill(texture, [&](UINT, UINT x, UINT y) { return texels[y][x]; });
  const float kPi = 3.14159265f;
  D3DMATRIX projection = PerspectiveMatrix(kPi / 2, 1.0f, 1.0f, 100.0f);
  device->SetTransform(D3DTS_PROJECTION, &projection);
  D3DMATRIX halve = IdentityMatrix();
  halve._33 = 2;  // (u, v, 1) -> (u, v, 2)
  device->SetTransform(D3DTS_TEXTURE0, &halve);
  device->SetTexture(0, texture);
  for (DWORD flags : {DWORD(D3DTTFF_COUNT3), DWORD(D3DTTFF_COUNT3 | D3DTTFF_PROJECTED)}) {
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, flags);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
    device->BeginScene();
    DrawQuadAt(device, 0, 0, 5, 5);
    device->EndScene();
    const uint32_t lowerRight = ReadBackBuffer(device)[(kSize * 3 / 4) * kSize + kSize * 3 / 4];
    const double u = 0.75 / ((flags & D3DTTFF_PROJECTED) ? 2 : 1);  // v is the same
    EXPECT_EQ(lowerRight, texels[u < 0.5 ? 0 : 1][u < 0.5 ? 0 : 1]) << "flags " << flags;
  }
  device->SetTexture(0, nullptr);
  texture->Release();
}

TEST_F(TextureSamplingTest, CoordinatesArePerspectiveCorrect) {
  // A 256-texel ramp across a screen quad whose right edge is 4 times as far (rhw 1/4):
  // at the fraction t of the way across, u = t w1 / ((1 - t) w0 + t w1) with w = rhw.
  IDirect3DTexture9* texture = MakeTexture(256, 1, 1);
  ASSERT_NE(texture, nullptr);
  Fill(texture, [](UINT, UINT x, UINT) { return D3DCOLOR(0xff000000u | x << 16); });
  device->SetTexture(0, texture);
  const float right = kSize - 0.5f, bottom = kSize - 0.5f, far = 0.25f;
  ScreenVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xffffffff, 0, 0},
                          {right, -0.5f, 0.5f, far, 0xffffffff, 1, 0},
                          {-0.5f, bottom, 0.5f, 1, 0xffffffff, 0, 1},
                          {right, bottom, 0.5f, far, 0xffffffff, 1, 1}};
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
  device->BeginScene();
  device->SetFVF(kScreenFvf);
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
  device->EndScene();
  std::vector<uint32_t> pixels = ReadBackBuffer(device);
  for (UINT x : {16u, 32u, 48u}) {
    const double t = (x + 0.5) / kSize, u = t * far / ((1 - t) + t * far);
    EXPECT_NEAR(Channel(pixels[32 * kSize + x], 'r'), u * 256, 1.5) << "pixel " << x;
  }
  device->SetTexture(0, nullptr);
  texture->Release();
}

TEST_F(TextureSamplingTest, D3DXCreateTextureMakesZeroSizesOne) {
  struct Case {
    UINT width, height, madeWidth, madeHeight;
  } cases[] = {{0, 0, 1, 1}, {0, 4, 1, 4}, {4, 0, 4, 1}};
  for (const Case& c : cases) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTexture(device, c.width, c.height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, c.madeWidth);
    EXPECT_EQ(desc.Height, c.madeHeight);
    // Texel (x, y) of the made size reaches pixel (x, y) of a quad that size.
    Fill(texture, [](UINT, UINT x, UINT y) { return D3DCOLOR(0xff102030u + (x << 16) + (y << 8)); });
    std::vector<uint32_t> pixels = Draw(texture, float(c.madeWidth), float(c.madeHeight));
    for (UINT y = 0; y < c.madeHeight; ++y)
      for (UINT x = 0; x < c.madeWidth; ++x)
        EXPECT_EQ(pixels[y * kSize + x], 0xff102030u + (x << 16) + (y << 8)) << c.width << " x " << c.height;
    texture->Release();
  }
}

struct KeptFormat {
  const char* name;
  D3DFORMAT format;
  UINT pitch;                  // of a level 4 texels wide
  std::vector<uint8_t> texel;  // a pixel, or for DXT a block of 16 alike
  uint32_t rgb, alpha;         // as sampled
  int tolerance;
};

std::vector<uint8_t> Halves(std::initializer_list<uint16_t> halves) {
  std::vector<uint8_t> bytes;
  for (uint16_t half : halves) {
    bytes.push_back(uint8_t(half));
    bytes.push_back(uint8_t(half >> 8));
  }
  return bytes;
}

std::vector<uint8_t> Floats(std::initializer_list<float> floats) {
  std::vector<uint8_t> bytes;
  for (float value : floats) {
    uint32_t word;
    std::memcpy(&word, &value, 4);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(word >> shift));
  }
  return bytes;
}

TEST_F(TextureSamplingTest, EveryKeptFormatLocksInItsOwnLayoutAndSamplesWhatItHolds) {
  const KeptFormat formats[] = {
      {"A8R8G8B8", D3DFMT_A8R8G8B8, 16, {0x40, 0x80, 0xc0, 0x20}, 0xc08040, 0x20, 0},
      {"X8R8G8B8", D3DFMT_X8R8G8B8, 16, {0x40, 0x80, 0xc0, 0x20}, 0xc08040, 0xff, 0},
      {"R5G6B5", D3DFMT_R5G6B5, 8, {0x10, 0xf8}, 0xff0084, 0xff, 0},
      {"X1R5G5B5", D3DFMT_X1R5G5B5, 8, {0xe8, 0x03}, 0x00ff42, 0xff, 0},
      {"A1R5G5B5", D3DFMT_A1R5G5B5, 8, {0xe8, 0x03}, 0x00ff42, 0x00, 0},
      {"A4R4G4B4", D3DFMT_A4R4G4B4, 8, {0x40, 0x8f}, 0xff4400, 0x88, 0},
      {"L8", D3DFMT_L8, 4, {0x60}, 0x606060, 0xff, 0},
      {"A8L8", D3DFMT_A8L8, 8, {0x60, 0x30}, 0x606060, 0x30, 0},
      {"A8", D3DFMT_A8, 4, {0x70}, 0x000000, 0x70, 0},
      {"DXT1", D3DFMT_DXT1, 8, {0x00, 0xf8, 0, 0, 0, 0, 0, 0}, 0xff0000, 0xff, 0},
      {"DXT3",
       D3DFMT_DXT3,
       16,
       {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0xe0, 0x07, 0, 0, 0, 0, 0, 0},
       0x00ff00,
       0x88,
       0},
      {"DXT5", D3DFMT_DXT5, 16, {0x50, 0, 0, 0, 0, 0, 0, 0, 0x1f, 0, 0, 0, 0, 0, 0, 0}, 0x0000ff, 0x50, 0},
      {"A16B16G16R16F", D3DFMT_A16B16G16R16F, 32, Halves({0x3c00, 0x3800, 0, 0x3800}), 0xff8000, 0x80, 1},
      {"A32B32G32R32F", D3DFMT_A32B32G32R32F, 64, Floats({0.25f, 1, 0.5f, 1}), 0x40ff80, 0xff, 1},
  };
  for (const KeptFormat& f : formats) {
    SCOPED_TRACE(f.name);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, f.format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, f.format);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(UINT(locked.Pitch), f.pitch);
    const bool blocks = f.texel.size() == f.pitch;  // one block a row of blocks
    const UINT rows = blocks ? 1 : 4, across = blocks ? 1 : 4;
    for (UINT row = 0; row < rows; ++row)
      for (UINT i = 0; i < across; ++i)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch + i * f.texel.size(), f.texel.data(),
                    f.texel.size());
    // A rect from (x, y) starts where Direct3D puts it: a marker at texel (2, 1) of the
    // whole level is where the lock of the rect from there begins. Block formats lock whole
    // blocks.
    const uint8_t marker[] = {0xa5};
    const size_t markerAt = f.pitch + 2 * f.texel.size();
    if (!blocks) std::memcpy(static_cast<uint8_t*>(locked.pBits) + markerAt, marker, 1);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    const RECT inner{2, 1, 4, 2};
    D3DLOCKED_RECT part;
    if (blocks) {
      EXPECT_EQ(texture->LockRect(0, &part, &inner, 0), D3DERR_INVALIDCALL);
    } else {
      ASSERT_EQ(texture->LockRect(0, &part, &inner, D3DLOCK_READONLY), D3D_OK);
      EXPECT_EQ(static_cast<uint8_t*>(part.pBits)[0], marker[0]);
      EXPECT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3DERR_INVALIDCALL);  // already locked
      texture->UnlockRect(0);
    }
    const uint32_t colour = Draw(texture, kSize, kSize)[kSize * kSize / 2 + kSize / 2];
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE);
    const uint32_t alpha = Draw(texture, kSize, kSize)[kSize * kSize / 2 + kSize / 2];
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    for (char channel : {'r', 'g', 'b'})
      EXPECT_NEAR(Channel(colour, channel), Channel(0xff000000 | f.rgb, channel), f.tolerance) << channel;
    EXPECT_NEAR(Channel(alpha, 'r'), int(f.alpha), f.tolerance) << "alpha";
    texture->Release();
  }
}

TEST_F(TextureSamplingTest, FormatsTheDeviceDoesNotKeepAreRefusedAndD3DXTakesTheNearest) {
  IDirect3DTexture9* texture = nullptr;
  for (D3DFORMAT format : {D3DFMT_R8G8B8, D3DFMT_P8, D3DFMT_A8B8G8R8, D3DFMT_D16}) {
    EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr), D3DERR_INVALIDCALL)
        << format;
    EXPECT_EQ(texture, nullptr);
  }
  EXPECT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5, D3DPOOL_DEFAULT, &texture, nullptr),
            D3DERR_INVALIDCALL);
  struct Case {
    D3DFORMAT asked, made;
  } cases[] = {{D3DFMT_R8G8B8, D3DFMT_X8R8G8B8}, {D3DFMT_A8B8G8R8, D3DFMT_A8R8G8B8}, {D3DFMT_R5G6B5, D3DFMT_R5G6B5}};
  for (const Case& c : cases) {
    ASSERT_EQ(D3DXCreateTexture(device, 4, 4, 1, 0, c.asked, D3DPOOL_MANAGED, &texture), D3D_OK) << c.asked;
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, c.made) << c.asked;
    texture->Release();
  }
}

}  // namespace
