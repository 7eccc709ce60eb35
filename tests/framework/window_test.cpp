/*
 * Checks the window's two helpers by their results: the drawn icon's alpha is read straight from
 * the surface's bytes, and SDL key codes are compared with virtual-key codes.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "window/window_icon.h"
#include "window/window_messages.h"

namespace {

TEST(WindowIcon, IsARoundPictureAtEverySize) {
  for (int size : {48, 32, 16}) {
    SDL_Surface* icon = DrawWindowIcon(size);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->w, size);
    EXPECT_EQ(icon->h, size);
    // Rows are stepped by pitch, which can be larger than size * 4; offset 3 is the alpha byte of
    // a four-byte pixel.
    auto alphaAt = [&](int x, int y) { return static_cast<Uint8*>(icon->pixels)[y * icon->pitch + x * 4 + 3]; };
    EXPECT_EQ(alphaAt(0, 0), 0) << size;                  // transparent corner
    EXPECT_EQ(alphaAt(size / 2, size / 2), 255) << size;  // opaque middle
    SDL_FreeSurface(icon);
  }
}

TEST(WindowMessages, KeysMapToTheirVirtualKeyCodes) {
  // Both Enter keys share VK_RETURN, and Caps Lock stands for keys that give 0.
  const std::pair<SDL_Keycode, UINT> cases[] = {
      {SDLK_ESCAPE, VK_ESCAPE},
      {SDLK_RETURN, VK_RETURN},
      {SDLK_KP_ENTER, VK_RETURN},
      {SDLK_a, 'A'},
      {SDLK_z, 'Z'},
      {SDLK_0, '0'},
      {SDLK_F1, VK_F1},
      {SDLK_F4, VK_F4},
      {SDLK_LEFT, VK_LEFT},
      {SDLK_SPACE, VK_SPACE},
      {SDLK_LALT, VK_MENU},
      {SDLK_RCTRL, VK_CONTROL},
      {SDLK_CAPSLOCK, 0},
  };
  for (auto [key, expected] : cases) EXPECT_EQ(VirtualKeyFromSdlKey(key), expected) << SDL_GetKeyName(key);
}

}  // namespace
