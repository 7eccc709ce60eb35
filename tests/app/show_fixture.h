// show_fixture.h — a recording device with the show's globals back at their start.
//
// Each test gets a fresh RecordingDevice, the loader, dispatch and framework state as at
// program start, and a working folder holding the framework's control texture (the
// dialogs refuse to start without it; the recording device never reads it). Reports
// are collected in `reports` instead of reaching stderr. TearDown
// releases whatever the test left so the next test starts from nulls.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "recording_device.h"

class ShowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates and resets the device objects as the framework does at start-up.
  void CreateAndResetDevice();
  // Runs OnFrameUpdate and OnFrameDraw once, as the framework's frame does.
  void Frame(double t = 0.0, float dt = 0.25f);
  // Loader frames until loading ends (at most `limit`); the number of frames run.
  int FramesUntilLoaded(int limit = 100);

  RecordingDevice device;
  D3DSURFACE_DESC backBuffer{};
  std::vector<std::string> reports;  // the lines Report would have printed

 private:
  std::filesystem::path previousFolder_;
  std::filesystem::path folder_;
};
