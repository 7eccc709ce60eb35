// Textures from files: formats kept or dropped, sizes rounded up to powers of two, the
// whole mip chain, rows top first, and one report line for each file that cannot be used.
// Every kind of picture file D3DX reads is found by its content: each small file of known
// pixels loads with those pixels (block-compressed ones within their format's error) and
// with what D3DXIMAGE_INFO says of it; a DDS's own mip levels are used; a broken file of
// each kind is refused with one line naming it and its fault.
#include <d3dx9.h>
#include <gtest/gtest.h>
#include <platform/report.h>

#include "draw_helpers.h"
#include "gl_test_context.h"
#include "picture_files.h"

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

// Widens the path one char at a time, because the D3DX calls used here take wide strings. This is
// right for ASCII names such as those in these tests; a UTF-8 name would have each of its bytes
// turned into a wide character of its own.
std::wstring PathOf(const std::string& name) {
  const std::string path = (kFolder / name).string();
  return std::wstring(path.begin(), path.end());
}

// RGBA bytes, row after row, top first.
std::vector<uint8_t> Gradient(int width, int height, int channels) {
  // Appends the first `channels` bytes of each computed RGBA pixel, so 3 gives the same colours as
  // 4 but without alpha.
  std::vector<uint8_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Pixel (1, 1) is 60, 50, 200, 0x8a. Red and green wrap past 255 from x = 6 or y = 7 on (40
      // * 6 + 20 = 260 becomes 4), so a wider picture still has valid bytes but no longer a steady
      // ramp.
      uint8_t rgba[4] = {uint8_t(40 * x + 20), uint8_t(40 * y + 10), uint8_t(200), uint8_t(0x80 + 10 * x)};
      pixels.insert(pixels.end(), rgba, rgba + channels);
    }
  return pixels;
}

// The stream is a temporary, closed at the end of the statement, so the bytes are on disk before a
// later load opens the file. An existing file of that name is replaced.
void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream(kFolder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector. The tests
// use it to get an encoded picture back and cut it short.
std::vector<uint8_t> ReadBytes(const std::string& name) {
  std::ifstream file(kFolder / name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// An uncompressed 32-bit DDS with alpha, little-endian B, G, R, A pixels.
Bytes ArgbDds(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb) {
  // The four masks stand in the order red, green, blue, alpha. A pixel 0x80ff0000 is therefore
  // stored as the bytes 00 00 ff 80, the same layout a locked A8R8G8B8 level has.
  const DdsFormat a8r8g8b8{kDdsRgb | kDdsAlphaPixels, 0, 32, {0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000}};
  return Dds(width, height, a8r8g8b8, Packed(argb, 4, [](uint32_t pixel) { return pixel; }));
}

// Gives each test a 16 x 16 device, an empty fixture folder and a list of the report lines the
// loader sends. Tests write their files into the folder, load them through Load and then look at
// texels, drawn pixels or `reports`.
class TextureFileTest : public ::testing::Test {
 protected:
  GlTestContext context{16, 16};
  // Initialised from `context`, so it must stay declared below it: members are built in the order
  // of their declaration.
  IDirect3DDevice9* device = context.Device();
  // One entry for each report line since the test began or last cleared the list. Tests that count
  // lines for several files clear it before each one.
  std::vector<std::string> reports;

  void SetUp() override {
    // A fatal failure here keeps the test body from running, so the tests can use `device` without
    // checking it for null.
    ASSERT_NE(device, nullptr) << context.Error();
    std::filesystem::create_directories(kFolder);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    // The sink holds `this`, so it must be taken away before the fixture is destroyed; TearDown
    // does that.
    SetReportSink([this](const std::string& line) { reports.push_back(line); });
  }
  void TearDown() override {
    // Comes first, so that no report can reach the `reports` of a fixture that is about to go.
    SetReportSink(nullptr);
    std::filesystem::remove_all(kFolder);
  }

  // Loads with the defaults most tests want: sizes from the file rounded up to powers of two, the
  // format left to D3DX by D3DFMT_UNKNOWN, default filters and, with a colour key of 0, no colour
  // turned transparent. `mipLevels` defaults to a full chain; D3DX_FROM_FILE takes the count the
  // file has.
  HRESULT Load(const std::string& name, IDirect3DTexture9** texture, D3DXIMAGE_INFO* info = nullptr,
               UINT mipLevels = D3DX_DEFAULT) {
    return D3DXCreateTextureFromFileExW(device, PathOf(name).c_str(), D3DX_DEFAULT, D3DX_DEFAULT, mipLevels, 0,
                                        D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, info, nullptr,
                                        texture);
  }

  // The texels of one level of a 32-bit texture as 0xAARRGGBB, row after row.
  std::vector<uint32_t> Texels(IDirect3DTexture9* texture, UINT level) {
    // The size comes from the level itself and not from the file, since the loader may have
    // rounded it up.
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(level, &desc);
    D3DLOCKED_RECT locked;
    std::vector<uint32_t> texels;
    // A failed lock returns no texels, so callers must compare the size before they index the
    // result.
    if (FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY))) return texels;
    for (UINT y = 0; y < desc.Height; ++y)
      for (UINT x = 0; x < desc.Width; ++x) {
        uint32_t texel;
        // Rows are stepped by Pitch, which may be larger than Width * 4. The copy of four bytes
        // reads B, G, R, A as 0xAARRGGBB on a little-endian machine.
        std::memcpy(&texel, static_cast<const char*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        texels.push_back(texel);
      }
    texture->UnlockRect(level);
    return texels;
  }
};

// Pairs what the file holds with what the texture must become: `fileWidth` and `fileHeight` are
// checked against D3DXIMAGE_INFO, `width`, `height` and `levels` against the texture made.
struct FileCase {
  const char* name;
  UINT fileWidth, fileHeight;
  D3DFORMAT format;
  UINT width, height, levels;
};

TEST_F(TextureFileTest, KeepsTheFilesAlphaAndRoundsSizesUpWithAFullChain) {
  // Only the first picture has four channels; the two made with 3 must come out as X8R8G8B8.
  std::vector<uint8_t> rgba = Gradient(3, 5, 4), rgb = Gradient(4, 4, 3), small = Gradient(2, 2, 3);
  stbi_write_png((kFolder / "alpha.png").string().c_str(), 3, 5, 4, rgba.data(), 3 * 4);
  stbi_write_jpg((kFolder / "opaque.jpg").string().c_str(), 4, 4, 3, rgb.data(), 95);
  stbi_write_bmp((kFolder / "small.bmp").string().c_str(), 2, 2, 3, small.data());
  WriteBytes("plain.dds", ArgbDds(2, 2, {0x80ff0000, 0xff00ff00, 0x400000ff, 0xffffffff}));
  // The 3 x 5 picture grows to 4 x 8, and its chain is 4 x 8, 2 x 4, 1 x 2, 1 x 1, hence 4 levels.
  // The others are powers of two already and keep their size.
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
    // The info must still give the size in the file, 3 x 5 for alpha.png, although the texture is
    // 4 x 8.
    EXPECT_EQ(info.Width, c.fileWidth) << c.name;
    EXPECT_EQ(info.Height, c.fileHeight) << c.name;
    texture->Release();
  }
  EXPECT_TRUE(reports.empty());
}

// Compares exact texels, so it uses only formats without loss and sizes that need no rounding up,
// where no scaling filter can change a value.
TEST_F(TextureFileTest, LosslessFilesArriveExactlyTopRowFirst) {
  std::vector<uint8_t> small = Gradient(2, 2, 3);
  stbi_write_bmp((kFolder / "small.bmp").string().c_str(), 2, 2, 3, small.data());
  WriteBytes("plain.dds", ArgbDds(2, 2, {0x80ff0000, 0xff00ff00, 0x400000ff, 0xffffffff}));
  struct Case {
    const char* name;
    // The values for small.bmp are Gradient's: pixel (1, 0) is 60, 10, 200, or 0x3c0ac8, and pixel
    // (0, 1) is 20, 50, 200, or 0x1432c8. BMP rows are stored bottom first, so swapped rows would
    // show as these two trading places.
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
      // Texel i is at column i % 2 of row i / 2.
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
  // The file has one level, so levels 1 and 2 must be made by the loader. Alpha of level 1's first
  // texel is (0x10 + 0x30 + 0x20 + 0x40 + 2) / 4 = 0x28. Level 2 is made from a single row, which
  // counts twice: (0x28 + 0x68 + 0x28 + 0x68 + 2) / 4 = 0x48.
  WriteBytes("chain.dds", ArgbDds(4, 2,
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
    // Row 0 is enough: levels 1 and 2 of a 4 x 2 texture are 2 x 1 and 1 x 1.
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
  // Each texel gets a value of its own, so a shifted or swapped one is noticed: (3, 2) is
  // 0x80c08000. The factor 0x40 keeps x and y up to 3 within one byte.
  auto pattern = [](int x, int y) { return 0x80000000u | uint32_t(x * 0x40) << 16 | uint32_t(y * 0x40) << 8; };
  D3DLOCKED_RECT locked;
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      uint32_t texel = pattern(x, y);
      std::memcpy(static_cast<char*>(locked.pBits) + y * locked.Pitch + x * 4, &texel, 4);
    }
  ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
  // Right and bottom are exclusive, so this covers the four texels with x and y of 1 or 2.
  const RECT middle{1, 1, 3, 3};
  const uint32_t written = 0xff123456;
  ASSERT_EQ(texture->LockRect(0, &locked, &middle, 0), D3D_OK);
  // pBits of a partial lock points at the rect's own top left texel, (1, 1) of the level, so the
  // loops count from 0; Pitch is still the step from one row to the next.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) std::memcpy(static_cast<char*>(locked.pBits) + y * locked.Pitch + x * 4, &written, 4);
  ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
  // The third lock takes the whole level and must show both earlier writes: the second one inside
  // the rect and the first one untouched around it.
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
      EXPECT_EQ(TexelAt(locked, x, y), inside ? written : pattern(x, y)) << x << ", " << y;
    }
  texture->UnlockRect(0);
  texture->Release();
}

// Blends each picture over black with source alpha, so the red that arrives shows which alpha the
// sampler gave. A file without alpha must draw as fully opaque.
TEST_F(TextureFileTest, DrawnTexturesShowAlphaOnlyWhereTheFileHasIt) {
  std::vector<uint8_t> rgba(4 * 4 * 4), rgb(4 * 4 * 3);
  // Both pictures have the same red of 200; they differ only in the alpha of 0x40 that the first
  // one carries.
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = 200, rgba[i + 3] = 0x40;
  for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 200;
  stbi_write_png((kFolder / "alpha.png").string().c_str(), 4, 4, 4, rgba.data(), 16);
  stbi_write_png((kFolder / "opaque.png").string().c_str(), 4, 4, 3, rgb.data(), 12);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  struct Case {
    const char* name;
    // With alpha the red is 200 * 64 / 255, about 50; without it the full 200 stays. The two are
    // far enough apart for the tolerance of 2 to tell them.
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

// Each file fails at a different stage: finding it, reading any bytes, recognising the content, or
// decoding the pixels. The reason in the report must match that stage.
TEST_F(TextureFileTest, UnusableFilesFailWithOneReportLine) {
  std::vector<uint8_t> rgba = Gradient(8, 8, 4);
  stbi_write_png((kFolder / "good.png").string().c_str(), 8, 8, 4, rgba.data(), 32);
  std::vector<uint8_t> png = ReadBytes("good.png");
  // The PNG signature and header chunk take 8 + 25 = 33 bytes, so 40 bytes are still recognised as
  // a PNG but hold no picture data.
  WriteBytes("truncated.png", std::vector<uint8_t>(png.begin(), png.begin() + 40));
  WriteBytes("garbage.png", std::vector<uint8_t>(300, 0x5a));
  std::vector<uint8_t> dds = ArgbDds(4, 4, std::vector<uint32_t>(16, 0xffffffff));
  // The header is whole and promises 4 * 4 * 4 = 64 bytes of pixels, of which 54 are there.
  WriteBytes("truncated.dds", std::vector<uint8_t>(dds.begin(), dds.end() - 10));
  WriteBytes("empty.jpg", {});
  struct Case {
    const char* name;
    const char* reason;
  } cases[] = {{"missing.png", "not found"},
               {"truncated.png", "decoded"},
               {"garbage.png", "not a picture file"},
               {"truncated.dds", "truncated"},
               {"empty.jpg", "empty"}};
  for (const Case& c : cases) {
    reports.clear();
    // Starts as a pointer that is not null, so the null check below proves that a failed load
    // writes the output itself.
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_TRUE(FAILED(Load(c.name, &texture))) << c.name;
    EXPECT_EQ(texture, nullptr) << c.name;
    ASSERT_EQ(reports.size(), 1u) << c.name;
    EXPECT_NE(reports[0].find(c.name), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find(c.reason), std::string::npos) << reports[0];
  }
}

// Top row first: red, green / blue, white; the same with alpha; four greys.
const std::vector<uint32_t> kOpaque = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff};
// The alphas differ in how they survive fewer bits: 0x80, 0xff, 0x40 and 0 become 1, 1, 0, 0 in
// one bit and 8, 15, 4, 0 in four. The last texel is transparent yet white, so a loader that
// blackens transparent colours would be noticed.
const std::vector<uint32_t> kAlpha = {0x80ff0000, 0xff00ff00, 0x400000ff, 0x00ffffff};
// Also the bytes for 0, 0.25, 0.5 and 1: 0.25 * 255 = 63.75 rounds to 0x40 and 127.5 to 0x80. The
// float grey file is checked against them.
const std::vector<uint32_t> kGrey = {0xff000000, 0xff404040, 0xff808080, 0xffffffff};

// A value outside that list silently becomes 0, so a new test value needs a branch of its own.
uint16_t Half(float value) {  // the halves these tests use: -1, 0, 0.5, 1 and 2
  return value == -1.0f ? 0xbc00 : value == 2.0f ? 0x4000 : value == 1.0f ? 0x3c00 : value == 0.5f ? 0x3800 : 0;
}

// A 4 x 4 DXT colour block: end points and the indices of the 2 x 2 pixels the tests read
// (the others 0).
Bytes ColourBlock(uint16_t c0, uint16_t c1, int topLeft, int topRight, int bottomLeft, int bottomRight) {
  // Each pixel has two index bits, and each row of four takes one byte, so the second row starts
  // at bit 8. Indices 0, 1, 2, 3 give 4 | 0x200 | 0xc00 = 0xe04. In DXT1 the order of the end
  // points matters too: c0 > c1 means four colours, otherwise three and a transparent one.
  Bytes block;
  PutLe(block, c0, 2);
  PutLe(block, c1, 2);
  PutLe(block, uint32_t(topLeft | topRight << 2 | bottomLeft << 8 | bottomRight << 10), 4);
  return block;
}

// Turns a handwritten header into file bytes, without a terminating zero.
Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// `a` is taken by value and extended, so the caller's blocks stay as they were and can be used in
// several files.
Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One small file, what D3DXIMAGE_INFO must say of it, and its pixels as 0xAARRGGBB, top row first.
// `format` is compared with the info and not with the texture, whose texels are read as 32-bit
// ones.
struct PictureCase {
  const char* name;
  Bytes bytes;
  D3DFORMAT format;  // as the file holds it
  D3DXIMAGE_FILEFORMAT fileFormat;
  UINT width, height;
  std::vector<uint32_t> expected;
  int tolerance;  // per channel
};

std::vector<PictureCase> PictureCases() {
  const DdsFormat r5g6b5{kDdsRgb, 0, 16, {0xf800, 0x7e0, 0x1f, 0}};
  const DdsFormat a1r5g5b5{kDdsRgb | kDdsAlphaPixels, 0, 16, {0x7c00, 0x3e0, 0x1f, 0x8000}};
  const DdsFormat a4r4g4b4{kDdsRgb | kDdsAlphaPixels, 0, 16, {0xf00, 0xf0, 0xf, 0xf000}};
  // Luminance has a single value, whose mask stands in the red place; the other colour masks are
  // 0.
  const DdsFormat l8{kDdsLuminance, 0, 8, {0xff, 0, 0, 0}};
  const DdsFormat a8l8{kDdsLuminance | kDdsAlphaPixels, 0, 16, {0xff, 0, 0, 0xff00}};
  const DdsFormat a8{kDdsAlpha, 0, 8, {0, 0, 0, 0xff}};
  // Keeps the top `bits` bits of the 8-bit channel that starts at `shift`: channel(0x80ff0000, 24,
  // 4) is 0x80 >> 4 = 8.
  auto channel = [](uint32_t argb, int shift, int bits) { return (argb >> shift & 0xff) >> (8 - bits); };
  auto floats = [](bool half) {
    // The last pixel lies outside 0 to 1 to show clamping: 2 must arrive as 0xff and -1 as 0. The
    // alpha of 0.5 becomes 0x80.
    const float pixels[4][4] = {{1, 0, 0, 0.5f}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}, {2, 1, -1, 0}};  // R, G, B, A
    Bytes bytes;
    for (const auto& pixel : pixels)
      for (float value : pixel) {
        if (half) {
          PutLe(bytes, Half(value), 2);
        } else {
          uint32_t word;
          std::memcpy(&word, &value, 4);
          PutLe(bytes, word, 4);
        }
      }
    return bytes;
  };
  const std::vector<uint32_t> floatPixels = {0x80ff0000, 0xff00ff00, 0x800000ff, 0x00ffff00};
  const uint16_t red = 0xf800, blue = 0x001f;
  // Red is the larger end point, so this block has four colours: index 2 is two thirds red and one
  // third blue, 0xaa0055, and index 3 is the reverse, 0x5500aa.
  const Bytes dxt1Opaque = ColourBlock(red, blue, 0, 1, 2, 3);
  // With the end points swapped DXT1 has three colours: index 2 is the middle, 0x800080, and index
  // 3 is transparent black. DXT5 ignores that order, so in dxt5.dds the same block gives 0x5500aa
  // and 0xaa0055 instead.
  const Bytes dxt1Alpha = ColourBlock(blue, red, 0, 1, 2, 3);
  // Four bits a pixel, low half first, two bytes a row: 15, 8, 4 and 0 widen to 0xff, 0x88, 0x44
  // and 0.
  const Bytes dxt3Alpha = {0x8f, 0, 0x04, 0, 0, 0, 0, 0};       // 15, 8 / 4, 0
  // Three bits a pixel, low bits first, so the second row begins at bit 12, within 0xa0. As 255 >
  // 0 there are eight alphas: index 2 is 255 * 6 / 7 = 219 (0xdb) and index 7 is 255 / 7 = 36
  // (0x24).
  const Bytes dxt5Alpha = {255, 0, 0x08, 0xa0, 0x03, 0, 0, 0};  // indices 0, 1 / 2, 7
  // Run-length BMP data goes bottom row first: in rle8.bmp the run 2, 1 fills the lower row with
  // the second colour, 0, 0 ends that row and 0, 1 ends the picture. An HDR pixel is three
  // mantissas and an exponent: 0x80000080 is red 128 / 256 = 0.5, so 0x80, and in 0x00ff0081 green
  // is nearly 2 and clamps to 0xff. The runs.hdr picture is 8 wide because the newer HDR
  // run-length coding starts at that width.
  return {
      {"bottom_up.tga", Tga(2, 2, 24, kOpaque, TgaOrigin::kBottom), D3DFMT_R8G8B8, D3DXIFF_TGA, 2, 2, kOpaque, 0},
      {"top_down.tga", Tga(2, 2, 24, kOpaque, TgaOrigin::kTop), D3DFMT_R8G8B8, D3DXIFF_TGA, 2, 2, kOpaque, 0},
      {"alpha.tga", Tga(2, 2, 32, kAlpha, TgaOrigin::kBottom), D3DFMT_A8R8G8B8, D3DXIFF_TGA, 2, 2, kAlpha, 0},
      {"alpha_rle.tga", Tga(2, 2, 32, kAlpha, TgaOrigin::kTop, true), D3DFMT_A8R8G8B8, D3DXIFF_TGA, 2, 2, kAlpha, 0},
      {"grey_rle.tga", Tga(2, 2, 8, kGrey, TgaOrigin::kBottom, true), D3DFMT_L8, D3DXIFF_TGA, 2, 2, kGrey, 0},
      {"colour.ppm", Pnm(true, 2, 2, kOpaque), D3DFMT_X8R8G8B8, D3DXIFF_PPM, 2, 2, kOpaque, 0},
      {"grey16.pgm", Pnm(false, 2, 2, kGrey, 65535), D3DFMT_L8, D3DXIFF_PPM, 2, 2, kGrey, 0},
      {"colour.pfm",
       Pfm(true, 2, 2, {1, 0, 0, 0, 0.5f, 0, 0, 0, -1, 2, 2, 2}, true),
       D3DFMT_A32B32G32R32F,
       D3DXIFF_PFM,
       2,
       2,
       {0xffff0000, 0xff008000, 0xff000000, 0xffffffff},
       0},
      {"grey.pfm", Pfm(false, 2, 2, {0, 0.25f, 0.5f, 1}, false), D3DFMT_R32F, D3DXIFF_PFM, 2, 2, kGrey, 0},
      {"flat.hdr",
       Hdr(2, 2, {0x80000080, 0x00ff0081, 0x00004080, 0}),
       D3DFMT_A32B32G32R32F,
       D3DXIFF_HDR,
       2,
       2,
       {0xff800000, 0xff00ff00, 0xff000040, 0xff000000},
       0},
      {"runs.hdr", Hdr(8, 1, std::vector<uint32_t>(8, 0x80400080), true), D3DFMT_A32B32G32R32F, D3DXIFF_HDR, 8, 1,
       std::vector<uint32_t>(8, 0xff804000), 0},
      {"rle8.bmp",
       RunLengthBmp(2, 2, 8, {0xff0000, 0x0000ff}, {2, 1, 0, 0, 1, 0, 1, 1, 0, 1}),
       D3DFMT_P8,
       D3DXIFF_BMP,
       2,
       2,
       {0xffff0000, 0xff0000ff, 0xff0000ff, 0xff0000ff},
       0},
      {"rle4.bmp",
       RunLengthBmp(2, 2, 4, {0xff0000, 0x0000ff}, {2, 0x10, 0, 0, 2, 0x01, 0, 1}),
       D3DFMT_P8,
       D3DXIFF_BMP,
       2,
       2,
       {0xffff0000, 0xff0000ff, 0xff0000ff, 0xffff0000},
       0},
      {"headerless.dib", Dib(2, 2, kOpaque), D3DFMT_R8G8B8, D3DXIFF_DIB, 2, 2, kOpaque, 0},
      {"r5g6b5.dds",
       Dds(2, 2, r5g6b5,
           Packed(kOpaque, 2,
                  [&](uint32_t p) { return channel(p, 16, 5) << 11 | channel(p, 8, 6) << 5 | channel(p, 0, 5); })),
       D3DFMT_R5G6B5, D3DXIFF_DDS, 2, 2, kOpaque, 0},
      {"a1r5g5b5.dds",
       Dds(2, 2, a1r5g5b5,
           Packed(kAlpha, 2,
                  [&](uint32_t p) {
                    // One bit of alpha keeps 0x80 as 1 and loses 0x40, so the expected alphas are
                    // ff, ff, 00 and 00.
                    return channel(p, 24, 1) << 15 | channel(p, 16, 5) << 10 | channel(p, 8, 5) << 5 | channel(p, 0, 5);
                  })),
       D3DFMT_A1R5G5B5,
       D3DXIFF_DDS,
       2,
       2,
       {0xffff0000, 0xff00ff00, 0x000000ff, 0x00ffffff},
       0},
      {"a4r4g4b4.dds",
       Dds(2, 2, a4r4g4b4,
           Packed(kAlpha, 2,
                  [&](uint32_t p) {
                    // Four bits widen by repeating themselves: alpha 0x80 is stored as 8 and read
                    // as 0x88, 0x40 as 4 and then 0x44.
                    return channel(p, 24, 4) << 12 | channel(p, 16, 4) << 8 | channel(p, 8, 4) << 4 | channel(p, 0, 4);
                  })),
       D3DFMT_A4R4G4B4,
       D3DXIFF_DDS,
       2,
       2,
       {0x88ff0000, 0xff00ff00, 0x440000ff, 0x00ffffff},
       0},
      {"l8.dds", Dds(2, 2, l8, Packed(kGrey, 1, [](uint32_t p) { return p & 0xff; })), D3DFMT_L8, D3DXIFF_DDS, 2, 2,
       kGrey, 0},
      {"a8l8.dds",
       Dds(2, 2, a8l8, Packed(kAlpha, 2, [](uint32_t p) { return (p >> 24) << 8 | (p & 0xff); })),
       D3DFMT_A8L8,
       D3DXIFF_DDS,
       2,
       2,
       {0x80000000, 0xff000000, 0x40ffffff, 0x00ffffff},
       0},
      {"a8.dds",
       Dds(2, 2, a8, Packed(kAlpha, 1, [](uint32_t p) { return p >> 24; })),
       D3DFMT_A8,
       D3DXIFF_DDS,
       2,
       2,
       {0x80000000, 0xff000000, 0x40000000, 0x00000000},
       0},
      {"half.dds", Dds(2, 2, {kDdsFourCc, 113, 0, {}}, floats(true)), D3DFMT_A16B16G16R16F, D3DXIFF_DDS, 2, 2,
       floatPixels, 0},
      {"float.dds", Dds(2, 2, {kDdsFourCc, 116, 0, {}}, floats(false)), D3DFMT_A32B32G32R32F, D3DXIFF_DDS, 2, 2,
       floatPixels, 0},
      {"dxt1.dds",
       Dds(2, 2, {kDdsFourCc, FourCc("DXT1"), 0, {}}, dxt1Opaque),
       D3DFMT_DXT1,
       D3DXIFF_DDS,
       2,
       2,
       {0xffff0000, 0xff0000ff, 0xffaa0055, 0xff5500aa},
       1},
      {"dxt1_alpha.dds",
       Dds(2, 2, {kDdsFourCc, FourCc("DXT1"), 0, {}}, dxt1Alpha),
       D3DFMT_DXT1,
       D3DXIFF_DDS,
       2,
       2,
       {0xff0000ff, 0xffff0000, 0xff800080, 0x00000000},
       1},
      {"dxt3.dds",
       Dds(2, 2, {kDdsFourCc, FourCc("DXT3"), 0, {}}, Join(dxt3Alpha, dxt1Opaque)),
       D3DFMT_DXT3,
       D3DXIFF_DDS,
       2,
       2,
       {0xffff0000, 0x880000ff, 0x44aa0055, 0x005500aa},
       1},
      {"dxt5.dds",
       Dds(2, 2, {kDdsFourCc, FourCc("DXT5"), 0, {}}, Join(dxt5Alpha, dxt1Alpha)),
       D3DFMT_DXT5,
       D3DXIFF_DDS,
       2,
       2,
       {0xff0000ff, 0x00ff0000, 0xdb5500aa, 0x24aa0055},
       2},
  };
}

// Asks about each file twice, once without loading it and once through the load, and holds both
// answers to the same values before it compares the pixels.
TEST_F(TextureFileTest, EveryKindOfFileLoadsWithItsPixelsAndSaysWhatItHolds) {
  for (const PictureCase& c : PictureCases()) {
    SCOPED_TRACE(c.name);
    WriteBytes(c.name, c.bytes);
    D3DXIMAGE_INFO fromFile{}, fromTexture{};
    ASSERT_EQ(D3DXGetImageInfoFromFileW(PathOf(c.name).c_str(), &fromFile), D3D_OK);
    IDirect3DTexture9* texture = nullptr;
    // D3DX_FROM_FILE and not the default chain, because these files hold one level and just that
    // one is looked at.
    ASSERT_EQ(Load(c.name, &texture, &fromTexture, D3DX_FROM_FILE), D3D_OK);
    for (const D3DXIMAGE_INFO& info : {fromFile, fromTexture}) {
      EXPECT_EQ(info.Width, c.width);
      EXPECT_EQ(info.Height, c.height);
      EXPECT_EQ(info.MipLevels, 1u);
      EXPECT_EQ(info.Format, c.format);
      EXPECT_EQ(info.ImageFileFormat, c.fileFormat);
      EXPECT_EQ(info.ResourceType, D3DRTYPE_TEXTURE);
    }
    const std::vector<uint32_t> texels = Texels(texture, 0);
    // Stops the test before the loop if the lock failed or the size is wrong, since the loop
    // indexes `expected` by the texel count.
    ASSERT_EQ(texels.size(), c.expected.size());
    for (size_t i = 0; i < texels.size(); ++i)
      for (int shift = 0; shift < 32; shift += 8)
        EXPECT_NEAR(int(texels[i] >> shift & 0xff), int(c.expected[i] >> shift & 0xff), c.tolerance)
            << "texel " << i << std::hex << ": 0x" << texels[i] << " for 0x" << c.expected[i];
    texture->Release();
  }
  // The streamed reports[0] is evaluated only when the check fails, and then there is a first line
  // to show.
  EXPECT_TRUE(reports.empty()) << reports[0];
}

TEST_F(TextureFileTest, ADdsFilesOwnMipLevelsAreUsedAtItsSize) {
  const DdsFormat argb{kDdsRgb | kDdsAlphaPixels, 0, 32, {0xff0000, 0xff00, 0xff, 0xff000000}};
  // Level 1 is not the average of level 0, so a made level would show.
  WriteBytes(
      "levels.dds",
      Dds(2, 2, argb,
          Packed({0xff000000, 0xff000000, 0xff000000, 0xff000000, 0xff123456}, 4, [](uint32_t p) { return p; }), 2));
  // Levels of 4 x 4, 2 x 2 and 1 x 1 in red, blue and green. Each takes a whole block of 8 bytes,
  // even where the level is smaller than a block.
  WriteBytes("dxt_levels.dds",
             Dds(4, 4, {kDdsFourCc, FourCc("DXT1"), 0, {}},
                 Join(Join(ColourBlock(0xf800, 0xf800, 0, 0, 0, 0), ColourBlock(0x1f, 0x1f, 0, 0, 0, 0)),
                      ColourBlock(0x7e0, 0x7e0, 0, 0, 0, 0)),
                 3));
  // The files hold complete chains, 2 levels for 2 x 2 and 3 for 4 x 4, so the default count and
  // the file's own count must agree.
  struct Case {
    const char* name;
    UINT mipLevels, fileLevels;
    std::vector<uint32_t> lastLevel;
  } cases[] = {{"levels.dds", D3DX_FROM_FILE, 2, {0xff123456}},
               {"levels.dds", D3DX_DEFAULT, 2, {0xff123456}},
               {"dxt_levels.dds", D3DX_FROM_FILE, 3, {0xff00ff00}},
               {"dxt_levels.dds", D3DX_DEFAULT, 3, {0xff00ff00}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.mipLevels == D3DX_DEFAULT ? " default" : " from file"));
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(Load(c.name, &texture, &info, c.mipLevels), D3D_OK);
    EXPECT_EQ(info.MipLevels, c.fileLevels);
    ASSERT_EQ(texture->GetLevelCount(), c.fileLevels);
    // The last level is a single texel, and its colour occurs in no other level, so it can only
    // have come from the file.
    EXPECT_EQ(Texels(texture, c.fileLevels - 1), c.lastLevel);
    texture->Release();
  }
}

// Starts from files that are right and spoils one thing in each, or writes a header that asks for
// too much. Both the info call and the load must refuse the file.
TEST_F(TextureFileTest, BrokenFilesOfEveryKindAreRefusedWithTheirFault) {
  const Bytes tga = Tga(2, 2, 24, kOpaque, TgaOrigin::kTop), tgaRuns = Tga(2, 2, 8, kGrey, TgaOrigin::kTop, true);
  const Bytes ppm = Pnm(true, 2, 2, kOpaque), pfm = Pfm(true, 2, 2, std::vector<float>(12, 0.5f), true);
  const Bytes hdr = Hdr(2, 2, {1, 2, 3, 4}), hdrRuns = Hdr(8, 2, std::vector<uint32_t>(16, 0x80808080), true);
  // The last two bytes, 0 and 1, are the mark that ends the picture; no_end.bmp is this file
  // without them.
  const Bytes rle8 = RunLengthBmp(2, 2, 8, {0xff0000}, {2, 0, 0, 0, 2, 0, 0, 1});
  const DdsFormat dxt1{kDdsFourCc, FourCc("DXT1"), 0, {}};
  // Drops the last `less` bytes, which must not be more than there are.
  auto cut = [](const Bytes& bytes, size_t less) { return Bytes(bytes.begin(), bytes.end() - less); };
  // A 4 x 4 DXT1 level is one block of 8 bytes, so 7 bytes are short for one level and 16 are
  // short for three. A 4 x 4 picture has at most three levels (4, 2, 1), so a count of 4 is a
  // fault although the bytes of three are there. The two PPM headers lie on either side of the
  // size limit: 8192 passes it and fails for want of pixels, 9000 is refused by it.
  struct Case {
    const char* name;
    Bytes bytes;
    const char* fault;
  } cases[] = {
      {"short.tga", cut(tga, 1), "truncated TGA"},
      {"short_runs.tga", cut(tgaRuns, 1), "truncated TGA"},
      {"short.ppm", cut(ppm, 1), "truncated PPM"},
      {"promising.ppm", Text("P6 8192 8192 255\n."), "truncated PPM"},  // nothing allocated for what it promises
      {"huge.ppm", Text("P6 9000 2 255\n"), "too large"},
      {"no_size.ppm", Text("P6\nx"), "corrupt PPM"},
      {"short.pfm", cut(pfm, 1), "truncated PFM"},
      {"short.hdr", cut(hdr, 1), "truncated HDR"},
      {"short_runs.hdr", cut(hdrRuns, 3), "HDR"},
      {"sideways.hdr", Text("#?RADIANCE\n\n+X 2 -Y 2\n"), "resolution line"},
      {"no_end.bmp", cut(rle8, 2), "truncated BMP"},
      {"ati2.dds", Dds(4, 4, {kDdsFourCc, FourCc("ATI2"), 0, {}}, Bytes(16)), "\"ATI2\" is not read"},
      {"unsigned16.dds", Dds(4, 4, {kDdsFourCc, 36, 0, {}}, Bytes(128)), "format 36 is not read"},
      {"short.dds", Dds(4, 4, dxt1, Bytes(7)), "truncated DDS"},
      {"short_levels.dds", Dds(4, 4, dxt1, Bytes(8 * 2), 3), "truncated DDS"},
      {"lying_levels.dds", Dds(4, 4, dxt1, Bytes(8 * 3), 4), "mip count 4"},
      {"huge.dds", Dds(100000, 4, dxt1, Bytes(8)), "too large"},
      {"half_cube.dds", Dds(4, 4, dxt1, Bytes(8 * 6), 1, 0x200 | 0x400), "six faces"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(c.name, c.bytes);
    reports.clear();
    D3DXIMAGE_INFO info{};
    EXPECT_EQ(D3DXGetImageInfoFromFileW(PathOf(c.name).c_str(), &info), D3DXERR_INVALIDDATA);
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_EQ(Load(c.name, &texture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
    // One line from the info call and one from the load; the checks below read the second.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[1].find(c.name), std::string::npos) << reports[1];
    EXPECT_NE(reports[1].find(c.fault), std::string::npos) << reports[1];
  }
}

TEST_F(TextureFileTest, AnAskedFormatIsConvertedToAndDrawsWhatThePictureHolds) {
  // Four greys in one block: a DXT block holds them within its error (DXT1 with its
  // transparent texel has three colours from black to white, DXT5's eight alphas are 36
  // apart).
  const std::vector<uint32_t> greys = {0xff000000, 0xff555555, 0x00aaaaaa, 0x80ffffff};
  // The loader must convert from 32-bit texels to each format asked for, so every case starts from
  // the same exact values.
  WriteBytes("greys.dds", ArgbDds(2, 2, greys));
  // Point sampling makes each texel a flat 8 x 8 square of the 16 x 16 target, so a pixel shows
  // one texel and no mixture.
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  struct Case {
    D3DFORMAT format;
    bool keepsAlpha, alphaOneBit;
    // Half the distance between neighbouring values of the format, rounded up. Five bits are 255 /
    // 31 = 8.2 apart, giving 5; four bits are 17 apart, giving 9. DXT1's black, middle and white
    // put 0x55 = 85 at 127.5, which is 42.5 off, giving 43.
    int tolerance;
  } cases[] = {{D3DFMT_R5G6B5, false, false, 5},       {D3DFMT_A1R5G5B5, true, true, 5},
               {D3DFMT_A4R4G4B4, true, false, 9},      {D3DFMT_L8, false, false, 1},
               {D3DFMT_A8L8, true, false, 1},          {D3DFMT_DXT1, true, true, 43},
               {D3DFMT_DXT3, true, false, 9},          {D3DFMT_DXT5, true, false, 18},
               {D3DFMT_A16B16G16R16F, true, false, 1}, {D3DFMT_A32B32G32R32F, true, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(
        D3DXCreateTextureFromFileExW(device, PathOf("greys.dds").c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, c.format,
                                     D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
        D3D_OK);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, c.format);
    device->SetTexture(0, texture);
    // Draws twice, because the checks read red: first the colour itself, then alpha copied into
    // the colour channels by D3DTA_ALPHAREPLICATE.
    for (bool alpha : {false, true}) {
      device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | (alpha ? D3DTA_ALPHAREPLICATE : 0));
      device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
      device->BeginScene();
      DrawScreenQuad(device, 0, 0, 16, 16, 0xffffffff);
      device->EndScene();
      const std::vector<uint32_t> pixels = ReadBackBuffer(device);
      for (int i = 0; i < 4; ++i) {
        // The texels are grey, so the lowest byte stands for each colour channel. It is compared
        // with the pixel in the middle of the texel's square: texel 3 is read at (12, 12).
        int expected = int(greys[i] >> (alpha ? 24 : 0) & 0xff);
        // A format without alpha samples as opaque, whatever alpha the file had.
        if (alpha && !c.keepsAlpha) expected = 255;
        // The threshold is 128, so the file's alpha of 0x80 becomes 255 and only the third texel,
        // with alpha 0, turns transparent.
        if (alpha && c.alphaOneBit) expected = expected >= 128 ? 255 : 0;
        if (!alpha && c.format == D3DFMT_DXT1 && greys[i] >> 24 < 128) expected = 0;  // transparent black
        EXPECT_NEAR(Channel(pixels[(i / 2 * 8 + 4) * 16 + i % 2 * 8 + 4], 'r'), expected, c.tolerance)
            << (alpha ? "alpha" : "grey") << " of texel " << i;
      }
    }
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTexture(0, nullptr);
    texture->Release();
  }
}

}  // namespace
