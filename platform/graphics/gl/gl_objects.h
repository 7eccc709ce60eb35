// gl_objects.h — how many GL objects of each kind the graphics layer holds.
//
// Every glGen* or glCreate* of the layer is followed by GlObjectsMade(kind, count) and
// every glDelete* of a name it made by GlObjectsDeleted(kind, count), so that a run that
// goes on for hours (-loop) can show that it does not pile objects up: LiveGlObjects in
// platform/device_control.h reads the counts. It counts; it does not track names, and it
// knows nothing of objects the GL driver or SDL make for themselves.
#pragma once

#include <array>
#include <cstdint>

enum class GlObject { kBuffer, kTexture, kFramebuffer, kRenderbuffer, kVertexArray, kSampler, kQuery, kShader, kProgram };
inline constexpr int kGlObjectKinds = 9;

void GlObjectsMade(GlObject kind, int64_t count = 1);
void GlObjectsDeleted(GlObject kind, int64_t count = 1);
const std::array<int64_t, kGlObjectKinds>& GlObjectCounts();
const char* GlObjectName(GlObject kind);  // "buffers"
