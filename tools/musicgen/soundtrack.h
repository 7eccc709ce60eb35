// soundtrack.h — the show's main music: the arrangement, section by section.
//
// An electronic track in A minor at 120 beats a minute, 274 s long. Its sections begin
// exactly on the beats where the pictures cut (57, 71, 99.5, 128, 156, 171, 227.5 and
// 238 s): titles building up to 57 s, a driving part, hard beats, a calm island without
// kicks, a pulsing part, hard beats again, a long launch that builds to a climax, and an
// outro that has faded out by 270 s. Kicks carry a strong body near 94 Hz, hats ring near
// 8.4 kHz and claps near 2.9 kHz, the bands the pictures listen to.
#pragma once

#include "mixer.h"
#include "score.h"

SongScore ComposeSoundtrack();
MixSettings SoundtrackMix();
