#include "sound_server_latency.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__

bool StartSoundServerProbe(ServerQueueAnswer) {
  return false;
}
void StopSoundServerProbe() {}

#else

#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

constexpr pa_usec_t kAskEveryUsec = 50000;

struct Probe {
  pa_threaded_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  pa_time_event* timer = nullptr;
  ServerQueueAnswer onAnswer;
  std::string processId;
  uint64_t askedTicks = 0;
  bool asking = false;
};

Probe g_probe;

void OnSinkInput(pa_context*, const pa_sink_input_info* info, int last, void*) {
  if (last) {
    g_probe.asking = false;
    return;
  }
  const char* pid = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
  if (!pid || g_probe.processId != pid || info->corked) return;
  const double queued = static_cast<double>(info->buffer_usec + info->sink_usec) / 1e6;
  g_probe.onAnswer(queued, g_probe.askedTicks, SDL_GetPerformanceCounter());
}

void Ask(pa_mainloop_api*, pa_time_event* event, const struct timeval*, void*) {
  if (!g_probe.asking && pa_context_get_state(g_probe.context) == PA_CONTEXT_READY) {
    g_probe.askedTicks = SDL_GetPerformanceCounter();
    if (pa_operation* asked = pa_context_get_sink_input_info_list(g_probe.context, OnSinkInput, nullptr)) {
      g_probe.asking = true;
      pa_operation_unref(asked);
    }
  }
  pa_context_rttime_restart(g_probe.context, event, pa_rtclock_now() + kAskEveryUsec);
}

void OnContextState(pa_context* context, void*) {
  const pa_context_state_t state = pa_context_get_state(context);
  if (state == PA_CONTEXT_READY || state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
    pa_threaded_mainloop_signal(g_probe.loop, 0);
}

}  // namespace

bool StartSoundServerProbe(ServerQueueAnswer onAnswer) {
  StopSoundServerProbe();
  g_probe.onAnswer = std::move(onAnswer);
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
      while ((state = pa_context_get_state(g_probe.context)) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(state))
        pa_threaded_mainloop_wait(g_probe.loop);
      ready = state == PA_CONTEXT_READY;
      if (ready) g_probe.timer = pa_context_rttime_new(g_probe.context, pa_rtclock_now(), Ask, nullptr);
    }
    pa_threaded_mainloop_unlock(g_probe.loop);
  }
  if (!ready) StopSoundServerProbe();
  return ready;
}

void StopSoundServerProbe() {
  if (!g_probe.loop) return;
  pa_threaded_mainloop_stop(g_probe.loop);
  if (g_probe.timer) pa_threaded_mainloop_get_api(g_probe.loop)->time_free(g_probe.timer);
  if (g_probe.context) {
    pa_context_disconnect(g_probe.context);
    pa_context_unref(g_probe.context);
  }
  pa_threaded_mainloop_free(g_probe.loop);
  g_probe = Probe{};
}

#endif
