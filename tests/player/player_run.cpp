/*
 * Builds one argument list from the fixed switches and the caller's, runs the program with it
 * inside the constructor and stores the outcome. Stills are read from the run's folder on request,
 * by the same item text that asked for them.
 */
#include "player_run.h"

#include <cmath>

namespace fs = std::filesystem;

namespace {

constexpr int kTimeoutSeconds = 240;

}  // namespace

long ShowFrame(double second, double frameTime) {
  // Rounded, since the division may land just beside a whole number. With steps of 0.25, second
  // 60.25 is 241 steps in, so frame 281.
  return kFirstShowFrame + std::lround(second / frameTime);
}

std::string Joined(const std::vector<std::string>& items) {
  std::string list;
  for (const std::string& item : items) list += (list.empty() ? "" : ",") + item;
  return list;
}

PlayerRun::PlayerRun(const std::string& name, const std::string& frameTime, const std::vector<std::string>& switches,
                     const std::vector<std::string>& stills, const std::function<void(const ShowFolder&)>& whileRunning)
    : folder(QB_PROGRAM, name) {
  std::vector<std::string> all = {"-automation",
                                  "-width:320",
                                  "-height:240",
                                  "-constantframetime:" + frameTime,
                                  "-screenshots:" + Joined(stills),
                                  "-screenshotdir:" + folder.Path().string()};
  all.insert(all.end(), switches.begin(), switches.end());
  std::function<void(pid_t)> poll;
  // Holding `whileRunning` by reference is enough, as `poll` is local to this constructor. Without
  // a callback `poll` stays empty.
  if (whileRunning) poll = [this, &whileRunning](pid_t) { whileRunning(folder); };
  outcome = RunProgram(folder.Program(), folder.Path(), all, HeadlessEnvironment(), kTimeoutSeconds, poll);
}

fs::path PlayerRun::StillPath(const std::string& item) const {
  return folder.Path() / ("shot-" + item + ".png");
}

std::vector<unsigned char> PlayerRun::Still(const std::string& item) const {
  return StillPixels(StillPath(item));
}
