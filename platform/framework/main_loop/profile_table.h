// profile_table.h — the table -profile prints: one frame's draws, drawn several times.
//
// ProfileTable takes the records of the same frame drawn N times from the same state
// (platform/device_control.h: each draw completed and timed on its own) and writes one
// Markdown table: a row a draw, or a row for a run of consecutive draws that share their
// render target, primitives, program and textures ("11–41 | 31 | ..."), with the
// fragments written, the taps a fragment, the median time over the N draws of the frame
// and its spread (the fastest to the slowest); then the totals per render target, the
// clears, Present and the whole frame, the dearest draw and the dearest row. Fragments
// and taps are the same in every drawing; only the times vary. It measures nothing.
#pragma once

#include <platform/device_control.h>

#include <string>
#include <vector>

struct ProfiledFrame {
  double second = 0;  // the frame's time in the show
  int scene = -1;     // the program's scene number; -1: none given
  std::vector<DrawProfileRecord> drawings;
};

std::string ProfileTable(const ProfiledFrame& frame);
