// Asynchronous back-buffer readback: frames come back one behind, in the order drawn,
// byte for byte as the synchronous GetRenderTargetData path reads them.
#include <gtest/gtest.h>
#include <platform/device_control.h>

#include <cstring>

#include "draw_helpers.h"
#include "gl_test_context.h"

namespace {

// Odd sizes, so a row pitch or alignment mistake shows.
constexpr UINT kWidth = 37, kHeight = 23;

class ReadbackTest : public ::testing::Test {
 protected:
  GlTestContext context{kWidth, kHeight};
  IDirect3DDevice9* device = context.Device();

  void SetUp() override {
    ASSERT_NE(device, nullptr) << context.Error();
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  }
  // A picture that differs from frame to frame and between its top and bottom rows.
  void DrawFrame(int frame) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(40 * frame, 255 - 30 * frame, 7 * frame), 1, 0);
    device->BeginScene();
    DrawScreenQuad(device, 3, 0, kWidth - 5, kHeight / 3, D3DCOLOR_ARGB(0x80, 0x10 * frame, 0x20, 0xf0));
    device->EndScene();
  }
  // The async readback's bytes as the synchronous readback's 0xAARRGGBB pixels.
  static std::vector<uint32_t> AsPixels(const std::vector<uint8_t>& bgra) {
    std::vector<uint32_t> pixels(bgra.size() / 4);
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = uint32_t(bgra[i * 4]) | uint32_t(bgra[i * 4 + 1]) << 8 | uint32_t(bgra[i * 4 + 2]) << 16 |
                  uint32_t(bgra[i * 4 + 3]) << 24;
    return pixels;
  }
};

TEST_F(ReadbackTest, FramesComeBackOneBehindInOrderAsTheSynchronousReadbackSees) {
  constexpr int kFrames = 5;
  std::vector<std::vector<uint32_t>> expected;
  UINT width = 0, height = 0;
  std::vector<uint8_t> bgra;
  for (int frame = 0; frame < kFrames; ++frame) {
    DrawFrame(frame);
    ASSERT_TRUE(BeginBackBufferReadback(device));
    expected.push_back(ReadBackBuffer(device));
    ASSERT_EQ(expected.back().size(), size_t(kWidth * kHeight));
    if (frame == 0) continue;
    ASSERT_TRUE(FinishBackBufferReadback(device, width, height, bgra)) << "frame " << frame - 1;
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    EXPECT_EQ(AsPixels(bgra), expected[frame - 1]) << "frame " << frame - 1;
  }
  ASSERT_TRUE(FinishBackBufferReadback(device, width, height, bgra));
  EXPECT_EQ(AsPixels(bgra), expected.back());
  // The top rows hold the quad, the bottom rows only the clear colour.
  EXPECT_EQ(AsPixels(bgra)[kWidth / 2], 0xff4020f0u);
  EXPECT_EQ(AsPixels(bgra)[(kHeight - 1) * kWidth], D3DCOLOR_XRGB(160, 135, 28));
}

TEST_F(ReadbackTest, RefusesWhatItCannotServe) {
  UINT width = 0, height = 0;
  std::vector<uint8_t> bgra;
  EXPECT_FALSE(FinishBackBufferReadback(device, width, height, bgra));  // nothing begun
  EXPECT_TRUE(BeginBackBufferReadback(device));
  EXPECT_TRUE(BeginBackBufferReadback(device));
  EXPECT_FALSE(BeginBackBufferReadback(device));  // both buffers are waiting
  EXPECT_TRUE(FinishBackBufferReadback(device, width, height, bgra));
  EXPECT_TRUE(BeginBackBufferReadback(device));
  // Not the GL device: the caller reads synchronously instead.
  EXPECT_FALSE(BeginBackBufferReadback(nullptr));
  EXPECT_FALSE(FinishBackBufferReadback(nullptr, width, height, bgra));
}

}  // namespace
