// sound_server_latency.h — how long a sound server takes to play what SDL handed it.
//
// When SDL plays through PulseAudio (or a server that speaks its protocol), SDL does not
// say how much sound the server holds before it is heard. StartSoundServerProbe opens a
// connection of its own to the same server and asks it, every 50 ms, about this process's
// playback stream: the sound in the stream's buffer plus the latency of the sink it plays
// to. Each answer goes to `onAnswer` on the probe's own thread, with the performance-counter
// times the question was asked and answered, so the caller can tell which of its mixes the
// answer saw. StopSoundServerProbe ends the connection and the thread.
//
// It asks only; it plays nothing, and does nothing when no such server answers (false).
#pragma once

#include <cstdint>
#include <functional>

using ServerQueueAnswer = std::function<void(double queuedSeconds, uint64_t askedTicks, uint64_t answeredTicks)>;

bool StartSoundServerProbe(ServerQueueAnswer onAnswer);
void StopSoundServerProbe();
