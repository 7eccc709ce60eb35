// picture_canvas.h — layouts shared by the painters: pictures the show stretches.
//
// A texture is often seen at another shape than its own: the loading picture and the
// full-view overlays fill a 4:3 screen from a square texture, cards are stretched to
// their panel's proportions. The painters therefore paint at the shape the viewer sees
// and these helpers map the result into the texture.
#pragma once

#include <functional>

#include "image.h"

// How much of a full-screen texture lies outside the view on each side, as a fraction of
// the texture: the quad of the loading screen and the full-view overlays, and the panel.
struct ScreenCrop {
  float u, v;
};
inline constexpr ScreenCrop kFullViewQuad{0.0098f, 0.0192f};  // ±1.7 × ±1.3 seen as ±5/3 × ±1.25
inline constexpr ScreenCrop kScreenPanel{0.0092f, 0.0013f};   // the panel mesh at 0.84 × 0.62

// Paints a 1024 × 768 screen and maps it into a size × size texture that the show draws
// cropped by `crop`; texels outside the view repeat the screen's edge.
Image ScreenPicture(int size, ScreenCrop crop, const std::function<void(Image& screen)>& paint);

// Paints at the proportions the texture is seen at (width × height) and scales the result
// to the texture's own size.
Image Stretched(int seenWidth, int seenHeight, int width, int height, const std::function<void(Image& seen)>& paint);
