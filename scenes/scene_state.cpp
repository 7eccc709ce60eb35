/*
 * The state table expands first into definitions and then into assignments, so the reset differs
 * only in also zeroing the spectrum array.
 */
#include "scenes/scene_state.h"

#include <algorithm>
#include <iterator>

#include "audio/soundtrack.h"

#define QB_DEFINE_SHOW_STATE(type, name, start) type name = start;
QB_SHOW_STATE(QB_DEFINE_SHOW_STATE)
#undef QB_DEFINE_SHOW_STATE

void ResetShowState() {
#define QB_RESET_SHOW_STATE(type, name, start) name = start;
  QB_SHOW_STATE(QB_RESET_SHOW_STATE)
#undef QB_RESET_SHOW_STATE
  std::fill(std::begin(g_fSpectrum), std::end(g_fSpectrum), 0.0f);
}
