// mesh_test_files.h — the hand-written .X files in tests/mesh/data, and a scratch folder
// for files a test writes itself.
//
// Use: ReadTestFile("quad.x") gives a fixture's bytes. ScratchFolder folder; folder.Write(
// "bad.x", bytes) puts a file where D3DXLoadMeshFromXW finds it by its bare name (the
// folder is the executable folder of the media search while the object lives).
#pragma once

#include <platform/media_path.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline std::string ReadTestFile(const std::string& name) {
  std::ifstream file(std::string(QB_MESH_TEST_DATA) + "/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

class ScratchFolder {
 public:
  ScratchFolder() : previous_(ExecutableFolder()) {
    char pattern[] = "/tmp/qb-mesh-XXXXXX";
    path_ = mkdtemp(pattern);
    SetExecutableFolder(path_);
  }
  ~ScratchFolder() {
    SetExecutableFolder(previous_);
    std::filesystem::remove_all(path_);
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ + "/" + name, std::ios::binary) << bytes;
  }
  // Copies a fixture from tests/mesh/data into the folder.
  void CopyFixture(const std::string& name) const { Write(name, ReadTestFile(name)); }

 private:
  std::string previous_;
  std::string path_;
};
