#include "draw_profile.h"

#ifdef __EMSCRIPTEN__
#define CALLGRIND_START_INSTRUMENTATION  // no valgrind in the browser
#else
#include <valgrind/callgrind.h>
#endif

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// 1234567 -> 1,234,567
std::string Grouped(uint64_t value) {
  std::string digits = std::to_string(value), text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

}  // namespace

DrawProfile::DrawProfile(double screenPixels) : screenPixels_(screenPixels) {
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
  fragments = total - counted_;
  counted_ = total;
}

void DrawProfile::EndDraw(ProfiledDraw draw) {
  Row row{std::move(draw), 0, 0};
  Finish(row.fragments, row.milliseconds);
  rows_.push_back(std::move(row));
}

void DrawProfile::EndClear(const std::string& target) {
  uint64_t fragments;
  double milliseconds;
  Finish(fragments, milliseconds);
  clears_.push_back({target, milliseconds});
}

void DrawProfile::EndPresent() {
  uint64_t fragments;
  Finish(fragments, presentMilliseconds_);
}

std::string DrawProfile::Table() const {
  std::string text =
      "| draw | render target | primitives | program | textures | fragments | taps | ms |\n"
      "|---|---|---|---|---|---|---|---|\n";
  struct Totals {
    int draws = 0, clears = 0;
    uint64_t fragments = 0, taps = 0;
    double drawMilliseconds = 0, clearMilliseconds = 0;
  };
  std::vector<std::string> order;  // targets in the order they were first drawn into
  std::map<std::string, Totals> totals;
  auto totalsOf = [&](const std::string& target) -> Totals& {
    if (std::find(order.begin(), order.end(), target) == order.end()) order.push_back(target);
    return totals[target];
  };
  size_t dearest = 0;
  double drawsMilliseconds = 0, clearsMilliseconds = 0;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const Row& row = rows_[i];
    text += "| " + std::to_string(i + 1) + " | " + row.draw.target + " | " + row.draw.primitive + " | " +
            row.draw.program + " | " + (row.draw.textures.empty() ? "none" : row.draw.textures) + " | " +
            Grouped(row.fragments) + Format(" (%.2f screens)", double(row.fragments) / screenPixels_) + " | " +
            std::to_string(row.draw.taps) + " | " + Format("%.3f", row.milliseconds) + " |\n";
    Totals& t = totalsOf(row.draw.target);
    ++t.draws;
    t.fragments += row.fragments;
    t.taps += row.fragments * uint64_t(row.draw.taps);
    t.drawMilliseconds += row.milliseconds;
    drawsMilliseconds += row.milliseconds;
    if (row.milliseconds > rows_[dearest].milliseconds) dearest = i;
  }
  for (const Clear& clear : clears_) {
    Totals& t = totalsOf(clear.target);
    ++t.clears;
    t.clearMilliseconds += clear.milliseconds;
    clearsMilliseconds += clear.milliseconds;
  }

  text +=
      "\n| render target | draws | fragments | taps a fragment | draws' ms | clears | clears' ms |\n"
      "|---|---|---|---|---|---|---|\n";
  for (const std::string& target : order) {
    const Totals& t = totals[target];
    text += "| " + target + " | " + std::to_string(t.draws) + " | " + Grouped(t.fragments) +
            Format(" (%.2f screens)", double(t.fragments) / screenPixels_) + " | " +
            Format("%.2f", t.fragments ? double(t.taps) / double(t.fragments) : 0.0) + " | " +
            Format("%.3f", t.drawMilliseconds) + " | " + std::to_string(t.clears) + " | " +
            Format("%.3f", t.clearMilliseconds) + " |\n";
  }
  text += "\ndraws: " + std::to_string(rows_.size()) + ", " + Format("%.3f ms", drawsMilliseconds) +
          "; clears: " + std::to_string(clears_.size()) + ", " + Format("%.3f ms", clearsMilliseconds) +
          "; Present: " + Format("%.3f ms", presentMilliseconds_) +
          "; the frame: " + Format("%.3f ms", drawsMilliseconds + clearsMilliseconds + presentMilliseconds_) + "\n";
  if (!rows_.empty())
    text += "dearest draw: " + std::to_string(dearest + 1) + Format(" (%.3f ms)", rows_[dearest].milliseconds) + "\n";
  return text;
}
