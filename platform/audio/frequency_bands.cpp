#include <fftw3.h>
#include <platform/frequency_bands.h>

#include <cmath>
#include <mutex>
#include <numbers>

namespace {

// One plan for the whole run, made on first use. FFTW's planner is not thread-safe and
// the plan executes on its own buffers, so calls are serialised; the show calls this once
// a frame from one thread, so the lock is never contended there.
struct SpectrumPlan {
  float* input = nullptr;
  fftwf_complex* output = nullptr;
  fftwf_plan plan = nullptr;
  float window[kSpectrumWindowFrames];
  std::mutex lock;

  SpectrumPlan() {
    input = fftwf_alloc_real(kSpectrumWindowFrames);
    output = fftwf_alloc_complex(kSpectrumWindowFrames / 2 + 1);
    plan = fftwf_plan_dft_r2c_1d(kSpectrumWindowFrames, input, output, FFTW_ESTIMATE);
    for (int n = 0; n < kSpectrumWindowFrames; ++n) {
      window[n] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / kSpectrumWindowFrames));
    }
  }
  ~SpectrumPlan() {
    fftwf_destroy_plan(plan);
    fftwf_free(output);
    fftwf_free(input);
  }
};

SpectrumPlan& Plan() {
  static SpectrumPlan plan;
  return plan;
}

}  // namespace

void ComputeSpectrum512(const int16_t* stereoFrames, float out[kSpectrumBins]) {
  SpectrumPlan& p = Plan();
  std::lock_guard<std::mutex> hold(p.lock);
  for (int n = 0; n < kSpectrumWindowFrames; ++n) {
    float mono = (static_cast<float>(stereoFrames[2 * n]) + static_cast<float>(stereoFrames[2 * n + 1])) / 65536.0f;
    p.input[n] = mono * p.window[n];
  }
  fftwf_execute(p.plan);
  constexpr float kScale = 2.0f / (kSpectrumWindowFrames / 2);
  for (int k = 0; k < kSpectrumBins; ++k) {
    out[k] = std::hypot(p.output[k][0], p.output[k][1]) * kScale;
  }
}
