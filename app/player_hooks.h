// player_hooks.h — what the show hands down to the framework's player (pause, seeking,
// the F1 display, -loop, -watch): see platform/player_hooks.h.
//
// HandDownPlayerHooks, once before the main loop: starting the show over resets every
// variable of the show (ResetShowState) and stops the main music at 0, as before the
// show's first frame (the loaded assets stay, so no loading comes back); the display
// reads the scene and the scene-flip counter of the dispatch, the spectrum and what
// scenes 15 and 16 take for a beat; -watch reloads
// the effects, the loading picture and every asset the loader's steps load.
#pragma once

void HandDownPlayerHooks();
