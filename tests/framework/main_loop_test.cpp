/*
 * Runs the framework's main loop on the test program and checks the order of its callbacks and
 * device calls, its exit code and its report lines. A test sets hooks on TestProgram(), then calls
 * RunProgram with command-line switches; the run appends to the log in World(), which the test
 * reads back through Events() or LogLinesStartingWith(). Keys and window events are queued from a
 * render hook at a chosen frame. Hooks and log outlive a run, so the fixture resets them before
 * and after each test.
 */
#include <DXUT.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include "fake_direct3d.h"
#include "report_capture.h"
#include "state/framework_state.h"
#include "test_program.h"
#include "window/message_box.h"

namespace {

// The log's lines that are callbacks or device calls, without their details.
std::vector<std::string> Events() {
  std::vector<std::string> events;
  for (const std::string& line : World().log) {
    // A line without a space gives npos here, and substr then takes the whole line, so one-word
    // entries come through unchanged.
    std::string word = line.substr(0, line.find(' '));
    // A "device" line stays whole, as in "device released", while "Reset windowed=1" shrinks to
    // "Reset". Messages and keys are dropped because they would break up the callback order being
    // compared.
    if (word != "message" && word != "key") events.push_back(word == "device" ? line : word);
  }
  return events;
}

class MainLoop : public ::testing::Test {
 protected:
  void SetUp() override { ResetTestProgram(); }
  void TearDown() override { ResetTestProgram(); }
  ReportCapture reports;
};

TEST_F(MainLoop, EachFrameMovesThenRendersWithTheSameTimeThenPresents) {
  EXPECT_EQ(RunProgram({L"-constantframetime:0.02", L"-quitafterframe:3"}), 0);
  const std::vector<std::string> expected = {"CreateDevice", "created", "reset",  "move",      "render",
                                             "Present",      "move",    "render", "Present",   "move",
                                             "render",       "Present", "lost",   "destroyed", "device released"};
  EXPECT_EQ(Events(), expected);
  EXPECT_EQ(LogLinesStartingWith("move"),
            (std::vector<std::string>{"move t=0.020000 dt=0.020000", "move t=0.040000 dt=0.020000",
                                      "move t=0.060000 dt=0.020000"}));
  std::vector<std::string> renders = LogLinesStartingWith("render");
  // "render" has six letters; swapping it for "move" leaves the time and step untouched, so equal
  // lists mean that both callbacks of a frame got the same values.
  for (std::string& line : renders) line.replace(0, 6, "move");
  EXPECT_EQ(renders, LogLinesStartingWith("move"));
  EXPECT_TRUE(reports.lines.empty());
}

TEST_F(MainLoop, ATimerResetInAFrameActsFromTheNextFrame) {
  TestProgram().render = [](long frame) {
    // Frame 1 already has its time, 0.04, when the reset comes. Frame 2 then starts again at one
    // step, 0.02, and frame 3 gets 0.04.
    if (frame == 1) DXUTGetGlobalTimer()->Reset();
  };
  RunProgram({L"-constantframetime:0.02", L"-quitafterframe:4"});
  EXPECT_EQ(LogLinesStartingWith("move"),
            (std::vector<std::string>{"move t=0.020000 dt=0.020000", "move t=0.040000 dt=0.020000",
                                      "move t=0.020000 dt=0.020000", "move t=0.040000 dt=0.020000"}));
}

TEST_F(MainLoop, ShutdownRunsLostThenDestroyedBeforeItReturnsAndEndsTheLoop) {
  std::vector<std::string> seenOnReturn;
  TestProgram().render = [&](long frame) {
    if (frame != 1) return;
    DXUTShutdown(0);
    // The copy is taken inside the render callback, right after the shutdown call. Comparing it
    // with the log after the run separates what the shutdown did itself from what the loop did
    // later.
    seenOnReturn = Events();
    EXPECT_EQ(DXUTGetD3DDevice(), nullptr);
    EXPECT_EQ(DXUTGetHWND(), nullptr);
  };
  EXPECT_EQ(RunProgram({L"-constantframetime", L"-quitafterframe:10"}), 0);
  const std::vector<std::string> expected = {"CreateDevice", "created",   "reset",          "move",
                                             "render",       "Present",   "move",           "render",
                                             "lost",         "destroyed", "device released"};
  EXPECT_EQ(seenOnReturn, expected);
  EXPECT_EQ(Events(), expected);  // nothing more: no Present for that frame, no further frame
}

TEST_F(MainLoop, AFailingDeviceCallbackEndsTheRunAtOnceWithOneLineAndANonZeroExit) {
  struct Case {
    const char* name;
    bool createdFails;
    std::vector<std::string> events;
    const char* callback;
  };
  // The teardown mirrors how far the start got: when "created" fails there was no reset, so "lost"
  // is not called, but "destroyed" still is. When "reset" fails, both are called.
  const Case cases[] = {
      {"created", true, {"CreateDevice", "created", "destroyed", "device released"}, "device-created callback"},
      {"reset",
       false,
       {"CreateDevice", "created", "reset", "lost", "destroyed", "device released"},
       "device-reset callback"},
  };
  for (const Case& c : cases) {
    // SetUp ran only once, before the first case, so the log, the hooks and the captured lines are
    // cleared by hand for the second.
    ResetTestProgram();
    reports.lines.clear();
    const HRESULT failure = E_OUTOFMEMORY;
    if (c.createdFails)
      TestProgram().created = [&] { return failure; };
    else
      TestProgram().reset = [&] { return failure; };
    EXPECT_EQ(RunProgram({L"-constantframetime", L"-quitafterframe:10"}), kExitDeviceCallbackFailed) << c.name;
    EXPECT_EQ(Events(), c.events) << c.name;
    ASSERT_EQ(reports.lines.size(), 1u) << c.name;
    EXPECT_NE(reports.lines[0].find(c.callback), std::string::npos) << reports.lines[0];
    EXPECT_NE(reports.lines[0].find(DescribeHResult(failure)), std::string::npos) << reports.lines[0];
  }
}

TEST_F(MainLoop, NoAcceptedBackBufferFormatMeansNoDeviceAndANonZeroExit) {
  std::vector<D3DFORMAT> asked;
  // The comma expression records the format and then refuses it, so the list shows each format
  // tried and in which order.
  TestProgram().usable = [&](D3DFORMAT format) { return asked.push_back(format), false; };
  EXPECT_EQ(RunProgram({L"-quitafterframe:10"}), kExitNoUsableDevice);
  EXPECT_EQ(asked, (std::vector<D3DFORMAT>{D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8}));
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(reports.lines.size(), 1u);
}

TEST_F(MainLoop, AFailedCreateDeviceEndsTheRunWithOneLine) {
  World().createDeviceResult = D3DERR_NOTAVAILABLE;
  EXPECT_EQ(RunProgram({L"-quitafterframe:10"}), kExitFailure);
  EXPECT_EQ(Events(), (std::vector<std::string>{"CreateDevice"}));
  ASSERT_EQ(reports.lines.size(), 1u);
  EXPECT_NE(reports.lines[0].find(DescribeHResult(D3DERR_NOTAVAILABLE)), std::string::npos);
}

TEST_F(MainLoop, TheDeviceIsAskedForAsTheSwitchesSay) {
  // Stays false if the settings callback is not called, so the check after the run also proves
  // that the call took place.
  bool sawRef = false;
  TestProgram().adjust = [&](DXUTDeviceSettings& settings) {
    sawRef = settings.DeviceType == D3DDEVTYPE_REF;
    EXPECT_EQ(settings.BehaviorFlags, static_cast<DWORD>(D3DCREATE_SOFTWARE_VERTEXPROCESSING));
    if (sawRef) DXUTDisplaySwitchingToREFWarning();
  };
  RunProgram({L"-forceref", L"-forceswvp", L"-windowed", L"-width:80", L"-height:60", L"-forcevsync:0", L"-antialias:4",
              L"-quitafterframe:1"});
  EXPECT_TRUE(sawRef);
  EXPECT_EQ(World().forcedSamples, 4);
  EXPECT_EQ(World().createdType, D3DDEVTYPE_REF);
  EXPECT_EQ(World().createdWith.Windowed, TRUE);
  EXPECT_EQ(World().createdWith.BackBufferWidth, 80u);
  EXPECT_EQ(World().createdWith.BackBufferHeight, 60u);
  EXPECT_EQ(World().createdWith.PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_IMMEDIATE));
  ASSERT_EQ(reports.lines.size(), 1u);  // the reference-device warning
  EXPECT_NE(reports.lines[0].find("reference device"), std::string::npos);
}

// Queues a key press for the loop to pick up. SDL copies the event, so a local one is enough; its
// other fields are zeroed.
void PushKey(SDL_Keycode key, Uint16 mod) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  event.key.keysym.mod = mod;
  SDL_PushEvent(&event);
}

TEST_F(MainLoop, EscapeGoesToTheProgramThenEndsTheRunWithExitCodeZero) {
  TestProgram().render = [](long frame) {
    if (frame == 1) PushKey(SDLK_ESCAPE, KMOD_NONE);
  };
  EXPECT_EQ(RunProgram({L"-constantframetime", L"-quitafterframe:10"}), 0);
  EXPECT_EQ(LogLinesStartingWith("message " + std::to_string(WM_KEYDOWN)).size(), 1u);
  EXPECT_EQ(LogLinesStartingWith("key"), (std::vector<std::string>{"key 27 down=1 alt=0"}));
  // The key is queued while frame 1 renders and handled before frame 2 can run, which leaves the
  // renders of frames 0 and 1.
  EXPECT_EQ(LogLinesStartingWith("render").size(), 2u);
  EXPECT_EQ(Events().back(), "device released");
}

TEST_F(MainLoop, AClaimedEscapeDoesNothing) {
  TestProgram().claimMessages = true;
  TestProgram().render = [](long frame) {
    if (frame == 1) PushKey(SDLK_ESCAPE, KMOD_NONE);
  };
  RunProgram({L"-constantframetime", L"-quitafterframe:4"});
  EXPECT_EQ(LogLinesStartingWith("render").size(), 4u);
  // A message the program claims gets no further: no key callback follows, and the run keeps all
  // four of its frames.
  EXPECT_TRUE(LogLinesStartingWith("key").empty());
}

TEST_F(MainLoop, AltEnterTogglesFullScreenAsADeviceReset) {
  TestProgram().render = [](long frame) {
    if (frame == 0) PushKey(SDLK_RETURN, KMOD_LALT);
  };
  RunProgram({L"-constantframetime", L"-quitafterframe:2"});
  // The toggle falls between the Present of frame 0 and the move of frame 1. The device is kept:
  // "lost", Reset and "reset" run without a second "created", and windowed=1 shows that the run
  // began in full screen.
  const std::vector<std::string> expected = {"CreateDevice", "created", "reset", "move",      "render",
                                             "Present",      "lost",    "Reset", "reset",     "move",
                                             "render",       "Present", "lost",  "destroyed", "device released"};
  EXPECT_EQ(Events(), expected);
  EXPECT_EQ(LogLinesStartingWith("Reset"), (std::vector<std::string>{"Reset windowed=1"}));
  EXPECT_EQ(LogLinesStartingWith("message " + std::to_string(WM_SYSKEYDOWN)).size(), 1u);
}

void PushWindowEvent(Uint8 windowEvent) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = windowEvent;
  SDL_PushEvent(&event);
}

// SDL calls this on its timer thread, where pushing an event is allowed. Returning 0 cancels the
// timer, so focus comes back just once.
Uint32 PushFocusGained(Uint32, void*) {
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  return 0;
}

TEST_F(MainLoop, TimeAndSoundStandStillWhileTheFullScreenWindowIsInactive) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
  std::vector<double> times;
  TestProgram().render = [&](long frame) {
    times.push_back(DXUTGetTime());
    if (frame != 1) return;
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // Without this timer nothing would give the focus back, and the run would have to wait in the
    // inactive state.
    SDL_AddTimer(300, PushFocusGained, nullptr);
  };
  const Uint64 start = SDL_GetTicks64();
  RunProgram({L"-quitafterframe:4"});  // the real clock
  EXPECT_GE(SDL_GetTicks64() - start, 300u);
  ASSERT_EQ(times.size(), 4u);
  // The window is inactive for about 0.3 s; had that time been counted, the difference between
  // first and last frame would exceed this limit.
  EXPECT_LT(times.back() - times.front(), 0.25);  // the inactive time is not in t
  EXPECT_EQ(LogLinesStartingWith("audio"), (std::vector<std::string>{"audio paused 1", "audio paused 0"}));
  EXPECT_EQ(LogLinesStartingWith("message " + std::to_string(WM_ACTIVATEAPP)).size(), 2u);
  SDL_QuitSubSystem(SDL_INIT_TIMER);
}

TEST_F(MainLoop, HelpListsTheSwitchesAndRunsNothing) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunProgram({L"-help"}), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("-constantframetime"), std::string::npos);
  EXPECT_TRUE(Events().empty());
}

}  // namespace
