// ResetShowState puts the whole show back where a fresh run starts: the show played
// again after it sends the device the same calls, frame for frame, as the first time.
#include <functional>
#include <string>
#include <vector>

#include "audio/soundtrack.h"
#include "frame/dispatch.h"
#include "scene_fixture.h"

namespace {

class ShowStateTest : public SceneTest {
 protected:
  // The timeline from its first frame to 270 s on half-second frames, with a spectrum that
  // beats every other frame, so every scene's script and the 15/16 counter move. One hash
  // of the call log per frame.
  std::vector<size_t> PlayShow() {
    std::vector<size_t> frames;
    int frame = 0;
    for (double t = 0; t <= 270; t += 0.5, ++frame) {
      const bool beat = frame % 2 == 0;
      g_fSpectrum[1] = beat ? 0.05f : 0.01f;
      g_fSpectrum[31] = beat ? 0.03f : 0.02f;
      g_fSpectrum[90] = beat ? 0.04f : 0.0f;
      device.log.Clear();
      SceneDispatch(&device, t, 0.5f);
      std::string text;
      for (const std::string& line : Lines()) text += line + '\n';
      frames.push_back(std::hash<std::string>{}(text));
    }
    return frames;
  }
};

}  // namespace

TEST_F(ShowStateTest, ResetShowStateReplaysTheShowFrameForFrame) {
  const std::vector<size_t> first = PlayShow();
  EXPECT_GT(g_nSceneFlipCount, 0);  // the echo scenes' beats counted
  ResetShowState();
  const std::vector<size_t> again = PlayShow();
  ASSERT_EQ(again.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(again[i], first[i]) << "frame " << i << ", t = " << i * 0.5;
}
