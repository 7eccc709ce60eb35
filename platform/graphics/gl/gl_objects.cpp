/*
 * Keeps a signed running total per kind in one static array indexed by the enum's value; makers
 * add to it and deleters subtract.
 */
#include "gl_objects.h"

#include <cstddef>

namespace {

std::array<int64_t, kGlObjectKinds>& Counts() {
  static std::array<int64_t, kGlObjectKinds> counts{};
  return counts;
}

}  // namespace

void GlObjectsMade(GlObject kind, int64_t count) {
  Counts()[static_cast<size_t>(kind)] += count;
}

void GlObjectsDeleted(GlObject kind, int64_t count) {
  Counts()[static_cast<size_t>(kind)] -= count;
}

const std::array<int64_t, kGlObjectKinds>& GlObjectCounts() {
  return Counts();
}

const char* GlObjectName(GlObject kind) {
  // The names follow the order of GlObject, whose value is the index, so a new kind needs its name
  // at the same position.
  constexpr const char* kNames[kGlObjectKinds] = {"buffers",      "textures", "framebuffers",
                                                  "renderbuffers", "vertex arrays", "samplers",
                                                  "queries",      "shaders",  "programs"};
  return kNames[static_cast<size_t>(kind)];
}
