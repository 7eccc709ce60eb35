// binary_xfile.h — writes .X files in the binary flavour, token by token, for tests.
//
// Use: BinaryXFile x; x.Name("Mesh").Open().Integers({4}).Floats({...}).Close();
// then x.Bytes() is a whole file with its "xof 0303bin 0032" header; BinaryXFile(64) writes
// "0064" and Floats() then writes doubles.
// It writes exactly what it is told, so a test can also write broken files.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class BinaryXFile {
 public:
  explicit BinaryXFile(int floatBits = 32)
      : bytes_(floatBits == 64 ? "xof 0303bin 0064" : "xof 0303bin 0032"), doubles_(floatBits == 64) {}

  BinaryXFile& Name(std::string_view name) {
    Word(1);
    Dword(static_cast<uint32_t>(name.size()));
    bytes_ += name;
    return *this;
  }
  BinaryXFile& String(std::string_view text) {
    Word(2);
    Dword(static_cast<uint32_t>(text.size()));
    bytes_ += text;
    Word(20);  // terminated by ';'
    return *this;
  }
  BinaryXFile& Integers(std::initializer_list<uint32_t> values) {
    Word(6);
    Dword(static_cast<uint32_t>(values.size()));
    for (uint32_t v : values) Dword(v);
    return *this;
  }
  BinaryXFile& Floats(std::initializer_list<float> values) {
    Word(7);
    Dword(static_cast<uint32_t>(values.size()));
    for (float v : values) {
      double wide = v;
      if (doubles_)
        bytes_.append(reinterpret_cast<const char*>(&wide), 8);
      else
        bytes_.append(reinterpret_cast<const char*>(&v), 4);
    }
    return *this;
  }
  BinaryXFile& Open() { return Word(10); }
  BinaryXFile& Close() { return Word(11); }
  BinaryXFile& Word(uint16_t value) {
    bytes_ += static_cast<char>(value & 0xFF);
    bytes_ += static_cast<char>(value >> 8);
    return *this;
  }
  BinaryXFile& Dword(uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_ += static_cast<char>((value >> (8 * i)) & 0xFF);
    return *this;
  }

  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
  bool doubles_;
};
