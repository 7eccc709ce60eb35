/*
 * Replays a frame-ordered list of requested events through a cursor that only moves forward.
 * BeforeFrame turns a key kind into SDL events, which wait in the queue until messages are next
 * pumped, while a device re-creation runs at once inside the call.
 */
#include "injected_events.h"

#include <SDL.h>

#include <algorithm>

#include "device/device_lifecycle.h"

namespace {

void PressKey(SDL_Keycode key, Uint16 modifiers) {
  // A full press is a down followed by an up, so the key isn't left held; the modifiers travel in
  // the event itself.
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

// The key each injected key press stands for.
struct KeyPress {
  InjectedKind kind;
  SDL_Keycode key;
  Uint16 modifiers;
};
// A kind without a row here presses nothing, so a new key kind needs its own entry.
constexpr KeyPress kKeyPresses[] = {
    {InjectedKind::kAltEnter, SDLK_RETURN, KMOD_LALT},  {InjectedKind::kEscape, SDLK_ESCAPE, KMOD_NONE},
    {InjectedKind::kSpace, SDLK_SPACE, KMOD_NONE},      {InjectedKind::kF1, SDLK_F1, KMOD_NONE},
    {InjectedKind::kLeft, SDLK_LEFT, KMOD_NONE},        {InjectedKind::kRight, SDLK_RIGHT, KMOD_NONE},
    {InjectedKind::kShiftLeft, SDLK_LEFT, KMOD_LSHIFT}, {InjectedKind::kShiftRight, SDLK_RIGHT, KMOD_LSHIFT},
    {InjectedKind::kHome, SDLK_HOME, KMOD_NONE},        {InjectedKind::kPeriod, SDLK_PERIOD, KMOD_NONE},
};

}  // namespace

InjectedEvents::InjectedEvents(std::vector<InjectedEvent> events) : events_(std::move(events)) {
  // Stability keeps events of the same frame in the order they were given.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const InjectedEvent& a, const InjectedEvent& b) { return a.frame < b.frame; });
}

void InjectedEvents::BeforeFrame(long frameIndex) {
  // An event whose frame has already gone by still fires at the next call, and repeated calls with
  // one index, as while paused, don't fire it twice.
  for (; next_ < events_.size() && events_[next_].frame <= frameIndex; ++next_) {
    const InjectedKind kind = events_[next_].kind;
    if (kind == InjectedKind::kRecreateDevice) {
      RecreateFrameworkDevice();
      continue;
    }
    for (const KeyPress& press : kKeyPresses)
      if (press.kind == kind) PressKey(press.key, press.modifiers);
  }
}
