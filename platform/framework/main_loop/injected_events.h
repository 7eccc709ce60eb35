// injected_events.h — -inject: the events a test asks for at chosen frames of a run.
//
// The main loop calls BeforeFrame with the index of the frame it is about to run, before
// it reads the window messages. Alt+Enter and Escape are put into SDL's queue as key
// presses, so they take the same way as a person's keys (hotkeys, MsgProc, keyboard
// callback), and so do the player's keys; a re-creation releases the device with everything made for it and makes it
// again from the same settings, as a change of adapter would. Each event happens once.
// Frames stand still while the show is paused, so an event for a later frame comes only
// once Period, a seek or Space has moved the show on; the main loop ends an -automation
// run that is paused with nothing but such events left, since it would wait for ever.
#pragma once

#include <vector>

#include "switches/switches.h"

class InjectedEvents {
 public:
  explicit InjectedEvents(std::vector<InjectedEvent> events);

  void BeforeFrame(long frameIndex);

 private:
  std::vector<InjectedEvent> events_;  // by frame, in the order given
  size_t next_ = 0;
};
