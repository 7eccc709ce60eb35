#include "switches/switches.h"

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
      {L"-end:170", [](auto& s) { return s.end == 170.0; }},
      {L"-profile:157", [](auto& s) { return s.profile == 157.0; }},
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

TEST(Switches, BadValuesOfStandardSwitchesAndUnknownSwitchesGetOneLineAndKeepTheDefault) {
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
      {L"-windowed:1", [](auto& s) { return !s.windowed; }},
      {L"-frobnicate", [](auto&) { return true; }},
      {L"windowed", [](auto& s) { return !s.windowed; }},
  };
  for (const SwitchCase& c : cases) {
    std::vector<std::string> reports;
    FrameworkSwitches switches = Parse({c.argument}, &reports);
    const std::string argument = NarrowString(c.argument);
    EXPECT_TRUE(c.holds(switches)) << argument;
    EXPECT_FALSE(switches.refused) << argument;
    ASSERT_EQ(reports.size(), 1u) << argument;
    EXPECT_EQ(reports[0].rfind("quellbright: " + argument + ": ", 0), 0u) << reports[0];
  }
}

// Our own switches refuse the run: one line naming the switch, its value and what is allowed.
TEST(Switches, BadValuesOfOurOwnSwitchesRefuseTheRunWithOneLine) {
  const struct {
    std::vector<std::wstring> arguments;
    const char* line;
  } cases[] = {
      {{L"-start:-1"}, "quellbright: -start:-1: not a number from 0 to 271"},
      {{L"-start:271.5"}, "quellbright: -start:271.5: not a number from 0 to 271"},
      {{L"-end:soon"}, "quellbright: -end:soon: not a number from 0 to 271"},
      {{L"-profile:300"}, "quellbright: -profile:300: not a number from 0 to 271"},
      {{L"-start:20", L"-end:20"}, "quellbright: -end:20: not after the start (20 s); the end must be a later second"},
      {{L"-end:0"}, "quellbright: -end:0: not after the start (0 s); the end must be a later second"},
      {{L"-capture:show.avi"}, "quellbright: -capture:show.avi: not a .mp4, .mkv or .webm file name"},
      {{L"-capture:/no/such/folder/show.mp4"},
       "quellbright: -capture:/no/such/folder/show.mp4: the folder /no/such/folder cannot be written (No such file or "
       "directory)"},
      {{L"-capture"}, "quellbright: -capture: needs a value (-capture:FILE)"},
      {{L"-screenshots:60,soon"},
       "quellbright: -screenshots:60,soon: \"soon\" is neither a second from 0 to 271 nor loadingN"},
      {{L"-screenshots:60,,61"},
       "quellbright: -screenshots:60,,61: \"\" is neither a second from 0 to 271 nor loadingN"},
      {{L"-screenshots:300"}, "quellbright: -screenshots:300: \"300\" is neither a second from 0 to 271 nor loadingN"},
      {{L"-screenshots:loading"},
       "quellbright: -screenshots:loading: \"loading\" is neither a second from 0 to 271 nor loadingN"},
      {{L"-capture:a.mp4", L"-videosize:1921x1080"},
       "quellbright: -videosize:1921x1080: not WxH with even numbers from 16 to 8192"},
      {{L"-capture:a.mp4", L"-videosize:8x8"},
       "quellbright: -videosize:8x8: not WxH with even numbers from 16 to 8192"},
      {{L"-videosize:1920x1080"}, "quellbright: -videosize: applies only with -capture"},
      {{L"-lossless"}, "quellbright: -lossless: applies only with -capture"},
      {{L"-capture:a.mp4", L"-lossless:1"}, "quellbright: -lossless:1: takes no value"},
      {{L"-inject:escape"}, "quellbright: -inject:escape: \"escape\" is not a key or recreateN (-help lists them)"},
      {{L"-inject:altenter-1"},
       "quellbright: -inject:altenter-1: \"altenter-1\" is not a key or recreateN (-help lists them)"},
      {{L"-screenshots:20@0"},
       "quellbright: -screenshots:20@0: \"20@0\" is neither a second from 0 to 271 nor loadingN"},
      // Only the first refusal is said: one line to act on.
      {{L"-antialias:3"}, "quellbright: -antialias:3: not 2, 4 or 8"},
      {{L"-antialias"}, "quellbright: -antialias: needs a value (-antialias:N)"},
      {{L"-start:-1", L"-end:-2"}, "quellbright: -start:-1: not a number from 0 to 271"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> reports;
    EXPECT_TRUE(Parse(c.arguments, &reports).refused) << c.line;
    EXPECT_EQ(reports, std::vector<std::string>{c.line});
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
  FrameworkSwitches switches = Parse({L"-screenshots:60.5,Loading3,0,loading0,20@2"});
  ASSERT_EQ(switches.stills.size(), 5u);
  EXPECT_EQ(switches.stills[0].item, "60.5");
  EXPECT_FALSE(switches.stills[0].isLoadingFrame);
  EXPECT_DOUBLE_EQ(switches.stills[0].second, 60.5);
  EXPECT_EQ(switches.stills[1].item, "Loading3");
  EXPECT_TRUE(switches.stills[1].isLoadingFrame);
  EXPECT_EQ(switches.stills[1].loadingFrame, 3);
  EXPECT_DOUBLE_EQ(switches.stills[2].second, 0);
  EXPECT_EQ(switches.stills[3].loadingFrame, 0);
  EXPECT_EQ(switches.stills[0].pass, 1);
  EXPECT_EQ(switches.stills[4].item, "20@2");  // second 20 of -loop's second pass
  EXPECT_DOUBLE_EQ(switches.stills[4].second, 20);
  EXPECT_EQ(switches.stills[4].pass, 2);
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

TEST(Switches, InjectTellsThePlayersKeysApartWhereOneNameBeginsAnother) {
  const FrameworkSwitches switches = Parse({L"-inject:shiftleft5,left6,shiftright7,right8,f19,space1,home2,period3"});
  const std::vector<InjectedKind> kinds = {InjectedKind::kShiftLeft, InjectedKind::kLeft,  InjectedKind::kShiftRight,
                                           InjectedKind::kRight,     InjectedKind::kF1,    InjectedKind::kSpace,
                                           InjectedKind::kHome,      InjectedKind::kPeriod};
  ASSERT_EQ(switches.injected.size(), kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(switches.injected[i].kind, kinds[i]) << i;
  EXPECT_EQ(switches.injected[4].frame, 9);  // f1, then the frame
}

TEST(Switches, VideoSizeReadsWidthAndHeight) {
  const FrameworkSwitches switches = Parse({L"-capture:a.mp4", L"-videosize:1920X1080"});
  ASSERT_TRUE(switches.videoSize);
  EXPECT_EQ(switches.videoSize->width, 1920);
  EXPECT_EQ(switches.videoSize->height, 1080);
}

TEST(Switches, HelpMarksTheSwitchesThatHaveNoEffectHere) {
  const std::string help = SwitchHelpText();
  const std::string mark = "[accepted for compatibility; no effect here]";
  auto lineOf = [&help](const std::string& usage) {
    const size_t begin = help.find("  " + usage + " ");
    return begin == std::string::npos ? std::string() : help.substr(begin, help.find('\n', begin) - begin);
  };
  for (const char* name : {"-forcepurehwvp", "-forcehwvp", "-forceswvp", "-nostats"})
    EXPECT_NE(lineOf(name).find(mark), std::string::npos) << name;
  for (const char* name : {"-windowed", "-forceref", "-width:N", "-capture:FILE"})
    EXPECT_EQ(lineOf(name).find(mark), std::string::npos) << name;
}

TEST(Switches, HelpListsEverySwitch) {
  const std::string help = SwitchHelpText();
  for (const char* name : {"adapter",
                           "windowed",
                           "fullscreen",
                           "forcehal",
                           "forceref",
                           "forcepurehwvp",
                           "forcehwvp",
                           "forceswvp",
                           "forcevsync",
                           "width",
                           "height",
                           "startx",
                           "starty",
                           "constantframetime",
                           "quitafterframe",
                           "noerrormsgboxes",
                           "nostats",
                           "automation",
                           "help",
                           "start",
                           "screenshots",
                           "screenshotdir",
                           "capture",
                           "inject",
                           "end",
                           "videosize",
                           "lossless",
                           "noaudio",
                           "loop",
                           "watch"})
    EXPECT_NE(help.find(std::string("-") + name), std::string::npos) << name;
}

}  // namespace
