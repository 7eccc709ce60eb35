// window_icon.h — the program's window icon, drawn in code.
//
// DrawWindowIcon(size) paints the icon (a bright ring with a spark on a deep blue disc)
// into a new 32-bit SDL surface of size × size pixels, anti-aliased at any size; the
// caller frees it. SDL2 takes one picture per window and the window manager scales it
// for its 32- and 16-pixel uses, so the framework sets the 48-pixel picture.
#pragma once

struct SDL_Surface;

inline constexpr int kWindowIconSize = 48;

SDL_Surface* DrawWindowIcon(int size);
