// float_chars.h — std::from_chars for float and double, in every build we make.
//
// Use: FloatFromChars(first, last, value) exactly as std::from_chars(first, last, value).
// Natively it is std::from_chars. The browser build's C++ library has only the integer
// forms, so there it parses a bounded copy with strtod (WebAssembly's C library is always
// in the "C" locale), refusing what from_chars refuses: leading space, a plus sign, and
// the hexadecimal form (from_chars reads "0x1" as 0 followed by "x1").
#pragma once

#include <charconv>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>
#endif

template <typename Real>
std::from_chars_result FloatFromChars(const char* first, const char* last, Real& value) {
#ifdef __EMSCRIPTEN__
  const char* digits = first != last && *first == '-' ? first + 1 : first;
  if (digits == last || std::isspace(static_cast<unsigned char>(*digits)) || *digits == '+')
    return {first, std::errc::invalid_argument};
  if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    value = first == digits ? Real(0) : -Real(0);
    return {digits + 1, std::errc()};
  }
  const std::string copy(first, last);
  char* stop = nullptr;
  errno = 0;
  const double parsed = std::strtod(copy.c_str(), &stop);
  if (stop == copy.c_str()) return {first, std::errc::invalid_argument};
  const char* end = first + (stop - copy.c_str());
  if (errno == ERANGE) return {end, std::errc::result_out_of_range};
  value = static_cast<Real>(parsed);
  return {end, std::errc()};
#else
  return std::from_chars(first, last, value);
#endif
}
