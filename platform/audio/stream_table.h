// stream_table.h — the handles of the audio library: a fixed table of stream slots.
//
// AddStream publishes a stream and returns its handle; FindStream maps a handle back to the
// stream, or null for 0, a freed handle or a handle of an earlier BASS_Init; RemoveStream
// unpublishes a stream and deletes it once the audio thread is done with it. A handle
// carries a per-slot serial number, so a freed handle never aliases a newer stream.
//
// The audio thread sees only PublishedStreams(); everything else is for the framework's
// thread. The table does not play or decode anything.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>

#include "stream.h"

inline constexpr int kMaxStreams = 32;

// 0 when every slot is taken.
DWORD AddStream(std::unique_ptr<Stream> stream);
Stream* FindStream(DWORD handle);
bool RemoveStream(DWORD handle);
void RemoveAllStreams();

// kMaxStreams entries, null where a slot is empty; read on the audio thread.
std::atomic<Stream*>* PublishedStreams();

// Calls visit(stream) for every stream in the table, on the framework's thread.
template <typename Visit>
void ForEachStream(Visit visit) {
  std::atomic<Stream*>* published = PublishedStreams();
  for (int i = 0; i < kMaxStreams; ++i) {
    if (Stream* stream = published[i].load()) visit(*stream);
  }
}
