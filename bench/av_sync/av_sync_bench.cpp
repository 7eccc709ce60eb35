// av_sync_bench SECONDS [SWITCH...]: plays SECONDS of the show (from -start's second when
// one is given, else from the loading screen) through a PulseAudio server of its own with a
// null sink, records the sink's monitor and prints, for every second of the show, how far
// the presented frames' show times were from the music played with them (median and worst,
// milliseconds; positive: the picture ahead), then the median and worst over the whole run,
// how many frames were more than a frame at 60 a second (17 ms) off, and the underruns: the
// breaks in what was heard where the music went on from the same sample after a silence.
// Beside each second's offset, heard_ms: the median of the second the program believed heard
// less the one played (the heard estimate's own error; the rest of the offset is the clock's
// steering and the frame's lead). The program runs headless at 320 x 240, its own window
// size and switches after SECONDS overriding.
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "av_offsets.h"
#include "content_tree.h"
#include "monitor_recording.h"
#include "music_match.h"
#include "program_run.h"
#include "sound_server.h"

namespace {

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

double Worst(const std::vector<double>& values) {
  double worst = 0;
  for (double value : values)
    if (std::fabs(value) > std::fabs(worst)) worst = value;
  return worst;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: av_sync_bench SECONDS [SWITCH...]\n");
    return 2;
  }
  const double seconds = std::atof(argv[1]);
  std::vector<std::string> switches = {"-automation", "-width:320", "-height:240"};
  double start = 0;
  for (int i = 2; i < argc; ++i) {
    switches.push_back(argv[i]);
    if (std::string(argv[i]).rfind("-start:", 0) == 0) start = std::atof(argv[i] + 7);
  }
  char end[32];
  std::snprintf(end, sizeof end, "-end:%g", start + seconds);
  switches.push_back(end);

  const SoundServer server;
  if (!server.Problem().empty()) {
    std::fprintf(stderr, "av_sync_bench: %s\n", server.Problem().c_str());
    return 1;
  }
  ShowFolder folder(QB_PROGRAM, "av-sync-bench");
  const std::string log = (folder.Path() / "av.log").string();
  std::vector<EnvironmentChange> environment = HeadlessEnvironment();
  for (const EnvironmentChange& change : server.ClientEnvironment()) environment.push_back(change);
  environment.push_back({"QUELLBRIGHT_AV_LOG", log});
  MonitorRecording recording(server);
  const ProgramOutcome outcome =
      RunProgram(folder.Program(), folder.Path(), switches, environment, static_cast<int>(seconds) + 120);
  recording.Stop();
  if (!outcome.ExitedWith(0) || !recording.Problem().empty()) {
    std::fprintf(stderr, "av_sync_bench: the run failed: %s %s\n", recording.Problem().c_str(),
                 outcome.Describe().c_str());
    return 1;
  }
  const Music music = LoadMusic(std::string(QB_BUILD_DIR) + "/Data/music.mp3");
  const std::vector<Run> runs = FollowRecording(music, recording.Samples(), std::max(0.0, start - 5), start + 5);
  const std::vector<FrameOffset> offsets = OffsetsAgainstRecording(
      ReadPresentedFrames(log), runs, [&recording](double monotonic) { return recording.RecordedSecondAt(monotonic); });

  std::map<long, std::vector<double>> perSecond, heardPerSecond;
  std::vector<double> all, heardErrors;
  for (const FrameOffset& offset : offsets) {
    const long second = std::lround(std::floor(offset.showTime));
    perSecond[second].push_back(offset.offset * 1000);
    all.push_back(std::fabs(offset.offset) * 1000);
    if (offset.heardKnown) {
      heardPerSecond[second].push_back(offset.heardError * 1000);
      heardErrors.push_back(offset.heardError * 1000);
    }
  }
  std::printf("second  frames  median_ms  worst_ms  heard_ms\n");
  for (const auto& [second, values] : perSecond)
    std::printf("%6ld  %6zu  %9.1f  %8.1f  %8.1f\n", second, values.size(), Median(values), Worst(values),
                Median(heardPerSecond[second]));
  // An underrun: the music goes on from where it stopped, after a silence.
  int underruns = 0;
  for (size_t i = 1; i < runs.size(); ++i)
    if (std::fabs(runs[i].musicFrom - runs[i - 1].MusicTo()) < 0.005) ++underruns;
  std::printf("heard: %s\n", Describe(runs).c_str());
  const long pastOneFrame = std::count_if(all.begin(), all.end(), [](double size) { return size > 17.0; });
  std::printf("frames %zu  median %.1f ms  worst %.1f ms  past 17 ms %ld  underruns %d  breaks %zu  heard estimate %.1f ms\n",
              all.size(), Median(all), all.empty() ? 0.0 : *std::max_element(all.begin(), all.end()), pastOneFrame,
              underruns, runs.empty() ? 0 : runs.size() - 1, Median(heardErrors));
  return 0;
}
