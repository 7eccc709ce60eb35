// Which devices the show takes, and how it adjusts the settings of the one it gets.
#include "app/device_rules.h"

#include <gtest/gtest.h>
#include <platform/report.h>

#include "recording_direct3d.h"
#include "state/framework_state.h"

namespace {

// The logged call pins which argument goes where: the first format is the adapter's, the second
// the back buffer's, and the second is the one queried.
TEST(IsDeviceUsable, AsksForPostBlendingOfTheBackBufferFormatAsATexture) {
  RecordingDirect3D direct3d;
  direct3d.RefuseFormat(D3DFMT_R5G6B5);
  ResetFrameworkState();
  Framework().d3d = &direct3d;
  D3DCAPS9 caps{};
  caps.AdapterOrdinal = 0;
  caps.DeviceType = D3DDEVTYPE_HAL;

  EXPECT_TRUE(IsDeviceUsable(&caps, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, false, nullptr));
  EXPECT_EQ(direct3d.log.Lines().back(),
            "CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, "
            "D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8)");
  // The adapter format is the same as in the accepted call, so the refusal can only come from the
  // back buffer format.
  EXPECT_FALSE(IsDeviceUsable(&caps, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, false, nullptr));
  // The framework still points at the local direct3d, so its state is reset before that object
  // goes out of scope.
  ResetFrameworkState();
}

struct CapsCase {
  const char* what;
  DWORD devCaps;
  DWORD vertexShaderVersion;
  bool software;
};

// Hardware processing takes both T&L and vertex shader 1.1 or higher: 1.1 keeps it, 1.0 loses it,
// and 3.0 does not make up for missing T&L.
const CapsCase kCapsCases[] = {
    {"hardware T&L, vs 2.0", D3DDEVCAPS_HWTRANSFORMANDLIGHT, D3DVS_VERSION(2, 0), false},
    {"hardware T&L, vs 1.1", D3DDEVCAPS_HWTRANSFORMANDLIGHT, D3DVS_VERSION(1, 1), false},
    {"hardware T&L, vs 1.0", D3DDEVCAPS_HWTRANSFORMANDLIGHT, D3DVS_VERSION(1, 0), true},
    {"hardware T&L, no vs", D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0, true},
    {"no hardware T&L, vs 3.0", 0, D3DVS_VERSION(3, 0), true},
};

TEST(AdjustDeviceSettings, FallsBackToSoftwareVertexProcessingAlone) {
  for (const CapsCase& c : kCapsCases) {
    D3DCAPS9 caps{};
    caps.DevCaps = c.devCaps;
    caps.VertexShaderVersion = c.vertexShaderVersion;
    DXUTDeviceSettings settings{};
    settings.DeviceType = D3DDEVTYPE_HAL;
    settings.BehaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
    EXPECT_TRUE(AdjustDeviceSettings(&settings, &caps, nullptr));
    // The whole flag word is compared, so the software rows also show that PUREDEVICE is gone;
    // Direct3D 9 allows it only with hardware vertex processing.
    EXPECT_EQ(settings.BehaviorFlags, c.software ? DWORD{D3DCREATE_SOFTWARE_VERTEXPROCESSING}
                                                 : DWORD{D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE})
        << c.what;
  }
}

TEST(AdjustDeviceSettings, WarnsOfTheReferenceDeviceForTheFirstDeviceOnly) {
  std::vector<std::string> reports;
  SetReportSink([&](const std::string& line) { reports.push_back(line); });
  D3DCAPS9 caps{};
  caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
  DXUTDeviceSettings reference{};
  reference.DeviceType = D3DDEVTYPE_REF;

  // Set by hand, because the calls in other tests clear this flag too.
  g_bFirstDeviceSettings = true;
  AdjustDeviceSettings(&reference, &caps, nullptr);
  EXPECT_FALSE(g_bFirstDeviceSettings);
  EXPECT_EQ(reports.size(), 1u);
  AdjustDeviceSettings(&reference, &caps, nullptr);  // a re-created device
  EXPECT_EQ(reports.size(), 1u);

  // A hardware device uses up the flag without a report, so the reference device after it stays
  // silent and the count remains 1.
  g_bFirstDeviceSettings = true;
  DXUTDeviceSettings hardware{};
  hardware.DeviceType = D3DDEVTYPE_HAL;
  AdjustDeviceSettings(&hardware, &caps, nullptr);  // first call, but no reference device
  AdjustDeviceSettings(&reference, &caps, nullptr);
  EXPECT_EQ(reports.size(), 1u);
  // The sink holds a reference to the local reports, so it must be removed before the test
  // returns.
  SetReportSink(nullptr);
}

}  // namespace
