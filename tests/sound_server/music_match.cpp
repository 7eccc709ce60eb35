#include "music_match.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <stdexcept>

#include "mp3_decoder.h"

namespace {

// Quieter than this (RMS, full scale 1) counts as silence: far below the music's level.
constexpr double kSilenceRms = 1e-3;
// Windows of this many samples are matched one after another.
constexpr size_t kWindow = kMatchRate / 20;
// Samples of a bit-exact copy differ by no more than this.
constexpr float kSameSample = 4.0f / 32768.0f;
// A new run is looked for first within this many seconds of where the last one ended.
constexpr double kNearSeconds = 2.0;
// A recording of the music alone through the server is a bit-exact copy; a mix of two
// streams or another sound scores well under this.
constexpr double kCopyScore = 0.98;
// Searched in pieces of this many seconds, to keep each transform small.
constexpr double kPieceSeconds = 30.0;

double Rms(const float* samples, size_t count) {
  double sum = 0;
  for (size_t i = 0; i < count; ++i) sum += double(samples[i]) * samples[i];
  return count ? std::sqrt(sum / count) : 0.0;
}

size_t FftSize(size_t atLeast) {
  size_t n = 1;
  while (n < atLeast) n <<= 1;
  return n;
}

// The best alignment of `stretch` within music samples [first, last + stretch length).
std::optional<Match> Correlate(const Music& music, const float* stretch, size_t count, size_t first, size_t last) {
  last = std::min(last, music.mono.size() >= count ? music.mono.size() - count : 0);
  if (music.mono.size() < count || first > last) return std::nullopt;
  const size_t span = last - first + count;
  const size_t n = FftSize(span);
  float* a = fftwf_alloc_real(n);
  float* b = fftwf_alloc_real(n);
  fftwf_complex* fa = fftwf_alloc_complex(n / 2 + 1);
  fftwf_complex* fb = fftwf_alloc_complex(n / 2 + 1);
  std::fill(a, a + n, 0.0f);
  std::fill(b, b + n, 0.0f);
  std::copy(music.mono.begin() + first, music.mono.begin() + first + span, a);
  std::copy(stretch, stretch + count, b);
  fftwf_plan pa = fftwf_plan_dft_r2c_1d(int(n), a, fa, FFTW_ESTIMATE);
  fftwf_plan pb = fftwf_plan_dft_r2c_1d(int(n), b, fb, FFTW_ESTIMATE);
  fftwf_execute(pa);
  fftwf_execute(pb);
  for (size_t i = 0; i <= n / 2; ++i) {
    const std::complex<float> x(fa[i][0], fa[i][1]), y(fb[i][0], fb[i][1]);
    const std::complex<float> product = x * std::conj(y);
    fa[i][0] = product.real();
    fa[i][1] = product.imag();
  }
  fftwf_plan back = fftwf_plan_dft_c2r_1d(int(n), fa, a, FFTW_ESTIMATE);
  fftwf_execute(back);
  double stretchEnergy = 0;
  for (size_t i = 0; i < count; ++i) stretchEnergy += double(stretch[i]) * stretch[i];
  // The music's energy under the stretch at each lag, kept as a running sum.
  double musicEnergy = 0;
  for (size_t i = 0; i < count; ++i) musicEnergy += double(music.mono[first + i]) * music.mono[first + i];
  Match best{0, -2};
  for (size_t lag = 0; lag + first <= last; ++lag) {
    if (lag > 0) {
      const double out = music.mono[first + lag - 1], in = music.mono[first + lag + count - 1];
      musicEnergy = std::max(0.0, musicEnergy - out * out + in * in);
    }
    const double score = musicEnergy > 0 ? a[lag] / double(n) / std::sqrt(stretchEnergy * musicEnergy) : 0.0;
    if (score > best.score) best = {double(first + lag) / kMatchRate, score};
  }
  fftwf_destroy_plan(pa);
  fftwf_destroy_plan(pb);
  fftwf_destroy_plan(back);
  fftwf_free(a);
  fftwf_free(b);
  fftwf_free(fa);
  fftwf_free(fb);
  return best;
}

size_t SampleAt(double second) {
  return second <= 0 ? 0 : static_cast<size_t>(std::llround(second * kMatchRate));
}

std::optional<Match> LocateAt(const Music& music, const float* stretch, size_t count, double from, double to,
                              double minScore) {
  if (Rms(stretch, count) < kSilenceRms) return std::nullopt;
  std::optional<Match> best;
  for (double piece = std::max(0.0, from); piece < to; piece += kPieceSeconds) {
    const double pieceEnd = std::min(to, piece + kPieceSeconds);
    std::optional<Match> match = Correlate(music, stretch, count, SampleAt(piece), SampleAt(pieceEnd));
    if (match && (!best || match->score > best->score)) best = match;
  }
  if (!best || best->score < minScore) return std::nullopt;
  return best;
}

bool SameSample(const Music& music, const std::vector<float>& recording, size_t recorded, int64_t musical) {
  return musical >= 0 && size_t(musical) < music.mono.size() && recorded < recording.size() &&
         std::fabs(recording[recorded] - music.mono[size_t(musical)]) <= kSameSample;
}

}  // namespace

Music LoadMusic(const std::string& path) {
  const Mp3Decode decoded = DecodeMp3File(path);
  if (decoded.error != 0) throw std::runtime_error(path + ": " + decoded.problem);
  if (decoded.rate != kMatchRate) throw std::runtime_error(path + ": not at 48000 Hz");
  return Music{MonoOf(decoded.samples)};
}

std::vector<float> MonoOf(const std::vector<int16_t>& interleaved) {
  std::vector<float> mono(interleaved.size() / 2);
  for (size_t i = 0; i < mono.size(); ++i)
    mono[i] = (float(interleaved[2 * i]) + float(interleaved[2 * i + 1])) / 65536.0f;
  return mono;
}

std::optional<Match> Locate(const Music& music, const std::vector<float>& stretch, double from, double to,
                            double minScore) {
  return LocateAt(music, stretch.data(), stretch.size(), from, to, minScore);
}

std::vector<Run> FollowRecording(const Music& music, const std::vector<float>& recording, double from, double to) {
  std::vector<Run> runs;
  size_t at = 0;
  while (at + kWindow <= recording.size()) {
    const float* window = recording.data() + at;
    if (Rms(window, kWindow) < kSilenceRms) {
      at += kWindow;
      continue;
    }
    std::optional<Match> match;
    if (!runs.empty()) {
      const double near = runs.back().MusicTo();
      match = LocateAt(music, window, kWindow, near - kNearSeconds, near + kNearSeconds, kCopyScore);
    }
    if (!match) match = LocateAt(music, window, kWindow, from, to, kCopyScore);
    if (!match) match = LocateAt(music, window, kWindow, 0, music.Seconds(), kCopyScore);
    if (!match) {
      at += kWindow;  // not the music: noise, or a mix of two streams
      continue;
    }
    // Grow the run sample by sample both ways while recording and music agree.
    const int64_t lag = int64_t(SampleAt(match->musicSecond)) - int64_t(at);
    size_t begin = at, end = at;
    const size_t floor = runs.empty() ? 0 : SampleAt(runs.back().recordedFrom + runs.back().seconds);
    while (begin > floor && SameSample(music, recording, begin - 1, int64_t(begin - 1) + lag)) --begin;
    while (SameSample(music, recording, end, int64_t(end) + lag)) ++end;
    // A copy that is not bit-exact still counts by whole windows.
    end = std::max(end, at + kWindow);
    if (!runs.empty()) {
      Run& last = runs.back();
      const int64_t lastLag = int64_t(SampleAt(last.musicFrom)) - int64_t(SampleAt(last.recordedFrom));
      if (std::llabs(lastLag - lag) <= 1 && begin <= SampleAt(last.recordedFrom + last.seconds)) {
        last.seconds = double(end) / kMatchRate - last.recordedFrom;
        at = end;
        continue;
      }
    }
    runs.push_back(
        {double(begin) / kMatchRate, double(int64_t(begin) + lag) / kMatchRate, double(end - begin) / kMatchRate});
    at = end;
  }
  return runs;
}

std::string Describe(const std::vector<Run>& runs) {
  std::string text;
  char line[160];
  for (const Run& run : runs) {
    std::snprintf(line, sizeof(line), "%s%.3f-%.3f s of music at %.3f s of recording", text.empty() ? "" : "; ",
                  run.musicFrom, run.MusicTo(), run.recordedFrom);
    text += line;
  }
  return text.empty() ? "no music heard" : text;
}
