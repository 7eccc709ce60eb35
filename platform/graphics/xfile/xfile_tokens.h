// xfile_tokens.h — splits the body of a .X file into tokens, for the .X parser.
//
// Use: XFileTokens tokens(bytes) checks the 16-byte header ("xof 0303txt 0032", or "bin "
// with 32- or 64-bit floats), then Next() hands out one token at a time. Text and binary
// files give the same kinds of token: names, strings, whole numbers, real numbers, GUIDs,
// braces, and the rest as punctuation. A binary file's number lists come out one number
// per token, so the parser reads both flavours the same way. The separators ',' and ';'
// are dropped: the parser reads data members in their order and needs none.
//
// Compressed files (tzip, bzip) are refused: ParseXFile inflates them first. Every fault (bad header, stray
// byte, truncated token) throws XFileError with a reason a person can act on; the bytes
// must outlive the tokenizer, which copies nothing.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

class XFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class XTokenKind { End, Name, String, Integer, Real, Guid, OpenBrace, CloseBrace, Punctuation };

struct XToken {
  XTokenKind kind = XTokenKind::End;
  std::string_view text;  // names and strings
  int64_t integer = 0;    // Integer
  double real = 0;        // Real and Integer
};

class XFileTokens {
 public:
  explicit XFileTokens(std::string_view bytes);

  XToken Next();
  bool IsBinary() const { return binary_; }
  // "line 12: " for text files, empty for binary ones; for error messages.
  std::string Where() const;

 private:
  XToken NextText();
  XToken NextBinary();
  XToken TextNumber();
  uint32_t ReadWord();
  uint32_t ReadDword();
  void Need(size_t bytes, const char* what) const;

  std::string_view bytes_;
  size_t at_ = 0;
  bool binary_ = false;
  size_t floatBytes_ = 4;
  int line_ = 1;
  // The rest of a binary integer or real list being handed out number by number.
  uint32_t listLeft_ = 0;
  bool listIsReal_ = false;
};
