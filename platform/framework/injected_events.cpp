/*
 * Replays a list of key presses and device recreations at chosen frames. Keys go into SDL's event
 * queue to be handled like real ones, while a recreation happens at once inside BeforeFrame, so
 * call it between frames.
 */
#include "injected_events.h"

#include <SDL.h>

#include <algorithm>

#include "device_lifecycle.h"

namespace {

void PressKey(SDL_Keycode key, Uint16 modifiers) {
  // A press and its release are both queued. The modifiers travel in the event itself, since
  // pushed events do not change SDL's own keyboard state.
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
  }
}

}  // namespace

InjectedEvents::InjectedEvents(std::vector<InjectedEvent> events) : events_(std::move(events)) {
  // The stable sort keeps events for the same frame in the order they were given.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const InjectedEvent& a, const InjectedEvent& b) { return a.frame < b.frame; });
}

void InjectedEvents::BeforeFrame(long frameIndex) {
  // next_ only moves forward, so each event fires once. Events at frames 3 and 5 both fire if the
  // first call is for frame 5.
  for (; next_ < events_.size() && events_[next_].frame <= frameIndex; ++next_) {
    switch (events_[next_].kind) {
      case InjectedKind::kAltEnter:
        PressKey(SDLK_RETURN, KMOD_LALT);
        break;
      case InjectedKind::kEscape:
        PressKey(SDLK_ESCAPE, KMOD_NONE);
        break;
      case InjectedKind::kRecreateDevice:
        RecreateFrameworkDevice();
        break;
      case InjectedKind::kSpace:
        PressKey(SDLK_SPACE, KMOD_NONE);
        break;
      case InjectedKind::kF1:
        PressKey(SDLK_F1, KMOD_NONE);
        break;
      case InjectedKind::kLeft:
        PressKey(SDLK_LEFT, KMOD_NONE);
        break;
      case InjectedKind::kRight:
        PressKey(SDLK_RIGHT, KMOD_NONE);
        break;
      case InjectedKind::kShiftLeft:
        PressKey(SDLK_LEFT, KMOD_LSHIFT);
        break;
      case InjectedKind::kShiftRight:
        PressKey(SDLK_RIGHT, KMOD_LSHIFT);
        break;
      case InjectedKind::kHome:
        PressKey(SDLK_HOME, KMOD_NONE);
        break;
      case InjectedKind::kPeriod:
        PressKey(SDLK_PERIOD, KMOD_NONE);
        break;
    }
  }
}
