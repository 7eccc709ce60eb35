/*
 * Isolates one GL operation at a time by a glFinish on either side of it, and stores its time and
 * fragments in the record. Each Begin needs one matching End call, since Finish closes the query
 * Begin opened.
 */
#include "draw_profile.h"

#ifdef __EMSCRIPTEN__
#define CALLGRIND_START_INSTRUMENTATION  // no valgrind in the browser
#else
#include <valgrind/callgrind.h>
#endif

DrawProfile::DrawProfile(UINT width, UINT height) {
  record_.width = width;
  record_.height = height;
  CALLGRIND_START_INSTRUMENTATION;  // nothing outside callgrind
}

void DrawProfile::Begin(int taps) {
  glFinish();
  counter_.Begin(taps);
  start_ = std::chrono::steady_clock::now();
}

void DrawProfile::Finish(uint64_t& fragments, double& milliseconds) {
  counter_.End();
  glFinish();
  milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  const uint64_t total = counter_.Resolve().fragments;
  // The counter's total keeps running: 100 after one draw and 250 after the next gives the second
  // 150.
  fragments = total - counted_;
  counted_ = total;
}

void DrawProfile::EndDraw(ProfiledDraw draw) {
  Finish(draw.fragments, draw.milliseconds);
  record_.draws.push_back(std::move(draw));
}

void DrawProfile::EndClear(const std::string& target) {
  // Not recorded for a clear, but Finish must still move counted_ on for the next draw.
  uint64_t fragments;
  ProfiledClear clear{target};
  Finish(fragments, clear.milliseconds);
  record_.clears.push_back(std::move(clear));
}

void DrawProfile::EndPresent() {
  uint64_t fragments;
  Finish(fragments, record_.presentMilliseconds);
}
