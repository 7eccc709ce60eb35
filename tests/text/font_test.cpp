/*
 * Drives the D3DX font path against a fake device, from finding a face's file to the vertices that
 * text turns into. The face tests open FontFace directly and compare the file and metrics it
 * settles on; the fixture tests create a font through D3DX, draw with it and read back the atlas
 * pixels and recorded draws. Measuring with DT_CALCRECT supplies the expected extents, so
 * positions are judged against the font's own widths rather than fixed numbers. Reference counts
 * on the device show that fonts, made or refused, leave nothing held.
 */
#include <d3dx9.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "d3dx/d3dx_font_face.h"
#include "effect_file.h"
#include "fake_device.h"

namespace {

HRESULT CreateFont(IDirect3DDevice9* device, const wchar_t* face, int height, UINT weight, ID3DXFont** font) {
  return D3DXCreateFontW(device, height, 0, weight, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, face, font);
}

TEST(FontCreation, AFaceThatIsNotInstalledFailsWithOneLine) {
  FakeDevice device;
  CapturedReports reports;
  // Starts as a non-null dummy so the null check below proves that the failed creation wrote the
  // pointer.
  ID3DXFont* font = reinterpret_cast<ID3DXFont*>(1);
  EXPECT_TRUE(FAILED(CreateFont(&device, L"Quellbright No Such Face", 36, FW_BOLD, &font)));
  EXPECT_EQ(font, nullptr);
  ASSERT_EQ(reports.lines.size(), 1u);
  // Searching from position 0 for a match at 0 tests the prefix only, leaving the rest of the line
  // free to change.
  EXPECT_EQ(reports.lines[0].rfind("quellbright: Quellbright No Such Face: not installed", 0), 0u) << reports.lines[0];
  EXPECT_EQ(device.References(), 1u);
}

struct FaceRequest {
  const char* name;
  UINT weight;
  const char* file;  // the end of the file's path; null when the face must be refused
};

void PrintTo(const FaceRequest& request, std::ostream* os) {
  *os << request.name << " " << request.weight;
}

class FaceResolution : public testing::TestWithParam<FaceRequest> {};

// The expected files are Liberation and DejaVu ones, so the machine running this needs both
// families installed.
TEST_P(FaceResolution, FindsTheFaceOrItsEquivalentButNoFallback) {
  FontFace face;
  std::string reason;
  bool opened = face.Open(GetParam().name, 36, GetParam().weight, false, reason);
  if (!GetParam().file) {
    EXPECT_FALSE(opened) << face.File();
    EXPECT_FALSE(reason.empty());
    return;
  }
  ASSERT_TRUE(opened) << reason;
  // Only the path's end is compared, since font directories differ between systems.
  EXPECT_TRUE(face.File().ends_with(GetParam().file)) << face.File();
  EXPECT_GT(face.Ascender(), 24);
  EXPECT_NEAR(face.LineHeight(), 36, 1) << "a positive height is the cell";
}

INSTANTIATE_TEST_SUITE_P(Faces, FaceResolution,
                         testing::Values(FaceRequest{"Arial", FW_BOLD, "LiberationSans-Bold.ttf"},
                                         FaceRequest{"arial", FW_NORMAL, "LiberationSans-Regular.ttf"},
                                         FaceRequest{"Liberation Sans", FW_DONTCARE, "LiberationSans-Regular.ttf"},
                                         FaceRequest{"DejaVu Sans", FW_BOLD, "DejaVuSans-Bold.ttf"},
                                         FaceRequest{"Quellbright No Such Face", FW_BOLD, nullptr}),
                         [](const testing::TestParamInfo<FaceRequest>& info) {
                           // GoogleTest allows no spaces in a parameter's name, so "DejaVu Sans"
                           // at FW_BOLD becomes DejaVu_Sans_700.
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name + "_" + std::to_string(info.param.weight);
                         });

TEST(FaceSize, APositiveHeightIsTheCellAndANegativeOneTheEm) {
  FontFace cell, em;
  std::string reason;
  ASSERT_TRUE(cell.Open("Arial", 36, FW_NORMAL, false, reason)) << reason;
  ASSERT_TRUE(em.Open("Arial", -36, FW_NORMAL, false, reason)) << reason;
  // A 36-pixel em gives a cell of about 36 * 1.15 = 41, clear of the 36-pixel cell plus 2.
  EXPECT_GT(em.LineHeight(), cell.LineHeight() + 2) << "Arial's cell is about 1.15 em";
}

class FontOnFakeDevice : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CreateFont(&device_, L"Arial", 36, FW_BOLD, &font_), D3D_OK); }
  void TearDown() override {
    font_->Release();
    // One reference is the device's own; a higher count means that the font, or a sprite made in
    // the test, still holds it.
    EXPECT_EQ(device_.References(), 1u);
  }
  FakeTexture& Atlas() { return *device_.createdTextures.at(0); }

  FakeDevice device_;
  ID3DXFont* font_ = nullptr;
};

TEST_F(FontOnFakeDevice, KeepsItsGlyphsInOneWhiteAtlasWithCoverageInAlpha) {
  ASSERT_EQ(device_.createdTextures.size(), 1u);
  bool anyCovered = false;
  for (UINT y = 0; y < Atlas().Height(); ++y)
    for (UINT x = 0; x < Atlas().Width(); ++x) {
      uint32_t pixel = Atlas().Pixel(x, y);
      // The low 24 bits are the colour, white even where no glyph lies; the top byte is the
      // coverage.
      ASSERT_EQ(pixel & 0x00FFFFFF, 0x00FFFFFFu);
      anyCovered |= (pixel >> 24) == 0xFF;
    }
  EXPECT_TRUE(anyCovered);
}

TEST_F(FontOnFakeDevice, LaysTextOutFromTheRectanglesTopLeftInTheColour) {
  // Starts empty at (10, 20), so its size after the call comes from the text alone.
  RECT measured = {10, 20, 10, 20};
  int height = font_->DrawTextW(nullptr, L"Loading", -1, &measured, DT_NOCLIP | DT_CALCRECT, 0xFF000000);
  EXPECT_NEAR(height, 36, 1) << "a 36-pixel font's cell is its line";
  EXPECT_EQ(measured.bottom - measured.top, height);
  EXPECT_GT(measured.right - measured.left, 100);
  EXPECT_TRUE(device_.draws.empty()) << "DT_CALCRECT only measures";

  ID3DXSprite* sprite = nullptr;
  ASSERT_EQ(D3DXCreateSprite(&device_, &sprite), D3D_OK);
  sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
  // Right and bottom lie before left and top; with DT_NOCLIP and the default alignment just the
  // corner matters.
  RECT at = {10, 20, 0, 0};
  EXPECT_EQ(font_->DrawTextW(sprite, L"Loading", -1, &at, DT_NOCLIP, 0xFF123456), height);
  sprite->End();
  sprite->Release();

  ASSERT_EQ(device_.draws.size(), 1u) << "one texture, one batch";
  const FakeDevice::Draw& draw = device_.draws[0];
  EXPECT_EQ(draw.primitives, 14u) << "two triangles for each of the seven letters";
  for (UINT v = 0; v < draw.primitives * 3; ++v) {
    const float* vertex = &draw.vertices[v * draw.strideFloats];
    // The half pixel of slack allows for Direct3D 9's pixel centres lying on whole coordinates.
    EXPECT_GE(vertex[0], measured.left - 0.5f);
    EXPECT_LE(vertex[0], measured.right + 0.5f);
    EXPECT_GE(vertex[1], measured.top - 0.5f);
    EXPECT_LE(vertex[1], measured.bottom + 0.5f);
    // The fifth float holds the packed colour, so its bits are compared, not its value.
    EXPECT_EQ(std::bit_cast<DWORD>(vertex[4]), 0xFF123456u);
  }
}

TEST_F(FontOnFakeDevice, AlignsEachLineInTheRectangle) {
  RECT measured = {0, 0, 0, 0};
  font_->DrawTextW(nullptr, L"WW", -1, &measured, DT_CALCRECT, ~0u);
  // The measured rectangle starts at 0, so its right edge is the width. A width of 60 would put
  // the centred line at (100 + 300 - 60) / 2 = 170 and the right-aligned one at 240.
  const LONG width = measured.right, left = 100, right = 300;
  struct Case {
    DWORD format;
    LONG lineLeft;
  } cases[] = {{DT_LEFT, left}, {DT_CENTER, (left + right - width) / 2}, {DT_RIGHT, right - width}};
  for (const Case& c : cases) {
    device_.draws.clear();
    RECT box = {left, 0, right, 100};
    font_->DrawTextW(nullptr, L"WW", -1, &box, c.format, ~0u);
    ASSERT_EQ(device_.draws.size(), 1u);
    float leftmost = 1e9f;
    for (size_t i = 0; i < device_.draws[0].vertices.size(); i += device_.draws[0].strideFloats)
      leftmost = std::min(leftmost, device_.draws[0].vertices[i]);
    // A glyph's ink need not begin exactly at its line's start, hence the 3 pixels of tolerance.
    EXPECT_NEAR(leftmost, c.lineLeft, 3) << "format " << c.format;
  }

  RECT lines = {0, 0, 0, 0};
  int one = font_->DrawTextW(nullptr, L"A", -1, &lines, DT_CALCRECT, ~0u);
  // The newline adds a line and the tab adds no height; with DT_SINGLELINE below, the newline no
  // longer breaks the line.
  EXPECT_EQ(font_->DrawTextW(nullptr, L"A\nB\tC", -1, &lines, DT_CALCRECT, ~0u), 2 * one);
  EXPECT_EQ(font_->DrawTextW(nullptr, L"A\nB", -1, &lines, DT_CALCRECT | DT_SINGLELINE, ~0u), one);
}

TEST_F(FontOnFakeDevice, ClipsToTheRectangleUnlessNoClip) {
  RECT narrow = {0, 0, 20, 100};
  font_->DrawTextW(nullptr, L"WWWW", -1, &narrow, DT_LEFT | DT_TOP, 0xFFFFFFFF);
  ASSERT_EQ(device_.draws.size(), 1u) << "the font's own sprite";
  // The box ends at 20, which is 19.5 after the half-pixel shift.
  for (size_t i = 0; i < device_.draws[0].vertices.size(); i += device_.draws[0].strideFloats)
    EXPECT_LE(device_.draws[0].vertices[i], 19.5f);
  EXPECT_EQ(device_.RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE)) << "its sprite restored it";

  device_.draws.clear();
  font_->DrawTextW(nullptr, L"WWWW", -1, &narrow, DT_NOCLIP, 0xFFFFFFFF);
  ASSERT_EQ(device_.draws.size(), 1u);
  // All four letters come through whole, at two triangles each.
  EXPECT_EQ(device_.draws[0].primitives, 8u);
}

}  // namespace
