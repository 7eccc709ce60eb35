// Textures from files: formats kept or dropped, sizes rounded up to powers of two, the
// whole mip chain, rows top first, and one report line for each file that cannot be used.
#include <d3dx9.h>
#include <gtest/gtest.h>
#include <platform/report.h>

#include "draw_helpers.h"
#include "gl_test_context.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// One folder per process: ctest runs each test in a process of its own, in parallel.
const std::filesystem::path kFolder = "gl_device_fixtures-" + std::to_string(getpid());

// Widens char by char with no decoding, so it is right for ASCII text only, which the folder and
// file names here are.
std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

// RGBA bytes, row after row, top first.
std::vector<uint8_t> Gradient(int width, int height, int channels) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // With 8 columns the red of the last one is 40 * 7 + 20 = 300, which the cast wraps to 44;
      // no test compares texels that far out.
      uint8_t rgba[4] = {uint8_t(40 * x + 20), uint8_t(40 * y + 10), uint8_t(200), uint8_t(0x80 + 10 * x)};
      // With 3 channels the copy stops before alpha, so the same formula gives RGB rows.
      // `channels` must not exceed 4, the size of `rgba`.
      pixels.insert(pixels.end(), rgba, rgba + channels);
    }
  return pixels;
}

void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and a
  // loader can open the file right after. The folder must exist already; SetUp makes it.
  std::ofstream(kFolder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::vector<uint8_t> ReadBytes(const std::string& name) {
  std::ifstream file(kFolder / name, std::ios::binary);
  // Stream buffer iterators copy raw bytes without skipping whitespace. A file that did not open
  // gives an empty vector.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// An uncompressed 32-bit DDS with alpha, little-endian B, G, R, A pixels.
std::vector<uint8_t> Dds(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb) {
  // 4 bytes of magic and a header of 124, all zero until set. The offsets given to `put` count
  // from the start of the file, so each is the header field's own offset plus 4.
  std::vector<uint8_t> bytes(128, 0);
  auto put = [&](size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); };
  std::memcpy(bytes.data(), "DDS ", 4);
  put(4, 124);
  put(8, 0x1007);
  put(12, height);
  put(16, width);
  put(76, 32);
  put(80, 0x41);  // RGB with alpha
  put(88, 32);
  // The masks of red, green, blue and alpha, in that order; they make each pixel a 0xAARRGGBB
  // value.
  put(92, 0x00ff0000);
  put(96, 0x0000ff00);
  put(100, 0x000000ff);
  put(104, 0xff000000);
  // `pixel` is a copy whose bytes go out in memory order: on a little-endian machine 0x80ff0000
  // becomes 00 00 ff 80. The count of pixels is not compared with width * height, so the caller
  // must pass a matching list.
  for (uint32_t pixel : argb)
    bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&pixel), reinterpret_cast<uint8_t*>(&pixel) + 4);
  return bytes;
}

// Gives each test its own device with a 16 x 16 back buffer, a fixture folder and a list of the
// report lines sent while it runs.
class TextureFileTest : public ::testing::Test {
 protected:
  GlTestContext context{16, 16};
  // Taken from `context`, so it must stay declared after it: members are initialised in order of
  // declaration.
  IDirect3DDevice9* device = context.Device();
  std::vector<std::string> reports;

  void SetUp() override {
    // A fatal failure here returns from SetUp and keeps the test body from running, so the tests
    // can use `device` without checking it.
    ASSERT_NE(device, nullptr) << context.Error();
    std::filesystem::create_directories(kFolder);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    SetReportSink([this](const std::string& line) { reports.push_back(line); });
  }
  void TearDown() override {
    // The sink holds `this`, so it has to be taken out before the fixture is destroyed.
    SetReportSink(nullptr);
    std::filesystem::remove_all(kFolder);
  }

  HRESULT Load(const std::string& name, IDirect3DTexture9** texture, D3DXIMAGE_INFO* info = nullptr) {
    // D3DX_DEFAULT as width and height takes the file's size rounded up to powers of two, and as
    // the level count asks for the full chain. D3DFMT_UNKNOWN takes the format from the file, and
    // a colour key of 0 turns keying off.
    return D3DXCreateTextureFromFileExW(device, Wide((kFolder / name).string()).c_str(), D3DX_DEFAULT, D3DX_DEFAULT,
                                        D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                        info, nullptr, texture);
  }
};

// `fileWidth` and `fileHeight` are what D3DXIMAGE_INFO must report, the size before rounding;
// `width`, `height` and `levels` describe the texture made from it.
struct FileCase {
  const char* name;
  UINT fileWidth, fileHeight;
  D3DFORMAT format;
  UINT width, height, levels;
};

TEST_F(TextureFileTest, KeepsTheFilesAlphaAndRoundsSizesUpWithAFullChain) {
  std::vector<uint8_t> rgba = Gradient(3, 5, 4), rgb = Gradient(4, 4, 3), small = Gradient(2, 2, 3);
  stbi_write_png((kFolder / "alpha.png").string().c_str(), 3, 5, 4, rgba.data(), 3 * 4);
  // JPEG is lossy, so this file is checked for format and size only, not for exact texels.
  stbi_write_jpg((kFolder / "opaque.jpg").string().c_str(), 4, 4, 3, rgb.data(), 95);
  stbi_write_bmp((kFolder / "small.bmp").string().c_str(), 2, 2, 3, small.data());
  WriteBytes("plain.dds", Dds(2, 2, {0x80ff0000, 0xff00ff00, 0x400000ff, 0xffffffff}));
  // The level count follows the longer rounded side: 3 x 5 becomes 4 x 8, whose sides go 8, 4, 2,
  // 1, hence 4 levels.
  const FileCase cases[] = {{"alpha.png", 3, 5, D3DFMT_A8R8G8B8, 4, 8, 4},
                            {"opaque.jpg", 4, 4, D3DFMT_X8R8G8B8, 4, 4, 3},
                            {"small.bmp", 2, 2, D3DFMT_X8R8G8B8, 2, 2, 2},
                            {"plain.dds", 2, 2, D3DFMT_A8R8G8B8, 2, 2, 2}};
  for (const FileCase& c : cases) {
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(Load(c.name, &texture, &info), D3D_OK) << c.name;
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, c.format) << c.name;
    EXPECT_EQ(desc.Width, c.width) << c.name;
    EXPECT_EQ(desc.Height, c.height) << c.name;
    EXPECT_EQ(texture->GetLevelCount(), c.levels) << c.name;
    EXPECT_EQ(info.Width, c.fileWidth) << c.name;
    EXPECT_EQ(info.Height, c.fileHeight) << c.name;
    texture->Release();
  }
  // Files that load must leave no report line at all.
  EXPECT_TRUE(reports.empty());
}

TEST_F(TextureFileTest, LosslessFilesArriveExactlyTopRowFirst) {
  std::vector<uint8_t> small = Gradient(2, 2, 3);
  stbi_write_bmp((kFolder / "small.bmp").string().c_str(), 2, 2, 3, small.data());
  WriteBytes("plain.dds", Dds(2, 2, {0x80ff0000, 0xff00ff00, 0x400000ff, 0xffffffff}));
  struct Case {
    const char* name;
    // From Gradient: texel (1, 1) has red 40 + 20 = 0x3c, green 40 + 10 = 0x32 and blue 200 =
    // 0xc8, with alpha filled in as 0xff. BMP files usually store the bottom row first, so a
    // missed flip would swap the first pair with the second.
    uint32_t expected[4];
  } cases[] = {{"small.bmp", {0xff140ac8, 0xff3c0ac8, 0xff1432c8, 0xff3c32c8}},
               {"plain.dds", {0x80ff0000, 0xff00ff00, 0x400000ff, 0xffffffff}}};
  for (const Case& c : cases) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(Load(c.name, &texture), D3D_OK) << c.name;
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (int i = 0; i < 4; ++i) {
      uint32_t texel;
      // i / 2 is the row and i % 2 the column. Rows are stepped by Pitch, in bytes, because it may
      // be larger than the 8 bytes that two texels take.
      std::memcpy(&texel, static_cast<char*>(locked.pBits) + (i / 2) * locked.Pitch + (i % 2) * 4, 4);
      EXPECT_EQ(texel, c.expected[i]) << c.name << " texel " << i;
    }
    texture->UnlockRect(0);
    texture->Release();
  }
}

// Reads a texel of a locked level, B, G, R, A bytes as 0xAARRGGBB.
uint32_t TexelAt(const D3DLOCKED_RECT& locked, int x, int y) {
  uint32_t texel;
  std::memcpy(&texel, static_cast<const char*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
  return texel;
}

TEST_F(TextureFileTest, EachMipLevelAveragesTwoByTwoTexelsOfTheOneAbove) {
  // Sizes go 4 x 2, 2 x 1, 1 x 1. Alpha of the first level 1 texel: (0x10 + 0x30 + 0x20 + 0x40 +
  // 2) / 4 = 162 / 4 = 0x28. Level 2 has one row above it, used twice: (0x28 + 0x68 + 0x28 + 0x68
  // + 2) / 4 = 290 / 4 = 0x48.
  WriteBytes("chain.dds", Dds(4, 2,
                              {0x10203040, 0x30405060, 0x50607080, 0x708090a0,  //
                               0x20304050, 0x40506070, 0x60708090, 0x8090a0b0}));
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(Load("chain.dds", &texture), D3D_OK);
  ASSERT_EQ(texture->GetLevelCount(), 3u);
  struct Case {
    UINT level;
    std::vector<uint32_t> expected;  // (a + b + c + d + 2) / 4 per channel; a side of 1 repeats
  } cases[] = {{1, {0x28384858, 0x68788898}}, {2, {0x48586878}}};
  for (const Case& c : cases) {
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(c.level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Row 0 is enough, as both levels are one texel high.
    for (size_t x = 0; x < c.expected.size(); ++x)
      EXPECT_EQ(TexelAt(locked, int(x), 0), c.expected[x]) << "level " << c.level << " texel " << x;
    texture->UnlockRect(c.level);
  }
  texture->Release();
}

// A managed level's copy goes after its upload; the next lock must bring back what GL holds.
TEST_F(TextureFileTest, ManagedLevelsKeepWhatEachLockWroteAcrossLaterLocks) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  // Largest channel is 3 * 0x40 = 0xc0, so nothing spills into the next byte. Blue is 0
  // throughout, so no pattern texel can equal `written` below.
  auto pattern = [](int x, int y) { return 0x80000000u | uint32_t(x * 0x40) << 16 | uint32_t(y * 0x40) << 8; };
  D3DLOCKED_RECT locked;
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      uint32_t texel = pattern(x, y);
      std::memcpy(static_cast<char*>(locked.pBits) + y * locked.Pitch + x * 4, &texel, 4);
    }
  ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
  // Right and bottom are exclusive: this covers texels 1 and 2 on each axis, four in all.
  const RECT middle{1, 1, 3, 3};
  const uint32_t written = 0xff123456;
  // For a partial lock pBits points at texel (1, 1), so the loops count from 0, while Pitch is
  // still the distance between rows of the level.
  ASSERT_EQ(texture->LockRect(0, &locked, &middle, 0), D3D_OK);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) std::memcpy(static_cast<char*>(locked.pBits) + y * locked.Pitch + x * 4, &written, 4);
  ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
  // The whole level is read back: the four middle texels must hold the second write and the other
  // twelve the first, so a partial lock may not lose what surrounds it.
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
      EXPECT_EQ(TexelAt(locked, x, y), inside ? written : pattern(x, y)) << x << ", " << y;
    }
  texture->UnlockRect(0);
  texture->Release();
}

TEST_F(TextureFileTest, DrawnTexturesShowAlphaOnlyWhereTheFileHasIt) {
  std::vector<uint8_t> rgba(4 * 4 * 4), rgb(4 * 4 * 3);
  // The vectors start zeroed, so green and blue stay 0 and only red and alpha matter.
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = 200, rgba[i + 3] = 0x40;
  for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 200;
  stbi_write_png((kFolder / "alpha.png").string().c_str(), 4, 4, 4, rgba.data(), 16);
  stbi_write_png((kFolder / "opaque.png").string().c_str(), 4, 4, 3, rgb.data(), 12);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  struct Case {
    const char* name;
    // Source alpha blending over black leaves red * alpha: 200 * 64 / 255 is about 50. Without
    // alpha in the file the texel counts as opaque and red stays 200.
    int red;
  } cases[] = {{"alpha.png", ToByte(200 / 255.0 * 0x40 / 255.0)}, {"opaque.png", 200}};
  for (const Case& c : cases) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(Load(c.name, &texture), D3D_OK);
    device->SetTexture(0, texture);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
    device->BeginScene();
    DrawScreenQuad(device, 0, 0, 16, 16, 0xffffffff);
    device->EndScene();
    EXPECT_NEAR(Channel(ReadBackBuffer(device)[8 * 16 + 8], 'r'), c.red, 2) << c.name;
    // A bound texture is referenced by the device, so it is unbound before the test gives up its
    // own reference.
    device->SetTexture(0, nullptr);
    texture->Release();
  }
}

TEST_F(TextureFileTest, UnusableFilesFailWithOneReportLine) {
  std::vector<uint8_t> rgba = Gradient(8, 8, 4);
  stbi_write_png((kFolder / "good.png").string().c_str(), 8, 8, 4, rgba.data(), 32);
  std::vector<uint8_t> png = ReadBytes("good.png");
  // 40 bytes hold the PNG signature (8) and the IHDR chunk (25) but end inside the next chunk's
  // header, so the file is recognised and has no pixel data to decode.
  WriteBytes("truncated.png", std::vector<uint8_t>(png.begin(), png.begin() + 40));
  WriteBytes("garbage.png", std::vector<uint8_t>(300, 0x5a));
  std::vector<uint8_t> dds = Dds(4, 4, std::vector<uint32_t>(16, 0xffffffff));
  // The whole file is 128 + 16 * 4 = 192 bytes; the header still promises 64 bytes of pixels and
  // 54 remain.
  WriteBytes("truncated.dds", std::vector<uint8_t>(dds.begin(), dds.end() - 10));
  WriteBytes("empty.jpg", {});
  struct Case {
    const char* name;
    const char* reason;
  } cases[] = {{"missing.png", "not found"},
               {"truncated.png", "decoded"},
               {"garbage.png", "not a JPEG"},
               {"truncated.dds", "truncated"},
               {"empty.jpg", "empty"}};
  for (const Case& c : cases) {
    // Lines from the case before would break the count of exactly one.
    reports.clear();
    // A non-null marker that is never dereferenced: finding null afterwards proves that the failed
    // load wrote the output pointer.
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_TRUE(FAILED(Load(c.name, &texture))) << c.name;
    EXPECT_EQ(texture, nullptr) << c.name;
    // Fatal on purpose, since the next checks read reports[0].
    ASSERT_EQ(reports.size(), 1u) << c.name;
    EXPECT_NE(reports[0].find(c.name), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find(c.reason), std::string::npos) << reports[0];
  }
}

}  // namespace
