// call_log.h — the recording device's log: one line per call, in call order.
//
// Lines read like the call: "SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE)" for the
// device, "sphere.X.DrawSubset(0)" for an object (its name, a dot, the call), and
// "D3DXCreateTextureFromFileExW(Textures\hrk.png, ...) -> hrk.png" for a creation, with
// the new object's name after the arrow. Anyone may add lines of their own (a fake audio
// library, say) so a test sees one order across everything.
//
// Finding: Index/Contains match a whole line, the *Prefixed variants the start of a line,
// Matching/CountContaining a substring anywhere. Positions are line indices; -1 means
// not found. Since() gives the lines from a mark, for "what did this frame do".
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class CallLog {
 public:
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  void Clear() { lines_.clear(); }

  const std::vector<std::string>& Lines() const { return lines_; }
  size_t Size() const { return lines_.size(); }
  const std::string& operator[](size_t i) const { return lines_[i]; }

  // Lines from position `mark` on (a mark is an earlier Size()).
  std::vector<std::string> Since(size_t mark) const;

  long Index(std::string_view line, size_t from = 0) const;
  long IndexPrefixed(std::string_view prefix, size_t from = 0) const;
  long IndexContaining(std::string_view text, size_t from = 0) const;
  bool Contains(std::string_view line) const { return Index(line) >= 0; }
  bool ContainsPrefixed(std::string_view prefix) const { return IndexPrefixed(prefix) >= 0; }

  size_t Count(std::string_view line) const;
  size_t CountPrefixed(std::string_view prefix) const;
  size_t CountContaining(std::string_view text) const;

  std::vector<std::string> Prefixed(std::string_view prefix) const;
  std::vector<std::string> Matching(std::string_view text) const;

  // True when lines starting with each prefix appear in this order (others may come between).
  bool InOrder(std::initializer_list<std::string_view> prefixes) const;

  // The whole log, one line each, numbered; for failure messages.
  std::string Dump() const;

 private:
  std::vector<std::string> lines_;
};

std::ostream& operator<<(std::ostream& out, const CallLog& log);
