// Synthetic strobes, fades and still pictures, two seconds at 60 frames a second: judged
// by the flash analyser as drawn, then drawn on the GL device (plain, and two of them with
// 4 samples a pixel) and limited by -calm's CalmBackBuffer before they are read back and
// judged again. A strobe the rule forbids fails as drawn and passes limited; every picture passes
// limited, and one in which nothing flashes more than twice a second is left byte for byte
// as drawn. The limiter judges each part of the screen alone: a strobe on a fifth of it,
// which the rule allows, is limited too. Last, the device's own state after a limited
// frame is what the program left.
#include <gtest/gtest.h>
#include <platform/device_control.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "draw_helpers.h"
#include "flash_analysis.h"
#include "gl_test_context.h"

namespace {

// An uneven size: cells of one and two pixels side by side.
constexpr int kWidth = 200, kHeight = 150;
constexpr int kFps = 60, kFrames = 2 * kFps;

struct Fill {
  D3DRECT rect;
  D3DCOLOR colour;
};
using Picture = std::function<std::vector<Fill>(int frame)>;

constexpr D3DRECT kWhole = {0, 0, kWidth, kHeight};

// `a` and `b` in turn, `hertz` times a second each, over the left `share` of the screen
// on a mid-grey rest of it.
Picture Strobe(D3DCOLOR a, D3DCOLOR b, double hertz, double share = 1.0) {
  return [=](int frame) {
    const bool second = int(frame * 2 * hertz / kFps) % 2 == 1;
    return std::vector<Fill>{{kWhole, D3DCOLOR_XRGB(128, 128, 128)},
                             {{0, 0, LONG(kWidth * share), kHeight}, second ? b : a}};
  };
}

// Black to white and back over the two seconds.
Picture SlowFade() {
  return [](int frame) {
    const int step = (frame < kFps ? frame : 2 * kFps - frame) * 255 / kFps;
    return std::vector<Fill>{{kWhole, D3DCOLOR_XRGB(step, step, step)}};
  };
}

// A still picture of many colours in blocks of uneven sizes.
Picture Still() {
  return [](int) {
    std::vector<Fill> fills;
    uint32_t seed = 12345;
    for (LONG y = 0; y < kHeight; y += 11)
      for (LONG x = 0; x < kWidth; x += 13) {
        seed = seed * 1664525u + 1013904223u;
        fills.push_back({{x, y, std::min<LONG>(x + 13, kWidth), std::min<LONG>(y + 11, kHeight)}, seed >> 8});
      }
    return fills;
  };
}

struct PictureCase {
  const char* name;
  Picture picture;
  bool generalFails, redFails;  // as drawn
  bool limited;                 // changed by the limiter
};

void PrintTo(const PictureCase& c, std::ostream* out) {
  *out << c.name;
}

constexpr D3DCOLOR kBlack = D3DCOLOR_XRGB(0, 0, 0), kWhite = D3DCOLOR_XRGB(255, 255, 255);

const PictureCase kCases[] = {
    {"black_white_5hz", Strobe(kBlack, kWhite, 5), true, false, true},
    // Dark red's luminance swings under a tenth, its red measure by about 100.
    {"dark_red_5hz", Strobe(kBlack, D3DCOLOR_XRGB(150, 0, 0), 5), false, true, true},
    {"black_white_5hz_on_a_third", Strobe(kBlack, kWhite, 5, 0.34), true, false, true},
    {"black_white_5hz_on_a_fifth", Strobe(kBlack, kWhite, 5, 0.2), false, false, true},
    {"black_white_2hz", Strobe(kBlack, kWhite, 2), false, false, false},
    // Light grey to white: the darker state is above 0.8.
    {"bright_flicker_5hz", Strobe(D3DCOLOR_XRGB(240, 240, 240), kWhite, 5), false, false, false},
    {"slow_fade", SlowFade(), false, false, false},
    {"still_picture", Still(), false, false, false},
};

// The frame as R, G, B bytes, top row first.
std::vector<uint8_t> Rasterise(const std::vector<Fill>& fills) {
  std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
  for (const Fill& fill : fills)
    for (LONG y = fill.rect.y1; y < fill.rect.y2; ++y)
      for (LONG x = fill.rect.x1; x < fill.rect.x2; ++x) {
        uint8_t* pixel = &rgb[(size_t(y) * kWidth + x) * 3];
        pixel[0] = uint8_t(fill.colour >> 16), pixel[1] = uint8_t(fill.colour >> 8), pixel[2] = uint8_t(fill.colour);
      }
  return rgb;
}

std::vector<uint8_t> AsRgb(const std::vector<uint32_t>& argb) {
  std::vector<uint8_t> rgb;
  rgb.reserve(argb.size() * 3);
  for (uint32_t pixel : argb) rgb.insert(rgb.end(), {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)});
  return rgb;
}

// The worst of a sequence's readings.
struct Verdict {
  int generalChanges = 0, redChanges = 0;
  void Take(const FlashReading& reading) {
    generalChanges = std::max(generalChanges, reading.generalChanges);
    redChanges = std::max(redChanges, reading.redChanges);
  }
  bool GeneralFails() const { return generalChanges > kChangesAllowedPerSecond; }
  bool RedFails() const { return redChanges > kChangesAllowedPerSecond; }
};

void DrawFills(IDirect3DDevice9* device, const std::vector<Fill>& fills) {
  for (const Fill& fill : fills) device->Clear(1, &fill.rect, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, fill.colour, 1.0f, 0);
}

// Sets the forced sample count for the devices made while it lives.
struct ForcedSamples {
  explicit ForcedSamples(int samples) { ForceDeviceMultisampling(samples); }
  ~ForcedSamples() { ForceDeviceMultisampling(0); }
};

class Pictures : public testing::TestWithParam<PictureCase> {};

TEST_P(Pictures, AreJudgedByTheRuleAsDrawn) {
  FlashAnalysis analysis(kWidth, kHeight, kFps);
  Verdict verdict;
  for (int frame = 0; frame < kFrames; ++frame)
    verdict.Take(analysis.AddFrame(Rasterise(GetParam().picture(frame)).data()));
  EXPECT_EQ(verdict.GeneralFails(), GetParam().generalFails) << verdict.generalChanges << " general changes";
  EXPECT_EQ(verdict.RedFails(), GetParam().redFails) << verdict.redChanges << " red changes";
}

class LimitedPictures : public testing::TestWithParam<std::tuple<PictureCase, int>> {};

TEST_P(LimitedPictures, PassTheRuleAndCalmOnesStayAsDrawn) {
  const auto& [picture, samples] = GetParam();
  ForcedSamples forced(samples);
  GlTestContext context(kWidth, kHeight);
  IDirect3DDevice9* device = context.Device();
  ASSERT_NE(device, nullptr) << context.Error();
  FlashAnalysis analysis(kWidth, kHeight, kFps);
  Verdict verdict;
  int changedFrames = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    const std::vector<Fill> fills = picture.picture(frame);
    DrawFills(device, fills);
    ASSERT_TRUE(CalmBackBuffer(device, 1.0 / kFps));
    const std::vector<uint8_t> shown = AsRgb(ReadBackBuffer(device));
    ASSERT_EQ(shown.size(), size_t(kWidth) * kHeight * 3);
    verdict.Take(analysis.AddFrame(shown.data()));
    changedFrames += shown != Rasterise(fills);
  }
  EXPECT_FALSE(verdict.GeneralFails()) << verdict.generalChanges << " general changes";
  EXPECT_FALSE(verdict.RedFails()) << verdict.redChanges << " red changes";
  if (picture.limited)
    EXPECT_GT(changedFrames, 0);
  else
    EXPECT_EQ(changedFrames, 0);
}

INSTANTIATE_TEST_SUITE_P(Calm, Pictures, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

std::string LimitedName(const testing::TestParamInfo<std::tuple<PictureCase, int>>& info) {
  return std::string(std::get<0>(info.param).name) + "_samples" + std::to_string(std::get<1>(info.param));
}
INSTANTIATE_TEST_SUITE_P(Calm, LimitedPictures, testing::Combine(testing::ValuesIn(kCases), testing::Values(0)),
                         LimitedName);
// The multisampled back buffer is mixed by drawing into it: a strobe and a still show both ways.
INSTANTIATE_TEST_SUITE_P(CalmMultisampled, LimitedPictures,
                         testing::Combine(testing::Values(kCases[0], kCases[7]), testing::Values(4)), LimitedName);

// A frame the limiter held back, then the program's next draw with the states it set
// before: a textured quad through a viewport on the right half, which must land there in
// the texture's colour and nowhere else, over a left half the limiter changed.
TEST(LimitedFrame, LeavesTheDeviceStateAsTheProgramSetIt) {
  GlTestContext context(kWidth, kHeight);
  IDirect3DDevice9* device = context.Device();
  ASSERT_NE(device, nullptr) << context.Error();
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  constexpr uint32_t kTexel = 0xff3080c0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) static_cast<uint32_t*>(locked.pBits)[y * locked.Pitch / 4 + x] = kTexel;
  texture->UnlockRect(0);

  const D3DVIEWPORT9 whole = {0, 0, kWidth, kHeight, 0, 1}, rightHalf = {kWidth / 2, 0, kWidth / 2, kHeight, 0, 1};
  const Picture strobe = Strobe(kBlack, kWhite, 10);
  const int last = kFps - 1;
  for (int frame = 0; frame <= last; ++frame) {
    device->SetViewport(&whole);
    DrawFills(device, strobe(frame));
    if (frame == last) {
      device->SetViewport(&rightHalf);
      device->SetTexture(0, texture);
    }
    ASSERT_TRUE(CalmBackBuffer(device, 1.0 / kFps));
  }
  device->BeginScene();
  DrawScreenQuad(device, 0, 0, kWidth, kHeight, D3DCOLOR_XRGB(255, 255, 255));
  device->EndScene();
  const std::vector<uint32_t> pixels = ReadBackBuffer(device);
  ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
  const uint32_t drawnLast = 0xff000000 | strobe(last)[1].colour;
  int rightInTexel = 0, leftInTexel = 0, leftAsDrawn = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t pixel = pixels[size_t(y) * kWidth + x];
      (x >= kWidth / 2 ? rightInTexel : leftInTexel) += pixel == kTexel;
      if (x < kWidth / 2) leftAsDrawn += pixel == drawnLast;
    }
  EXPECT_EQ(rightInTexel, kWidth / 2 * kHeight);
  EXPECT_EQ(leftInTexel, 0);
  EXPECT_EQ(leftAsDrawn, 0) << "the last frame was held back";
  texture->Release();
}

}  // namespace
