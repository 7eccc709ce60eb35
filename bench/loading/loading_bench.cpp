// Loading baseline: the whole loading phase (every loader frame, steps 0 to 41) on the GL
// device, against the time only to read the same files and decode their pictures, in one
// run. The difference is what loading adds: texture upload and mip chains, mesh parsing,
// normals and cache optimisation, and the loading screen's own frames. Run it from the
// build folder, where the content is generated; prints median milliseconds of a few runs.
#include <platform/media_path.h>
#include <stb_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/device_resources.h"
#include "app/loader.h"
#include "content/resources.h"
#include "gl_test_context.h"
#include "recording_device.h"

namespace {

constexpr int kRuns = 5;

double Milliseconds(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

void RunLoadingPhase(IDirect3DDevice9* device) {
  CreateDeviceResources(device);
  ResetDeviceResources(device);
  FinishDeviceReset(device);
  RestartLoading();
  while (g_bLoading) LoaderFrame(device);
  LoseDeviceResources();
  DestroyDeviceResources();
}

// The files the loader asks for, in its order, as a recording device sees them.
std::vector<std::string> LoaderFiles() {
  RecordingDevice device;
  RunLoadingPhase(&device);
  std::vector<std::string> files;
  for (const char* call : {"D3DXLoadMeshFromXW(", "D3DXCreateTextureFromFileExW("})
    for (const std::string& line : device.log.Prefixed(call)) {
      size_t open = line.find('(') + 1;
      std::string path = line.substr(open, line.find(',', open) - open);
      if (path != "Textures\\loading.jpg") files.push_back(path);
    }
  return files;
}

// Reads every file; decodes the pictures. False when a file is missing.
bool ReadAndDecode(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    std::ifstream in(FindMediaFile(file), std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.rfind("Textures\\", 0) != 0) continue;
    int width, height, channels;
    unsigned char* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) return false;
    stbi_image_free(pixels);
  }
  return true;
}

}  // namespace

int main(int, char** argv) {
  SetExecutableFolder(std::filesystem::absolute(argv[0]).parent_path().string());
  std::vector<std::string> files = LoaderFiles();
  if (!ReadAndDecode(files)) {
    std::fprintf(stderr, "loading_bench: the content is missing; run it from the build folder after `make build`\n");
    return 1;
  }
  GlTestContext context(1024, 768, GlErrorCheck::kOff);
  if (!context.Device()) {
    std::fprintf(stderr, "loading_bench: no GL device: %s\n", context.Error());
    return 1;
  }

  std::vector<double> loading, decoding;
  for (int run = 0; run < kRuns; ++run) {
    loading.push_back(Milliseconds([&] { RunLoadingPhase(context.Device()); }));
    decoding.push_back(Milliseconds([&] { ReadAndDecode(files); }));
  }
  double load = Median(loading), decode = Median(decoding);
  std::printf("loading phase, 42 frames:            %8.1f ms\n", load);
  std::printf("read %zu files, decode the pictures: %8.1f ms\n", files.size(), decode);
  std::printf("what loading adds:                   %8.1f ms (%.2fx the reading and decoding)\n", load - decode,
              load / decode);
  return 0;
}
