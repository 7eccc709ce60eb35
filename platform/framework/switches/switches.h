// switches.h — the framework's command-line switches.
//
// ParseSwitches reads arguments such as "-windowed", "/Width:800" or
// "-constantframetime:0.02" ("-" or "/", the name in any case, a value after ":"; --help
// and --version as GNU programs spell them, -h and -? for -help) into FrameworkSwitches.
// Every switch is strict, the sample framework's as much as ours: an unknown switch (with
// the nearest known one when a slip of the keyboard away), a bad value, or a combination
// that cannot work (an end not after the start, a video in a folder that cannot be
// written) gets one line naming the switch, the value and what is allowed, and sets
// `refused` and `refusal`, so the run never starts. (The sample framework ignored what it
// did not know, so a mistyped switch played the whole show.) CheckSwitches
// (before_start.h) asks the same rules without a word. SwitchHelpText is the list that -help
// prints: the person's switches, then the sample framework's that change nothing here,
// then those for tests. The parser only records; the framework's other modules apply.
#pragma once

#include <d3d9.h>
#include <platform/before_start.h>

#include <optional>
#include <string>
#include <vector>

enum class VertexProcessing { kDefault, kPureHardware, kHardware, kSoftware };

// One still asked for with -screenshots: a second of the show ("20", or "20@2" for the
// second pass of a -loop run) or a loading frame.
struct StillRequest {
  std::string item;  // as written on the command line; names the file shot-ITEM.png
  bool isLoadingFrame = false;
  long loadingFrame = 0;  // index among the frames before the show starts
  double second = 0;      // seconds since the show started
  long pass = 1;          // which pass through the show, from 1
};

// One event -inject asks for: before frame `frame`'s messages (frames counted from 0, as
// loadingN counts them), a key press as a person makes it, or a re-created device.
enum class InjectedKind {
  kAltEnter,
  kEscape,
  kRecreateDevice,
  kSpace,
  kF1,
  kLeft,
  kRight,
  kShiftLeft,
  kShiftRight,
  kHome,
  kPeriod
};
struct InjectedEvent {
  InjectedKind kind;
  long frame = 0;
};

// -videosize: the frame the capture's picture is scaled into, with black bars.
struct VideoSize {
  int width = 0;
  int height = 0;
};

inline constexpr int kDefaultProfileRepeats = 7;
inline constexpr int kMostProfileRepeats = 100;

struct FrameworkSwitches {
  std::optional<UINT> adapter;
  std::optional<bool> windowed;
  std::optional<D3DDEVTYPE> deviceType;
  VertexProcessing vertexProcessing = VertexProcessing::kDefault;
  std::optional<bool> vsync;
  std::optional<int> width, height;
  std::optional<int> startX, startY;
  std::optional<double> constantFrameTime;
  std::optional<long> quitAfterFrame;
  bool noErrorMsgBoxes = false;
  bool noStats = false;
  bool automation = false;
  bool help = false;
  bool version = false;
  std::optional<double> start;
  std::optional<double> profile;
  int profileRepeats = kDefaultProfileRepeats;  // how many times -profile draws its frame
  std::optional<double> end;                    // seconds of the show; none: the show ends by itself
  std::vector<StillRequest> stills;
  // -screenshots without -constantframetime or -capture: the frames before each still run
  // undrawn, as -start's do. Decided when the clock switches take effect (DXUTInit).
  bool stillsUndrawnBetween = false;
  std::string screenshotDir;
  std::string capture;
  std::optional<VideoSize> videoSize;
  bool lossless = false;
  bool noAudio = false;
  std::vector<InjectedEvent> injected;
  int antialias = 0;     // samples a pixel the device is forced to draw with; 0: none
  bool calm = false;     // limit the picture's flashes before it is shown
  bool refused = false;  // a switch was unknown or had a bad value: nothing may run
  std::optional<SwitchRefusal> refusal;
  bool loop = false;
  bool watch = false;
  std::optional<long> passReport;  // -passreport:N: a line after each pass, quit after pass N
};

inline constexpr double kDefaultConstantFrameTime = 1.0 / 30.0;
inline constexpr double kDefaultCaptureFrameTime = 1.0 / 60.0;

FrameworkSwitches ParseSwitches(const std::vector<std::wstring>& arguments);
std::string SwitchHelpText();
