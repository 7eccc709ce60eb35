/*
 * Picks numbers and words out of a text header by moving one cursor forward, which a failed read
 * may leave inside a token.
 */
#include "image_readers.h"

namespace {

bool IsSpace(uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

void TextHeader::SkipSpace() {
  while (at_ < end_) {
    if (*at_ == '#') {
      while (at_ < end_ && *at_ != '\n') ++at_;
    } else if (IsSpace(*at_)) {
      ++at_;
    } else {
      return;
    }
  }
}

bool TextHeader::Unsigned(uint64_t largest, uint64_t& value) {
  SkipSpace();
  value = 0;
  const uint8_t* start = at_;
  for (; at_ < end_ && *at_ >= '0' && *at_ <= '9'; ++at_) {
    value = value * 10 + (*at_ - '0');
    // Tested at each digit, so with the readers' small limits a long number stops before it can
    // overflow.
    if (value > largest) return false;
  }
  return at_ > start && (at_ == end_ || IsSpace(*at_));
}

bool TextHeader::Token(std::string& token) {
  SkipSpace();
  token.clear();
  for (; at_ < end_ && !IsSpace(*at_); ++at_) {
    if (token.size() == 32) return false;
    token += char(*at_);
  }
  return !token.empty();
}

bool TextHeader::EndOfHeader() {
  // Takes exactly one byte, without SkipSpace: the first sample may itself look like white space
  // or #.
  if (at_ >= end_ || !IsSpace(*at_)) return false;
  ++at_;
  return true;
}
