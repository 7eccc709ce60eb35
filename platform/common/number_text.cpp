/*
 * Turns numbers into text for people: whole values get commas between groups of three digits, and
 * the double overload passes its whole magnitudes to the integer one.
 */
#include <platform/number_text.h>

#include <cmath>
#include <cstdio>

std::string NumberText(uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    // Counted from the right: 1234567 gets commas where 6 and 3 digits remain, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string NumberText(double value) {
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e18) {
    const std::string magnitude = NumberText(static_cast<uint64_t>(std::fabs(value)));
    return value < 0 ? "-" + magnitude : magnitude;
  }
  if (std::isfinite(value) && std::fabs(value) >= 1e5) return NumberText(std::round(value));
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}
