// window_messages.h — SDL's events as the program's window messages, and the hotkeys.
//
// PumpWindowMessages drains SDL's queue without waiting: keys go to the program's
// MsgProc as WM_KEYDOWN/WM_KEYUP (WM_SYSKEY... with Alt held) and to its keyboard
// callback with the virtual-key code; mouse moves and buttons, focus changes
// (WM_ACTIVATEAPP) and closing (WM_CLOSE) go to MsgProc. Unless MsgProc asks for no
// further processing, Escape and closing end the program (default hotkeys on),
// Alt+Enter toggles full screen (Alt+Enter handling on), and losing focus while full
// screen stops time and sound until the window is active again. Text input, the mouse
// wheel and gamepads are not forwarded.
#pragma once

#include <windows.h>

void PumpWindowMessages();

// The Windows virtual-key code of an SDL key, 0 for keys the program cannot name.
UINT VirtualKeyFromSdlKey(int sdlKeycode);
