// scene_fixture.h — a recording device with the show's whole catalogue on it, for tests
// that run scenes and the overlay pass and read what they sent.
//
// SetUp goes through the program's own path: CreateDeviceResources, ResetDeviceResources,
// FinishDeviceReset, then loader frames until loading ends, so every object in the log is
// named after its file ("sphere.X", "hrk.png", "Fade.fx"); TargetName gives the name a
// target's texture got. Every scene's state is put back to its starting value and the
// spectrum to silence. TearDown releases everything the callbacks would.
//
//   Frame(Scene13, 57.0, 0.016f);            // the log now holds just that frame
//   EXPECT_EQ(Count("sphere.X.DrawSubset(0)"), 3);
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/resources.h"
#include "recording_device.h"
#include "recording_effect.h"

using SceneFunction = void (*)(IDirect3DDevice9*, double, float);

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Clears the log, runs one frame of the scene (or the overlay pass) at t, dt, and ends
  // the device scene it left open.
  void Frame(SceneFunction scene, double t, float dt);
  // Runs `frames` frames of the scene from t0, dt apart; the log keeps only the last.
  void Frames(SceneFunction scene, double t0, float dt, int frames);
  // Opens a device scene and clears the log, for tests that call the draw patterns
  // themselves; TearDown ends it.
  void OpenScene();

  void SetSpectrum(int bin, float value);
  const std::vector<std::string>& Lines() const { return device.log.Lines(); }
  size_t Count(const std::string& line) const { return device.log.Count(line); }
  size_t CountContaining(const std::string& text) const { return device.log.CountContaining(text); }
  long Index(const std::string& line, size_t from = 0) const { return device.log.Index(line, from); }
  // Every value the effect was given for the parameter, as logged, in order.
  std::vector<std::string> EffectValues(const std::string& effect, const std::string& call,
                                        const std::string& parameter) const;
  // The floats the effect's SetFloat gave the parameter, in order.
  std::vector<float> EffectFloats(const std::string& effect, const std::string& parameter) const;
  // For every occurrence of the draw line, the world matrix last sent before it.
  std::vector<D3DXMATRIX> WorldsOf(const std::string& drawLine) const;
  // The draw calls of the frame in order: "name.DrawSubset(0)" and "DrawPrimitive(...)".
  std::vector<std::string> Draws() const;
  RecordingEffect* Effect(const std::string& name) const { return device.Find<RecordingEffect>(name); }
  std::string TargetName(const RenderTarget& target) const { return device.recorder.NameOf(target.pTexture); }

  RecordingDevice device;
};

// What the recording device prints for a float and a world matrix, for expected lines.
std::string FloatText(float value);
std::string WorldLine(const D3DMATRIX& world);
std::string SetFloatLine(const std::string& effect, const std::string& parameter, float value);
std::string ViewLine(const D3DMATRIX& view);
// Reads a matrix back from the recording device's text, "[a b c d; ...]".
D3DXMATRIX ParseMatrix(const std::string& text);
