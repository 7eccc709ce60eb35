#include "pictures.h"
std::vector<PictureFile> SceneryPictures() {
  return {};
}
