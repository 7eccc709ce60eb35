/*
 * Turns the bytes after the header into tokens, one per call, reading forward from a single cursor
 * shared by the text and binary readers. The constructor picks the flavour once and leaves the
 * cursor behind the header, and Next() sends each call to the matching reader. The text reader
 * counts newlines so that messages can name a line. The binary reader keeps the unread rest of a
 * number list between calls and hands that out before it looks for another token code. At the end
 * of the input both return a token whose kind is still End.
 */
#include "xfile_tokens.h"

#include <platform/float_chars.h>

#include <charconv>
#include <cstring>

namespace {

// Token codes of the binary flavour.
enum BinaryToken : uint32_t {
  kTokenName = 1,
  kTokenString = 2,
  kTokenInteger = 3,
  kTokenGuid = 5,
  kTokenIntegerList = 6,
  kTokenFloatList = 7,
  kTokenOpenBrace = 10,
  kTokenCloseBrace = 11,
  kTokenComma = 19,
  kTokenSemicolon = 20,
  kTokenTemplate = 31,
};

// Four fields of four bytes: magic at 0, version at 4, format at 8, float size at 12.
constexpr size_t kHeaderBytes = 16;

bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNameChar(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsNumberChar(char c) {
  // 'e' and 'E' also start names, so this set and IsNameStart overlap; TextNumber settles which
  // one a run of characters is.
  return IsDigit(c) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
}

}  // namespace

// The size test comes first, so the substr calls below stay inside the input. The version field,
// bytes 4 to 7, is not examined.
XFileTokens::XFileTokens(std::string_view bytes) : bytes_(bytes) {
  if (bytes.size() < kHeaderBytes || bytes.substr(0, 4) != "xof ")
    throw XFileError("not a .X file (no \"xof\" header)");
  std::string_view format = bytes.substr(8, 4);
  if (format == "txt ") {
    binary_ = false;
  } else if (format == "bin ") {
    binary_ = true;
  } else if (format == "tzip" || format == "bzip") {
    throw XFileError("a compressed .X file must be inflated before it is read");
  } else {
    throw XFileError("unknown .X format \"" + std::string(format) + "\"");
  }
  std::string_view floatSize = bytes.substr(12, 4);
  if (floatSize == "0032") {
    // Used by the binary reader alone, yet a text file must carry one of the two sizes as well.
    floatBytes_ = 4;
  } else if (floatSize == "0064") {
    floatBytes_ = 8;
  } else {
    throw XFileError("unknown float size \"" + std::string(floatSize) + "\" in the header");
  }
  at_ = kHeaderBytes;
}

std::string XFileTokens::Where() const {
  return binary_ ? std::string() : "line " + std::to_string(line_) + ": ";
}

XToken XFileTokens::Next() {
  return binary_ ? NextBinary() : NextText();
}

XToken XFileTokens::NextText() {
  while (at_ < bytes_.size()) {
    char c = bytes_[at_];
    if (c == '\n') {
      // The comment skip below stops in front of the newline, so the next pass counts it here.
      ++line_;
      ++at_;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == ',' || c == ';' || c == '\f' || c == '\v') {
      ++at_;
    } else if (c == '#' || (c == '/' && at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '/')) {
      while (at_ < bytes_.size() && bytes_[at_] != '\n') ++at_;
    } else {
      break;
    }
  }
  XToken token;
  // The cursor stays put at the end, so further calls keep returning End.
  if (at_ >= bytes_.size()) return token;
  char c = bytes_[at_];
  size_t start = at_;
  if (c == '{' || c == '}') {
    token.kind = c == '{' ? XTokenKind::OpenBrace : XTokenKind::CloseBrace;
    ++at_;
  } else if (c == '<') {
    size_t close = bytes_.find('>', at_);
    if (close == std::string_view::npos) throw XFileError(Where() + "unterminated GUID");
    token.kind = XTokenKind::Guid;
    token.text = bytes_.substr(at_ + 1, close - at_ - 1);
    at_ = close + 1;
  } else if (c == '"') {
    size_t close = bytes_.find('"', at_ + 1);
    if (close == std::string_view::npos) throw XFileError(Where() + "unterminated string");
    token.kind = XTokenKind::String;
    token.text = bytes_.substr(at_ + 1, close - at_ - 1);
    // A quoted string may span lines; counting its newlines keeps later line numbers right.
    for (char s : token.text) line_ += s == '\n';
    at_ = close + 1;
  } else if (IsDigit(c) || c == '-' || c == '+' || c == '.') {
    // A dot is a number only with a digit behind it: ".5" is a real, while "[...]" gives five
    // punctuation tokens.
    if (c == '.' && !(at_ + 1 < bytes_.size() && IsDigit(bytes_[at_ + 1]))) {
      token.kind = XTokenKind::Punctuation;
      ++at_;
    } else {
      token = TextNumber();
    }
  } else if (IsNameStart(c)) {
    while (at_ < bytes_.size() && IsNameChar(bytes_[at_])) ++at_;
    token.kind = XTokenKind::Name;
    token.text = bytes_.substr(start, at_ - start);
  } else if (c == '[' || c == ']' || c == '(' || c == ')') {
    token.kind = XTokenKind::Punctuation;
    ++at_;
  } else {
    char hex[8];
    // The cast stops a negative char from being sign-extended: byte 0xE9 prints as 0xe9, not
    // 0xffffffe9.
    std::snprintf(hex, sizeof hex, "0x%02x", static_cast<unsigned char>(c));
    throw XFileError(Where() + "unexpected character " + hex);
  }
  if (token.text.empty()) token.text = bytes_.substr(start, at_ - start);
  return token;
}

// Called with the cursor on a digit, sign or dot, so the run is never empty and text[0] exists. It
// takes the longest run of number characters, then decides between name, integer and real.
XToken XFileTokens::TextNumber() {
  size_t start = at_;
  while (at_ < bytes_.size() && IsNumberChar(bytes_[at_])) ++at_;
  XToken token;
  // A name may start with digits ("3DSMesh"); the parser refuses it where it wants a number.
  if (at_ < bytes_.size() && IsNameStart(bytes_[at_])) {
    while (at_ < bytes_.size() && IsNameChar(bytes_[at_])) ++at_;
    // For "3DSMesh" the first loop takes "3", sees 'D' and carries on to the end, giving one name
    // instead of a number and a name.
    token.kind = XTokenKind::Name;
    token.text = bytes_.substr(start, at_ - start);
    return token;
  }
  std::string_view text = bytes_.substr(start, at_ - start);
  // Some exporters write NaNs and infinities as "-1.#IND00" or "1.#QNAN0".
  if (at_ < bytes_.size() && bytes_[at_] == '#')
    throw XFileError(Where() + "not a number: \"" + std::string(text) + "#...\"");
  // std::from_chars accepts no leading '+', so it is dropped for parsing while the token's text
  // keeps it.
  std::string_view digits = text.substr(text[0] == '+' ? 1 : 0);
  token.text = text;
  // The spelling decides the kind, not the value: "12" is an Integer, "12.0" and "1e3" are Reals.
  bool whole = digits.find_first_of(".eE") == std::string_view::npos;
  const char* end = digits.data() + digits.size();
  if (whole) {
    auto [ptr, error] = std::from_chars(digits.data(), end, token.integer);
    // A run that parses only in part, such as "1-2", leaves ptr short of end; a value beyond 64
    // bits sets error.
    if (error != std::errc() || ptr != end) throw XFileError(Where() + "bad number \"" + std::string(text) + "\"");
    token.kind = XTokenKind::Integer;
    token.real = static_cast<double>(token.integer);
  } else {
    auto [ptr, error] = FloatFromChars(digits.data(), end, token.real);
    if (error != std::errc() || ptr != end) throw XFileError(Where() + "bad number \"" + std::string(text) + "\"");
    token.kind = XTokenKind::Real;
  }
  return token;
}

// Compares with the bytes left instead of adding to the cursor, so a huge length cannot wrap the
// sum. Callers run it before they read or advance, which keeps the cursor within the input.
void XFileTokens::Need(size_t bytes, const char* what) const {
  if (bytes_.size() - at_ < bytes) throw XFileError(std::string("truncated ") + what);
}

uint32_t XFileTokens::ReadWord() {
  Need(2, "token");
  auto b = reinterpret_cast<const unsigned char*>(bytes_.data() + at_);
  at_ += 2;
  return b[0] | (b[1] << 8);
}

uint32_t XFileTokens::ReadDword() {
  Need(4, "token");
  auto b = reinterpret_cast<const unsigned char*>(bytes_.data() + at_);
  at_ += 4;
  // The top byte is widened before the shift, because 0x80 or more shifted by 24 does not fit a
  // signed int.
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

XToken XFileTokens::NextBinary() {
  XToken token;
  // Inside a list the bytes are bare numbers without token codes, so this must come before any
  // ReadWord.
  if (listLeft_ > 0) {
    --listLeft_;
    if (listIsReal_) {
      Need(floatBytes_, "number list");
      if (floatBytes_ == 4) {
        float value;
        std::memcpy(&value, bytes_.data() + at_, 4);
        token.real = value;
      } else {
        std::memcpy(&token.real, bytes_.data() + at_, 8);
      }
      at_ += floatBytes_;
      token.kind = XTokenKind::Real;
    } else {
      // Binary integers are unsigned: 0xFFFFFFFF comes out as 4294967295, not -1.
      token.integer = ReadDword();
      token.real = static_cast<double>(token.integer);
      token.kind = XTokenKind::Integer;
    }
    return token;
  }
  for (;;) {
    if (at_ >= bytes_.size()) return token;
    uint32_t code = ReadWord();
    switch (code) {
      case kTokenName:
      case kTokenString: {
        uint32_t length = ReadDword();
        Need(length, code == kTokenName ? "name" : "string");
        token.text = bytes_.substr(at_, length);
        at_ += length;
        if (code == kTokenString) ReadWord();  // the string's terminator, ';' or ','
        token.kind = code == kTokenName ? XTokenKind::Name : XTokenKind::String;
        return token;
      }
      case kTokenInteger:
        token.integer = ReadDword();
        token.real = static_cast<double>(token.integer);
        token.kind = XTokenKind::Integer;
        return token;
      case kTokenGuid:
        Need(16, "GUID");
        token.text = bytes_.substr(at_, 16);
        at_ += 16;
        token.kind = XTokenKind::Guid;
        return token;
      case kTokenIntegerList:
      case kTokenFloatList:
        listLeft_ = ReadDword();
        listIsReal_ = code == kTokenFloatList;
        // The whole list is checked before its first number goes out: 1000 floats of 4 bytes need
        // 4000 bytes left in the input.
        Need(static_cast<uint64_t>(listLeft_) * (listIsReal_ ? floatBytes_ : 4), "number list");
        // The call goes one level deep, since the list branch returns at once. An empty list
        // yields no token and the loop moves on.
        if (listLeft_ > 0) return NextBinary();
        continue;
      case kTokenOpenBrace:
        token.kind = XTokenKind::OpenBrace;
        return token;
      case kTokenCloseBrace:
        token.kind = XTokenKind::CloseBrace;
        return token;
      case kTokenComma:
      case kTokenSemicolon:
        continue;
      case kTokenTemplate:
        token.kind = XTokenKind::Name;
        // Gives the same Name token that the word "template" gives in a text file. The literal has
        // static storage, so the view stays valid.
        token.text = "template";
        return token;
      default:
        if ((code >= 12 && code <= 18) || (code >= 40 && code <= 52)) {
          token.kind = XTokenKind::Punctuation;
          return token;
        }
        throw XFileError("unknown binary token " + std::to_string(code));
    }
  }
}
