// fragment_counter.h — the fragments each draw writes, and the texture taps they make.
//
// Use: Begin(taps) before a draw and End() after it put a GL_SAMPLES_PASSED query around
// the draw; Resolve() waits for every query begun since the last Resolve and adds their
// fragments, and fragments × taps, to the totals. Queries are pooled and read only at
// Resolve, so counting does not stall the rasteriser between draws. `taps` is what one
// fragment of the draw's program samples (DeviceProgram::taps). The GL context must be
// current for every call, and End must follow each Begin before the next. Where the GL
// counts no samples (WebGL) every count is zero.
#pragma once

#include "gl_api.h"

#include <cstdint>
#include <vector>

struct FragmentTotals {
  uint64_t fragments = 0;
  uint64_t taps = 0;
};

class FragmentCounter {
 public:
  FragmentCounter() = default;
  FragmentCounter(const FragmentCounter&) = delete;
  FragmentCounter& operator=(const FragmentCounter&) = delete;
  ~FragmentCounter();

  void Begin(int taps);
  void End();
  // The totals since the counter was made, every query begun so far included.
  FragmentTotals Resolve();

 private:
  struct Pending {
    GLuint query;
    int taps;
  };
  std::vector<GLuint> pool_;      // every query made, reused after each Resolve
  std::vector<Pending> pending_;  // begun since the last Resolve, in order
  FragmentTotals totals_;
};
