// player_hooks.h — what the framework's player needs to know of the program.
//
// The player (pause, seeking, the frame step, the F1 display, -loop and -watch) steers a
// show it knows nothing about; the program hands down, before DXUTMainLoop, the few
// things it cannot do without:
//   - restartShow puts every part of the show's own state (its variables, its music) back
//     to a fresh run's, so that the next frame is the show's first again. Backward seeks,
//     Home and -loop need it; without it they are refused with one line.
//   - sceneNumber and sceneFlipCount (the counter that hands the screen between two
//     scenes), read for the F1 display after each frame.
//   - spectrum, the 256 bins the show reads from its music every frame (the display
//     draws bins 1, 31 and 90), and what the show takes for a beat: bin beatBin at
//     beatLevel or more (the display's beat lamp).
//   - contentFiles, for -watch: each content file the show loads, named as the show names
//     it ("Data\Fade.fx"), with the call that loads it again into the same holder. A
//     reload that fails must keep what the holder had; the loading calls report why.
// The player calls all of them between frames, on the framework's thread, with a device.
#pragma once

#include <d3d9.h>

#include <functional>
#include <string>
#include <vector>

struct PlayerContentFile {
  std::wstring path;
  std::function<void(IDirect3DDevice9* device)> reload;
};

struct PlayerHooks {
  std::function<void()> restartShow;
  std::function<int()> sceneNumber;
  std::function<int()> sceneFlipCount;
  const float* spectrum = nullptr;
  int beatBin = 0;
  float beatLevel = 0;  // 0: the show gave no beat
  std::vector<PlayerContentFile> contentFiles;
};

void SetPlayerHooks(PlayerHooks hooks);
