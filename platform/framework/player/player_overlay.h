// player_overlay.h — what the player draws over a finished frame for the window alone: the
// F1 display and the "seeking..." line.
//
// The main loop draws it after the stills and the capture have taken the frame and before
// Present, so neither ever holds it. It draws through the framework's own sprite and font
// (made at the first draw, released by ReleaseDeviceObjects before the device goes) in a
// scene of its own over the whole back buffer. The sprite puts back every state it sets
// and the overlay puts back the viewport, so the show's next frame starts as it would have.
//
// The display, readable at 640 × 480: the show's time and scene; a lamp lit while the
// music's beat bin is at the show's beat level, beside the scene-flip counter; the last,
// median and worst frame time of the last three seconds and the frames drawn in the last
// second, over a strip of those frames on a time axis (each frame as wide as it took),
// scaled to the worst with marks in sixtieths of a second (16.7, 33.3, 50 ms ...); bars
// for spectrum bins 1, 31 and 90, labelled and with their values (the beat level marked on
// its bin's bar); and the renderer with its threads. During loading the first line says
// so and which loading frame it is. The panel widens to its longest line. NoteFrameDrawn, called for every
// drawn frame, feeds the strip (frame_time_strip.h).
#pragma once

#include <d3dx9.h>

#include <string>

#include "frame_time_strip.h"

struct DisplayReadings {
  double showTime = 0;
  long loadingFrame = -1;           // the loading screen's frame, from 0; -1: the show has begun
  int scene = -1;                   // -1: the program gave no scene number
  int sceneFlips = -1;              // -1: no scene-flip counter
  const float* spectrum = nullptr;  // the program's 256 bins, or null
  int beatBin = 0;
  float beatLevel = 0;  // 0: the program gave no beat
  bool paused = false;
};

class PlayerOverlay {
 public:
  PlayerOverlay() = default;
  PlayerOverlay(const PlayerOverlay&) = delete;
  PlayerOverlay& operator=(const PlayerOverlay&) = delete;
  ~PlayerOverlay() { ReleaseDeviceObjects(); }

  void NoteFrameDrawn();
  void NoteBreak() { strip_.NoteBreak(); }  // a pause or a seek: see frame_time_strip.h
  void DrawDisplay(IDirect3DDevice9* device, const DisplayReadings& readings);
  void DrawSeekingLine(IDirect3DDevice9* device);
  void ReleaseDeviceObjects();

 private:
  template <typename Draw>
  void DrawOver(IDirect3DDevice9* device, Draw draw);
  void Box(float x, float y, float width, float height, D3DCOLOR colour);
  void Text(int x, int y, const wchar_t* text, D3DCOLOR colour);
  int TextWidth(const wchar_t* text);

  void DrawStrip(float left, float top, float width, float height);
  void DrawBars(int left, int top, const DisplayReadings& readings);

  IDirect3DDevice9* device_ = nullptr;  // the device the objects below were made on
  ID3DXSprite* sprite_ = nullptr;
  ID3DXFont* font_ = nullptr;
  IDirect3DTexture9* white_ = nullptr;
  std::string renderer_;  // what draws for device_, and with how many threads
  FrameTimeStrip strip_;
};
