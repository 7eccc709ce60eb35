/*
 * Feeds command lines to the switch handling and pins down what comes back: parsed fields, refusal
 * lines, answers on stdout, and the order and wrapping of the help text. Tests of parsed values
 * call the parser directly through Parse. Tests of stopping or answering go through shared state
 * instead: they set the process's command line, call ExitCodeBeforeStart, which takes no
 * arguments, and empty the command line again so that nothing carries over to the next row or
 * test. A ReportCapture must already exist when the code under test runs, since its `lines` are
 * what the tests compare. Table rows run in loops, and each failure message names the arguments of
 * its row.
 */
#include "switches/switches.h"

#include <gtest/gtest.h>
#include <platform/before_start.h>
#include <platform/command_line.h>
#include <platform/media_path.h>

#include <functional>
#include <regex>
#include <sstream>

#include "report_capture.h"
#include "switches/help_text.h"

namespace {

// Parses one command line with a ReportCapture alive around the call, and copies the captured
// lines out before the capture is destroyed. `*reports` is replaced, not appended to. Without
// `reports` the lines are dropped, so a test that needs a silent parse has to pass a vector and
// check that it is empty.
FrameworkSwitches Parse(std::vector<std::wstring> arguments, std::vector<std::string>* reports = nullptr) {
  ReportCapture capture;
  FrameworkSwitches switches = ParseSwitches(arguments);
  if (reports) *reports = capture.lines;
  return switches;
}

// One argument and a predicate over the parsed result. A row states just the fields its switch
// concerns, so the table needs no complete expected FrameworkSwitches for each switch.
struct SwitchCase {
  const wchar_t* argument;
  // The rows' lambdas take `auto& s`; called through this signature, `s` is const, so a predicate
  // can read the result but not change it.
  std::function<bool(const FrameworkSwitches&)> holds;
};

// The rows mix "-", "/" and "--" with upper and lower case, while a value keeps its own spelling:
// show.MP4 stays "show.MP4". An optional part falls back to a named constant: -profile:157 gives
// kDefaultProfileRepeats, -profile:157,3 gives 3. Fractions are compared with ==, so
// -constantframetime:0.02 has to yield the very double that the literal 0.02 is; a detour through
// float would fail the row.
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
      {L"-profile:157", [](auto& s) { return s.profile == 157.0 && s.profileRepeats == kDefaultProfileRepeats; }},
      {L"-profile:157,3", [](auto& s) { return s.profile == 157.0 && s.profileRepeats == 3; }},
      {L"--width:640", [](auto& s) { return s.width == 640; }},
      {L"-version", [](auto& s) { return s.version; }},
      {L"-antialias:2", [](auto& s) { return s.antialias == 2; }},
      {L"-AntiAlias:8", [](auto& s) { return s.antialias == 8; }},
      {L"-calm", [](auto& s) { return s.calm; }},
  };
  // Each row is parsed on its own with a fresh vector, so no row depends on the ones before it.
  for (const SwitchCase& c : cases) {
    std::vector<std::string> reports;
    FrameworkSwitches switches = Parse({c.argument}, &reports);
    EXPECT_TRUE(c.holds(switches)) << NarrowString(c.argument);
    // Silence is checked apart from the field, because a switch could set its field and still be
    // complained about.
    EXPECT_TRUE(reports.empty()) << NarrowString(c.argument);
  }
}

// One rule for every switch, the sample framework's and ours: what the program does not
// know, or cannot use, stops it before anything opens with one line naming it (and the
// nearest switch when it looks like a slip of the keyboard) and exit status 2; -help and
// -version answer on stdout and end it with 0.
TEST(Switches, EachCommandLineEndsBeforeAnythingOpensAsItsRowSays) {
  // Each row is a complete command line. An abbreviation is completed when one switch begins with
  // it: -constant leads to -constantframetime, but -screen begins both -screenshots and
  // -screenshotdir and gets no suggestion. A tie does the same: -stary is one letter from -start
  // and one from -starty. Limits between switches are strict: -end:20 is refused with -start:20,
  // and -end:0 is refused even alone, against a start of 0.
  const struct {
    std::vector<std::wstring> arguments;
    // In these rows 2 goes with a line on stderr and an empty stdout, 0 with an answer and no
    // line. A command line that lets the program run has no exit code at all, so it can't be a row
    // here; those are in AGoodCommandLineLetsTheProgramRun.
    int exitCode;
    // Compared in full, so changing the wording of a message means changing its rows too.
    const char* line;    // the one line on stderr; null: none
    // Compared as a prefix, so the rest of the help and the release number can change without
    // touching the rows.
    const char* answer;  // how stdout begins; null: nothing
  } cases[] = {
      // Unknown switches, with the nearest one when it is a slip away.
      {{L"-bogus"}, 2, "quellbright: -bogus: unknown switch (-help lists the switches)", nullptr},
      {{L"-screenshot:20"}, 2, "quellbright: -screenshot:20: unknown switch (did you mean -screenshots?)", nullptr},
      {{L"-widht:800"}, 2, "quellbright: -widht:800: unknown switch (did you mean -width?)", nullptr},
      {{L"/FulScreen"}, 2, "quellbright: /FulScreen: unknown switch (did you mean -fullscreen?)", nullptr},
      {{L"-antialia:4"}, 2, "quellbright: -antialia:4: unknown switch (did you mean -antialias?)", nullptr},
      {{L"-screen"}, 2, "quellbright: -screen: unknown switch (-help lists the switches)", nullptr},  // two begin so
      {{L"-constant"}, 2, "quellbright: -constant: unknown switch (did you mean -constantframetime?)", nullptr},
      {{L"windowed"}, 2, "quellbright: windowed: not a switch (did you mean -windowed?)", nullptr},
      {{L"-"}, 2, "quellbright: -: not a switch (-help lists the switches)", nullptr},
      {{L"start:150"}, 2, "quellbright: start:150: not a switch (did you mean -start:150?)", nullptr},
      {{L"stary"}, 2, "quellbright: stary: not a switch (a switch begins with \"-\"; -help lists them)", nullptr},
      {{L"party"}, 2, "quellbright: party: not a switch (a switch begins with \"-\"; -help lists them)", nullptr},
      {{L"-stary"}, 2, "quellbright: -stary: unknown switch (-help lists the switches)", nullptr},  // start, starty
      {{L"--start=150"},
       2,
       "quellbright: --start=150: unknown switch (write -start:150: a value follows \":\")",
       nullptr},
      {{L"/Width=800"},
       2,
       "quellbright: /Width=800: unknown switch (write -Width:800: a value follows \":\")",
       nullptr},
      // Bad values of the sample framework's switches.
      {{L"-width:abc"}, 2, "quellbright: -width:abc: not a whole number from 1 to 16,384", nullptr},
      {{L"-width:800x"}, 2, "quellbright: -width:800x: not a whole number from 1 to 16,384", nullptr},
      {{L"-height"}, 2, "quellbright: -height: needs a value (-height:N)", nullptr},
      {{L"-adapter:-1"}, 2, "quellbright: -adapter:-1: not a whole number from 0 to 63", nullptr},
      {{L"-startx:40000"}, 2, "quellbright: -startx:40000: not a whole number from -32,768 to 32,767", nullptr},
      {{L"-forcevsync:2"}, 2, "quellbright: -forcevsync:2: not 0 or 1", nullptr},
      {{L"-constantframetime:0"}, 2, "quellbright: -constantframetime:0: not a number from 0.0001 to 1", nullptr},
      {{L"-constantframetime:nan"}, 2, "quellbright: -constantframetime:nan: not a number from 0.0001 to 1", nullptr},
      {{L"-quitafterframe:abc"},
       2,
       "quellbright: -quitafterframe:abc: not a whole number from 1 to 1,000,000,000",
       nullptr},
      {{L"-windowed:1"}, 2, "quellbright: -windowed:1: takes no value", nullptr},
      {{L"-nostats:yes"}, 2, "quellbright: -nostats:yes: takes no value", nullptr},
      // Bad values of ours, and combinations that cannot work.
      {{L"-start:-1"}, 2, "quellbright: -start:-1: not a number from 0 to 271", nullptr},
      {{L"-start:271.5"}, 2, "quellbright: -start:271.5: not a number from 0 to 271", nullptr},
      {{L"-end:soon"}, 2, "quellbright: -end:soon: not a number from 0 to 271", nullptr},
      {{L"-profile:300"}, 2, "quellbright: -profile:300: not a number from 0 to 271", nullptr},
      {{L"-profile:157,0"}, 2, "quellbright: -profile:157,0: not SECONDS from 0 to 271, then N from 1 to 100", nullptr},
      {{L"-start:20", L"-end:20"},
       2,
       "quellbright: -end:20: not after the start (20 s); the end must be a later second",
       nullptr},
      {{L"-start:20.5", L"-end:10"},
       2,
       "quellbright: -end:10: not after the start (20.5 s); the end must be a later second",
       nullptr},
      {{L"-end:0"}, 2, "quellbright: -end:0: not after the start (0 s); the end must be a later second", nullptr},
      {{L"-capture:show.avi"}, 2, "quellbright: -capture:show.avi: not a .mp4, .mkv or .webm file name", nullptr},
      {{L"-capture:/no/such/folder/show.mp4"},
       2,
       "quellbright: -capture:/no/such/folder/show.mp4: the folder /no/such/folder cannot be written (No such file "
       "or directory)",
       nullptr},
      {{L"-capture"}, 2, "quellbright: -capture: needs a value (-capture:FILE)", nullptr},
      {{L"-screenshots:60,soon"},
       2,
       "quellbright: -screenshots:60,soon: \"soon\" is neither a second from 0 to 271 nor loadingN",
       nullptr},
      {{L"-screenshots:60,,61"},
       2,
       "quellbright: -screenshots:60,,61: \"\" is neither a second from 0 to 271 nor loadingN",
       nullptr},
      {{L"-screenshots:loading"},
       2,
       "quellbright: -screenshots:loading: \"loading\" is neither a second from 0 to 271 nor loadingN",
       nullptr},
      {{L"-screenshots:20@0"},
       2,
       "quellbright: -screenshots:20@0: \"20@0\" is neither a second from 0 to 271 nor loadingN",
       nullptr},
      // Stills the run could never take, refused before it plays the show without them.
      {{L"-screenshots:loading60"},
       2,
       "quellbright: -screenshots:loading60: the loading screen has 41 frames (loading0 to loading40)",
       nullptr},
      {{L"-screenshots:loading41"},
       2,
       "quellbright: -screenshots:loading41: the loading screen has 41 frames (loading0 to loading40)",
       nullptr},
      {{L"-screenshots:30", L"-end:25"},
       2,
       "quellbright: -screenshots:30: not before -end:25 (the run ends before that frame)",
       nullptr},
      {{L"-screenshots:20,25", L"-end:25"},
       2,
       "quellbright: -screenshots:25: not before -end:25 (the run ends before that frame)",
       nullptr},
      {{L"-screenshots:20@2"},
       2,
       "quellbright: -screenshots:20@2: a later pass needs -loop (without it the show plays once)",
       nullptr},
      {{L"-screenshots:20@2", L"-loop", L"-end:30"},
       2,
       "quellbright: -screenshots:20@2: the run ends at -end:30 in the first pass",
       nullptr},
      {{L"-start:30", L"-screenshots:20"},
       2,
       "quellbright: -screenshots:20: before -start:30 (nothing before the start is drawn; -screenshots alone runs "
       "fast to each still)",
       nullptr},
      {{L"-capture:a.mp4", L"-videosize:1921x1080"},
       2,
       "quellbright: -videosize:1921x1080: not WxH with even numbers from 16 to 8192",
       nullptr},
      {{L"-videosize:1920x1080"}, 2, "quellbright: -videosize: applies only with -capture", nullptr},
      {{L"-lossless"}, 2, "quellbright: -lossless: applies only with -capture", nullptr},
      {{L"-inject:escape"},
       2,
       "quellbright: -inject:escape: \"escape\" is not a key or recreateN (-help lists them)",
       nullptr},
      {{L"-antialias:3"}, 2, "quellbright: -antialias:3: not 2, 4 or 8", nullptr},
      {{L"-calm:1"}, 2, "quellbright: -calm:1: takes no value", nullptr},
      // Only the first refusal is said: one line to act on; and it wins over -help.
      {{L"-start:-1", L"-bogus"}, 2, "quellbright: -start:-1: not a number from 0 to 271", nullptr},
      {{L"-bogus", L"-help"}, 2, "quellbright: -bogus: unknown switch (-help lists the switches)", nullptr},
      // Questions the program answers instead of running.
      {{L"-help"}, 0, nullptr, "Switches:\n  \"-\" or \"/\""},
      {{L"--help"}, 0, nullptr, "Switches:\n  \"-\" or \"/\""},
      {{L"-h"}, 0, nullptr, "Switches:\n  \"-\" or \"/\""},
      {{L"-?"}, 0, nullptr, "Switches:\n  \"-\" or \"/\""},
      {{L"/?"}, 0, nullptr, "Switches:\n  \"-\" or \"/\""},
      {{L"-windowed", L"-HELP"}, 0, nullptr, "Switches:\n  \"-\" or \"/\""},
      {{L"-version"}, 0, nullptr, "quellbright "},
      {{L"--version"}, 0, nullptr, "quellbright "},
  };
  for (const auto& c : cases) {
    std::string described;
    // Joins the arguments into one string for the failure messages, as a row can hold several.
    for (const std::wstring& argument : c.arguments) described += NarrowString(argument) + " ";
    SetCommandLineArguments(c.arguments);
    // Has to exist before ExitCodeBeforeStart runs, or the refusal line would not be caught. It is
    // made anew for each row, so lines don't add up across rows.
    ReportCapture reports;
    // Every CaptureStdout needs its GetCapturedStdout before the next one, as GoogleTest allows
    // one stdout capture at a time. The text is also fetched before the checks below, because
    // GoogleTest prints failures to stdout and they would otherwise end up in the captured answer.
    testing::internal::CaptureStdout();
    const std::optional<int> exitCode = ExitCodeBeforeStart();
    const std::string answer = testing::internal::GetCapturedStdout();
    // Emptied before the checks, so the shared command line is already clean whatever they find.
    SetCommandLineArguments({});
    // An empty optional equals no int, so a command line that wrongly lets the program run fails
    // here without being dereferenced.
    EXPECT_EQ(exitCode, c.exitCode) << described;
    // Comparing the whole vector checks the count as well as the text: a second line after the
    // right one fails the row, and a null `line` demands that there be none.
    EXPECT_EQ(reports.lines, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{}) << described;
    // With no expected answer stdout has to be exactly empty, so a refusal that also printed there
    // would fail.
    if (c.answer)
      EXPECT_TRUE(answer.starts_with(c.answer)) << described << answer;
    else
      EXPECT_EQ(answer, "") << described;
  }
}

// -version says the release the changelog names, as a person writes a version.
TEST(Switches, VersionIsTheProgramsNameAndItsReleaseOnOneLine) {
  SetCommandLineArguments({L"--version"});
  testing::internal::CaptureStdout();
  // The exit code is ignored here; the "--version" row of the table above already checks that it
  // is 0.
  ExitCodeBeforeStart();
  const std::string answer = testing::internal::GetCapturedStdout();
  SetCommandLineArguments({});
  // regex_match has to cover the whole output, newline included. "quellbright 1.2.3" with its
  // newline passes; "quellbright 1.2", a missing newline or a second line does not.
  EXPECT_TRUE(std::regex_match(answer, std::regex("quellbright [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << answer;
}

// A good command line leaves the run to the program.
// Among them stills at the edges of what the run reaches: the start itself, the last
// loading frame, a later pass of -loop, a loading frame before a -start.
TEST(Switches, AGoodCommandLineLetsTheProgramRun) {
  // Read with the refusal rows above, these fix which ends count: a still at the start itself runs
  // (-start:20 with 20), one at the end does not (25 with -end:25 is refused), and 29.9 before
  // -end:30 does. 20@2 is accepted although 20 lies before -start:30, because the start cuts short
  // the first pass and not the second.
  const std::vector<std::wstring> commandLines[] = {
      {L"-windowed", L"-start:20", L"-screenshots:20"},
      {L"-screenshots:loading0,loading40"},
      {L"-start:20", L"-end:30", L"-screenshots:loading3,29.9"},
      {L"-loop", L"-start:30", L"-screenshots:20@2,40"},
  };
  for (const std::vector<std::wstring>& arguments : commandLines) {
    SetCommandLineArguments(arguments);
    ReportCapture reports;
    // No value means "go on and run", as opposed to an exit code of 0. The message names the row
    // by its last argument, so a row added here must not be empty: back() on an empty vector is
    // undefined.
    EXPECT_EQ(ExitCodeBeforeStart(), std::nullopt) << NarrowString(arguments.back());
    // Reached even when the check above fails, since EXPECT carries on. An ASSERT there would
    // return first and leave the arguments set for later tests.
    SetCommandLineArguments({});
    EXPECT_TRUE(reports.lines.empty()) << NarrowString(arguments.back());
  }
}

// Asked before a run (the browser's page asks of its address), the rules say nothing and
// give the first refusal and the nearest command line that runs.
TEST(Switches, CheckingSaysNothingAndGivesTheNearestCommandLineThatRuns) {
  const struct {
    std::vector<std::wstring> arguments;
    // Where this is null, `reason` is not looked at and `nearest` repeats the arguments unchanged.
    const char* subject;  // null: the arguments run as they are
    // The bare reason. The stderr lines in the table further up are the program's name, the
    // subject and this text, joined by ": ".
    const char* reason;
    // A refused argument is repaired when a near switch is known and dropped otherwise: -strat:90
    // becomes -start:90 with its value kept, calm becomes -calm, and -bogus and -start:999
    // disappear. Of -start:20 and -end:10 the second goes, as it is the one refused. The other
    // arguments keep their order.
    std::vector<std::wstring> nearest;
  } cases[] = {
      {{L"-start:90", L"-calm"}, nullptr, nullptr, {L"-start:90", L"-calm"}},
      {{}, nullptr, nullptr, {}},
      {{L"-bogus", L"-calm"}, "-bogus", "unknown switch (-help lists the switches)", {L"-calm"}},
      {{L"-start:999"}, "-start:999", "not a number from 0 to 271", {}},
      {{L"-start:abc", L"-width:640"}, "-start:abc", "not a number from 0 to 271", {L"-width:640"}},
      {{L"-strat:90"}, "-strat:90", "unknown switch (did you mean -start?)", {L"-start:90"}},
      {{L"calm", L"-start:20"}, "calm", "not a switch (did you mean -calm?)", {L"-calm", L"-start:20"}},
      {{L"-start:20", L"-end:10"},
       "-end:10",
       "not after the start (20 s); the end must be a later second",
       {L"-start:20"}},
  };
  for (const auto& c : cases) {
    std::string described;
    for (const std::wstring& argument : c.arguments) described += NarrowString(argument) + " ";
    // Here only to prove that nothing is reported; the refusal comes back in the verdict instead.
    ReportCapture reports;
    // The arguments are passed in directly, so there is no shared command line to set or empty.
    const SwitchVerdict verdict = CheckSwitches(c.arguments);
    EXPECT_TRUE(reports.lines.empty()) << described;
    // ASSERT, because the lines below dereference the refusal, which is undefined when it is
    // empty. A mismatch ends the test at this row, and the rows after it are not tried.
    ASSERT_EQ(verdict.refusal.has_value(), c.subject != nullptr) << described;
    if (c.subject) {
      EXPECT_EQ(verdict.refusal->subject, c.subject) << described;
      EXPECT_EQ(verdict.refusal->reason, c.reason) << described;
    }
    EXPECT_EQ(verdict.nearest, c.nearest) << described;
  }
}

// -windowed and -fullscreen write the same field, so the later one leaves `windowed` false; of the
// two heights 600 stays. Repeating a switch is not an error, hence the check for no reports.
TEST(Switches, LaterSwitchesOverrideEarlierOnes) {
  std::vector<std::string> reports;
  FrameworkSwitches switches = Parse({L"-windowed", L"-height:500", L"-fullscreen", L"-height:600"}, &reports);
  EXPECT_EQ(switches.windowed, false);
  EXPECT_EQ(switches.height, 600);
  EXPECT_TRUE(reports.empty());
}

// `item` keeps the text as typed, capital included ("Loading3"), while the other fields hold what
// was read from it. "20@2" splits into second 20 and pass 2, and an item without "@" belongs to
// pass 1. No `reports` are asked for, so the test looks at the splitting alone and not at whether
// a later pass needs -loop.
TEST(Switches, ScreenshotListKeepsItemsAsWrittenAndTellsSecondsFromLoadingFrames) {
  FrameworkSwitches switches = Parse({L"-screenshots:60.5,Loading3,0,loading0,20@2"});
  // Stops the test if the count is wrong, since the lines below index up to element 4.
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

// Events stay in the order written, not sorted by frame (3, 40, 0, 3), and a repeated event is
// kept: AltEnter3 and altenter3 give two entries. Frame 0 is a valid frame.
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

// An item is a key's name with the frame number right behind it and nothing between, so the reader
// has to find where the name ends. "f19" is the telling case: it means F1 at frame 9, not a key
// F19 without a frame. Likewise shiftleft5 must not come out as plain left.
TEST(Switches, InjectTellsThePlayersKeysApartWhereOneNameBeginsAnother) {
  const FrameworkSwitches switches = Parse({L"-inject:shiftleft5,left6,shiftright7,right8,f19,space1,home2,period3"});
  // In the same order as the items in the switch above; the loop compares them by position.
  const std::vector<InjectedKind> kinds = {InjectedKind::kShiftLeft, InjectedKind::kLeft,  InjectedKind::kShiftRight,
                                           InjectedKind::kRight,     InjectedKind::kF1,    InjectedKind::kSpace,
                                           InjectedKind::kHome,      InjectedKind::kPeriod};
  // Guards the loop below, which indexes `injected` by the length of `kinds`.
  ASSERT_EQ(switches.injected.size(), kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(switches.injected[i].kind, kinds[i]) << i;
  EXPECT_EQ(switches.injected[4].frame, 9);  // f1, then the frame
}

// The separator is accepted as a capital X too. -capture is there because -videosize is refused
// without it.
TEST(Switches, VideoSizeReadsWidthAndHeight) {
  const FrameworkSwitches switches = Parse({L"-capture:a.mp4", L"-videosize:1920X1080"});
  // Stops the test before the dereferences below if no size was read.
  ASSERT_TRUE(switches.videoSize);
  EXPECT_EQ(switches.videoSize->width, 1920);
  EXPECT_EQ(switches.videoSize->height, 1080);
}

// -help lists the person's switches first, then the sample framework's that do nothing
// here, then the tests'; the back buffer's default size is the program's.
TEST(Switches, HelpListsThePersonsSwitchesThenCompatibilityThenTesting) {
  const std::string help = SwitchHelpText();
  // The leading newline ties the match to the start of a line, so the same words inside a
  // description don't count as the heading.
  const size_t compatibility = help.find("\nSwitches for compatibility");
  const size_t testing = help.find("\nSwitches for testing:");
  // find returns npos, the largest size_t, when the heading is missing. Every "less than" check
  // below would then pass for any switch that is listed at all, so both headings are required
  // first.
  ASSERT_NE(compatibility, std::string::npos);
  ASSERT_NE(testing, std::string::npos);
  // Finds the row of one usage. The newline and two spaces in front demand the start of a row, and
  // the space behind demands the whole usage, so a name that merely begins a longer one doesn't
  // match.
  auto at = [&help](const std::string& usage) { return help.find("\n  " + usage + " "); };
  // These also prove that each usage is listed: one that is missing gives npos, which is not below
  // the heading's position.
  for (const char* usage : {"-windowed", "-forceref", "-width:N", "-capture:FILE", "-version", "-noerrormsgboxes"})
    EXPECT_LT(at(usage), compatibility) << usage;
  // Both bounds are needed. A usage that is missing gives npos and passes the first check, but
  // fails the second.
  for (const char* usage : {"-forcehal", "-forcepurehwvp", "-forcehwvp", "-forceswvp", "-nostats"}) {
    EXPECT_GT(at(usage), compatibility) << usage;
    EXPECT_LT(at(usage), testing) << usage;
  }
  EXPECT_GT(at("-inject:LIST"), testing);
  EXPECT_NE(help.find("back-buffer width in pixels (default 1024)"), std::string::npos);
  EXPECT_NE(help.find("back-buffer height in pixels (default 768)"), std::string::npos);
}

// Splits at any whitespace, line breaks included, so two texts wrapped at different widths give
// equal lists as long as no word was lost, added, split or moved.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Splits at line breaks and drops them. An empty line in the middle stays as an empty string,
// while a final line break adds no extra line.
std::vector<std::string> Lines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// -help fits the terminal's width (80 columns when stdout is none, as here), losing no
// word, and keeps the layout the manual page is read by: every row still begins "  TERM  "
// and its wrapped lines are indented deeper, a paragraph's under its first line.
TEST(Switches, HelpIsWrappedToTheColumnsWithItsLayoutKept) {
  SetCommandLineArguments({L"-help"});
  testing::internal::CaptureStdout();
  ExitCodeBeforeStart();
  const std::string printed = testing::internal::GetCapturedStdout();
  SetCommandLineArguments({});
  // A row is exactly two spaces, a term, then at least two spaces before its text, as in "  -calm
  // TEXT". A wrapped line indented deeper has a space as its third character and doesn't match,
  // which is how the two are told apart.
  const std::regex rowStart("  [^ ].*?  .*");
  // So wide that it serves as the unwrapped text: the source of the words and of the number of
  // rows that each narrower width is compared with.
  const std::string help = WrapHelpText(ProgramHelpText(), 100000);
  size_t rows = 0;
  // A match counts as 1 and a miss as 0, so the sum is the number of rows.
  for (const std::string& line : Lines(help)) rows += std::regex_match(line, rowStart);
  for (const size_t columns : {size_t(80), size_t(48), size_t(24)}) {
    // At 80 columns the text under test is what the program really printed for -help; the two
    // narrower widths wrap the reference text directly.
    const std::string wrapped = columns == 80 ? printed : WrapHelpText(help, columns);
    EXPECT_EQ(Words(wrapped), Words(help)) << columns;
    size_t wrappedRows = 0;
    for (const std::string& line : Lines(wrapped)) {
      // Too long only where one word of text (after a row's term) is longer than the room.
      const bool row = std::regex_match(line, rowStart);
      // For a row, skips the indent, finds the gap after the term and takes what follows it. In "
      // -calm  TEXT" the search from 2 finds the gap at 7 and the text begins at 9. The term is
      // left out so that a long term with one long word behind it still counts as one word.
      const std::string text = row ? line.substr(line.find_first_not_of(' ', line.find("  ", 2))) : line;
      if (line.size() > columns) {
        EXPECT_EQ(Words(text).size(), 1u) << columns << ": " << line;
      }
      wrappedRows += std::regex_match(line, rowStart);
    }
    // A row broken inside its term or its gap would lower the count, and a continuation line that
    // looks like a row would raise it.
    EXPECT_EQ(wrappedRows, rows) << columns;
  }
}

// The names stand without "-" and without the form of their value ("width", not "width:N"); the
// "-" is put in front for the search. The list is written out here and not taken from the parser,
// so a new switch is covered once its name is added.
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
                           "watch",
                           "version",
                           "antialias",
                           "profile",
                           "calm"})
    EXPECT_NE(help.find(std::string("-") + name), std::string::npos) << name;
}

}  // namespace
