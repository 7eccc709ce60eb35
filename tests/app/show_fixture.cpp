/*
 * Puts the show's global state back to its start around each test and drives the device callbacks
 * in the framework's order. SetUp enters a private folder and routes soundtrack calls and reports
 * into the fixture; TearDown undoes this after the device callbacks have run, so their calls are
 * still recorded.
 */
#include "show_fixture.h"

#include <platform/report.h>

#include <fstream>

#include "app/callbacks.h"
#include "app/loader.h"
#include "content/resources.h"
#include "fake_soundtrack.h"
#include "scenes/scene_state.h"
#include "state/framework_state.h"

void ShowTest::SetUp() {
  previousFolder_ = std::filesystem::current_path();
  folder_ = std::filesystem::temp_directory_path() /
            ("quellbright-app-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(folder_ / "UI");
  std::ofstream(folder_ / "UI" / "DXUTControls.dds") << "stand-in";
  std::filesystem::current_path(folder_);

  ResetFrameworkState();
  RestartLoading();
  ResetShowState();
  SoundtrackLog() = &device.log;
  SetReportSink([this](const std::string& line) { reports.push_back(line); });
  backBuffer = {
      D3DFMT_X8R8G8B8, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, D3DMULTISAMPLE_NONE, 0, 1024, 768};
}

void ShowTest::TearDown() {
  // As the framework ends a device: the dialogs must let go of it too.
  OnDeviceLost(nullptr);
  OnDeviceDestroyed(nullptr);
  SoundtrackLog() = nullptr;
  SetReportSink(nullptr);
  ResetFrameworkState();
  // Leaves the folder before deleting it, so the process is not left with a working directory that
  // no longer exists.
  std::filesystem::current_path(previousFolder_);
  std::filesystem::remove_all(folder_);
}

void ShowTest::CreateAndResetDevice() {
  ASSERT_EQ(OnDeviceCreated(&device, &backBuffer, nullptr), S_OK);
  ASSERT_EQ(OnDeviceReset(&device, &backBuffer, nullptr), S_OK);
}

void ShowTest::Frame(double t, float dt) {
  OnFrameUpdate(&device, t, dt, nullptr);
  OnFrameDraw(&device, t, dt, nullptr);
}

int ShowTest::FramesUntilLoaded(int limit) {
  int frames = 0;
  // The limit keeps a loader that never finishes from hanging the test; the caller then gets
  // `limit` back with g_bLoading still true.
  while (g_bLoading && frames < limit) {
    Frame();
    ++frames;
  }
  return frames;
}
