// voices.h — the pitched instruments: pad, bass, lead, arpeggio pluck and bell.
//
// Each Render call plays a list of notes into `out`, adding to what is there. Every note
// gets a fresh voice whose oscillator phases come from a seed derived from the note, so a
// rendering is identical on every run. The sounds are subtractive (detuned saws through
// the state-variable filter) except the bell, which is a two-operator FM pair. Levels are
// per instrument; the arrangement balances them with bus gains.
#pragma once

#include "score.h"
#include "stereo_buffer.h"

void RenderPad(const NoteList& notes, StereoBuffer& out);
void RenderBass(const NoteList& notes, StereoBuffer& out);
void RenderLead(const NoteList& notes, StereoBuffer& out);
void RenderPluck(const NoteList& notes, StereoBuffer& out);
void RenderBell(const NoteList& notes, StereoBuffer& out);
