#include "show_clock.h"

#include <DXUT.h>
#include <platform/audio_clock.h>

#include "framework_state.h"

void UpdateShowClock() {
  FrameworkState& state = Framework();
  if (state.playerDriving) return;  // the player sets the clock again when its frames are done
  const bool stop = state.timePaused || state.playerPaused;
  if (stop == state.clockStopped) return;
  state.clockStopped = stop;
  if (stop)
    DXUTGetGlobalTimer()->Stop();
  else
    DXUTGetGlobalTimer()->Start();
  AudioSetPaused(stop);
}
