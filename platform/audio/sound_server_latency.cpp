/*
 * Measures the sound queued in a PulseAudio server by sending it a question and spinning until the
 * answer arrives. SendQuestion issues the request under the loop's lock, OnSinkInput fills
 * `g_probe` on the loop's own thread, and AskServerQueue reads the result once `asking` has
 * fallen. StartSoundServerProbe must have succeeded before a question can go out, and no question
 * may be in progress when StopSoundServerProbe frees the loop. An Emscripten build has no probe
 * and gives no answers.
 */
#include "sound_server_latency.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__

bool StartSoundServerProbe() {
  return false;
}
void StopSoundServerProbe() {}
std::optional<ServerQueue> AskServerQueue(double) {
  return std::nullopt;
}

#else

#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace {

struct Probe {
  pa_threaded_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  std::string processId;
  // One question at a time; it stays out past a caller that gave up, until the answer comes.
  // The answer below is written before `asking` falls and read only after it has.
  std::atomic<bool> asking{false};
  bool found = false;
  double queued = 0;
  uint64_t askedTicks = 0;
  uint64_t answeredTicks = 0;
};

Probe g_probe;

// Runs on the loop's thread for each sink input in the list, then once more with `last` nonzero at
// the end or on an error. That last call carries no entry, so `info` must not be read before the
// test.
void OnSinkInput(pa_context*, const pa_sink_input_info* info, int last, void*) {
  if (last) {
    g_probe.asking.store(false, std::memory_order_release);
    return;
  }
  const char* pid = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
  // The server lists the streams of other programs too; a corked one is paused and says nothing
  // about sound on its way out. If several entries match, the last one listed counts.
  if (!pid || g_probe.processId != pid || info->corked) return;
  g_probe.found = true;
  // Both figures are in microseconds: 20000 in the buffer and 15000 in the sink give 0.035 s.
  g_probe.queued = static_cast<double>(info->buffer_usec + info->sink_usec) / 1e6;
  g_probe.answeredTicks = SDL_GetPerformanceCounter();
}

bool SendQuestion() {
  pa_threaded_mainloop_lock(g_probe.loop);
  bool sent = false;
  // While an earlier question is out, its late answer could still write these fields, so they are
  // not reset for a new one.
  if (pa_context_get_state(g_probe.context) == PA_CONTEXT_READY && !g_probe.asking.load()) {
    g_probe.found = false;
    g_probe.askedTicks = SDL_GetPerformanceCounter();
    if (pa_operation* asked = pa_context_get_sink_input_info_list(g_probe.context, OnSinkInput, nullptr)) {
      pa_operation_unref(asked);
      // The lock keeps OnSinkInput from running before this store; otherwise the answer could
      // clear `asking` first and this line would leave it set for good.
      g_probe.asking.store(true);
      sent = true;
    }
  }
  pa_threaded_mainloop_unlock(g_probe.loop);
  return sent;
}

void OnContextState(pa_context* context, void*) {
  const pa_context_state_t state = pa_context_get_state(context);
  // Failure wakes the waiting StartSoundServerProbe as well, or it would sleep forever on a
  // refused connection.
  if (state == PA_CONTEXT_READY || state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
    pa_threaded_mainloop_signal(g_probe.loop, 0);
}

}  // namespace

bool StartSoundServerProbe() {
  StopSoundServerProbe();
  g_probe.processId = std::to_string(getpid());
  g_probe.loop = pa_threaded_mainloop_new();
  if (!g_probe.loop) return false;
  g_probe.context = pa_context_new(pa_threaded_mainloop_get_api(g_probe.loop), "quellbright latency probe");
  bool ready = false;
  if (g_probe.context) {
    pa_context_set_state_callback(g_probe.context, OnContextState, nullptr);
    pa_threaded_mainloop_lock(g_probe.loop);
    if (pa_context_connect(g_probe.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) == 0 &&
        pa_threaded_mainloop_start(g_probe.loop) == 0) {
      pa_context_state_t state;
      // The wait gives up the lock while it sleeps and takes it back on waking, so no state change
      // slips in between the check and the wait.
      while ((state = pa_context_get_state(g_probe.context)) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(state))
        pa_threaded_mainloop_wait(g_probe.loop);
      ready = state == PA_CONTEXT_READY;
    }
    pa_threaded_mainloop_unlock(g_probe.loop);
  }
  if (!ready) StopSoundServerProbe();
  return ready;
}

void StopSoundServerProbe() {
  if (!g_probe.loop) return;
  // This joins the loop's thread, so it must be called without the lock; afterwards no callback
  // can touch `g_probe`.
  pa_threaded_mainloop_stop(g_probe.loop);
  if (g_probe.context) {
    pa_context_disconnect(g_probe.context);
    pa_context_unref(g_probe.context);
  }
  pa_threaded_mainloop_free(g_probe.loop);
  g_probe.loop = nullptr;
  g_probe.context = nullptr;
  // A question the server never answered would otherwise block the next probe's first one.
  g_probe.asking = false;
  g_probe.found = false;
}

std::optional<ServerQueue> AskServerQueue(double patience) {
  if (!g_probe.loop || !SendQuestion()) return std::nullopt;
  // The caller is a mix, which must not sleep: woken late on a busy machine, it would
  // leave the device to run dry. The answer comes in a fraction of a millisecond.
  const uint64_t giveUp = SDL_GetPerformanceCounter() + static_cast<uint64_t>(patience * SDL_GetPerformanceFrequency());
  while (g_probe.asking.load(std::memory_order_acquire))
    if (SDL_GetPerformanceCounter() > giveUp) return std::nullopt;
  if (!g_probe.found) return std::nullopt;
  // Asked at tick 1000 and answered at 1400, the count is dated 1200.
  return ServerQueue{g_probe.queued, g_probe.askedTicks + (g_probe.answeredTicks - g_probe.askedTicks) / 2};
}

#endif
