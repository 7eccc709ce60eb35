// player_run.h — one run of the real program for the player's tests, and its stills.
//
// PlayerRun runs the program headless at 320 × 240 on the given constant frame time, in a
// show folder of its own (content_tree.h), with the switches given and -screenshots for
// the stills asked for, and keeps the folder so a test can read the stills afterwards.
// `whileRunning` is called every few milliseconds meanwhile (program_run.h). ShowFrame says which
// frame of a run has a second of the show: the 40 frames of loading come first (the 41st
// both loads and starts the show at 0 s).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content_tree.h"
#include "program_run.h"
#include "still_pixels.h"

inline constexpr long kFirstShowFrame = 40;

long ShowFrame(double second, double frameTime);

struct PlayerRun {
  PlayerRun(const std::string& name, const std::string& frameTime, const std::vector<std::string>& switches,
            const std::vector<std::string>& stills, const std::function<void(const ShowFolder&)>& whileRunning = {});
  std::vector<unsigned char> Still(const std::string& item) const;
  std::filesystem::path StillPath(const std::string& item) const;

  ShowFolder folder;
  ProgramOutcome outcome;
};

std::string Joined(const std::vector<std::string>& items);
