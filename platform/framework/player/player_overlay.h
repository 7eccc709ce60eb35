// player_overlay.h — what the player draws over a finished frame for the window alone: the
// F1 display and the "seeking..." line.
//
// The main loop draws it after the stills and the capture have taken the frame and before
// Present, so neither ever holds it. It draws through the framework's own sprite and font
// (made at the first draw, released by ReleaseDeviceObjects before the device goes) in a
// scene of its own over the whole back buffer. The sprite puts back every state it sets
// and the overlay puts back the viewport, so the show's next frame starts as it would have.
//
// The display: the show's time, scene number and beat counter, the frames drawn in the
// last second and a strip of the last three seconds' frame times (one column a frame, a
// mark at 1/60 s), and bars for spectrum bins 1, 31 and 90. NoteFrameDrawn, called for
// every drawn frame, feeds the frame rate and the strip.
#pragma once

#include <d3dx9.h>

#include <cstdint>
#include <deque>

struct DisplayReadings {
  double showTime = 0;
  int scene = -1;                   // -1: the program gave no scene number
  int beat = -1;                    // -1: no beat counter
  const float* spectrum = nullptr;  // the program's 256 bins, or null
  bool paused = false;
};

class PlayerOverlay {
 public:
  PlayerOverlay() = default;
  PlayerOverlay(const PlayerOverlay&) = delete;
  PlayerOverlay& operator=(const PlayerOverlay&) = delete;
  ~PlayerOverlay() { ReleaseDeviceObjects(); }

  void NoteFrameDrawn();
  void DrawDisplay(IDirect3DDevice9* device, const DisplayReadings& readings);
  void DrawSeekingLine(IDirect3DDevice9* device);
  void ReleaseDeviceObjects();

 private:
  template <typename Draw>
  void DrawOver(IDirect3DDevice9* device, Draw draw);
  void Box(float x, float y, float width, float height, D3DCOLOR colour);
  void Text(int x, int y, const wchar_t* text, D3DCOLOR colour);

  IDirect3DDevice9* device_ = nullptr;  // the device the objects below were made on
  ID3DXSprite* sprite_ = nullptr;
  ID3DXFont* font_ = nullptr;
  IDirect3DTexture9* white_ = nullptr;
  struct DrawnFrame {
    uint64_t at;    // performance counter
    float seconds;  // since the frame before
  };
  std::deque<DrawnFrame> frames_;
};
