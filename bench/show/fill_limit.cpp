/*
 * Prices a fragment count in milliseconds of plain quads on the current GL context.
 */
#include "fill_limit.h"

#include <chrono>
#include <cmath>

double FillLimit::TimeQuads(int quads) {
  auto start = std::chrono::steady_clock::now();
  quads_.Frame(quads);
  glFinish();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// For 2.25 screens it times 2 and 3 quads and adds a quarter of their difference; below one screen
// the lower frame is just the clear.
double FillLimit::Milliseconds(uint64_t samples) {
  const double screens = double(samples) / screen_;
  const int whole = static_cast<int>(std::floor(screens));
  const double below = TimeQuads(whole), above = TimeQuads(whole + 1);
  return below + (screens - whole) * (above - below);
}
