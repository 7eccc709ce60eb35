// The show heard through a real sound server: PulseAudio in user mode with a null sink,
// the program on SDL's pulseaudio driver, the sink's monitor recorded with parec and laid
// over the build's music.mp3 by cross-correlation. Each case checks which music was heard
// (one unbroken run, or the runs a pause, a seek or -loop make) and how far each presented
// frame's show time was from the music played at that moment. The tolerance is one a
// loaded machine keeps; bench/av_sync.sh measures the real figures. The cases play in real
// time: a few seconds each.
#include "sound_server.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <thread>

#include "av_offsets.h"
#include "content_tree.h"
#include "deadline.h"
#include "monitor_recording.h"
#include "music_match.h"
#include "program_run.h"
#include "virtual_screen.h"

namespace fs = std::filesystem;

namespace {

// Seconds between picture and music: where the music is heard, and what 95 % of the frames
// keep on a loaded machine (a frame presented late now and then is the machine's), beyond
// the run's own frame interval: a picture can change only once a frame, and a slow frame's
// Present is foreseen less well. The median keeps two frames at 60 a second, or one of the
// run's.
constexpr double kTolerance = 0.05;
// Where the program believes the music heard: what the server says it holds, which a load
// does not change.
constexpr double kHeardTolerance = 0.005;
constexpr double kTwoFrames = 2.0 / 60.0;
// A case plays at most ten seconds of the show after loading; with the server's start and
// the last sound, its deadlines at the slowest scale (6: sanitizers on two cores) stay
// within CTest's limit (CMakeLists.txt), so a case that hangs says where.
constexpr int kTimeoutSeconds = 60;

void Wait(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// What a case can do while the program runs, and see of it.
struct Session {
  const SoundServer& server;
  const VirtualScreen* screen;
  fs::path log;
  pid_t pid = 0;
  int step = 0;  // the case's own progress through its actions
  // The show time of the latest presented frame, if any.
  std::optional<double> ShowTime() const {
    const std::vector<PresentedFrame> frames = ReadPresentedFrames(log.string());
    if (frames.empty()) return std::nullopt;
    return frames.back().showTime;
  }
};

struct Heard {
  ProgramOutcome outcome;
  std::vector<Run> runs;
  std::vector<FrameOffset> offsets;
  std::vector<PresentedFrame> frames;
  double frameInterval = 0;  // mean seconds between presented frames
  // Seconds of sound (samples not exactly silent) in the recording between each run and the
  // next: pieces too short to be placed in the music.
  std::vector<double> soundBetweenRuns;
  double wallSeconds = 0;
};

double MeanInterval(const std::vector<PresentedFrame>& frames) {
  if (frames.size() < 2) return 0;
  return (frames.back().monotonic - frames.front().monotonic) / static_cast<double>(frames.size() - 1);
}

struct SoundCase {
  const char* name;
  std::vector<std::string> switches;
  double musicFrom, musicTo;  // where the music heard first is looked for
  bool inWindow = false;
  std::function<void(Session&)> whileRunning;
  std::function<void(const Heard&)> check;
};

// A failure names its case, not the case's bytes.
void PrintTo(const SoundCase& c, std::ostream* out) {
  *out << c.name;
}

std::string Described(const Heard& heard) {
  std::string text = "heard: " + Describe(heard.runs);
  if (!heard.soundBetweenRuns.empty()) text.append("; sound between the runs (s):");
  for (const double seconds : heard.soundBetweenRuns) text.append(" ").append(std::to_string(seconds));
  return text.append("\n").append(heard.outcome.Describe());
}

const Music& ShowMusic() {
  static const Music music = LoadMusic(std::string(QB_BUILD_DIR) + "/Data/music.mp3");
  return music;
}

// Where the heard music jumps: from one run to the next.
struct Break {
  double musicJump;  // music seconds skipped (negative: repeated)
  double silence;    // recording seconds between the runs
};

std::vector<Break> BreaksIn(const std::vector<Run>& runs) {
  std::vector<Break> breaks;
  for (size_t i = 1; i < runs.size(); ++i)
    breaks.push_back({runs[i].musicFrom - runs[i - 1].MusicTo(),
                      runs[i].recordedFrom - (runs[i - 1].recordedFrom + runs[i - 1].seconds)});
  return breaks;
}

// The music heard from `from` to `to` seconds, with no jump but the `expected` ones. An
// underrun of a loaded machine is a short silence after which the music goes on from the
// same sample: no jump. The heard music may begin early in the music's own silence, and end
// with what the server rendered ahead for its sink (more after an underrun or a stall,
// which make it raise its latency).
void ExpectMusic(const Heard& heard, double from, double to, int expectedJumps = 0, double renderedAhead = 0.4) {
  ASSERT_FALSE(heard.runs.empty()) << Described(heard);
  EXPECT_NEAR(heard.runs.front().musicFrom, from, kTolerance) << Described(heard);
  EXPECT_GT(heard.runs.back().MusicTo(), to - kTolerance - heard.frameInterval) << Described(heard);
  EXPECT_LT(heard.runs.back().MusicTo(), to + renderedAhead) << Described(heard);
  // A null sink that stalled makes up the lost time at once, playing what the program hands
  // it as fast as it comes, with silence wherever the stream ran dry: the music goes on from
  // the same sample, in pieces too short to place. The music skipped over is that heard
  // between the runs.
  const std::vector<Break> breaks = BreaksIn(heard.runs);
  int jumps = 0;
  for (size_t i = 0; i < breaks.size(); ++i)
    jumps += std::fabs(breaks[i].musicJump - heard.soundBetweenRuns.at(i)) >= kTolerance;
  EXPECT_EQ(jumps, expectedJumps) << Described(heard);
}

const SoundCase kCases[] = {
    {"FromTheStartPastTheLoadingLoop",
     {"-end:3"},
     0,
     5,
     false,
     nullptr,
     [](const Heard& heard) { ExpectMusic(heard, 0, 3); }},
    {"StartAndEndPlayTheirStretchInRealTime",
     {"-start:60", "-end:70"},
     55,
     65,
     false,
     nullptr,
     [](const Heard& heard) {
       ExpectMusic(heard, 60, 70);
       // Real time, not slow motion: the ten seconds of music take ten seconds of the
       // recording, from the first sound heard to the last, give or take a loaded machine's
       // underruns (loading, the run forward and shutdown, slower under a sanitizer, lie
       // outside that).
       const Run& first = heard.runs.front();
       const Run& last = heard.runs.back();
       EXPECT_NEAR(last.recordedFrom + last.seconds - first.recordedFrom, last.MusicTo() - first.musicFrom, 0.25)
           << Described(heard);
     }},
    {"AStalledServerIsWaitedFor",
     {"-start:60", "-end:64"},
     55,
     65,
     false,
     [](Session& session) {
       const std::optional<double> shown = session.ShowTime();
       if (session.step == 0 && shown && *shown > 61.5) {
         session.server.Stall(0.5);
         session.step = 1;
       }
     },
     // The picture waits for the music: the run ends on the music of 64 s, not 63.5.
     [](const Heard& heard) { ExpectMusic(heard, 60, 64); }},
    {"PauseAndResumeGoOnFromTheSameSample",
     {"-start:60", "-end:64"},
     55,
     65,
     true,
     [](Session& session) {
       const std::optional<double> shown = session.ShowTime();
       if (session.step == 0 && shown && *shown > 61.0) {
         session.screen->Run("xdotool search --name Quellbright windowfocus --sync key space");
         Wait(0.7);  // the pause a viewer holds: the time itself is under test
         session.screen->Run("xdotool search --name Quellbright windowfocus --sync key space");
         session.step = 1;
       }
     },
     [](const Heard& heard) {
       ExpectMusic(heard, 60, 64);
       // The pause is the one long silence; the music goes on from the sample it stopped at.
       const std::vector<Break> breaks = BreaksIn(heard.runs);
       const auto pause = std::max_element(breaks.begin(), breaks.end(),
                                           [](const Break& a, const Break& b) { return a.silence < b.silence; });
       ASSERT_NE(pause, breaks.end()) << Described(heard);
       EXPECT_GT(pause->silence, 0.4) << "a pause of 0.7 s is heard as silence; " << Described(heard);
       EXPECT_NEAR(pause->musicJump, 0, 0.001) << Described(heard);
     }},
    // The player's Right key (5 s ahead) once a second of the show has been heard: pressed
    // sooner, the device may still hold all the music played before it, and drop it.
    {"ASeekIsHeardWhereThePictureLands",
     {"-start:60", "-end:68"},
     55,
     65,
     true,
     [](Session& session) {
       const std::optional<double> shown = session.ShowTime();
       if (session.step == 0 && shown && *shown > 61.0) {
         session.screen->Run("xdotool search --name Quellbright windowfocus --sync key Right");
         session.step = 1;
       }
     },
     [](const Heard& heard) {
       ExpectMusic(heard, 60, 68, 1);
       const std::vector<Break> breaks = BreaksIn(heard.runs);
       const auto seek = std::max_element(breaks.begin(), breaks.end(),
                                          [](const Break& a, const Break& b) { return a.musicJump < b.musicJump; });
       ASSERT_NE(seek, breaks.end()) << Described(heard);
       // The picture lands on the first -start step at or after 5 s on, and the music with
       // it. The jump heard is longer by that step's rounding and by what the device held
       // and dropped, unheard, at the seek.
       const Run& after = heard.runs[size_t(seek - breaks.begin()) + 1];
       const auto landed = std::find_if(heard.frames.begin(), heard.frames.end(), [&](const PresentedFrame& frame) {
         return frame.showTime > after.musicFrom - 1.0;
       });
       ASSERT_NE(landed, heard.frames.end()) << Described(heard);
       EXPECT_NEAR(after.musicFrom, landed->showTime, kTolerance) << Described(heard);
       EXPECT_GT(seek->musicJump, 5.0 - kTolerance) << Described(heard);
       EXPECT_LT(seek->musicJump, 5.0 + 1.0 / 30 + 0.2) << Described(heard);
     }},
    {"LoopStartsTheMusicAgain",
     {"-start:269", "-loop"},
     265,
     271,
     false,
     [](Session& session) {
       const std::optional<double> shown = session.ShowTime();
       if (session.step == 0 && shown && *shown > 270) session.step = 1;
       if (session.step == 1 && shown && *shown > 1.5 && *shown < 5) {
         kill(session.pid, SIGTERM);
         session.step = 2;
       }
     },
     [](const Heard& heard) {
       // The first pass ends with the frame past 271 s, the second starts the music at 0; the
       // run is ended by SIGTERM, and the music plays on while the program shuts down.
       ExpectMusic(heard, 269, 1.5, 1, 1.0);
       const std::vector<Break> breaks = BreaksIn(heard.runs);
       const auto loop = std::min_element(breaks.begin(), breaks.end(),
                                          [](const Break& a, const Break& b) { return a.musicJump < b.musicJump; });
       ASSERT_NE(loop, breaks.end()) << Described(heard);
       // The music goes on until the first frame past 271 s starts it again: up to a frame late.
       EXPECT_NEAR(loop->musicJump, -271, 2 * kTolerance + heard.frameInterval) << Described(heard);
     }},
};

class ThroughSoundServer : public testing::TestWithParam<SoundCase> {};

TEST_P(ThroughSoundServer, PictureAndMusicMeet) {
  const SoundCase& c = GetParam();
  for (const char* tool : {"pulseaudio", "pactl", "parec"})
    ASSERT_TRUE(Installed(tool)) << tool << " is not installed (scripts/install-deps.sh installs it)";
  const SoundServer server;
  ASSERT_EQ(server.Problem(), "");
  std::optional<VirtualScreen> screen;
  if (c.inWindow) {
    for (const char* tool : {"Xvfb", "xdotool"}) ASSERT_TRUE(Installed(tool)) << tool << " is not installed";
    screen.emplace(640, 480);
    ASSERT_EQ(screen->Problem(), "");
  }
  ShowFolder folder(QB_PROGRAM, std::string("sound-") + c.name);
  Session session{server, screen ? &*screen : nullptr, folder.Path() / "av.log"};
  std::vector<EnvironmentChange> environment = HeadlessEnvironment();
  for (const EnvironmentChange& change : server.ClientEnvironment()) environment.push_back(change);
  environment.push_back({"QUELLBRIGHT_AV_LOG", session.log.string()});
  std::vector<std::string> switches = {"-automation", "-width:320", "-height:240"};
  if (screen) {
    environment.push_back({"DISPLAY", screen->Display()});
    environment.push_back({"SDL_VIDEODRIVER", std::nullopt});
    switches.push_back("-windowed");
  }
  switches.insert(switches.end(), c.switches.begin(), c.switches.end());

  MonitorRecording recording(server);
  Heard heard;
  const double began = MonotonicSeconds();
  heard.outcome = RunProgram(folder.Program(), folder.Path(), switches, environment, kTimeoutSeconds, [&](pid_t pid) {
    session.pid = pid;
    if (c.whileRunning) c.whileRunning(session);
  });
  const double ended = MonotonicSeconds();
  heard.wallSeconds = ended - began;
  // The last sound through the server: the monitor goes on with silence, so a piece that
  // came 0.2 s after the end follows all the program played.
  const Deadline lastSound("the sink's monitor to give what was played before the program ended", 10);
  ASSERT_TRUE(lastSound.Until([&] { return recording.LastArrival() > ended + 0.2; })) << lastSound.Missed();
  recording.Stop();
  ASSERT_EQ(recording.Problem(), "");
  ASSERT_TRUE(heard.outcome.ExitedWith(0)) << heard.outcome.Describe();
  const std::vector<float> samples = recording.Samples();
  heard.runs = FollowRecording(ShowMusic(), samples, c.musicFrom, c.musicTo);
  for (size_t i = 1; i < heard.runs.size(); ++i) {
    const auto from =
        static_cast<size_t>(std::max(0.0, heard.runs[i - 1].recordedFrom + heard.runs[i - 1].seconds) * kMatchRate);
    const auto to = std::min(samples.size(), static_cast<size_t>(heard.runs[i].recordedFrom * kMatchRate));
    size_t sounding = 0;
    for (size_t at = from; at < to; ++at) sounding += samples[at] != 0.0f;
    heard.soundBetweenRuns.push_back(static_cast<double>(sounding) / kMatchRate);
  }
  heard.frames = ReadPresentedFrames(session.log.string());
  heard.frameInterval = MeanInterval(heard.frames);
  heard.offsets = OffsetsAgainstRecording(
      heard.frames, heard.runs, [&recording](double monotonic) { return recording.RecordedSecondAt(monotonic); });
  const OffsetSummary summary = Summarise(heard.offsets);
  std::string between;
  for (const double seconds : heard.soundBetweenRuns)
    between.append(between.empty() ? "; sound between the runs (s): " : " ")
        .append(std::to_string(seconds).substr(0, 5));
  std::printf(
      "%s: %.1f s of wall time; %s%s\n  picture less music over %zu frames (%.1f ms apart): median %.1f ms, 95 %% "
      "within %.1f ms, worst %.1f ms; the heard estimate off by %.1f ms\n",
      c.name, heard.wallSeconds, Describe(heard.runs).c_str(), between.c_str(), summary.frames,
      heard.frameInterval * 1000, summary.median * 1000, summary.nearlyAll * 1000, summary.worst * 1000,
      summary.heardMedian * 1000);
  EXPECT_TRUE(heard.outcome.StrayLines().empty()) << heard.outcome.Describe();
  EXPECT_GT(summary.frames, 10u) << "frames presented while the music played; " << Described(heard);
  EXPECT_LT(summary.median, std::max(kTwoFrames, heard.frameInterval)) << Described(heard);
  EXPECT_LT(summary.nearlyAll, kTolerance + heard.frameInterval) << Described(heard);
  EXPECT_LT(summary.heardMedian, kHeardTolerance) << Described(heard);
  c.check(heard);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThroughSoundServer, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.name); });

}  // namespace
