// contentgen — writes the show's content tree: Data/ (meshes and effects), Textures/ and
// UI/, under the folder given on the command line (the build folder). The same bytes
// come out on every run; every file is written atomically.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "content_files.h"
#include "effects.h"
#include "image_files.h"
#include "mesh_shapes.h"
#include "pictures.h"

namespace {

bool Write(const std::filesystem::path& path, const auto& bytes) {
  std::string error;
  if (bytes.empty()) error = "nothing to write (unknown picture format)";
  if (error.empty() && WriteFileAtomically(path, bytes, error)) return true;
  std::fprintf(stderr, "contentgen: %s: %s\n", path.c_str(), error.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: contentgen OUTPUT_FOLDER\n");
    return 2;
  }
  std::filesystem::path root = argv[1];
  bool ok = true;
  try {
    for (const MeshFile& file : ShowMeshes())
      ok &= Write(root / "Data" / file.name, WriteXFile(file.mesh, file.normals));
    for (const EffectFile& file : ShowEffects()) ok &= Write(root / "Data" / file.name, file.text);
    Lettering lettering;
    for (const PictureFile& file : ShowPictures())
      ok &= Write(root / file.path, EncodePicture(file.paint(lettering), file.path));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "contentgen: %s\n", error.what());
    return 1;
  }
  return ok ? 0 : 1;
}
