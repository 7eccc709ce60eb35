/*
 * Builds the whole report as one string from the records of a frame drawn repeatedly. The first
 * drawing supplies the structure: rows, targets, fragments, taps and counts. Times come from every
 * drawing, matched by draw index or by target name, so the drawings are expected to hold the same
 * draws in the same order. Each time is first summed within a drawing and only then reduced to a
 * median and spread across drawings.
 */
#include "profile_table.h"

#include <platform/number_text.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// The median of the drawings' figures and their spread.
struct Figures {
  double median = 0, fastest = 0, slowest = 0;
};

// The list is taken by value because it is sorted here. An even count averages the two middle
// values: 4, 1, 3, 2 gives median 2.5, fastest 1, slowest 4. An empty list gives zeros.
Figures FiguresOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  const double median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  return {median, values.front(), values.back()};
}

// One figure for each drawing of the frame.
Figures Across(const std::vector<DrawProfileRecord>& drawings,
               const std::function<double(const DrawProfileRecord&)>& of) {
  // Any summing happens inside `of`, so what is ranked is one total per drawing, not single draws
  // mixed from several drawings.
  std::vector<double> values;
  for (const DrawProfileRecord& drawing : drawings) values.push_back(of(drawing));
  return FiguresOf(values);
}

// The format must take exactly one double; text beyond 63 characters is cut off.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Milliseconds(double value) {
  return Format("%.3f", value);
}

std::string Spread(const Figures& figures) {
  return Milliseconds(figures.fastest) + "–" + Milliseconds(figures.slowest);
}

// `screen` is the fragment count of one full screen and must not be zero. At 1280×720 it is
// 921600, so 1843200 fragments read as 2.00 screens.
std::string Fragments(uint64_t fragments, double screen) {
  return NumberText(fragments) + Format(" (%.2f screens)", double(fragments) / screen);
}

// Consecutive draws, first to last included, that share their target, primitives, program and textures.
struct Row {
  // Zero-based indices into the first drawing's draws.
  size_t first, last;
};

// Taps and fragments are not compared: a row shows the taps of its first draw and the sum of its
// fragments.
bool SameKind(const ProfiledDraw& a, const ProfiledDraw& b) {
  return a.target == b.target && a.primitive == b.primitive && a.program == b.program && a.textures == b.textures;
}

std::vector<Row> Rows(const std::vector<ProfiledDraw>& draws) {
  std::vector<Row> rows;
  for (size_t i = 0; i < draws.size(); ++i) {
    // Only neighbours merge, so kinds A, A, B, A make three rows: draws 1–2, 3 and 4. Merging
    // across B would lose the order of drawing.
    if (!rows.empty() && SameKind(draws[rows.back().last], draws[i]))
      rows.back().last = i;
    else
      rows.push_back({i, i});
  }
  return rows;
}

// Printed numbers count from one: the row {10, 40} reads "11–41".
std::string DrawNumbers(const Row& row) {
  return row.first == row.last ? std::to_string(row.first + 1)
                               : std::to_string(row.first + 1) + "–" + std::to_string(row.last + 1);
}

double DrawsMilliseconds(const DrawProfileRecord& drawing, size_t first, size_t last) {
  double sum = 0;
  // `last` is included, but the drawing's own size also bounds the loop, so a shorter drawing adds
  // just the draws it has and an empty one gives 0.
  for (size_t i = first; i <= last && i < drawing.draws.size(); ++i) sum += drawing.draws[i].milliseconds;
  return sum;
}

std::string Heading(const ProfiledFrame& frame, const DrawProfileRecord& first, double screen) {
  std::string text = "Draws of the frame at " + Format("%.3f", frame.second) + " s of the show";
  if (frame.scene >= 0) text += ", scene " + std::to_string(frame.scene);
  const size_t times = frame.drawings.size();
  text += ", drawn " + (times == 1 ? std::string("once") : std::to_string(times) + " times");
  text += "; a screen is " + std::to_string(first.width) + "×" + std::to_string(first.height) + " = " +
          NumberText(uint64_t(screen)) + " fragments\n\n";
  return text;
}

}  // namespace

std::string ProfileTable(const ProfiledFrame& frame) {
  // Everything below reads the first drawing, so a frame without drawings gives an empty string.
  if (frame.drawings.empty()) return {};
  const std::vector<DrawProfileRecord>& drawings = frame.drawings;
  const DrawProfileRecord& first = drawings.front();
  // The floor of 1 keeps the screen ratios from dividing by zero when a record has no size.
  const double screen = std::max(1.0, double(first.width) * first.height);
  std::string text = Heading(frame, first, screen);

  text +=
      "| draw | draws | render target | primitives | program | textures | fragments | taps | ms | spread |\n"
      "|---|---|---|---|---|---|---|---|---|---|\n";
  const std::vector<Row> rows = Rows(first.draws);
  size_t dearestRow = 0;
  // Starting below zero lets the first row win even at 0 ms; the strict comparison below keeps the
  // earlier row on a tie.
  double dearestRowMedian = -1;
  for (size_t r = 0; r < rows.size(); ++r) {
    const Row& row = rows[r];
    const ProfiledDraw& draw = first.draws[row.first];
    uint64_t fragments = 0;
    for (size_t i = row.first; i <= row.last; ++i) fragments += first.draws[i].fragments;
    const Figures time =
        Across(drawings, [&row](const DrawProfileRecord& d) { return DrawsMilliseconds(d, row.first, row.last); });
    if (time.median > dearestRowMedian) dearestRowMedian = time.median, dearestRow = r;
    text += "| " + DrawNumbers(row) + " | " + std::to_string(row.last - row.first + 1) + " | " + draw.target + " | " +
            draw.primitive + " | " + draw.program + " | " + (draw.textures.empty() ? "none" : draw.textures) + " | " +
            Fragments(fragments, screen) + " | " + std::to_string(draw.taps) + " | " + Milliseconds(time.median) +
            " | " + Spread(time) + " |\n";
  }

  // Per render target, in the order they were first drawn into: the medians of each drawing's sums.
  std::vector<std::string> order;
  // The linear search keeps first-seen order, which a sorted container would lose. Targets that
  // were cleared but never drawn into come last, since clears are noted after draws.
  auto note = [&order](const std::string& target) {
    if (std::find(order.begin(), order.end(), target) == order.end()) order.push_back(target);
  };
  for (const ProfiledDraw& draw : first.draws) note(draw.target);
  for (const ProfiledClear& clear : first.clears) note(clear.target);
  text +=
      "\n| render target | draws | fragments | taps a fragment | draws' ms | clears | clears' ms |\n"
      "|---|---|---|---|---|---|---|\n";
  for (const std::string& target : order) {
    int draws = 0, clears = 0;
    uint64_t fragments = 0, taps = 0;
    // Taps are weighted by fragments: 100 fragments at 2 taps and 300 at 4 make 1400 taps over 400
    // fragments, shown as 3.50.
    for (const ProfiledDraw& draw : first.draws)
      if (draw.target == target) ++draws, fragments += draw.fragments, taps += draw.fragments * uint64_t(draw.taps);
    for (const ProfiledClear& clear : first.clears) clears += clear.target == target;
    const Figures drawTime = Across(drawings, [&target](const DrawProfileRecord& d) {
      double sum = 0;
      for (const ProfiledDraw& draw : d.draws) sum += draw.target == target ? draw.milliseconds : 0;
      return sum;
    });
    const Figures clearTime = Across(drawings, [&target](const DrawProfileRecord& d) {
      double sum = 0;
      for (const ProfiledClear& clear : d.clears) sum += clear.target == target ? clear.milliseconds : 0;
      return sum;
    });
    // A target that was only cleared has no fragments, and its taps show as 0.00 instead of a
    // division by zero.
    text += "| " + target + " | " + std::to_string(draws) + " | " + Fragments(fragments, screen) + " | " +
            Format("%.2f", fragments ? double(taps) / double(fragments) : 0.0) + " | " + Milliseconds(drawTime.median) +
            " | " + std::to_string(clears) + " | " + Milliseconds(clearTime.median) + " |\n";
  }

  // Passing the size as the inclusive end is fine here because DrawsMilliseconds stops at the last
  // draw.
  auto drawsOf = [](const DrawProfileRecord& d) { return DrawsMilliseconds(d, 0, d.draws.size()); };
  auto clearsOf = [](const DrawProfileRecord& d) {
    double sum = 0;
    for (const ProfiledClear& clear : d.clears) sum += clear.milliseconds;
    return sum;
  };
  // The parts are added within each drawing before the median, so this need not equal the sum of
  // the medians printed beside it. Leaving Present aside, draws of 1, 2, 9 and clears of 5, 1, 1
  // have medians 2 and 1, yet the totals 6, 3, 10 have median 6.
  const Figures whole =
      Across(drawings, [&](const DrawProfileRecord& d) { return drawsOf(d) + clearsOf(d) + d.presentMilliseconds; });
  text += "\ndraws: " + std::to_string(first.draws.size()) + ", " + Milliseconds(Across(drawings, drawsOf).median) +
          " ms; clears: " + std::to_string(first.clears.size()) + ", " +
          Milliseconds(Across(drawings, clearsOf).median) + " ms; Present: " +
          Milliseconds(Across(drawings, [](const DrawProfileRecord& d) { return d.presentMilliseconds; }).median) +
          " ms; the frame: " + Milliseconds(whole.median) + " ms (" + Spread(whole) + ")\n";
  // Without draws there are no rows either, and rows[dearestRow] below would read past the end.
  if (!first.draws.empty()) {
    size_t dearest = 0;
    // The zero start means that when no median is above 0, draw 1 is named with zero times.
    Figures dearestTime;
    for (size_t i = 0; i < first.draws.size(); ++i) {
      const Figures time = Across(drawings, [i](const DrawProfileRecord& d) { return DrawsMilliseconds(d, i, i); });
      if (time.median > dearestTime.median) dearest = i, dearestTime = time;
    }
    text += "dearest draw: " + std::to_string(dearest + 1) + " (" + Milliseconds(dearestTime.median) + " ms, " +
            Spread(dearestTime) + ")\n";
    // The dearest row need not hold the dearest draw: 31 draws of 0.1 ms make a row of 3.1 ms,
    // ahead of a lone draw of 2 ms.
    const Row& row = rows[dearestRow];
    const size_t count = row.last - row.first + 1;
    text += "dearest row: " + DrawNumbers(row) + " (" + std::to_string(count) + (count == 1 ? " draw, " : " draws, ") +
            Milliseconds(dearestRowMedian) + " ms)\n";
  }
  text +=
      "\nTimes are medians over the drawings of the frame, each draw completed on its own, with the fastest to the "
      "slowest drawing beside them; docs/perf.md says how to read them and what bounds them.\n";
  return text;
}
