/*
 * Hands out handles made of a slot's serial number and its index, and shares the streams with the
 * audio thread through a parallel array of atomic pointers. A stream is published only once its
 * slot is filled, and unpublished before it is deleted.
 */
#include "stream_table.h"

#include "output.h"

namespace {

struct Slot {
  DWORD handle = 0;  // 0 while empty
  DWORD serial = 0;
  std::unique_ptr<Stream> owner;
};

Slot g_slots[kMaxStreams];
std::atomic<Stream*> g_published[kMaxStreams];

constexpr DWORD kSlotBits = 8;  // low byte: slot index + 1, so no handle is 0
constexpr DWORD kSerialLimit = 1u << (32 - kSlotBits);

Slot* SlotOf(DWORD handle) {
  // A low byte of 0 wraps to a huge index and fails the range check.
  const DWORD index = (handle & ((1u << kSlotBits) - 1)) - 1;
  if (handle == 0 || index >= kMaxStreams || g_slots[index].handle != handle) return nullptr;
  return &g_slots[index];
}

void EmptySlot(int index) {
  // The order matters: once the pointer is null and any running mix has ended, no mix can still
  // hold the stream. The serial stays for the slot's next handle.
  g_published[index].store(nullptr);
  WaitForMixerToLetGo();
  g_slots[index].owner.reset();
  g_slots[index].handle = 0;
}

}  // namespace

DWORD AddStream(std::unique_ptr<Stream> stream) {
  for (int i = 0; i < kMaxStreams; ++i) {
    Slot& slot = g_slots[i];
    if (slot.handle != 0) continue;
    // Runs from 1 to 16777215, then starts again at 1. The first stream in slot 0 gets handle
    // 0x101, the next one there 0x201.
    slot.serial = slot.serial % (kSerialLimit - 1) + 1;
    slot.handle = (slot.serial << kSlotBits) | static_cast<DWORD>(i + 1);
    slot.owner = std::move(stream);
    g_published[i].store(slot.owner.get());
    return slot.handle;
  }
  return 0;
}

Stream* FindStream(DWORD handle) {
  Slot* slot = SlotOf(handle);
  return slot ? slot->owner.get() : nullptr;
}

bool RemoveStream(DWORD handle) {
  Slot* slot = SlotOf(handle);
  if (!slot) return false;
  EmptySlot(static_cast<int>(slot - g_slots));
  return true;
}

void RemoveAllStreams() {
  for (int i = 0; i < kMaxStreams; ++i) {
    if (g_slots[i].handle != 0) EmptySlot(i);
  }
}

std::atomic<Stream*>* PublishedStreams() {
  return g_published;
}
