// render_events.h — the loop every instrument shares: one fresh voice per note or hit.
//
// RenderEvents walks a list of events (Note or Hit: anything with start, velocity and
// pan), asks `makeVoice(event, seed)` for a callable giving the voice's stereo sample at
// (frames, seconds) since the event began, and adds `seconds(event)` worth of it into the
// buffer, scaled by `level(event, t)`, the velocity and the event's pan. The level is
// evaluated every kLevelFrames frames and interpolated between: envelopes are smooth at
// that scale, and exp() per sample would cost more than all the oscillators.
// Seeds depend only on the event and its index, so renderings repeat exactly.
#pragma once

#include <algorithm>
#include <cstdint>

#include "stereo_buffer.h"

inline constexpr int kLevelFrames = 8;

struct StereoSample {
  float left, right;
};

template <class Event, class Seconds, class Level, class MakeVoice>
void RenderEvents(const std::vector<Event>& events, Seconds seconds, Level level, StereoBuffer& out,
                  MakeVoice makeVoice) {
  for (size_t i = 0; i < events.size(); ++i) {
    const Event& event = events[i];
    auto voice = makeVoice(event, static_cast<uint32_t>(i * 7919u + SecondsToFrame(event.start) % 104729u + 17u));
    const long first = SecondsToFrame(event.start);
    const long count = SecondsToFrame(seconds(event));
    const PanGains pan = Pan(event.pan);
    const long end = std::min(count, static_cast<long>(out.Frames()) - first);
    float gain = static_cast<float>(level(event, 0.0)) * event.velocity;
    float step = 0.0f;
    for (long j = 0; j < end; ++j) {
      const double t = static_cast<double>(j) / kSampleRate;
      if (j % kLevelFrames == 0) {
        const double next = static_cast<double>(j + kLevelFrames) / kSampleRate;
        step = (static_cast<float>(level(event, next)) * event.velocity - gain) / kLevelFrames;
      }
      const StereoSample s = voice(j, t);
      out.AddStereo(first + j, s.left * gain * pan.left, s.right * gain * pan.right);
      gain += step;
    }
  }
}
