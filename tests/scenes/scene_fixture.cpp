/*
 * Runs scenes against a recording device and answers questions about the text log they leave.
 * Frame empties the log before each scene call, so the queries see one frame, while the show's
 * global state runs on from frame to frame until the next SetUp. The queries pick lines by their
 * text and cut out the arguments, and ParseMatrix turns a printed matrix back into numbers. The
 * line builders use the same formatters, so expected and logged text can be compared directly.
 */
#include "scene_fixture.h"

#include <cstdlib>

#include "app/device_resources.h"
#include "app/loader.h"
#include "audio/soundtrack.h"
#include "content/resources.h"
#include "content/scatter.h"
#include "scenes/scene_state.h"
#include "value_names.h"

void SceneTest::SetUp() {
  ResetShowState();
  InitScatterFields();
  ASSERT_EQ(CreateDeviceResources(&device), S_OK);
  ASSERT_EQ(ResetDeviceResources(&device), S_OK);
  FinishDeviceReset(&device);
  RestartLoading();
  // The cap makes a loader that never finishes fail the assertion below instead of hanging the
  // run.
  for (int frame = 0; g_bLoading && frame < 100; ++frame) LoaderFrame(&device);
  ASSERT_FALSE(g_bLoading);
  device.log.Clear();
}

// The misuse check comes last so that it also covers the release calls; a wrong call in any frame
// is reported here.
void SceneTest::TearDown() {
  if (device.InScene()) device.EndScene();
  LoseDeviceResources();
  DestroyDeviceResources();
  EXPECT_EQ(device.Misuses(), std::vector<std::string>{});
}

void SceneTest::OpenScene() {
  device.BeginScene();
  device.log.Clear();
}

void SceneTest::Frame(SceneFunction scene, double t, float dt) {
  device.log.Clear();
  scene(&device, t, dt);
  if (device.InScene()) device.EndScene();  // as the dispatch closes every frame
}

void SceneTest::Frames(SceneFunction scene, double t0, float dt, int frames) {
  // Each time is computed from t0 rather than summed, so rounding does not build up over many
  // frames.
  for (int i = 0; i < frames; ++i) Frame(scene, t0 + i * double{dt}, dt);
}

// The level stays for later frames until it is set again.
void SceneTest::SetSpectrum(int bin, float value) {
  g_fSpectrum[bin] = value;
}

std::vector<std::string> SceneTest::EffectValues(const std::string& effect, const std::string& call,
                                                 const std::string& parameter) const {
  // The trailing comma and space keep a parameter from matching a longer name that begins the same
  // way. The values returned still end in the call's closing bracket, where std::stof stops.
  const std::string prefix = effect + "." + call + "(" + parameter + ", ";
  std::vector<std::string> values;
  for (const std::string& line : device.log.Prefixed(prefix)) values.push_back(line.substr(prefix.size()));
  return values;
}

std::vector<float> SceneTest::EffectFloats(const std::string& effect, const std::string& parameter) const {
  std::vector<float> values;
  for (const std::string& value : EffectValues(effect, "SetFloat", parameter)) values.push_back(std::stof(value));
  return values;
}

// One pass remembers the latest world matrix and copies it at each matching draw, so draws that
// share a matrix each get an entry.
std::vector<D3DXMATRIX> SceneTest::WorldsOf(const std::string& drawLine) const {
  const std::string worldPrefix = "SetTransform(D3DTS_WORLD, ";
  std::vector<D3DXMATRIX> worlds;
  std::string world;
  for (const std::string& line : Lines()) {
    if (line.rfind(worldPrefix, 0) == 0) world = line.substr(worldPrefix.size());
    if (line == drawLine) worlds.push_back(ParseMatrix(world));
  }
  return worlds;
}

std::vector<std::string> SceneTest::Draws() const {
  std::vector<std::string> draws;
  // Mesh draws begin with the mesh's name, so DrawSubset is looked for anywhere in the line.
  for (const std::string& line : Lines())
    if (line.find("DrawSubset(") != std::string::npos || line.rfind("DrawPrimitive(", 0) == 0) draws.push_back(line);
  return draws;
}

std::string FloatText(float value) {
  return FormatFloat(value);
}
std::string WorldLine(const D3DMATRIX& world) {
  return "SetTransform(D3DTS_WORLD, " + FormatMatrix(world) + ")";
}
std::string SetFloatLine(const std::string& effect, const std::string& parameter, float value) {
  return effect + ".SetFloat(" + parameter + ", " + FormatFloat(value) + ")";
}

std::string ViewLine(const D3DMATRIX& view) {
  return "SetTransform(D3DTS_VIEW, " + FormatMatrix(view) + ")";
}

D3DXMATRIX ParseMatrix(const std::string& text) {
  D3DXMATRIX matrix;
  const char* cursor = text.c_str();
  for (int i = 0; i < 16; ++i) {
    while (*cursor == '[' || *cursor == ';' || *cursor == ' ') ++cursor;
    char* end = nullptr;
    // strtof moves the cursor past each number; the seventh, i = 6, lands in row 1, column 2.
    matrix.m[i / 4][i % 4] = std::strtof(cursor, &end);
    cursor = end;
  }
  return matrix;
}
