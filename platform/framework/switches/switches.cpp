/*
 * Turns the command line into a FrameworkSwitches value, or into one refusal naming the argument
 * and what is allowed. ApplyArgument splits an argument into name and value, finds its entry in
 * kRules and lets that entry's function parse and store the value; CheckCombinations then judges
 * what only the complete set can show. Reading goes on after a refusal. ParseSwitches reports the
 * result, while CheckSwitches returns it with a corrected list found by reading trial lists. The
 * switch part of -help comes from the same table. Bounds such as the show's length come from
 * GetProgramFacts during reading, so those facts must be set before.
 */
#include "switches.h"

#include <platform/float_chars.h>
#include <platform/media_path.h>
#include <platform/number_text.h>
#include <platform/program_facts.h>
#include <platform/report.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <utility>

#include "help_text.h"

namespace {

// ApplyArgument enforces this before a rule runs: kNothing refuses even a bare colon ("-loop:"),
// kValue refuses a missing or empty value, and kOptionalValue hands an empty one on for the rule
// to fill in.
enum class Takes { kNothing, kOptionalValue, kValue };

// Which list of -help a switch is in: the person's own, the sample framework's switches
// kept so that scripts written for it still run (they change nothing here), or the
// tests'. Every switch is held to the same rule whatever its list.
enum class Kind { kUser, kCompatibility, kTesting };

// One switch: its name, what it takes, its line of -help, its list, and how it applies a
// value. `apply` returns an empty string on success, otherwise what is allowed.
// `defaultValue`, when there is one, gives the default -help states.
struct SwitchRule {
  const char* name;
  Takes takes;
  const char* usage;
  const char* help;
  Kind kind;
  // A plain function pointer keeps the table constexpr, so the lambdas used for it cannot capture
  // anything.
  std::string (*apply)(FrameworkSwitches& switches, std::string_view value);
  // Called while the help is being built, not when the table is, because the answer depends on the
  // program's facts; an empty answer leaves the default out.
  std::string (*defaultValue)() = nullptr;
};

// Other spellings a person tries first: -h, -? and --help, as other programs take them.
constexpr std::pair<std::string_view, std::string_view> kAliases[] = {{"h", "help"}, {"?", "help"}};

// What `apply` returns for a value it takes.
std::string Accepted() {
  return {};
}

// Succeeds only if the number takes up the whole text: "12px" stops early and gives nullopt. For
// whole numbers an empty text, a leading "+" or blank, a minus sign on an unsigned type and a
// value too large for the type fail as well.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
  Number value{};
  const char* end = text.data() + text.size();
  if constexpr (std::is_floating_point_v<Number>) {
    auto [stop, error] = FloatFromChars(text.data(), end, value);
    // The finite test matters to ParseInRange: a NaN is neither below the low end nor above the
    // high one, so it would pass as being in range.
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  } else {
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
  }
  return value;
}

// Both ends are allowed, and `out` is written only on success, so a refused value leaves an
// earlier setting alone. The type is deduced from the bounds and `out` together and they must
// agree, which is why long fields are given 1L and the UINT one names its type.
template <typename Number>
std::string ParseInRange(std::string_view text, Number low, Number high, std::optional<Number>& out) {
  std::optional<Number> value = ParseNumber<Number>(text);
  if (!value || *value < low || *value > high) {
    const std::string bounds = "from " + NumberText(double(low)) + " to " + NumberText(double(high));
    return std::string(std::is_floating_point_v<Number> ? "not a number " : "not a whole number ") + bounds;
  }
  out = value;
  return {};
}

// The show's length, as the program handed it down; unbounded before it has.
double ShowSeconds() {
  const double seconds = GetProgramFacts().showSeconds;
  return seconds > 0 ? seconds : 1e9;
}

// "from 0 to 271": the seconds a show switch accepts.
std::string ShowRange() {
  return "from 0 to " + NumberText(ShowSeconds());
}

// The length is compared first because the subtraction after it would wrap around for a text
// shorter than the suffix.
bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         strncasecmp(text.data() + text.size() - suffix.size(), suffix.data(), suffix.size()) == 0;
}

// Reads "loadingN" or "SECOND" with an optional "@PASS": "loading12" is loading frame 12, "90@2"
// is second 90 of the second pass.
std::optional<StillRequest> ParseStill(std::string_view item) {
  StillRequest still;
  // Saved before the pass is cut off below, so that CheckCombinations can quote the item as it was
  // typed.
  still.item = std::string(item);
  constexpr std::string_view kLoading = "loading";
  // The size must be greater, not equal: a bare "loading" has no frame number and falls through to
  // be tried as a second.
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
    // Passes count from 1, so "90@0" is refused, and so is "90@" with nothing after the sign.
    if (!pass || *pass < 1) return std::nullopt;
    still.pass = *pass;
    item = item.substr(0, at);
  }
  std::optional<double> second = ParseNumber<double>(item);
  // The show's last second itself is accepted. Whether -start, -end or -loop leaves it within
  // reach is decided later, in StillProblem, when all switches are known.
  if (!second || *second < 0 || *second > ShowSeconds()) return std::nullopt;
  still.second = *second;
  return still;
}

// All or nothing: the items gather in a local list that replaces `out` only once the last has
// parsed. A second -screenshots therefore replaces the first one's list and does not add to it.
std::string ParseStills(std::string_view list, std::vector<StillRequest>& out) {
  std::vector<StillRequest> stills;
  size_t begin = 0;
  // The equal case makes the text after a last comma an item of its own, even when it is empty:
  // "90," is two items, not one.
  while (begin <= list.size()) {
    size_t comma = list.find(',', begin);
    std::string_view item =
        list.substr(begin, comma == std::string_view::npos ? std::string_view::npos : comma - begin);
    std::optional<StillRequest> still = ParseStill(item);
    if (!still)
      return std::string(1, '"')
          .append(item)
          .append("\" is neither a second ")
          .append(ShowRange())
          .append(" nor loadingN");
    stills.push_back(*still);
    if (comma == std::string_view::npos) break;
    begin = comma + 1;
  }
  out = std::move(stills);
  return {};
}

// "1920x1080": even sides (the encoder halves the colour planes), as -help says.
std::string ParseVideoSize(std::string_view text, std::optional<VideoSize>& out) {
  const char* allowed = "not WxH with even numbers from 16 to 8192";
  // Only the first x divides the text: "640x480x2" leaves "480x2" for the height, which is not a
  // whole number and is refused.
  const size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return allowed;
  std::optional<int> width = ParseNumber<int>(text.substr(0, x)), height = ParseNumber<int>(text.substr(x + 1));
  // Width and height obey one rule: 1920x1080 passes, 1921x1080 fails for its odd width and 8x8
  // for being under 16. The empty case is tested first, which guards the dereferences after it.
  for (const std::optional<int>& side : {width, height})
    if (!side || *side < 16 || *side > 8192 || *side % 2 != 0) return allowed;
  out = VideoSize{*width, *height};
  return {};
}

// The first name that begins the item decides the key, and the rest must be the frame: "f130" is
// F1 before frame 30.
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
    // An item no longer than the name has no room for a frame number, so a bare "space" matches
    // nothing and is refused.
    if (item.size() <= name.size() || strncasecmp(item.data(), name.data(), name.size()) != 0) continue;
    std::optional<long> frame = ParseNumber<long>(item.substr(name.size()));
    // Once a name has matched, a bad number ends the search; the names after it are not tried.
    if (!frame || *frame < 0) return std::nullopt;
    return InjectedEvent{kind, *frame};
  }
  return std::nullopt;
}

// Like ParseStills, replaces the whole list or leaves it untouched.
std::string ParseInjectedList(std::string_view list, std::vector<InjectedEvent>& out) {
  std::vector<InjectedEvent> events;
  for (size_t begin = 0; begin <= list.size();) {
    // The last item ends at the list's size, so `begin` becomes size + 1 and the loop ends. After
    // a trailing comma it is exactly the size: "space3," (7 characters) goes round again at 7,
    // reads an empty item and is refused.
    const size_t comma = std::min(list.find(',', begin), list.size());
    const std::string_view item = list.substr(begin, comma - begin);
    std::optional<InjectedEvent> event = ParseInjected(item);
    if (!event) return std::string(1, '"').append(item).append("\" is not a key or recreateN (-help lists them)");
    events.push_back(*event);
    begin = comma + 1;
  }
  out = std::move(events);
  return {};
}

// "157" or "157,5": the second, then how many times the frame is drawn.
std::string ParseProfile(std::string_view text, FrameworkSwitches& switches) {
  const size_t comma = text.find(',');
  std::optional<double> second;
  // Without a comma substr gets npos as its length and takes the whole text, so "157" and "157,5"
  // are both read here.
  if (std::string problem = ParseInRange(text.substr(0, comma), 0.0, ShowSeconds(), second); !problem.empty())
    return problem;
  if (comma != std::string_view::npos) {
    std::optional<int> repeats;
    if (!ParseInRange(text.substr(comma + 1), 1, kMostProfileRepeats, repeats).empty())
      return "not SECONDS " + ShowRange() + ", then N from 1 to " + NumberText(double(kMostProfileRepeats));
    switches.profileRepeats = *repeats;
  }
  // The second waits in a local until the count has been read too, so "157,0" stores neither. A
  // text without a count leaves profileRepeats as it was.
  switches.profile = second;
  return {};
}

// Taking the member as a template argument gives every plain on-switch a function with the
// signature `apply` needs. The value is left unnamed because ApplyArgument has already refused one
// for these switches.
template <bool FrameworkSwitches::*flag>
std::string Set(FrameworkSwitches& switches, std::string_view) {
  switches.*flag = true;
  return Accepted();
}

// Gives nothing while the program has stated no width, so that -help leaves the default out and
// does not claim a width of 0.
std::string ScreenWidth() {
  const int width = GetProgramFacts().screenWidth;
  return width > 0 ? std::to_string(width) : std::string();
}
std::string ScreenHeight() {
  const int height = GetProgramFacts().screenHeight;
  return height > 0 ? std::to_string(height) : std::string();
}

// In the order -help lists them: the person's switches from what a run is to how it runs,
// then the sample framework's that change nothing here, then the tests'.
constexpr SwitchRule kRules[] = {
    {"help", Takes::kNothing, "-help", "list these switches and quit (also -h, -? and --help)", Kind::kUser,
     Set<&FrameworkSwitches::help>},
    {"version", Takes::kNothing, "-version", "print the program's name and version and quit (also --version)",
     Kind::kUser, Set<&FrameworkSwitches::version>},
    {"windowed", Takes::kNothing, "-windowed", "run in a window of the back buffer's size", Kind::kUser,
     [](FrameworkSwitches& s, std::string_view) {
       // -fullscreen writes the same field, so the later of the two on the command line counts.
       s.windowed = true;
       return Accepted();
     }},
    {"fullscreen", Takes::kNothing, "-fullscreen", "run full screen (the back buffer is scaled to the display)",
     Kind::kUser,
     [](FrameworkSwitches& s, std::string_view) {
       s.windowed = false;
       return Accepted();
     }},
    {"width", Takes::kValue, "-width:N", "back-buffer width in pixels", Kind::kUser,
     [](FrameworkSwitches& s, std::string_view v) { return ParseInRange(v, 1, 16384, s.width); }, ScreenWidth},
    {"height", Takes::kValue, "-height:N", "back-buffer height in pixels", Kind::kUser,
     [](FrameworkSwitches& s, std::string_view v) { return ParseInRange(v, 1, 16384, s.height); }, ScreenHeight},
    {"startx", Takes::kValue, "-startx:N", "left edge of the window on the desktop", Kind::kUser,
     [](FrameworkSwitches& s, std::string_view v) { return ParseInRange(v, -32768, 32767, s.startX); }},
    {"starty", Takes::kValue, "-starty:N", "top edge of the window on the desktop", Kind::kUser,
     [](FrameworkSwitches& s, std::string_view v) { return ParseInRange(v, -32768, 32767, s.startY); }},
    {"adapter", Takes::kValue, "-adapter:N", "display (adapter) to use, from 0", Kind::kUser,
     [](FrameworkSwitches& s, std::string_view v) { return ParseInRange<UINT>(v, 0, 63, s.adapter); }},
    {"forcevsync", Takes::kValue, "-forcevsync:0|1", "wait for the display's refresh (1) or not (0)", Kind::kUser,
     [](FrameworkSwitches& s, std::string_view v) {
       // Compared as text, so "01" is refused, which a number parse would have read as 1.
       if (v != "0" && v != "1") return std::string("not 0 or 1");
       s.vsync = v == "1";
       return Accepted();
     }},
    {"forceref", Takes::kNothing, "-forceref", "render in software (reference device, Mesa llvmpipe)", Kind::kUser,
     [](FrameworkSwitches& s, std::string_view) {
       s.deviceType = D3DDEVTYPE_REF;
       return Accepted();
     }},
    {"antialias", Takes::kValue, "-antialias:N",
     "smooth edges: draw the back buffer and every render target with N samples a pixel (2, 4 or 8), "
     "as a driver's forced antialiasing does; off by default",
     Kind::kUser,
     [](FrameworkSwitches& s, std::string_view v) {
       if (v != "2" && v != "4" && v != "8") return std::string("not 2, 4 or 8");
       // The test above leaves a single digit, so taking away '0' gives the count itself: '8' -
       // '0' is 8.
       s.antialias = v[0] - '0';
       return Accepted();
     }},
    {"calm", Takes::kNothing, "-calm",
     "safer for photosensitive viewers: limit how fast each part of the picture may swing in brightness or red, "
     "so that nothing flashes more than twice a second, on screen, in stills and in videos; off by default",
     Kind::kUser, Set<&FrameworkSwitches::calm>},
    {"start", Takes::kValue, "-start:SECONDS",
     "begin the show at SECONDS, with the state a full run has there: the seconds before it run undrawn on "
     "-constantframetime's step, then the show plays on in real time with its music (with -screenshots, -capture "
     "or -constantframetime every frame stays on the constant step)",
     Kind::kUser,
     [](FrameworkSwitches& s, std::string_view v) { return ParseInRange(v, 0.0, ShowSeconds(), s.start); }},
    {"end", Takes::kValue, "-end:SECONDS",
     "end the run before the first frame at SECONDS (after -start; 271, the show's end, is the default)", Kind::kUser,
     [](FrameworkSwitches& s, std::string_view v) { return ParseInRange(v, 0.0, ShowSeconds(), s.end); }},
    {"loop", Takes::kNothing, "-loop",
     "at the show's end start it again from its first second (no loading), until Escape", Kind::kUser,
     Set<&FrameworkSwitches::loop>},
    {"watch", Takes::kNothing, "-watch",
     "load a content file again at the next frame when it changes on disk (a failing one keeps "
     "the old and says why)",
     Kind::kUser, Set<&FrameworkSwitches::watch>},
    {"screenshots", Takes::kValue, "-screenshots:LIST",
     "write shot-ITEM.png for each item, say each file written and quit after the last: a second of the show "
     "(SECOND@PASS in a later pass of -loop) or loadingN for loading frame N; without -constantframetime or "
     "-capture the frames before each still run undrawn as -start's do, so stills come fast and every run gives "
     "the same frames; a still the run cannot reach (past the loading frames, from -end on, before -start, a "
     "later pass without -loop) is refused",
     Kind::kUser, [](FrameworkSwitches& s, std::string_view v) { return ParseStills(v, s.stills); }},
    {"screenshotdir", Takes::kValue, "-screenshotdir:DIR", "folder for the stills (default: the working directory)",
     Kind::kUser,
     [](FrameworkSwitches& s, std::string_view v) {
       // Copied, because the view points into the narrowed argument, which ReadSwitches drops
       // before it goes on to the next one.
       s.screenshotDir = std::string(v);
       return Accepted();
     }},
    {"capture", Takes::kValue, "-capture:FILE",
     "render the show, or -start to -end, to FILE (.mp4, .mkv or .webm) through ffmpeg, as fast as the machine can "
     "(implies -constantframetime:1/60)",
     Kind::kUser,
     [](FrameworkSwitches& s, std::string_view v) {
       // Only the ending is judged here, in any case ("Show.MP4" passes); whether the folder can
       // take the file is checked in CheckCombinations.
       if (!EndsWithNoCase(v, ".mp4") && !EndsWithNoCase(v, ".mkv") && !EndsWithNoCase(v, ".webm"))
         return std::string("not a .mp4, .mkv or .webm file name");
       s.capture = std::string(v);
       return Accepted();
     }},
    {"videosize", Takes::kValue, "-videosize:WxH",
     "with -capture: scale the picture into a W by H video (lanczos), black bars around it "
     "(default: the back buffer's size)",
     Kind::kUser, [](FrameworkSwitches& s, std::string_view v) { return ParseVideoSize(v, s.videoSize); }},
    {"lossless", Takes::kNothing, "-lossless",
     "with -capture: encode without loss (H.264 4:4:4 at quantiser 0, or lossless VP9): large files for editing",
     Kind::kUser, Set<&FrameworkSwitches::lossless>},
    {"noaudio", Takes::kNothing, "-noaudio",
     "with -capture: a video without the music (for pieces joined later, the music added once); no audio device is "
     "opened",
     Kind::kUser, Set<&FrameworkSwitches::noAudio>},
    {"profile", Takes::kValue, "-profile:SECONDS[,N]",
     "run the show to SECONDS as -start does, draw that frame N times (default 7) with every draw completed on its "
     "own, print a table of its draws (render target, primitives, program, textures, fragments, median time and "
     "spread) and quit",
     Kind::kUser, [](FrameworkSwitches& s, std::string_view v) { return ParseProfile(v, s); }},
    {"constantframetime", Takes::kOptionalValue, "-constantframetime[:SECONDS]",
     "every frame advances the clock by exactly SECONDS (default 1/30): runs repeat exactly", Kind::kUser,
     [](FrameworkSwitches& s, std::string_view v) {
       // "-constantframetime" and "-constantframetime:" both arrive here as an empty value and get
       // the default step.
       if (v.empty()) {
         s.constantFrameTime = kDefaultConstantFrameTime;
         return Accepted();
       }
       // The range starts above zero because the frame clock is virtual only while its step is
       // greater than zero.
       return ParseInRange(v, 0.0001, 1.0, s.constantFrameTime);
     }},
    {"quitafterframe", Takes::kValue, "-quitafterframe:N", "quit after N frames", Kind::kUser,
     [](FrameworkSwitches& s, std::string_view v) { return ParseInRange(v, 1L, 1000000000L, s.quitAfterFrame); }},
    {"automation", Takes::kNothing, "-automation", "never show a box or wait for a person", Kind::kUser,
     Set<&FrameworkSwitches::automation>},
    {"noerrormsgboxes", Takes::kNothing, "-noerrormsgboxes", "report errors on stderr only, never in a box",
     Kind::kUser, Set<&FrameworkSwitches::noErrorMsgBoxes>},

    {"forcehal", Takes::kNothing, "-forcehal", "ask for a hardware (HAL) device, the default", Kind::kCompatibility,
     [](FrameworkSwitches& s, std::string_view) {
       // The same field as -forceref's: given both, the later one counts.
       s.deviceType = D3DDEVTYPE_HAL;
       return Accepted();
     }},
    {"forcepurehwvp", Takes::kNothing, "-forcepurehwvp", "ask for pure hardware vertex processing",
     Kind::kCompatibility,
     [](FrameworkSwitches& s, std::string_view) {
       // The three vertex processing switches share this field, so the last one given stands.
       s.vertexProcessing = VertexProcessing::kPureHardware;
       return Accepted();
     }},
    {"forcehwvp", Takes::kNothing, "-forcehwvp", "ask for hardware vertex processing", Kind::kCompatibility,
     [](FrameworkSwitches& s, std::string_view) {
       s.vertexProcessing = VertexProcessing::kHardware;
       return Accepted();
     }},
    {"forceswvp", Takes::kNothing, "-forceswvp", "ask for software vertex processing", Kind::kCompatibility,
     [](FrameworkSwitches& s, std::string_view) {
       s.vertexProcessing = VertexProcessing::kSoftware;
       return Accepted();
     }},
    {"nostats", Takes::kNothing, "-nostats", "draw no statistics", Kind::kCompatibility,
     Set<&FrameworkSwitches::noStats>},

    {"inject", Takes::kValue, "-inject:LIST",
     "before frame N, press a key (altenterN, escapeN, spaceN, f1N, leftN, rightN, "
     "shiftleftN, shiftrightN, homeN, periodN) or re-create the device (recreateN); frames count "
     "from 0, loading included, and stand still while paused; the player takes one key a pass of the main loop; "
     "with -automation a run left paused with no key to come ends (status 1, one line)",
     Kind::kTesting, [](FrameworkSwitches& s, std::string_view v) { return ParseInjectedList(v, s.injected); }},
    {"passreport", Takes::kValue, "-passreport:N",
     "after each pass through the show (ended by -loop, Home or a seek back starting it over) say on stdout what "
     "the process holds (resident memory, open files, threads, GL objects) and quit after pass N",
     Kind::kTesting,
     [](FrameworkSwitches& s, std::string_view v) { return ParseInRange(v, 1L, 1000000L, s.passReport); }},
};

// Matches whole names without regard to case: "Start" finds "start", "sta" finds nothing. The
// lengths have to be compared, since strncasecmp over the name's length alone would accept any
// beginning. The pointer leads into the static table and stays valid.
const SwitchRule* FindRule(std::string_view name) {
  for (const auto& [alias, meaning] : kAliases)
    if (name == alias) name = meaning;
  for (const SwitchRule& rule : kRules)
    if (name.size() == std::strlen(rule.name) && strncasecmp(name.data(), rule.name, name.size()) == 0) return &rule;
  return nullptr;
}

// Edits (a letter added, dropped, changed, or two swapped) that turn one name into the
// other, without regard to case.
size_t EditDistance(std::string_view a, std::string_view b) {
  // The casts are needed because tolower is undefined for a negative char, which a byte of a
  // non-ASCII letter can be.
  const auto same = [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); };
  // d[i][j] is the cost of turning the first i letters of `a` into the first j of `b`. Row and
  // column 0 are the cost of adding or dropping all of them.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
      // Two neighbours the wrong way round cost one edit: "strat" to "start" comes to 1, where the
      // step above alone would make it 2.
      if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// The one switch `name` is a slip of the keyboard away from (at most two edits, and fewer
// than half its letters), or the one switch that `name` begins; null when there is none.
const SwitchRule* NearestRule(std::string_view name) {
  const SwitchRule* nearest = nullptr;
  size_t best = std::numeric_limits<size_t>::max();
  bool tied = false;  // two switches as near: no guess between them
  for (const SwitchRule& rule : kRules) {
    const size_t distance = EditDistance(name, rule.name);
    // Must run before `best` changes, or every new best would look like a tie with itself. An
    // equal distance sets the tie, a nearer one clears it and a farther one leaves it as it is.
    tied = distance == best || (tied && distance > best);
    if (distance < best) best = distance, nearest = &rule;
  }
  // "strat" is 1 edit from "start" and 2 < 5, so it counts as close. A four-letter name two edits
  // away does not, since 4 < 4 is false; short names would otherwise match nearly anything.
  const bool close = nearest && best <= 2 && 2 * best < name.size();
  // A tie among close names ends the search here; the beginnings below are tried only when nothing
  // is close.
  if (close) return tied ? nullptr : nearest;
  nearest = nullptr;
  // For shortened names, from three letters on: "pass" leads to passreport, while "force" begins
  // several switches and gives none.
  for (const SwitchRule& rule : kRules)
    if (name.size() >= 3 && std::string_view(rule.name).size() > name.size() &&
        strncasecmp(rule.name, name.data(), name.size()) == 0) {
      if (nearest) return nullptr;  // more than one begins so
      nearest = &rule;
    }
  return nearest;
}

// " (did you mean -screenshots?)" when NearestRule finds one.
std::string NearestSwitchHint(std::string_view name) {
  const SwitchRule* nearest = NearestRule(name);
  return nearest ? std::string(" (did you mean -") + nearest->name + "?)" : std::string();
}

// Every refusal stops the run; only the first is kept, so a person gets one line to act on.
void Refuse(FrameworkSwitches& switches, std::string_view subject, const std::string& reason) {
  // Tested before `refused` is set on the next line; the other way round no reason would ever be
  // stored.
  if (!switches.refused) switches.refusal = {std::string(subject), reason};
  switches.refused = true;
}

// " (write -start:150: ...)" for "--start=150", the way other programs take a value.
std::string ValueSpellingHint(std::string_view name, std::string_view argument) {
  // A name ends only at a colon, so for "--start=150" it is still "start=150". The value is cut
  // from the argument and not from the name, which keeps one with a colon whole:
  // "--capture=a:b.mp4" suggests "-capture:a:b.mp4".
  const size_t equals = name.find('=');
  if (equals == std::string_view::npos || !FindRule(name.substr(0, equals))) return {};
  return " (write -" + std::string(name.substr(0, equals)) + ":" +
         std::string(argument.substr(argument.find('=') + 1)) + ": a value follows \":\")";
}

// The checks go from form to meaning: the prefix, the name, whether a value is there, then the
// rule's own parsing. A failure ends this argument alone; the caller still reads those after it.
void ApplyArgument(FrameworkSwitches& switches, const std::string& argument) {
  // Also catches an empty argument and a lone "-" or "/", so the body taken below has at least one
  // character.
  if (argument.size() < 2 || (argument[0] != '-' && argument[0] != '/')) {
    // A word without "-" is taken for a switch only when it names one exactly ("windowed"):
    // any other stray word looks like nothing the program knows.
    const bool bare = !argument.empty() && argument[0] != '-' && argument[0] != '/';
    // The text is cut at its colon before the lookup, so "start:90" is recognised and answered
    // with "-start:90".
    const bool names = FindRule(argument.substr(0, argument.find(':'))) != nullptr;
    return Refuse(switches, argument,
                  names  ? "not a switch (did you mean -" + argument + "?)"
                  : bare ? std::string("not a switch (a switch begins with \"-\"; -help lists them)")
                         : std::string("not a switch (-help lists the switches)"));
  }
  std::string_view body = std::string_view(argument).substr(1);
  if (argument[0] == '-' && body.starts_with('-')) body.remove_prefix(1);  // --help, as GNU programs spell it
  // The first colon divides, so a value may hold further ones. Without any, substr with npos takes
  // the whole body as the name.
  const size_t colon = body.find(':');
  const std::string_view name = body.substr(0, colon);
  const bool hasValue = colon != std::string_view::npos;
  const std::string_view value = hasValue ? body.substr(colon + 1) : std::string_view();
  const SwitchRule* rule = FindRule(name);
  if (!rule) {
    // A known name followed by "=" is the surer explanation, so it is tried before a guess at
    // similar names.
    std::string hint = ValueSpellingHint(name, argument);
    if (hint.empty()) hint = NearestSwitchHint(name);
    return Refuse(switches, argument, "unknown switch" + (hint.empty() ? " (-help lists the switches)" : hint));
  }
  if (rule->takes == Takes::kNothing && hasValue) return Refuse(switches, argument, "takes no value");
  // "-start" and "-start:" both leave the value empty and are answered alike, with the usage to
  // follow.
  if (rule->takes == Takes::kValue && value.empty())
    return Refuse(switches, argument, std::string("needs a value (") + rule->usage + ")");
  const std::string error = rule->apply(switches, value);
  if (!error.empty()) Refuse(switches, argument, error);
}

// The folder a file would be written in can take a new file.
std::string WritableFolderProblem(const std::string& file) {
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  // A bare file name has no parent path; it would be written in the working directory, so that is
  // the folder tested.
  if (folder.empty()) folder = ".";
  if (access(folder.c_str(), W_OK) == 0) return {};
  return "the folder " + folder.string() + " cannot be written (" + std::strerror(errno) + ")";
}

// Why a still can never be taken in this run, judged before anything runs: a run that
// cannot reach it would otherwise play on (the whole show, in real time) and only say so
// at its end. A still before -start is refused rather than taken by running from the
// show's start: -start asks for a run that shows nothing before it.
std::string StillProblem(const StillRequest& still, const FrameworkSwitches& switches) {
  const int loadingFrames = GetProgramFacts().loadingFrames;
  if (still.isLoadingFrame) {
    // A count of zero or less means the program stated none, and then no loading frame is refused.
    // Frames count from 0: with 100 of them loading99 is the last, and loading100 is refused.
    if (loadingFrames <= 0 || still.loadingFrame < loadingFrames) return {};
    return "the loading screen has " + std::to_string(loadingFrames) + " frames (loading0 to loading" +
           std::to_string(loadingFrames - 1) + ")";
  }
  if (still.pass > 1 && !switches.loop) return "a later pass needs -loop (without it the show plays once)";
  // Reached only with -loop given: -end stops the run in its first pass, so a later pass never
  // comes.
  if (still.pass > 1 && switches.end) return "the run ends at -end:" + NumberText(*switches.end) + " in the first pass";
  // The end is exclusive: with -end:60 a still at 59.9 can be taken, one at 60 cannot.
  if (switches.end && still.second >= *switches.end)
    return "not before -end:" + NumberText(*switches.end) + " (the run ends before that frame)";
  // Only the first pass begins at -start. With -loop a later one runs from the show's first
  // second, so "10@2" is accepted beside -start:60.
  if (still.pass == 1 && switches.start && still.second < *switches.start)
    return "before -start:" + NumberText(*switches.start) +
           " (nothing before the start is drawn; -screenshots alone runs fast to each still)";
  return {};
}

// Our switches that only make sense together, checked once every switch is read.
void CheckCombinations(FrameworkSwitches& switches) {
  auto refuse = [&switches](const std::string& subject, const std::string& reason) {
    Refuse(switches, subject, reason);
  };
  // Without -start the start counts as 0, so -end:0 is refused. Equal seconds are refused too, as
  // no frame would lie between them.
  if (switches.end && *switches.end <= switches.start.value_or(0))
    refuse("-end:" + NumberText(*switches.end),
           "not after the start (" + NumberText(switches.start.value_or(0)) + " s); the end must be a later second");
  for (const StillRequest& still : switches.stills) {
    const std::string problem = StillProblem(still, switches);
    if (!problem.empty()) refuse("-screenshots:" + still.item, problem);
  }
  // An empty name means -capture was not given, since ApplyArgument refuses the switch without a
  // value.
  if (!switches.capture.empty()) {
    const std::string problem = WritableFolderProblem(switches.capture);
    if (!problem.empty()) refuse("-capture:" + switches.capture, problem);
  } else if (switches.videoSize || switches.lossless || switches.noAudio) {
    // With several of the three given, the refusal names the first in this order.
    refuse(switches.videoSize  ? "-videosize"
           : switches.lossless ? "-lossless"
                               : "-noaudio",
           "applies only with -capture");
  }
}

// The switches as ParseSwitches reads them, with the refusal kept but not said.
FrameworkSwitches ReadSwitches(const std::vector<std::wstring>& arguments) {
  FrameworkSwitches switches;
  for (const std::wstring& argument : arguments) ApplyArgument(switches, NarrowString(argument));
  // Runs even when an argument has been refused already; Refuse then keeps the earlier reason and
  // drops what is found here.
  CheckCombinations(switches);
  return switches;
}

// "-strat:90" as the switch it is a slip from, "-start:90"; empty when it is none's.
std::wstring RespeltArgument(const std::wstring& argument) {
  const bool prefixed = !argument.empty() && (argument[0] == L'-' || argument[0] == L'/');
  const std::string body = NarrowString(argument.substr(prefixed ? 1 : 0));
  const size_t colon = body.find(':');
  // A correct name is at distance 0 from itself, so a "windowed" typed without its dash comes back
  // as "-windowed".
  const SwitchRule* rule = NearestRule(std::string_view(body).substr(0, colon));
  if (!rule) return {};
  // The value is carried over with its colon, unchecked; CheckSwitches reads the result before it
  // keeps it.
  return L"-" + WidenString(rule->name) + (colon == std::string::npos ? L"" : WidenString(body.substr(colon)));
}

}  // namespace

// The switches are returned even after a refusal, holding whatever was read, so a caller has to
// look at `refused` before acting on them.
FrameworkSwitches ParseSwitches(const std::vector<std::wstring>& arguments) {
  FrameworkSwitches switches = ReadSwitches(arguments);
  if (switches.refusal) Report(switches.refusal->subject, switches.refusal->reason);
  return switches;
}

// Builds `nearest` one argument at a time without reporting anything: each is tried as typed, then
// respelt, and left out if neither reads. "-strat:90" with "-loop" becomes "-start:90" with
// "-loop".
SwitchVerdict CheckSwitches(const std::vector<std::wstring>& arguments) {
  SwitchVerdict verdict;
  const FrameworkSwitches all = ReadSwitches(arguments);
  if (!all.refused) {
    verdict.nearest = arguments;
    return verdict;
  }
  verdict.refusal = all.refusal;
  for (const std::wstring& argument : arguments) {
    for (const std::wstring& candidate : {argument, RespeltArgument(argument)}) {
      if (candidate.empty()) continue;
      // The whole trial list is read again, not just the new argument, because CheckCombinations
      // can refuse switches for how they go together. A candidate is judged beside those kept
      // before it.
      std::vector<std::wstring> trial = verdict.nearest;
      trial.push_back(candidate);
      if (ReadSwitches(trial).refused) continue;
      verdict.nearest = std::move(trial);
      break;
    }
  }
  return verdict;
}

// Goes through kRules once for each list, so rows keep the table's order within their list and a
// new rule shows up by itself. A new Kind needs an entry in kLists, or its switches are not
// printed.
std::string SwitchHelpText() {
  const struct {
    Kind kind;
    const char* title;
    const char* note;  // a paragraph under the title, or null
  } kLists[] = {
      {Kind::kUser, "Switches:",
       "\"-\" or \"/\", any case, a value after \":\"; an unknown one or a bad value stops the run with exit "
       "status 2."},
      {Kind::kCompatibility,
       "Switches for compatibility:", "The sample framework's, accepted so that its scripts run; no effect here."},
      {Kind::kTesting, "Switches for testing:", nullptr},
  };
  std::string text;
  for (const auto& list : kLists) {
    text += text.empty() ? "" : "\n";
    text += std::string(list.title) + "\n";
    if (list.note) text += HelpParagraph(list.note);
    for (const SwitchRule& rule : kRules) {
      if (rule.kind != list.kind) continue;
      std::string help = rule.help;
      // The default is asked for now, so the program's facts must be set before the help is built
      // for the screen size to appear.
      if (rule.defaultValue && !rule.defaultValue().empty()) help += " (default " + rule.defaultValue() + ")";
      text += HelpRow(rule.usage, help);
    }
  }
  return text;
}
