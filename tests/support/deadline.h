// deadline.h — how long a test waits for something to happen, and the waiting.
//
// A test waits for an event (a window mapped, a server's answer, a line in a log), never
// for a fixed time, and gives up at a deadline. Each deadline is the case's own figure for
// an idle machine, times the one factor the test run sets in QB_TEST_TIME_SCALE
// (scripts/test-time-scale.sh: larger under the sanitizers and on two cores; 1 when unset,
// as for a test program run by hand). A Deadline names the step it is for, so a wait that
// runs out says what never came:
//
//   const Deadline mapped("the window mapped", 30);
//   if (!mapped.Until([&] { return screen.Run("xdotool search --onlyvisible ..."); }))
//     FAIL() << mapped.Missed();
//
// It does not pace anything: a test that must let time pass (a pause held for 0.7 s) says
// so where it does.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <utility>

inline double TestTimeScale() {
  const char* text = getenv("QB_TEST_TIME_SCALE");
  const double scale = text ? atof(text) : 1.0;
  return scale > 0 ? scale : 1.0;
}

class Deadline {
 public:
  using Clock = std::chrono::steady_clock;

  Deadline(std::string step, double idleSeconds)
      : step_(std::move(step)),
        seconds_(idleSeconds * TestTimeScale()),
        end_(Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds_))) {}

  bool Passed() const { return Clock::now() >= end_; }
  // Milliseconds left, for poll(2) and the like; 0 once passed.
  int MillisecondsLeft() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now()).count();
    return left > 0 ? int(left) : 0;
  }
  // Asks `ready` every `interval` seconds until it holds (true) or the deadline passes (false).
  bool Until(const std::function<bool()>& ready, double interval = 0.05) const {
    for (;;) {
      if (ready()) return true;
      if (Passed()) return false;
      std::this_thread::sleep_for(std::chrono::duration<double>(interval));
    }
  }
  // The failure's words: "waited 24 s for the window mapped (QB_TEST_TIME_SCALE 2)".
  std::string Missed() const {
    return "waited " + std::to_string(int(seconds_ + 0.5)) + " s for " + step_ + " (QB_TEST_TIME_SCALE " +
           Trimmed(TestTimeScale()) + ")";
  }

 private:
  static std::string Trimmed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
  }

  std::string step_;
  double seconds_;
  Clock::time_point end_;
};
