// mixer.h — renders a score's instruments and mixes them into one stereo track.
//
// Parts go to three buses: drums, bass and music (pad, arpeggio, lead, bell). The bass and
// music buses duck under every kick; most parts send to a reverb, and the arpeggio, lead
// and bell to a ping-pong delay timed to the tempo, whose echoes also feed the reverb. The
// score's fade is applied last. The result is the unmastered mix: levels are relative,
// the master stage sets the loudness.
#pragma once

#include "drums.h"
#include "score.h"
#include "stereo_buffer.h"

struct MixSettings {
  Tempo tempo{120.0};
  KickShape kick;
  KickShape pulseKick;
  double reverbRoom = 0.8;
  double delayBeats = 0.75;  // a dotted eighth
  double bassDuck = 0.6;
  double musicDuck = 0.35;
};

StereoBuffer MixScore(const SongScore& score, const MixSettings& settings);
