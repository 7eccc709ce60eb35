#include "resampler.h"

#include <SDL.h>

#include <memory>

namespace {
struct AudioStreamFreer {
  void operator()(SDL_AudioStream* stream) const { SDL_FreeAudioStream(stream); }
};
}  // namespace

bool ResampleStereo16(std::vector<int16_t>& samples, int fromRate, int toRate, std::string& problem) {
  if (fromRate == toRate) return true;
  std::unique_ptr<SDL_AudioStream, AudioStreamFreer> converter(
      SDL_NewAudioStream(AUDIO_S16SYS, 2, fromRate, AUDIO_S16SYS, 2, toRate));
  const int bytes = static_cast<int>(samples.size() * sizeof(int16_t));
  if (!converter || SDL_AudioStreamPut(converter.get(), samples.data(), bytes) != 0 ||
      SDL_AudioStreamFlush(converter.get()) != 0) {
    problem = std::string("cannot resample: ") + SDL_GetError();
    return false;
  }
  std::vector<int16_t> converted(static_cast<size_t>(SDL_AudioStreamAvailable(converter.get())) / sizeof(int16_t));
  const int got = SDL_AudioStreamGet(converter.get(), converted.data(), static_cast<int>(converted.size() * 2));
  if (got < 0) {
    problem = std::string("cannot resample: ") + SDL_GetError();
    return false;
  }
  converted.resize(static_cast<size_t>(got) / sizeof(int16_t) / 2 * 2);
  samples = std::move(converted);
  return true;
}
