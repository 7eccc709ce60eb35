#include "pictures.h"
std::vector<PictureFile> OverlayPictures() {
  return {};
}
