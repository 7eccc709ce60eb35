// Text drawn on the real GL device, checked by the pixels it leaves.
#include <gtest/gtest.h>

#include "effect_file.h"
#include "gl_test_context.h"

namespace {

constexpr unsigned kWidth = 256, kHeight = 96;
constexpr uint32_t kWhite = 0xFFFFFFFF;

HRESULT CreateFont(IDirect3DDevice9* device, const wchar_t* face, ID3DXFont** font) {
  return D3DXCreateFontW(device, 36, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, face, font);
}

// Looks at red and green only. A black letter's edge on white counts as dark once it covers a
// little over half the pixel.
bool IsDark(uint32_t pixel) {
  return ((pixel >> 16) & 0xFF) < 128 && ((pixel >> 8) & 0xFF) < 128;
}

class TextPixels : public testing::Test {
 protected:
  void SetUp() override {
    device_ = context_.Device();
    ASSERT_NE(device_, nullptr) << context_.Error();
    ASSERT_EQ(D3DXCreateSprite(device_, &sprite_), D3D_OK);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, kWhite, 1.0f, 0);
  }
  // The sprite is still null when SetUp stopped at the device check. Otherwise it is released
  // here, while context_ still exists.
  void TearDown() override {
    if (sprite_) sprite_->Release();
  }

  GlTestContext context_{kWidth, kHeight};
  IDirect3DDevice9* device_ = nullptr;
  ID3DXSprite* sprite_ = nullptr;
};

TEST_F(TextPixels, DrawsDarkPixelsInsideTheStringsBoxAndNoneOutside) {
  ID3DXFont* font = nullptr;
  ASSERT_EQ(CreateFont(device_, L"Arial", &font), D3D_OK);
  RECT box = {20, 30, 0, 0};
  // DT_CALCRECT draws nothing: it fills in the right and bottom of the box, which later separates
  // inside from outside.
  int height = font->DrawTextW(sprite_, L"Loading", -1, &box, DT_NOCLIP | DT_CALCRECT, 0xFF000000);
  ASSERT_GT(height, 0);

  // Both states differ from what the sprite draws with, so finding them unchanged at the end means
  // they were restored.
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  device_->BeginScene();
  sprite_->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
  // A fresh, empty rectangle gives only the starting corner; DT_NOCLIP lets the text run beyond
  // it.
  RECT at = {20, 30, 0, 0};
  EXPECT_EQ(font->DrawTextW(sprite_, L"Loading", -1, &at, DT_NOCLIP, 0xFF000000), height);
  sprite_->End();
  device_->EndScene();

  std::vector<uint32_t> pixels = ReadBackBuffer(device_);
  ASSERT_EQ(pixels.size(), kWidth * kHeight);
  int inside = 0, outside = 0;
  for (unsigned y = 0; y < kHeight; ++y)
    for (unsigned x = 0; x < kWidth; ++x) {
      // The box is signed, so the coordinates are converted before comparing. Its right and bottom
      // edges are exclusive.
      bool within = LONG(x) >= box.left && LONG(x) < box.right && LONG(y) >= box.top && LONG(y) < box.bottom;
      if (IsDark(pixels[y * kWidth + x])) ++(within ? inside : outside);
    }
  EXPECT_GT(inside, 300) << "the letters of a 36-pixel bold face";
  EXPECT_EQ(outside, 0);

  // Start values differ from the expected ones, so a getter that writes nothing fails the test.
  DWORD blend = TRUE, cull = 0;
  device_->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
  device_->GetRenderState(D3DRS_CULLMODE, &cull);
  EXPECT_EQ(blend, static_cast<DWORD>(FALSE)) << "the sprite gave the caller's states back";
  EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CCW));
  font->Release();
}

TEST_F(TextPixels, NothingIsDrawnWithoutAFont) {
  // Has to exist before the font is asked for, so that it catches the one line the failure
  // reports.
  CapturedReports reports;
  ID3DXFont* font = nullptr;
  EXPECT_TRUE(FAILED(CreateFont(device_, L"Quellbright No Such Face", &font)));
  ASSERT_EQ(font, nullptr);
  EXPECT_EQ(reports.lines.size(), 1u);
  device_->BeginScene();
  sprite_->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
  sprite_->End();
  device_->EndScene();
  std::vector<uint32_t> pixels = ReadBackBuffer(device_);
  ASSERT_EQ(pixels.size(), kWidth * kHeight);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kWhite), long(kWidth * kHeight));
}

}  // namespace
