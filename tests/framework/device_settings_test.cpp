/*
 * Checks how command line switches and call arguments become a DXUTDeviceSettings, and how a back
 * buffer format is then settled with the program's callback. The switch cases are a table: each
 * one edits a fresh set of switches and a fresh copy of the expected defaults, so a row states
 * only what differs. The format cases record what the callback was asked, and so test the order of
 * the questions as well as the answer.
 */
#include "device/device_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// One row: `switches` sets up the input and `expect` makes the matching edit to Defaults(). A row
// whose `expect` does nothing claims that the defaults come out unchanged.
struct SettingsCase {
  const char* name;
  std::function<void(FrameworkSwitches&)> switches;
  std::function<void(DXUTDeviceSettings&)> expect;  // edits the expected defaults
};

// What BuildDeviceSettings must return for untouched switches and the arguments 0, false, 1024,
// 768 used in the loop below. Change those arguments and these values together.
DXUTDeviceSettings Defaults() {
  DXUTDeviceSettings s{};
  s.AdapterOrdinal = 0;
  s.DeviceType = D3DDEVTYPE_HAL;
  s.AdapterFormat = D3DFMT_X8R8G8B8;
  s.BehaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
  s.pp.BackBufferWidth = 1024;
  s.pp.BackBufferHeight = 768;
  s.pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  s.pp.Windowed = FALSE;
  s.pp.EnableAutoDepthStencil = TRUE;
  s.pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  s.pp.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
  return s;
}

TEST(DeviceSettings, FollowTheArgumentsUnlessASwitchSaysOtherwise) {
  const SettingsCase cases[] = {
      {"defaults", [](auto&) {}, [](auto&) {}},
      {"forceref", [](auto& s) { s.deviceType = D3DDEVTYPE_REF; }, [](auto& e) { e.DeviceType = D3DDEVTYPE_REF; }},
      {"forcepurehwvp", [](auto& s) { s.vertexProcessing = VertexProcessing::kPureHardware; },
       [](auto& e) { e.BehaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE; }},
      {"forceswvp", [](auto& s) { s.vertexProcessing = VertexProcessing::kSoftware; },
       [](auto& e) { e.BehaviorFlags = D3DCREATE_SOFTWARE_VERTEXPROCESSING; }},
      {"windowed", [](auto& s) { s.windowed = true; }, [](auto& e) { e.pp.Windowed = TRUE; }},
      {"size", [](auto& s) { s.width = 800, s.height = 600; },
       [](auto& e) { e.pp.BackBufferWidth = 800, e.pp.BackBufferHeight = 600; }},
      {"adapter", [](auto& s) { s.adapter = 1u; }, [](auto& e) { e.AdapterOrdinal = 1; }},
      {"vsync on", [](auto& s) { s.vsync = true; },
       [](auto& e) { e.pp.PresentationInterval = D3DPRESENT_INTERVAL_ONE; }},
      {"vsync off", [](auto& s) { s.vsync = false; },
       [](auto& e) { e.pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE; }},
  };
  for (const SettingsCase& c : cases) {
    // Both objects are made anew for each row, so the software vertex processing of one row cannot
    // leak into the next.
    FrameworkSwitches switches;
    c.switches(switches);
    DXUTDeviceSettings expected = Defaults();
    c.expect(expected);
    DXUTDeviceSettings got = BuildDeviceSettings(switches, 0, false, 1024, 768);
    // Field by field, with the row's name in the message, so a failure names both the field and
    // the switch. EXPECT rather than ASSERT lets the remaining fields and rows still run. Fields
    // not listed here are not checked.
    EXPECT_EQ(got.AdapterOrdinal, expected.AdapterOrdinal) << c.name;
    EXPECT_EQ(got.DeviceType, expected.DeviceType) << c.name;
    EXPECT_EQ(got.AdapterFormat, expected.AdapterFormat) << c.name;
    EXPECT_EQ(got.BehaviorFlags, expected.BehaviorFlags) << c.name;
    EXPECT_EQ(got.pp.BackBufferWidth, expected.pp.BackBufferWidth) << c.name;
    EXPECT_EQ(got.pp.BackBufferHeight, expected.pp.BackBufferHeight) << c.name;
    EXPECT_EQ(got.pp.BackBufferFormat, expected.pp.BackBufferFormat) << c.name;
    EXPECT_EQ(got.pp.Windowed, expected.pp.Windowed) << c.name;
    EXPECT_EQ(got.pp.EnableAutoDepthStencil, expected.pp.EnableAutoDepthStencil) << c.name;
    EXPECT_EQ(got.pp.AutoDepthStencilFormat, expected.pp.AutoDepthStencilFormat) << c.name;
    EXPECT_EQ(got.pp.PresentationInterval, expected.pp.PresentationInterval) << c.name;
  }
}

TEST(DeviceSettings, NoSuggestedSizeMeansTheDefaultSize) {
  DXUTDeviceSettings got = BuildDeviceSettings(FrameworkSwitches(), 0, true, 0, 0);
  EXPECT_EQ(got.pp.BackBufferWidth, static_cast<UINT>(kDefaultBackBufferWidth));
  EXPECT_EQ(got.pp.BackBufferHeight, static_cast<UINT>(kDefaultBackBufferHeight));
}

// AcceptListed is a plain function and cannot capture a test's locals, so its input and its record
// pass through these two globals.
std::vector<D3DFORMAT> g_asked;
std::vector<D3DFORMAT> g_accepted;
bool CALLBACK AcceptListed(D3DCAPS9*, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat, bool, void*) {
  EXPECT_EQ(adapterFormat, D3DFMT_X8R8G8B8);
  g_asked.push_back(backBufferFormat);
  for (D3DFORMAT f : g_accepted)
    if (f == backBufferFormat) return true;
  return false;
}

// The callback is asked about X8R8G8B8 first and A8R8G8B8 second, and the first yes ends the
// search. With only A8R8G8B8 accepted, both are asked and the second is chosen; with neither
// accepted, the result is D3DFMT_UNKNOWN.
TEST(DeviceSettings, TheFirstBackBufferFormatTheProgramAcceptsIsUsed) {
  struct Case {
    std::vector<D3DFORMAT> accepted, asked;
    D3DFORMAT chosen;
  };
  const Case cases[] = {
      {{D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8}, {D3DFMT_X8R8G8B8}, D3DFMT_X8R8G8B8},
      {{D3DFMT_A8R8G8B8}, {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8}, D3DFMT_A8R8G8B8},
      {{}, {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8}, D3DFMT_UNKNOWN},
  };
  DXUTDeviceSettings settings = BuildDeviceSettings(FrameworkSwitches(), 0, false, 1024, 768);
  D3DCAPS9 caps{};
  for (const Case& c : cases) {
    // Without this, the questions of earlier cases would still be in the list and the comparison
    // with `asked` would fail.
    g_asked.clear();
    g_accepted = c.accepted;
    EXPECT_EQ(ChooseBackBufferFormat(settings, &caps, AcceptListed, nullptr), c.chosen);
    EXPECT_EQ(g_asked, c.asked);
  }
  // With no callback there is nobody to refuse, so the first candidate is taken.
  EXPECT_EQ(ChooseBackBufferFormat(settings, &caps, nullptr, nullptr), D3DFMT_X8R8G8B8);
}

}  // namespace
