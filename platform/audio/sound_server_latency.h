// sound_server_latency.h — how much of what SDL handed a sound server is not yet heard.
//
// When SDL plays through PulseAudio (or a server that speaks its protocol), SDL does not
// say how much sound the server holds before it is heard. StartSoundServerProbe opens a
// connection of its own to the same server, with a thread of its own. AskServerQueue asks
// it about this process's playback stream: the sound in the stream's buffer plus the
// latency of the sink it plays to, and waits for the answer up to `patience` seconds
// without sleeping, so SDL's audio thread may call it. The answer comes with the
// performance-counter moment the server counted it (the middle of question and answer);
// none comes when the server is slow or stopped, and no second question goes out before
// the first is answered. StopSoundServerProbe ends the connection and the thread.
//
// It asks only; it plays nothing, and does nothing when no such server answers (false).
#pragma once

#include <cstdint>
#include <optional>

bool StartSoundServerProbe();
void StopSoundServerProbe();

struct ServerQueue {
  double seconds = 0;
  uint64_t countedTicks = 0;
};
std::optional<ServerQueue> AskServerQueue(double patience);
