#include "scene_fixture.h"

#include <cstdlib>

#include "app/loader.h"
#include "app/resources.h"
#include "app/scatter.h"
#include "audio/soundtrack.h"
#include "frame/dispatch.h"
#include "scenes/scene_state.h"
#include "value_names.h"

namespace {

// Every scene's state at program start.
void RestoreStartingState() {
  g_nScene0TitleFrames = 0;
  g_fScene0Title1Fade = 1.0f;
  g_fScene0Title2Fade = 0;
  g_fScene0Title3Fade = 0;
  g_fScene0FigureFadeOut = 0;
  g_nScene0PanelFrames = 0;
  g_fScene0PanelFade = 0;

  g_fScene13SpinSum = 0;
  g_fScene13PictureFade = 0;
  g_fScene13CoverFade = 1.0f;
  g_fScene13NumberZ = -2.0f;
  g_fScene13NumberFade = -0.3f;
  g_fScene13BeatTimer = 3.0f;
  g_nScene13Number = 1;

  g_fScene15BeatTimer = 2.0f;
  g_nScene15CamMode = 3;
  g_fScene16BeatTimer = 3.0f;
  g_nScene16CamMode = 3;

  g_fScene1Clock = 0;
  g_nScene1Phase = 0;
  g_fScene1Fade = 0;
  g_nScene1CamA = 0;
  g_fScene1Drift = 0;

  g_fScene18SkyRG = 0.8f;
  g_fScene18SkyB = 1.0f;
  g_fScene18Height = 500;
  g_fScene18EyeY = 400;
  g_bScene18Launched = 0;
  g_fScene18Speed = 0;
  g_fScene18Spin = 0;
  g_fScene18Flame = 0;
  g_fScene18GreetTimer = 0;
  g_nScene18Greet = 0;
  g_fScene18LandTime = 0;

  g_fScene14Pulse = 0;

  g_fClosingRollY = 0;
  g_fClosingRollFade = 0;
  g_fCaptionFade = 0;

  g_nScene = 0;
  g_nSceneFlipCount = 0;
  g_bMusicStarted = false;
  for (float& bin : g_fSpectrum) bin = 0;
}

}  // namespace

void SceneTest::SetUp() {
  RestoreStartingState();
  InitScatterFields();
  ASSERT_EQ(CreateDeviceResources(&device), S_OK);
  ASSERT_EQ(ResetDeviceResources(&device), S_OK);
  FinishDeviceReset(&device);
  RestartLoading();
  for (int frame = 0; g_bLoading && frame < 100; ++frame) LoaderFrame(&device);
  ASSERT_FALSE(g_bLoading);
  device.log.Clear();
}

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
  for (int i = 0; i < frames; ++i) Frame(scene, t0 + i * double{dt}, dt);
}

void SceneTest::SetSpectrum(int bin, float value) {
  g_fSpectrum[bin] = value;
}

std::vector<std::string> SceneTest::EffectValues(const std::string& effect, const std::string& call,
                                                 const std::string& parameter) const {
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
    matrix.m[i / 4][i % 4] = std::strtof(cursor, &end);
    cursor = end;
  }
  return matrix;
}
