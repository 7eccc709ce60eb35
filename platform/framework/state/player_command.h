// player_command.h — the player's keys, as the window's messages hand them to the player.
#pragma once

enum class PlayerCommandKind { kTogglePause, kSeekBy, kSeekToStart, kStepFrame, kToggleDisplay };

struct PlayerCommand {
  PlayerCommandKind kind;
  double seconds = 0;  // kSeekBy: how far, negative for back
};

inline constexpr double kPlayerShortSeek = 5.0;         // Left, Right
inline constexpr double kPlayerLongSeek = 30.0;         // with Shift
inline constexpr double kPlayerFrameStep = 1.0 / 60.0;  // Period
