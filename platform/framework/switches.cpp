/*
 * Turns the command line into a FrameworkSwitches. ParseSwitches hands each argument to
 * ApplyArgument, which splits it at the colon, finds its row in kRules, checks whether a value is
 * allowed or needed, and lets the row's function parse and store it. SwitchHelpText reads the same
 * table, so a new row is accepted and listed at once. Arguments are applied in order to one
 * object, so of two switches that write the same field the later accepted one wins. A refused
 * argument is reported and the rest are still read.
 */
#include "switches.h"

#include <platform/media_path.h>
#include <platform/report.h>
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "help_text.h"

namespace {

// ApplyArgument enforces kNothing and kValue before it calls the row. For kOptionalValue it checks
// nothing, so the row itself has to handle an empty value.
enum class Takes { kNothing, kOptionalValue, kValue };

// One switch: its name, what it takes, its line of -help, and how it applies a value.
// `apply` returns an empty string on success, otherwise why the value is refused.
struct SwitchRule {
  // Written without the dash and compared without regard to case.
  const char* name;
  Takes takes;
  const char* usage;
  const char* help;
  // A plain function pointer, so the lambdas in the table can capture nothing. The value is a view
  // into the argument being applied and is valid only during the call; a row that keeps the text
  // has to copy it.
  std::string (*apply)(FrameworkSwitches& switches, std::string_view value);
};

// What `apply` returns for a value it takes.
std::string Accepted() {
  return {};
}

// Succeeds only when the whole text is one number. Empty text, a leading space or plus sign, and
// trailing characters all give nullopt, as does a number too large for the type. For an unsigned
// type a minus sign is refused as well.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
  Number value{};
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that does not fit without calling it an error: "12x"
  // yields 12 with stop at the x, so the end has to be compared too.
  if (error != std::errc() || stop != end) return std::nullopt;
  if constexpr (std::is_floating_point_v<Number>) {
    // from_chars also reads "inf" and "nan". A NaN would pass the range checks of the callers,
    // because both of its comparisons with the bounds are false.
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

// Both bounds are allowed values, and out is written only on success. Number is deduced from low,
// high and out together, so they must agree; that is why one row writes its bounds as 1L and
// 1000000000L and another names UINT.
template <typename Number>
std::string ParseInRange(std::string_view text, Number low, Number high, std::optional<Number>& out) {
  std::optional<Number> value = ParseNumber<Number>(text);
  if (!value || *value < low || *value > high) {
    char bounds[64];
    // %g shortens large bounds: an upper bound of 1000000000 is shown as 1e+09.
    std::snprintf(bounds, sizeof(bounds), "from %g to %g", static_cast<double>(low), static_cast<double>(high));
    return std::string(std::is_floating_point_v<Number> ? "not a number " : "not a whole number ") + bounds;
  }
  out = value;
  return {};
}

// The size test comes first because the start of the comparison is counted back from the end,
// which would fall before the text if it were shorter than the suffix.
bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         strncasecmp(text.data() + text.size() - suffix.size(), suffix.data(), suffix.size()) == 0;
}

// Reads one of three forms: "loading12" is loading frame 12, "75.5" is a second of the show, and
// "75.5@2" is that second in pass 2. Passes count from 1, frames and seconds from 0.
std::optional<StillRequest> ParseStill(std::string_view item) {
  StillRequest still;
  // The item is stored whole here because the view is cut at the @ further down.
  still.item = std::string(item);
  constexpr std::string_view kLoading = "loading";
  // The size must be greater, not equal, so that at least one character is left for the frame
  // number. A bare "loading" falls through to the parse as a second and is refused there.
  if (item.size() > kLoading.size() && strncasecmp(item.data(), kLoading.data(), kLoading.size()) == 0) {
    std::optional<long> frame = ParseNumber<long>(item.substr(kLoading.size()));
    if (!frame || *frame < 0) return std::nullopt;
    still.isLoadingFrame = true;
    still.loadingFrame = *frame;
    return still;
  }
  const size_t at = item.find('@');
  if (at != std::string_view::npos) {
    std::optional<long> pass = ParseNumber<long>(item.substr(at + 1));
    if (!pass || *pass < 1) return std::nullopt;
    still.pass = *pass;
    // Leaves only the part before the @, as ParseNumber would refuse the text with the pass still
    // on it.
    item = item.substr(0, at);
  }
  std::optional<double> second = ParseNumber<double>(item);
  if (!second || *second < 0) return std::nullopt;
  still.second = *second;
  return still;
}

// Collects into a local list and moves it out only when every item was good, so one bad item
// leaves out untouched. A good list replaces what an earlier switch had put there instead of
// adding to it.
std::string ParseStills(std::string_view list, std::vector<StillRequest>& out) {
  std::vector<StillRequest> stills;
  size_t begin = 0;
  // Equality is let in so that an empty last item is seen: in "1,2," begin reaches 4, the size of
  // the list, and the empty item is refused. An empty list is refused the same way.
  while (begin <= list.size()) {
    size_t comma = list.find(',', begin);
    std::string_view item =
        list.substr(begin, comma == std::string_view::npos ? std::string_view::npos : comma - begin);
    std::optional<StillRequest> still = ParseStill(item);
    if (!still) return std::string(1, '"').append(item).append("\" is neither a second, SECOND@PASS nor loadingN");
    stills.push_back(*still);
    if (comma == std::string_view::npos) break;
    begin = comma + 1;
  }
  out = std::move(stills);
  return {};
}

// Splits an item into a key name and a frame number by trying each name as a prefix: "f112" is F1
// at frame 12.
std::optional<InjectedEvent> ParseInjected(std::string_view item) {
  // Longer names first where one begins another's spelling ("shiftleft" before "left").
  constexpr std::pair<std::string_view, InjectedKind> kKinds[] = {{"altenter", InjectedKind::kAltEnter},
                                                                  {"escape", InjectedKind::kEscape},
                                                                  {"recreate", InjectedKind::kRecreateDevice},
                                                                  {"space", InjectedKind::kSpace},
                                                                  {"f1", InjectedKind::kF1},
                                                                  {"shiftleft", InjectedKind::kShiftLeft},
                                                                  {"shiftright", InjectedKind::kShiftRight},
                                                                  {"left", InjectedKind::kLeft},
                                                                  {"right", InjectedKind::kRight},
                                                                  {"home", InjectedKind::kHome},
                                                                  {"period", InjectedKind::kPeriod}};
  for (const auto& [name, kind] : kKinds) {
    // A name with nothing after it is passed over like one that does not match, so it ends in
    // nullopt.
    if (item.size() <= name.size() || strncasecmp(item.data(), name.data(), name.size()) != 0) continue;
    std::optional<long> frame = ParseNumber<long>(item.substr(name.size()));
    // The first name that matches decides; a bad number after it refuses the item without trying
    // the other names.
    if (!frame || *frame < 0) return std::nullopt;
    return InjectedEvent{kind, *frame};
  }
  return std::nullopt;
}

std::string ParseInjectedList(std::string_view list, std::vector<InjectedEvent>& out) {
  std::vector<InjectedEvent> events;
  for (size_t begin = 0; begin <= list.size();) {
    // With no comma left, find gives npos and min turns it into the list's size. The last item
    // then sets begin to size + 1, which ends the loop: in "left3,f110" the second item runs from
    // 6 to 10 and begin becomes 11.
    const size_t comma = std::min(list.find(',', begin), list.size());
    const std::string_view item = list.substr(begin, comma - begin);
    std::optional<InjectedEvent> event = ParseInjected(item);
    if (!event) return std::string(1, '"').append(item).append("\" is not a key or recreateN (-help lists them)");
    events.push_back(*event);
    begin = comma + 1;
  }
  // Reached only when every item parsed, so a refused list changes nothing.
  out = std::move(events);
  return {};
}

// The order of the rows is their order in the help text. Each row writes only its own field: what
// a switch implies for another one, as -start and -capture do for the frame time, is not set here.
constexpr SwitchRule kRules[] = {
    {"adapter", Takes::kValue, "-adapter:N", "display (adapter) to use, from 0",
     [](FrameworkSwitches& s, std::string_view v) { return ParseInRange<UINT>(v, 0, 63, s.adapter); }},
    {"windowed", Takes::kNothing, "-windowed", "run in a window of the back buffer's size",
     [](FrameworkSwitches& s, std::string_view) {
       s.windowed = true;
       return Accepted();
     }},
    {"fullscreen", Takes::kNothing, "-fullscreen", "run full screen (the back buffer is scaled to the display)",
     [](FrameworkSwitches& s, std::string_view) {
       // Shares its field with -windowed, so the last of the two on the command line counts.
       s.windowed = false;
       return Accepted();
     }},
    {"forcehal", Takes::kNothing, "-forcehal", "ask for a hardware (HAL) device",
     [](FrameworkSwitches& s, std::string_view) {
       s.deviceType = D3DDEVTYPE_HAL;
       return Accepted();
     }},
    {"forceref", Takes::kNothing, "-forceref", "render in software (reference device, Mesa llvmpipe)",
     [](FrameworkSwitches& s, std::string_view) {
       s.deviceType = D3DDEVTYPE_REF;
       return Accepted();
     }},
    {"forcepurehwvp", Takes::kNothing, "-forcepurehwvp", "ask for pure hardware vertex processing",
     [](FrameworkSwitches& s, std::string_view) {
       // The three vertex processing switches write one field, so they replace each other.
       s.vertexProcessing = VertexProcessing::kPureHardware;
       return Accepted();
     }},
    {"forcehwvp", Takes::kNothing, "-forcehwvp", "ask for hardware vertex processing",
     [](FrameworkSwitches& s, std::string_view) {
       s.vertexProcessing = VertexProcessing::kHardware;
       return Accepted();
     }},
    {"forceswvp", Takes::kNothing, "-forceswvp", "ask for software vertex processing",
     [](FrameworkSwitches& s, std::string_view) {
       s.vertexProcessing = VertexProcessing::kSoftware;
       return Accepted();
     }},
    {"forcevsync", Takes::kValue, "-forcevsync:0|1", "wait for the display's refresh (1) or not (0)",
     [](FrameworkSwitches& s, std::string_view v) {
       // Compared as text, so "01" is refused even though it is 1 as a number.
       if (v != "0" && v != "1") return std::string("not 0 or 1");
       s.vsync = v == "1";
       return Accepted();
     }},
    {"width", Takes::kValue, "-width:N", "back-buffer width in pixels",
     [](FrameworkSwitches& s, std::string_view v) { return ParseInRange(v, 1, 16384, s.width); }},
    {"height", Takes::kValue, "-height:N", "back-buffer height in pixels",
     [](FrameworkSwitches& s, std::string_view v) { return ParseInRange(v, 1, 16384, s.height); }},
    {"startx", Takes::kValue, "-startx:N", "left edge of the window on the desktop",
     [](FrameworkSwitches& s, std::string_view v) { return ParseInRange(v, -32768, 32767, s.startX); }},
    {"starty", Takes::kValue, "-starty:N", "top edge of the window on the desktop",
     [](FrameworkSwitches& s, std::string_view v) { return ParseInRange(v, -32768, 32767, s.startY); }},
    {"constantframetime", Takes::kOptionalValue, "-constantframetime[:SECONDS]",
     "every frame advances the clock by exactly SECONDS (default 1/30): runs repeat exactly",
     [](FrameworkSwitches& s, std::string_view v) {
       // True for the switch without a colon and for one with nothing after the colon.
       if (v.empty()) {
         s.constantFrameTime = kDefaultConstantFrameTime;
         return Accepted();
       }
       // The lower bound keeps the step above 0, which UseConstantFrameTime takes as a return to
       // the real clock.
       return ParseInRange(v, 0.0001, 1.0, s.constantFrameTime);
     }},
    {"quitafterframe", Takes::kValue, "-quitafterframe:N", "quit after N frames",
     [](FrameworkSwitches& s, std::string_view v) { return ParseInRange(v, 1L, 1000000000L, s.quitAfterFrame); }},
    {"noerrormsgboxes", Takes::kNothing, "-noerrormsgboxes", "report errors on stderr only, never in a box",
     [](FrameworkSwitches& s, std::string_view) {
       s.noErrorMsgBoxes = true;
       return Accepted();
     }},
    {"nostats", Takes::kNothing, "-nostats", "draw no statistics (none are ever drawn)",
     [](FrameworkSwitches& s, std::string_view) {
       s.noStats = true;
       return Accepted();
     }},
    {"automation", Takes::kNothing, "-automation", "never show a box or wait for a person",
     [](FrameworkSwitches& s, std::string_view) {
       s.automation = true;
       return Accepted();
     }},
    {"help", Takes::kNothing, "-help", "list these switches and quit",
     [](FrameworkSwitches& s, std::string_view) {
       s.help = true;
       return Accepted();
     }},
    {"start", Takes::kValue, "-start:SECONDS",
     "begin the show at SECONDS, with the state a full run has there (implies -constantframetime)",
     [](FrameworkSwitches& s, std::string_view v) { return ParseInRange(v, 0.0, 100000.0, s.start); }},
    {"screenshots", Takes::kValue, "-screenshots:LIST",
     "write shot-ITEM.png for each item: a second of the show (SECOND@PASS in a later pass of "
     "-loop), or loadingN for loading frame N; quit after the last (with -constantframetime or -start, every run gives "
     "the same frames)",
     [](FrameworkSwitches& s, std::string_view v) { return ParseStills(v, s.stills); }},
    {"screenshotdir", Takes::kValue, "-screenshotdir:DIR", "folder for the stills (default: the working directory)",
     [](FrameworkSwitches& s, std::string_view v) {
       s.screenshotDir = std::string(v);
       return Accepted();
     }},
    {"capture", Takes::kValue, "-capture:FILE",
     "render the show to FILE (.mp4, .mkv or .webm) through ffmpeg, as fast as the machine can "
     "(implies -constantframetime:1/60)",
     [](FrameworkSwitches& s, std::string_view v) {
       // Only the ending is checked, in any case; whether the file can be written is not tried
       // here.
       if (!EndsWithNoCase(v, ".mp4") && !EndsWithNoCase(v, ".mkv") && !EndsWithNoCase(v, ".webm"))
         return std::string("not a .mp4, .mkv or .webm file name");
       s.capture = std::string(v);
       return Accepted();
     }},
    {"antialias", Takes::kValue, "-antialias:N",
     "smooth edges: draw the back buffer and every render target with N samples a pixel (2, 4 or 8), "
     "as a driver's forced antialiasing does; off by default",
     [](FrameworkSwitches& s, std::string_view v) {
       if (v != "2" && v != "4" && v != "8") return std::string("not 2, 4 or 8");
       // The check above leaves a single digit, so '4' - '0' gives 4.
       s.antialias = v[0] - '0';
       return Accepted();
     }},
    {"inject", Takes::kValue, "-inject:LIST",
     "for tests: before frame N, press a key (altenterN, escapeN, spaceN, f1N, leftN, rightN, "
     "shiftleftN, shiftrightN, homeN, periodN) or re-create the device (recreateN); frames count "
     "from 0, loading included; the player takes one key a pass of the main loop",
     [](FrameworkSwitches& s, std::string_view v) { return ParseInjectedList(v, s.injected); }},
    {"loop", Takes::kNothing, "-loop",
     "at the show's end start it again from its first second (no loading), until Escape",
     [](FrameworkSwitches& s, std::string_view) {
       s.loop = true;
       return Accepted();
     }},
    {"watch", Takes::kNothing, "-watch",
     "load a content file again at the next frame when it changes on disk (a failing one keeps "
     "the old and says why)",
     [](FrameworkSwitches& s, std::string_view) {
       s.watch = true;
       return Accepted();
     }},
};

// Lengths are compared first, so "start" does not match the row "startx". The explicit length also
// matters because the name is a view that ends at the colon, not at a null. Gives nullptr for an
// unknown name; otherwise the pointer is into kRules and stays valid for the whole run.
const SwitchRule* FindRule(std::string_view name) {
  for (const SwitchRule& rule : kRules)
    if (name.size() == std::strlen(rule.name) && strncasecmp(name.data(), rule.name, name.size()) == 0) return &rule;
  return nullptr;
}

void ApplyArgument(FrameworkSwitches& switches, const std::string& argument) {
  // The size test keeps the reads of the first character in range for an empty argument, and also
  // refuses a lone dash.
  if (argument.size() < 2 || (argument[0] != '-' && argument[0] != '/')) {
    Report(argument, "not a switch; ignored (-help lists the switches)");
    return;
  }
  std::string_view body = std::string_view(argument).substr(1);
  // Only the first colon splits, so a value may contain more: "-capture:a:b.mp4" has the value
  // "a:b.mp4". Without a colon, npos makes the name the whole body.
  size_t colon = body.find(':');
  std::string_view name = body.substr(0, colon);
  bool hasValue = colon != std::string_view::npos;
  std::string_view value = hasValue ? body.substr(colon + 1) : std::string_view();
  const SwitchRule* rule = FindRule(name);
  if (!rule) {
    Report(argument, "unknown switch; ignored (-help lists the switches)");
    return;
  }
  // Tests for the colon, not for text after it, so "-loop:" is refused too.
  if (rule->takes == Takes::kNothing && hasValue) {
    Report(argument, "takes no value; ignored");
    return;
  }
  // Covers both "-width" and "-width:", so these rows never see an empty value.
  if (rule->takes == Takes::kValue && value.empty()) {
    Report(argument, std::string("needs a value (") + rule->usage + "); ignored");
    return;
  }
  std::string error = rule->apply(switches, value);
  // A row that refuses its value has written nothing, so the field still holds what it held before
  // this argument.
  if (!error.empty()) Report(argument, error + "; using the default");
}

}  // namespace

FrameworkSwitches ParseSwitches(const std::vector<std::wstring>& arguments) {
  FrameworkSwitches switches;
  // The narrowed string is a temporary that lives until ApplyArgument returns, which is as long as
  // the views into it are used.
  for (const std::wstring& argument : arguments) ApplyArgument(switches, NarrowString(argument));
  return switches;
}

std::string SwitchHelpText() {
  std::string text = "Switches (\"-\" or \"/\", any case, a value after \":\"):\n";
  for (const SwitchRule& rule : kRules) text += HelpRow(rule.usage, rule.help);
  return text;
}
