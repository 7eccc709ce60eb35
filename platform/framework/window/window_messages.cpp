/*
 * Empties SDL's event queue and turns the events it handles into Win32 messages with their
 * parameters. The pump picks a handler by event type, and the message is offered to the program's
 * callback first; built-in behaviour follows only if the callback did not claim it. Player keys
 * merely add commands to a queue in the shared framework state, while ending the program, toggling
 * full screen and pausing for lost focus act at once.
 */
#include "window_messages.h"

#include <DXUT.h>
#include <SDL.h>

#include "state/framework_state.h"
#include "state/show_clock.h"

namespace {

// Passes a message to the program; true when it asked for no further processing.
bool SendToProgram(UINT message, WPARAM wParam, LPARAM lParam) {
  const auto& msgProc = Framework().callbacks.msgProc;
  // With no callback registered, messages count as unclaimed, so the default handling still runs.
  if (!msgProc.function) return false;
  bool noFurtherProcessing = false;
  msgProc.function(DXUTGetHWND(), message, wParam, lParam, &noFurtherProcessing, msgProc.context);
  return noFurtherProcessing;
}

// Sets the flag before the shutdown call, so that anything run within that call already sees that
// the user ended the program.
void EndByUser() {
  Framework().stoppedByUser = true;
  DXUTShutdown(kExitSuccess);
}

void SetTimePaused(bool paused) {
  Framework().timePaused = paused;
  UpdateShowClock();
}

// The player's keys, for the main loop to act on between frames.
void QueuePlayerKey(UINT virtualKey, bool shift, bool repeat) {
  std::deque<PlayerCommand>& commands = Framework().playerCommands;
  const double step = shift ? kPlayerLongSeek : kPlayerShortSeek;
  switch (virtualKey) {
    case VK_SPACE:
      // Ignoring repeats keeps a held space bar from flipping the pause on and off.
      if (!repeat) commands.push_back({PlayerCommandKind::kTogglePause});
      return;
    case VK_LEFT:
    case VK_RIGHT:
      if (!repeat) commands.push_back({PlayerCommandKind::kSeekBy, virtualKey == VK_LEFT ? -step : step});
      return;
    case VK_HOME:
      if (!repeat) commands.push_back({PlayerCommandKind::kSeekToStart});
      return;
    case VK_OEM_PERIOD:  // held down, it steps on
      commands.push_back({PlayerCommandKind::kStepFrame});
      return;
    case VK_F1:
      if (!repeat) commands.push_back({PlayerCommandKind::kToggleDisplay});
      return;
    default:
      return;
  }
}

// The order matters: MsgProc can claim the key and so hide it from everything after it, then come
// the keyboard callback, the player keys and last Escape and Alt+Enter. Releases reach both
// callbacks but trigger no hotkey.
void HandleKey(const SDL_KeyboardEvent& key) {
  const bool down = key.type == SDL_KEYDOWN;
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  const UINT virtualKey = VirtualKeyFromSdlKey(key.keysym.sym);
  if (!virtualKey) return;
  UINT message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  // Bit 30 is Win32's previous-key-state flag, set here for auto-repeat only; the repeat count and
  // scan code bits stay zero.
  LPARAM lParam = key.repeat ? 0x40000000 : 0;
  if (SendToProgram(message, virtualKey, lParam)) return;
  const auto& keyboard = Framework().callbacks.keyboard;
  if (keyboard.function) keyboard.function(virtualKey, down, alt, keyboard.context);
  const FrameworkState& state = Framework();
  if (down && !alt && state.handleDefaultHotkeys)
    QueuePlayerKey(virtualKey, (key.keysym.mod & KMOD_SHIFT) != 0, key.repeat);
  // Without the repeat test, holding Alt+Enter would keep switching between window and full
  // screen.
  if (!down || key.repeat) return;
  if (virtualKey == VK_ESCAPE && state.handleDefaultHotkeys) {
    EndByUser();
  } else if (virtualKey == VK_RETURN && alt && state.handleAltEnter && state.device) {
    DXUTToggleFullScreen();
    // Time may have been stopped by losing focus in full screen; a window runs without focus, so
    // the pause is lifted.
    if (DXUTIsWindowed()) SetTimePaused(false);
  }
}

void HandleWindowEvent(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: {
      const bool active = window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
      // A claimed message skips the resuming as well as the pausing.
      if (SendToProgram(WM_ACTIVATEAPP, active ? TRUE : FALSE, 0)) return;
      if (!active && Framework().device && !DXUTIsWindowed()) SetTimePaused(true);
      if (active) SetTimePaused(false);
      return;
    }
    case SDL_WINDOWEVENT_CLOSE:
      if (!SendToProgram(WM_CLOSE, 0, 0)) EndByUser();
      return;
    default:
      return;
  }
}

void HandleMouseButton(const SDL_MouseButtonEvent& button) {
  const bool down = button.type == SDL_MOUSEBUTTONDOWN;
  // MAKELONG puts x in the low 16 bits and y in the high ones: x 300, y 200 gives 200 * 65536 +
  // 300 = 13107500.
  const LPARAM position = MAKELONG(button.x, button.y);
  // The 1 here and the 2 below are MK_LBUTTON and MK_RBUTTON; other buttons held at the time are
  // not reported.
  if (button.button == SDL_BUTTON_LEFT) SendToProgram(down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? 1 : 0, position);
  if (button.button == SDL_BUTTON_RIGHT) SendToProgram(down ? WM_RBUTTONDOWN : WM_RBUTTONUP, down ? 2 : 0, position);
}

}  // namespace

UINT VirtualKeyFromSdlKey(int sdlKeycode) {
  // SDL's letter keycodes are lowercase ASCII, virtual-key codes uppercase: 'c' (0x63) becomes 'C'
  // (0x43). Digits have the same value in both.
  if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return static_cast<UINT>('A' + (sdlKeycode - SDLK_a));
  if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return static_cast<UINT>(sdlKeycode);
  if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) return static_cast<UINT>(VK_F1 + (sdlKeycode - SDLK_F1));
  switch (sdlKeycode) {
    case SDLK_HOME:
      return VK_HOME;
    case SDLK_PERIOD:
    case SDLK_KP_PERIOD:
      return VK_OEM_PERIOD;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_PAUSE:
      return VK_PAUSE;
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_UP:
      return VK_UP;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
      return VK_MENU;
    default:
      return 0;
  }
}

void PumpWindowMessages() {
  SDL_Event event;
  // The flag is tested before polling, so once it is set the remaining events stay in the queue.
  while (!Framework().quitRequested && SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        HandleKey(event.key);
        break;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
      case SDL_QUIT:
        if (!SendToProgram(WM_CLOSE, 0, 0)) EndByUser();
        break;
      case SDL_MOUSEMOTION:
        SendToProgram(WM_MOUSEMOVE, 0, MAKELONG(event.motion.x, event.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        HandleMouseButton(event.button);
        break;
      default:
        break;
    }
  }
}
