// Every picture through D3DXCreateTextureFromFileExW: each decodes at its power-of-two size
// with the alpha its use needs, and what the show draws over or under it is where the
// show expects it.
#include <cmath>

#include "content_fixture.h"

namespace {

// One expected picture. Width and height are checked twice, against the file's own header data and
// against level 0 of the texture; the format is checked on level 0 alone.
struct PictureCase {
  const char* path;
  UINT width, height;
  D3DFORMAT format;
};

// Both formats take 32 bits a texel, which lets Read below copy either kind as uint32_t. In the X
// format the top byte carries no alpha.
constexpr D3DFORMAT kAlpha = D3DFMT_A8R8G8B8, kOpaque = D3DFMT_X8R8G8B8;

// Each row runs as a test of its own. Sizes must be powers of two: LoadTexture asks for
// D3DX_DEFAULT, which rounds up, so a file 500 wide would give a texture 512 wide and fail one of
// the two width checks.
const PictureCase kPictures[] = {
    {"Textures\\loading.jpg", 1024, 1024, kOpaque}, {"Textures\\hrk.png", 1024, 512, kAlpha},
    {"Textures\\og1.png", 1024, 1024, kAlpha},      {"Textures\\og2.png", 1024, 1024, kAlpha},
    {"Textures\\black.jpg", 64, 64, kOpaque},       {"Textures\\skarvemoen.jpg", 512, 512, kOpaque},
    {"Textures\\tech.png", 1024, 1024, kAlpha},     {"Textures\\tech1.png", 1024, 1024, kAlpha},
    {"Textures\\og87.png", 1024, 1024, kAlpha},     {"Textures\\og3.png", 512, 1024, kAlpha},
    {"Textures\\cave.jpg", 512, 512, kOpaque},      {"Textures\\fire.bmp", 512, 512, kOpaque},
    {"Textures\\water.jpg", 2048, 2048, kOpaque},   {"Textures\\blend.jpg", 512, 512, kOpaque},
    {"Textures\\hot.png", 256, 256, kAlpha},        {"Textures\\island.jpg", 1024, 1024, kOpaque},
    {"Textures\\des.jpg", 1024, 512, kOpaque},      {"Textures\\env.jpg", 512, 512, kOpaque},
    {"Textures\\miback.jpg", 512, 512, kOpaque},    {"Textures\\glow.jpg", 256, 256, kOpaque},
    {"Textures\\1.png", 512, 256, kAlpha},          {"Textures\\2.png", 512, 256, kAlpha},
    {"Textures\\3.png", 512, 256, kAlpha},          {"Textures\\4.png", 512, 256, kAlpha},
    {"Textures\\greet1.png", 1024, 256, kAlpha},    {"Textures\\greet2.png", 1024, 256, kAlpha},
    {"Textures\\greet3.png", 1024, 256, kAlpha},    {"Textures\\greet4.png", 1024, 256, kAlpha},
    {"Textures\\greet5.png", 1024, 256, kAlpha},    {"Textures\\greet.png", 1024, 256, kAlpha},
    {"Textures\\dt0.png", 512, 512, kAlpha},        {"Textures\\cBG.jpg", 1024, 512, kOpaque},
    {"Textures\\start1.png", 1024, 512, kAlpha},    {"Textures\\start2.png", 1024, 512, kAlpha},
    {"Textures\\start3.png", 1024, 512, kAlpha},    {"Textures\\bbb.png", 512, 128, kAlpha},
    {"Textures\\leaf.png", 256, 256, kAlpha},       {"Textures\\head.jpg", 1024, 512, kOpaque},
    {"Textures\\hrkredz.png", 512, 512, kAlpha},    {"Textures\\hrkredz2.png", 512, 512, kAlpha},
    {"Textures\\cloud1.png", 256, 128, kAlpha},     {"Textures\\cloud2.png", 256, 128, kAlpha},
    {"Textures\\cloud3.png", 256, 128, kAlpha},     {"UI\\DXUTControls.dds", 256, 256, kAlpha},
};

class PictureFileTest : public ContentTest, public testing::WithParamInterface<PictureCase> {};

TEST_P(PictureFileTest, DecodesAtItsSizeWithItsAlpha) {
  const PictureCase& c = GetParam();
  D3DXIMAGE_INFO info{};
  IDirect3DTexture9* texture = LoadTexture(c.path, &info);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(info.Width, c.width);
  EXPECT_EQ(info.Height, c.height);
  D3DSURFACE_DESC desc;
  ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
  EXPECT_EQ(desc.Width, c.width);
  EXPECT_EQ(desc.Height, c.height);
  EXPECT_EQ(desc.Format, c.format);
}

// Names each test after its file, "Textures\\og1.png" becoming "og1_png", because gtest takes only
// letters, digits and underscores. The folder is dropped, so file names must differ across folders
// too.
INSTANTIATE_TEST_SUITE_P(Content, PictureFileTest, testing::ValuesIn(kPictures), [](const auto& info) {
  std::string name = info.param.path;
  name = name.substr(name.find('\\') + 1);
  return name.substr(0, name.find('.')) + "_" + name.substr(name.find('.') + 1);
});

// A loaded picture's level 0 as 0xAARRGGBB texels, row after row.
struct Texels {
  UINT width = 0, height = 0;
  std::vector<uint32_t> argb;
  uint32_t At(UINT x, UINT y) const { return argb[y * width + x]; }
  float Alpha(UINT x, UINT y) const { return (At(x, y) >> 24) / 255.0f; }
  // The weights add up to 1, so black gives 0 and white 1. Alpha plays no part: a transparent
  // texel counts by its hidden colour.
  float Luminance(UINT x, UINT y) const {
    uint32_t p = At(x, y);
    return (0.3f * ((p >> 16) & 255) + 0.59f * ((p >> 8) & 255) + 0.11f * (p & 255)) / 255.0f;
  }
};

class PictureContentTest : public ContentTest {
 protected:
  // Copies level 0 out, so the texels outlive the lock. The fixture's Keep holds the texture and
  // releases it after the test. If loading fails, LoadTexture has already failed the test and the
  // result is empty, for which Share returns 0.
  Texels Read(const std::string& path) {
    Texels texels;
    IDirect3DTexture9* texture = LoadTexture(path);
    if (!texture) return texels;
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    texels.width = desc.Width, texels.height = desc.Height;
    for (UINT y = 0; y < desc.Height; ++y) {
      // Pitch is in bytes and may exceed width × 4, so the row start is found with a char pointer
      // and just the visible texels are copied.
      const uint32_t* row =
          reinterpret_cast<const uint32_t*>(static_cast<const char*>(locked.pBits) + y * locked.Pitch);
      texels.argb.insert(texels.argb.end(), row, row + desc.Width);
    }
    texture->UnlockRect(0);
    return texels;
  }

  // The share of texels in the rectangle (fractions of the picture) that pass the test.
  template <typename Test>
  float Share(const Texels& t, float u0, float v0, float u1, float v1, Test test) {
    // Edges are cut down to whole texels and the far edge is left out: 0.2 to 0.8 of 1024 covers
    // columns 204 to 818, 615 in all.
    int passed = 0, all = 0;
    for (UINT y = static_cast<UINT>(v0 * t.height); y < static_cast<UINT>(v1 * t.height); ++y) {
      for (UINT x = static_cast<UINT>(u0 * t.width); x < static_cast<UINT>(u1 * t.width); ++x, ++all)
        passed += test(x, y);
    }
    // An empty picture or rectangle gives 0 instead of dividing by zero, so the tests' "greater
    // than" checks fail on it.
    return all ? static_cast<float>(passed) / all : 0;
  }
};

TEST_F(PictureContentTest, FullViewOverlaysLeaveTheMiddleClear) {
  for (const char* path :
       {"Textures\\og1.png", "Textures\\og2.png", "Textures\\og87.png", "Textures\\tech.png", "Textures\\tech1.png"}) {
    Texels t = Read(path);
    // Alpha under 0.1 means a byte of at most 25. Over nine tenths of the central rectangle must
    // be that faint, while the outer fifth on each side is free to hold artwork.
    float clear = Share(t, 0.2f, 0.2f, 0.8f, 0.8f, [&](UINT x, UINT y) { return t.Alpha(x, y) < 0.1f; });
    EXPECT_GT(clear, 0.9f) << path;
  }
}

TEST_F(PictureContentTest, LetteringStandsOnATransparentGround) {
  for (const char* path : {"Textures\\start1.png", "Textures\\start2.png", "Textures\\start3.png", "Textures\\og3.png",
                           "Textures\\1.png", "Textures\\4.png", "Textures\\greet1.png", "Textures\\greet.png",
                           "Textures\\hrk.png", "Textures\\leaf.png", "Textures\\cloud1.png"}) {
    Texels t = Read(path);
    // Clear here means an alpha byte of at most 12. The share is bounded on both sides: too little
    // means the ground is not transparent, too much means there is hardly any lettering. The
    // corner texel is checked separately.
    float clear = Share(t, 0, 0, 1, 1, [&](UINT x, UINT y) { return t.Alpha(x, y) < 0.05f; });
    EXPECT_GT(clear, 0.4f) << path;
    EXPECT_LT(clear, 0.99f) << path << " shows nothing";
    EXPECT_LT(t.Alpha(0, 0), 0.05f) << path;
  }
}

TEST_F(PictureContentTest, LoadingPictureIsLightWhereTheBlackLabelIsWritten) {
  // The label starts at pixel (432, 584) of the 1024 × 768 screen; the quad shows the
  // picture's u from 0.0098 to 0.9902 and v from 0.0192 to 0.9808 across it.
  Texels t = Read("Textures\\loading.jpg");
  // These turn screen pixels into picture fractions, 0.9804 and 0.9616 being the spans between the
  // quad's edge coordinates. Pixel (432, 584) becomes about (0.4234, 0.7504), texel (433, 768);
  // the far corner (860, 626) becomes texel (853, 822), itself left out.
  auto u = [](float x) { return 0.0098f + 0.9804f * x / 1024; };
  auto v = [](float y) { return 0.0192f + 0.9616f * y / 768; };
  float light = Share(t, u(432), v(584), u(860), v(626), [&](UINT x, UINT y) { return t.Luminance(x, y) > 0.85f; });
  EXPECT_GT(light, 0.97f);
  // Looks at the full width above screen row 500, picture rows 0 to 659, well clear of the label.
  float dark = Share(t, 0, 0, 1, v(500), [&](UINT x, UINT y) { return t.Luminance(x, y) < 0.5f; });
  EXPECT_GT(dark, 0.5f) << "the rest of the picture should not be as light as the label's plate";
}

TEST_F(PictureContentTest, BlackIsBlack) {
  Texels t = Read("Textures\\black.jpg");
  // Exact equality holds because equal counts divide to exactly 1, so a single texel brighter than
  // grey 5 fails the test.
  EXPECT_EQ(Share(t, 0, 0, 1, 1, [&](UINT x, UINT y) { return t.Luminance(x, y) < 0.02f; }), 1.0f);
}

}  // namespace
