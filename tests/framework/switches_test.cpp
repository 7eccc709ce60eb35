#include "switches.h"

#include <gtest/gtest.h>
#include <platform/media_path.h>

#include <functional>

#include "report_capture.h"

namespace {

FrameworkSwitches Parse(std::vector<std::wstring> arguments, std::vector<std::string>* reports = nullptr) {
  ReportCapture capture;
  FrameworkSwitches switches = ParseSwitches(arguments);
  if (reports) *reports = capture.lines;
  return switches;
}

struct SwitchCase {
  const wchar_t* argument;
  std::function<bool(const FrameworkSwitches&)> holds;
};

TEST(Switches, GoodSwitchesSetTheirFieldsInAnySpellingWithoutReports) {
  const SwitchCase cases[] = {
      {L"-windowed", [](auto& s) { return s.windowed == true; }},
      {L"/FULLSCREEN", [](auto& s) { return s.windowed == false; }},
      {L"-adapter:1", [](auto& s) { return s.adapter == 1u; }},
      {L"-forceref", [](auto& s) { return s.deviceType == D3DDEVTYPE_REF; }},
      {L"-ForceHAL", [](auto& s) { return s.deviceType == D3DDEVTYPE_HAL; }},
      {L"-forcepurehwvp", [](auto& s) { return s.vertexProcessing == VertexProcessing::kPureHardware; }},
      {L"-forcehwvp", [](auto& s) { return s.vertexProcessing == VertexProcessing::kHardware; }},
      {L"/forceswvp", [](auto& s) { return s.vertexProcessing == VertexProcessing::kSoftware; }},
      {L"-forcevsync:0", [](auto& s) { return s.vsync == false; }},
      {L"-forcevsync:1", [](auto& s) { return s.vsync == true; }},
      {L"-width:800", [](auto& s) { return s.width == 800; }},
      {L"-Height:600", [](auto& s) { return s.height == 600; }},
      {L"-startx:-20", [](auto& s) { return s.startX == -20; }},
      {L"-starty:40", [](auto& s) { return s.startY == 40; }},
      {L"-constantframetime", [](auto& s) { return s.constantFrameTime == kDefaultConstantFrameTime; }},
      {L"-constantframetime:0.02", [](auto& s) { return s.constantFrameTime == 0.02; }},
      {L"-quitafterframe:100", [](auto& s) { return s.quitAfterFrame == 100; }},
      {L"-noerrormsgboxes", [](auto& s) { return s.noErrorMsgBoxes; }},
      {L"-nostats", [](auto& s) { return s.noStats; }},
      {L"-automation", [](auto& s) { return s.automation; }},
      {L"/help", [](auto& s) { return s.help; }},
      {L"-start:60.5", [](auto& s) { return s.start == 60.5; }},
      {L"-screenshotdir:out/stills", [](auto& s) { return s.screenshotDir == "out/stills"; }},
      {L"-capture:show.MP4", [](auto& s) { return s.capture == "show.MP4"; }},
      {L"-capture:show.webm", [](auto& s) { return s.capture == "show.webm"; }},
      {L"-antialias:2", [](auto& s) { return s.antialias == 2; }},
      {L"-AntiAlias:8", [](auto& s) { return s.antialias == 8; }},
  };
  for (const SwitchCase& c : cases) {
    std::vector<std::string> reports;
    FrameworkSwitches switches = Parse({c.argument}, &reports);
    EXPECT_TRUE(c.holds(switches)) << NarrowString(c.argument);
    EXPECT_TRUE(reports.empty()) << NarrowString(c.argument);
  }
}

TEST(Switches, BadValuesAndUnknownSwitchesGetOneLineNamingThemAndKeepTheDefault) {
  const SwitchCase cases[] = {
      {L"-width:abc", [](auto& s) { return !s.width; }},
      {L"-width:0", [](auto& s) { return !s.width; }},
      {L"-width:800x", [](auto& s) { return !s.width; }},
      {L"-height", [](auto& s) { return !s.height; }},
      {L"-adapter:-1", [](auto& s) { return !s.adapter; }},
      {L"-forcevsync:2", [](auto& s) { return !s.vsync; }},
      {L"-constantframetime:0", [](auto& s) { return !s.constantFrameTime; }},
      {L"-constantframetime:nan", [](auto& s) { return !s.constantFrameTime; }},
      {L"-quitafterframe:0", [](auto& s) { return !s.quitAfterFrame; }},
      {L"-start:-1", [](auto& s) { return !s.start; }},
      {L"-windowed:1", [](auto& s) { return !s.windowed; }},
      {L"-capture:show.avi", [](auto& s) { return s.capture.empty(); }},
      {L"-screenshots:60,soon", [](auto& s) { return s.stills.empty(); }},
      {L"-screenshots:60,,61", [](auto& s) { return s.stills.empty(); }},
      {L"-screenshots:loading", [](auto& s) { return s.stills.empty(); }},
      {L"-inject:escape", [](auto& s) { return s.injected.empty(); }},
      {L"-inject:recreate3,press5", [](auto& s) { return s.injected.empty(); }},
      {L"-inject:altenter-1", [](auto& s) { return s.injected.empty(); }},
      {L"-antialias:3", [](auto& s) { return s.antialias == 0; }},
      {L"-antialias:16", [](auto& s) { return s.antialias == 0; }},
      {L"-antialias", [](auto& s) { return s.antialias == 0; }},
      {L"-frobnicate", [](auto&) { return true; }},
      {L"windowed", [](auto& s) { return !s.windowed; }},
  };
  for (const SwitchCase& c : cases) {
    std::vector<std::string> reports;
    FrameworkSwitches switches = Parse({c.argument}, &reports);
    const std::string argument = NarrowString(c.argument);
    EXPECT_TRUE(c.holds(switches)) << argument;
    ASSERT_EQ(reports.size(), 1u) << argument;
    EXPECT_EQ(reports[0].rfind("quellbright: " + argument + ": ", 0), 0u) << reports[0];
  }
}

TEST(Switches, LaterSwitchesOverrideEarlierOnesAndBadOnesLeaveTheRest) {
  std::vector<std::string> reports;
  FrameworkSwitches switches = Parse({L"-windowed", L"-width:bad", L"-fullscreen", L"-height:600"}, &reports);
  EXPECT_EQ(switches.windowed, false);
  EXPECT_FALSE(switches.width);
  EXPECT_EQ(switches.height, 600);
  EXPECT_EQ(reports.size(), 1u);
}

TEST(Switches, ScreenshotListKeepsItemsAsWrittenAndTellsSecondsFromLoadingFrames) {
  FrameworkSwitches switches = Parse({L"-screenshots:60.5,Loading3,0,loading0"});
  ASSERT_EQ(switches.stills.size(), 4u);
  EXPECT_EQ(switches.stills[0].item, "60.5");
  EXPECT_FALSE(switches.stills[0].isLoadingFrame);
  EXPECT_DOUBLE_EQ(switches.stills[0].second, 60.5);
  EXPECT_EQ(switches.stills[1].item, "Loading3");
  EXPECT_TRUE(switches.stills[1].isLoadingFrame);
  EXPECT_EQ(switches.stills[1].loadingFrame, 3);
  EXPECT_DOUBLE_EQ(switches.stills[2].second, 0);
  EXPECT_EQ(switches.stills[3].loadingFrame, 0);
}

TEST(Switches, InjectListKeepsEachEventWithItsFrame) {
  FrameworkSwitches switches = Parse({L"-inject:AltEnter3,escape40,recreate0,altenter3"});
  ASSERT_EQ(switches.injected.size(), 4u);
  EXPECT_EQ(switches.injected[0].kind, InjectedKind::kAltEnter);
  EXPECT_EQ(switches.injected[0].frame, 3);
  EXPECT_EQ(switches.injected[1].kind, InjectedKind::kEscape);
  EXPECT_EQ(switches.injected[1].frame, 40);
  EXPECT_EQ(switches.injected[2].kind, InjectedKind::kRecreateDevice);
  EXPECT_EQ(switches.injected[2].frame, 0);
  EXPECT_EQ(switches.injected[3].frame, 3);
}

TEST(Switches, HelpListsEverySwitch) {
  const std::string help = SwitchHelpText();
  for (const char* name : {"adapter",        "windowed",
                           "fullscreen",     "forcehal",
                           "forceref",       "forcepurehwvp",
                           "forcehwvp",      "forceswvp",
                           "forcevsync",     "width",
                           "height",         "startx",
                           "starty",         "constantframetime",
                           "quitafterframe", "noerrormsgboxes",
                           "nostats",        "automation",
                           "help",           "start",
                           "screenshots",    "screenshotdir",
                           "capture",        "inject"})
    EXPECT_NE(help.find(std::string("-") + name), std::string::npos) << name;
}

}  // namespace
