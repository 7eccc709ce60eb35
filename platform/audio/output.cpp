#include "output.h"

#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <alsa/asoundlib.h>
#endif
#include <platform/audio_clock.h>
#include <platform/report.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "sound_server_latency.h"
#include "stream_table.h"

namespace {

constexpr int kDeviceBufferFrames = 1024;
constexpr int kMixChunkFrames = 256;

bool g_open = false;
bool g_virtualWanted = false;
bool g_noSoundDevice = false;  // BASS_Init's device 0: never a device
bool g_paused = false;
int g_rate = 0;
SDL_AudioDeviceID g_device = 0;
int g_bufferFrames = 0;
#ifdef __EMSCRIPTEN__
// In the browser every device opened is a Web Audio node of its own, of the one kind SDL 2
// has there, and the browser warns at every one that the kind is deprecated: the virtual
// clock, which every seek and step takes, parks the device paused instead of closing it.
SDL_AudioDeviceID g_parkedDevice = 0;
#endif

// Odd while the audio thread is inside a mix; lets the table free a stream safely. The
// epoch and the published pointers use sequentially consistent order on both threads, so a
// mix either sees a stream's removal or is seen to be running.
std::atomic<uint64_t> g_mixerEpoch{0};
std::atomic<uint64_t> g_lastMixTicks{0};
uint64_t g_pausedAtTicks = 0;  // while paused, the heard frames stand as they were then

// Frames mixed since the device opened.
std::atomic<uint64_t> g_framesMixed{0};

// The sound server's last word (sound_server_latency.h): right after the mix that asked,
// at `g_toldTicks`, with `g_toldFramesMixed` frames mixed, the device held `g_toldHeld`
// seconds, that mix's buffer included. Negative while the server has not said; then the
// last mix waits behind one buffer the device is playing.
std::atomic<double> g_toldHeld{-1.0};
std::atomic<uint64_t> g_toldTicks{0};
std::atomic<uint64_t> g_toldFramesMixed{0};
std::atomic<bool> g_serverSays{false};
uint64_t g_lastAskTicks = 0;      // the audio thread's own
uint64_t g_askEveryMixUntil = 0;  // the audio thread's own
// How often a mix asks the server: between answers the device plays on at its rate. Each
// question costs the server a round between its threads; with every core busy, asked at
// every mix, it let the program's stream run dry in four minutes of five.
constexpr double kAskEvery = 0.5;
// The longest a mix waits for the answer (it comes in 0.2 to 0.3 ms). When SDL calls for
// a mix the server still holds 10 ms or more of sound, and SDL hands it more only after
// the mix: a mix this much later leaves the device in no danger of running dry.
constexpr double kServerPatience = 0.001;
// A mix that comes this long after the one before it (the time paused left out) follows a
// server that stopped asking for sound (stalled, or starved of the processor); a mix can
// be two buffers apart from the one before when the device is taken up again. A null sink makes up
// the time it lost by playing what it holds as fast as it is handed more, for a few tenths
// of a second; after a 0.5 s stall it took 50-160 ms of music so: the device did not play
// on at its rate, and the answer before, or any given while it catches up, no longer
// holds. Every mix asks until this long after such a mix, when it plays at its rate again.
constexpr double kAskEveryMixAfterStall = 0.6;
constexpr double kStalledMix = 0.1;

double TicksToSeconds(uint64_t ticks) {
  return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Frames mixed but not yet heard at `now` (performance-counter ticks, after the last mix).
int64_t UnheardFrames(uint64_t now) {
  const double held = g_toldHeld.load(std::memory_order_acquire);
  if (held >= 0) {
    const double mixedSince = static_cast<double>(g_framesMixed.load() - g_toldFramesMixed.load()) / g_rate;
    return static_cast<int64_t>(std::max(0.0, held + mixedSince - TicksToSeconds(now - g_toldTicks.load())) * g_rate);
  }
  const double sinceMix = TicksToSeconds(now - g_lastMixTicks.load());
  const int64_t played = std::min<int64_t>(static_cast<int64_t>(sinceMix * g_rate), g_bufferFrames);
  return 2 * g_bufferFrames - played;
}

// SDL hands the server a buffer piece by piece, as the server asks for more, and calls for
// the next mix once it has handed over the last piece: so at the start of a mix everything
// mixed and not yet heard is in the server, and none of this mix. The answer to a question
// asked then, plus this mix's buffer, is what the device holds after the mix.
std::optional<ServerQueue> AskServerNowAndThen() {
  if (!g_serverSays) return std::nullopt;
  const uint64_t now = SDL_GetPerformanceCounter();
  const uint64_t lastMix = g_lastMixTicks.load();
  if (now > lastMix && TicksToSeconds(now - lastMix) > kStalledMix)
    g_askEveryMixUntil = now + static_cast<uint64_t>(kAskEveryMixAfterStall * SDL_GetPerformanceFrequency());
  const bool settled = now >= g_askEveryMixUntil;
  if (settled && g_lastAskTicks != 0 && TicksToSeconds(now - g_lastAskTicks) < kAskEvery) return std::nullopt;
  std::optional<ServerQueue> answer = AskServerQueue(kServerPatience);
  if (answer) g_lastAskTicks = now;
  return answer;
}

void MixIntoDevice(void*, Uint8* bytes, int length) {
  const std::optional<ServerQueue> server = AskServerNowAndThen();
  g_mixerEpoch.fetch_add(1);
  int16_t* out = reinterpret_cast<int16_t*>(bytes);
  const int frames = length / 4;
  std::atomic<Stream*>* streams = PublishedStreams();
  for (int done = 0; done < frames; done += kMixChunkFrames) {
    const int count = std::min(kMixChunkFrames, frames - done);
    int32_t mix[2 * kMixChunkFrames] = {};
    for (int i = 0; i < kMaxStreams; ++i) {
      if (Stream* stream = streams[i].load()) MixStreamInto(*stream, mix, count);
    }
    for (int i = 0; i < 2 * count; ++i) out[2 * done + i] = static_cast<int16_t>(std::clamp(mix[i], -32768, 32767));
  }
  const uint64_t mixed = SDL_GetPerformanceCounter();
  g_framesMixed.fetch_add(static_cast<uint64_t>(frames));
  if (server) {
    g_toldHeld.store(server->seconds - TicksToSeconds(mixed - server->countedTicks) +
                     static_cast<double>(frames) / g_rate);
    g_toldTicks.store(mixed);
    g_toldFramesMixed.store(g_framesMixed.load());
  }
  g_lastMixTicks.store(mixed, std::memory_order_release);
  g_mixerEpoch.fetch_add(1);
}

#ifndef __EMSCRIPTEN__
// ALSA's library prints its own diagnostics while SDL probes for a device; the one line
// this module reports says what matters.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

// The mixes' timing starts again from now (the device opened, or taken up again).
void RestartMixTiming() {
  g_lastMixTicks.store(SDL_GetPerformanceCounter());
  g_pausedAtTicks = g_lastMixTicks.load();
  g_toldHeld.store(-1.0);
  g_lastAskTicks = 0;
  g_askEveryMixUntil = 0;
}

// The device, or the reason there is none.
std::string OpenDevice() {
#ifndef __EMSCRIPTEN__
  snd_lib_error_set_handler(IgnoreAlsaMessage);
#endif
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
  const char* driver = SDL_GetCurrentAudioDriver();
  std::string reason;
  if (driver && std::strcmp(driver, "dummy") == 0) {
    reason = "only SDL's dummy audio driver is available";
  } else {
    SDL_AudioSpec want{};
    want.freq = g_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceBufferFrames;
    want.callback = MixIntoDevice;
    SDL_AudioSpec have{};
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (g_device != 0) {
      g_bufferFrames = have.samples;
      RestartMixTiming();
      g_serverSays = driver && std::strcmp(driver, "pulseaudio") == 0 && StartSoundServerProbe();
      SDL_PauseAudioDevice(g_device, g_paused ? 1 : 0);
      return {};
    }
    reason = SDL_GetError();
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return reason.empty() ? "unknown SDL error" : reason;
}

// With the mixer halted, the heard frames become the virtual clock's starting points.
void HaltMixing() {
  SDL_PauseAudioDevice(g_device, 1);
  ForEachStream([](Stream& stream) { SeekStream(stream, HeardFrame(stream)); });
}

void CloseDevice() {
  if (g_device != 0) HaltMixing();
#ifdef __EMSCRIPTEN__
  if (g_device == 0) std::swap(g_device, g_parkedDevice);  // a parked device was halted then
#endif
  if (g_device == 0) return;
  StopSoundServerProbe();
  g_serverSays = false;
  SDL_CloseAudioDevice(g_device);
  g_device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void OpenDeviceOrReport() {
  const std::string reason = OpenDevice();
  if (!reason.empty()) Report("audio", "no usable audio device (" + reason + "); the show runs silent");
}

}  // namespace

void OpenOutput(int device, int rate) {
  g_open = true;
  g_rate = rate;
  g_noSoundDevice = device == 0;
  if (!g_virtualWanted && !g_noSoundDevice) OpenDeviceOrReport();
}

void CloseOutput() {
  CloseDevice();
  g_open = false;
}

bool OutputIsOpen() {
  return g_open;
}
int OutputRate() {
  return g_rate;
}
bool OutputIsPaused() {
  return g_paused;
}

uint64_t HeardFrame(const Stream& stream) {
  if (g_device == 0 || stream.state.load() != StreamState::Playing) return stream.position.load();
  // The position and the device's figures of one mix, not of one halfway through, and a
  // moment after that mix.
  uint64_t position = 0;
  int64_t unheard = 0;
  for (;;) {
    const uint64_t epoch = g_mixerEpoch.load();
    if (epoch % 2 == 0) {
      const uint64_t now = g_paused ? g_pausedAtTicks : SDL_GetPerformanceCounter();
      position = stream.position.load(std::memory_order_acquire);
      unheard = UnheardFrames(now);
      if (g_mixerEpoch.load() == epoch) break;
    }
    std::this_thread::yield();
  }
  const int64_t heard = static_cast<int64_t>(position) - unheard;
  const int64_t start = static_cast<int64_t>(stream.startFrame);
  const int64_t length = static_cast<int64_t>(stream.FrameCount());
  if (position >= stream.startFrame) return static_cast<uint64_t>(std::max(heard, start));
  // The stream looped since it started: the heard frame may still be before the seam.
  return static_cast<uint64_t>(heard >= 0 ? heard : heard + length);
}

std::optional<double> AudioHeardSoundtrackSeconds() {
  if (g_device == 0 || g_paused) return std::nullopt;
  std::optional<double> heard;
  ForEachStream([&heard](Stream& stream) {
    if (stream.soundtrack && stream.state.load() == StreamState::Playing)
      heard = static_cast<double>(HeardFrame(stream)) / g_rate;
  });
  return heard;
}

void WaitForMixerToLetGo() {
  const uint64_t epoch = g_mixerEpoch.load();
  if (epoch % 2 == 0) return;
  while (g_mixerEpoch.load() == epoch) std::this_thread::yield();
}

void AudioUseVirtualClock(bool enabled) {
  g_virtualWanted = enabled;
  if (!g_open) return;
#ifdef __EMSCRIPTEN__
  if (enabled && g_device != 0) {
    HaltMixing();
    std::swap(g_device, g_parkedDevice);
    return;
  }
  if (!enabled && g_parkedDevice != 0) {
    std::swap(g_device, g_parkedDevice);
    RestartMixTiming();
    SDL_PauseAudioDevice(g_device, g_paused ? 1 : 0);
    return;
  }
#endif
  if (enabled) {
    CloseDevice();
  } else if (g_device == 0 && !g_noSoundDevice) {
    OpenDeviceOrReport();
  }
}

bool AudioIsOnVirtualClock() {
  return g_open ? g_device == 0 : g_virtualWanted;
}

void AudioAdvanceVirtualClock(double seconds) {
  if (!g_open || g_device != 0 || g_paused) return;
  ForEachStream([seconds](Stream& stream) { AdvanceStreamVirtually(stream, seconds, g_rate); });
}

void AudioSetPaused(bool paused) {
  if (paused == g_paused) return;
  g_paused = paused;
  if (g_device == 0) return;
  if (paused) {
    SDL_PauseAudioDevice(g_device, 1);
    g_pausedAtTicks = SDL_GetPerformanceCounter();
  } else {
    // The device takes up the buffer it held: the time spent paused never played.
    const uint64_t pausedFor = SDL_GetPerformanceCounter() - g_pausedAtTicks;
    g_lastMixTicks.store(g_lastMixTicks.load() + pausedFor);
    g_toldTicks.store(g_toldTicks.load() + pausedFor);
    SDL_PauseAudioDevice(g_device, 0);
  }
}
