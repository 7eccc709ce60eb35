/*
 * Takes the requested PNG stills as a run goes by. AfterRender compares each request not yet taken
 * with the state of the frame just drawn and writes those that are due. The taken flags it sets
 * also drive AllTaken and NextSecond, and ReportUnfinished combines them with anyFailed_ for the
 * final verdict.
 */
#include "stills.h"

#include <platform/report.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "back_buffer_readback.h"
#include "state/framework_state.h"

StillCamera::StillCamera(std::vector<StillRequest> requests, std::string folder) : folder_(std::move(folder)) {
  for (StillRequest& request : requests) requests_.push_back({std::move(request)});
}

bool StillCamera::AllTaken() const {
  for (const Pending& pending : requests_)
    if (!pending.taken) return false;
  return true;
}

bool StillCamera::IsDue(const StillRequest& request, const FrameworkState& state) const {
  // A loading frame must match exactly; if the show starts first, the request stays untaken and
  // ReportUnfinished names it.
  if (request.isLoadingFrame) return !IsShowFrame(state) && state.frameIndex == request.loadingFrame;
  return IsShowFrame(state) && state.showPass == request.pass && TimeReaches(state.time, request.second);
}

std::optional<double> StillCamera::NextSecond(const FrameworkState& state) const {
  std::optional<double> next;
  for (const Pending& pending : requests_) {
    const StillRequest& request = pending.request;
    // Requests for an earlier pass are left out, since IsDue accepts only the pass the state is
    // in.
    if (pending.taken || request.isLoadingFrame || request.pass < state.showPass) continue;
    // A later pass counts as infinity, so it decides the result only when nothing is left in this
    // one. With stills at 12 and 30 s in this pass and one at 5 s in the next, the result is 12;
    // once the first two are taken, it is infinity.
    const double second = request.pass == state.showPass ? request.second : std::numeric_limits<double>::infinity();
    next = std::min(next.value_or(second), second);
  }
  return next;
}

std::string StillCamera::PathFor(const StillRequest& request) const {
  const std::string file = "shot-" + request.item + ".png";
  return folder_.empty() ? file : folder_ + "/" + file;
}

namespace {

// The presented picture has no alpha (the fourth byte of X8R8G8B8 is padding): RGB.
std::vector<uint8_t> ToRgb(const BackBufferPixels& pixels) {
  // Four bytes become three with the order turned round: B, G, R, X of 10, 20, 30, 0 gives 30, 20,
  // 10.
  std::vector<uint8_t> rgb(pixels.bgra.size() / 4 * 3);
  for (size_t i = 0, o = 0; i < pixels.bgra.size(); i += 4, o += 3) {
    rgb[o] = pixels.bgra[i + 2];
    rgb[o + 1] = pixels.bgra[i + 1];
    rgb[o + 2] = pixels.bgra[i];
  }
  return rgb;
}

}  // namespace

void StillCamera::AfterRender(IDirect3DDevice9* device, const FrameworkState& state) {
  BackBufferPixels pixels;
  std::vector<uint8_t> rgb;
  for (Pending& pending : requests_) {
    if (pending.taken || !IsDue(pending.request, state)) continue;
    // Set before the work, so a still that fails is reported once and not tried again on later
    // frames.
    pending.taken = true;
    const std::string path = PathFor(pending.request);
    std::string error;
    // Requests due on the same frame share one readback; after a failed one rgb stays empty and
    // the next request tries again.
    if (rgb.empty()) {
      if (!ReadBackBufferPixels(device, pixels, error)) {
        Report(path, "cannot read the back buffer: " + error);
        anyFailed_ = true;
        continue;
      }
      rgb = ToRgb(pixels);
    }
    // A folder that cannot be made is not reported here; the PNG write below fails and says so.
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::create_directories(folder_, ignored);
    if (!stbi_write_png(path.c_str(), static_cast<int>(pixels.width), static_cast<int>(pixels.height), 3, rgb.data(),
                        static_cast<int>(pixels.width) * 3)) {
      Report(path, "cannot be written");
      anyFailed_ = true;
      continue;
    }
    std::printf("wrote %s\n", path.c_str());
    std::fflush(stdout);
  }
}

bool StillCamera::ReportUnfinished() const {
  for (const Pending& pending : requests_)
    if (!pending.taken) Report(PathFor(pending.request), "not written: the run ended before that frame");
  return AllTaken() && !anyFailed_;
}
