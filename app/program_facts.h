// program_facts.h — the show's facts that the platform needs, as the program hands them down.
//
// wWinMain hands them down first (platform/program_facts.h says what the platform does
// with them); each fact comes from the one place that owns it: the show's length from the
// timeline, the soundtrack's file from the soundtrack. Test programs hand down the same.
#pragma once

#include <platform/program_facts.h>

#include "audio/soundtrack.h"
#include "frame/dispatch.h"

inline constexpr char kProgramName[] = "quellbright";

inline ProgramFacts ShowProgramFacts() {
  return {.name = kProgramName, .showSeconds = kShowEnd, .soundtrack = kMusicFile};
}
