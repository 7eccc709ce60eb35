// program_facts.h — the show's facts that the platform needs, as the program hands them down.
//
// wWinMain hands them down first (platform/program_facts.h says what the platform does
// with them); each fact comes from the one place that owns it: the show's length from the
// timeline, the soundtrack's file from the soundtrack, the version from the release's
// changelog (packaging/changelog, through the build). Test programs hand down the same.
#pragma once

#include <platform/program_facts.h>

inline constexpr char kProgramName[] = "quellbright";

// The back buffer the program asks for; -width and -height change it.
inline constexpr int kScreenWidth = 1024;
inline constexpr int kScreenHeight = 768;

ProgramFacts ShowProgramFacts();
