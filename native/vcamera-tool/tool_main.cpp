// vcamera-tool: registers the camera filter, shows each camera's state and feeds a camera from a
// raw NV12 file.
#include "nv12_file_reader.h"
#include "vcamera_tool_sdk.h"

#include "shell_api.h"
#include "win_clock.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace vn::w32;

namespace {

std::atomic<uint8_t> running{1};

void PrintUsage(const char* prog) {
  std::fprintf(stderr, "Usage:\n");
  for (const char* line : {" check\n", " modes\n", " install [dir] [instance_count]\n", " uninstall [dir]\n",
                           " stream <width> <height> <fps> <nv12_file> [camera_number]\n"}) {
    std::fprintf(stderr, "  %s%s", prog, line);
  }
  std::fprintf(stderr,
               "\nCommands:\n"
               "  check      Show install status and each camera's streaming state.\n"
               "  modes      Show the default device resolutions.\n"
               "  install    Register the filter DLLs (requires admin/UAC).\n"
               "               dir             Directory containing the DLLs (default: exe dir).\n"
               "               instance_count  Number of camera instances to register (default: 1).\n"
               "  uninstall  Unregister all camera instances (requires admin/UAC).\n"
               "               dir             Directory containing the DLLs (default: exe dir).\n"
               "  stream     Push an NV12 raw file to a camera until Ctrl+C.\n"
               "               width/height/fps  Frame geometry and target frame rate.\n"
               "               nv12_file         Path to the raw NV12 file.\n"
               "               camera_number     1-based camera to stream to, 1 = Pexa Remote AI Camera 1 (default: 1).\n"
               "\nExamples:\n");
  for (const char* line : {" check\n", " modes\n", " install\n", " install C:\\vcamera 2\n", " uninstall\n",
                           " stream 1920 1080 30 in.yuv\n", " stream 1920 1080 30 in.yuv 2\n"}) {
    std::fprintf(stderr, "  %s%s", prog, line);
  }
}

bool ParseNumber(const char* text, uint32_t& value) {
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p == '-') return false;
  if (*p == '+') ++p;
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long parsed = std::strtoull(p, &end, 10);
  if (errno != 0 || *end != 0 || parsed < 1 || parsed > 4294967295ULL) return false;
  value = static_cast<uint32_t>(parsed);
  return true;
}

void PrintFormat(FILE* out, const VcameraFormat& format) {
  std::fprintf(out, "%ux%u@%ufps\n", format.width, format.height, format.fps);
}

bool ResolveDirectory(const char* given, std::wstring& dir) {
  if (given != nullptr) {
    dir = Utf8ToWide(given);
    return !dir.empty();
  }
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH - 1);
  if (length == 0 || length >= MAX_PATH - 1) return false;
  dir.assign(path, length);
  const size_t slash = dir.rfind(kVcameraPathSeparator);
  if (slash == std::wstring::npos) return false;
  dir.resize(slash);
  return true;
}

int Check() {
  const bool installed = VcameraToolIsInstalled();
  const int count = VcameraToolGetInstalledCount();
  std::printf("      installed: %s\n", installed ? "yes" : "no");
  std::printf("instance count : %d\n", count);
  std::printf("max modes      : %d\n", VcameraToolGetMaxModes());
  for (int i = 0; i < count; ++i) {
    std::printf("  camera %d (instance %d) streaming: %s\n", i + 1, i, VcameraToolIsStreaming(i) ? "yes" : "no");
    VcameraFormat format{};
    if (VcameraToolGetOutputInfo(i, &format)) {
      std::printf("    output info: ");
      PrintFormat(stdout, format);
    } else {
      std::printf("    output info: unavailable (%s)\n", VcameraToolResultName(VcameraToolGetLastResult()));
    }
  }
  return installed ? 0 : 1;
}

int Modes() {
  int count = 0;
  VcameraToolGetDefaultModes(nullptr, &count);
  VcameraFormat modes[16];
  if (count > 16) count = 16;
  const int got = count > 0 ? VcameraToolGetDefaultModes(modes, &count) : 0;
  if (got <= 0) {
    std::fprintf(stderr, "No default modes (%s)\n", VcameraToolResultName(VcameraToolGetLastResult()));
    return 1;
  }
  std::printf("default device resolutions (%d):\n", got);
  for (int i = 0; i < got; ++i) {
    std::printf("  ");
    PrintFormat(stdout, modes[i]);
  }
  return 0;
}

int Install(const char* prog, int argc, char** argv) {
  uint32_t count = 1;
  if (argc >= 4 && !ParseNumber(argv[3], count)) {
    std::fprintf(stderr, "Invalid instance count.\n");
    PrintUsage(prog);
    return 1;
  }
  std::wstring dir;
  if (!ResolveDirectory(argc >= 3 ? argv[2] : nullptr, dir)) {
    std::fprintf(stderr, "Failed to resolve install directory.\n");
    return 1;
  }
  std::printf("Installing virtual camera from: %s (%u instance%s)\n", WideToUtf8(dir).c_str(), count,
              count == 1 ? "" : "s");
  std::fflush(stdout);
  if (!VcameraToolInstall(dir.c_str(), count > 0x7FFFFFFF ? 0 : static_cast<int>(count))) {
    std::fprintf(stderr, "Install failed: %s\n", VcameraToolResultName(VcameraToolGetLastResult()));
    return 1;
  }
  std::printf("Install succeeded.\nRun 'vcamera-tool.exe check' to verify.\n");
  return 0;
}

int Uninstall(int argc, char** argv) {
  std::wstring dir;
  if (!ResolveDirectory(argc >= 3 ? argv[2] : nullptr, dir)) {
    std::fprintf(stderr, "Failed to resolve uninstall directory.\n");
    return 1;
  }
  std::printf("Uninstalling virtual camera from: %s\n", WideToUtf8(dir).c_str());
  std::fflush(stdout);
  if (!VcameraToolUninstall(dir.c_str())) {
    std::fprintf(stderr, "Uninstall failed: %s\n", VcameraToolResultName(VcameraToolGetLastResult()));
    return 1;
  }
  std::printf("Uninstall succeeded.\nRun 'vcamera-tool.exe check' to verify.\n");
  return 0;
}

BOOL OnConsoleControl(DWORD type) {
  if (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT || type == CTRL_CLOSE_EVENT) {
    running.store(0);
    return TRUE;
  }
  return FALSE;
}

void PrintStatus(VcameraToolSdk* camera, uint64_t frame) {
  VcameraFormat format{};
  if (camera->GetSourceFormat(&format)) {
    std::printf("[frame %llu] source: ", static_cast<unsigned long long>(frame));
    PrintFormat(stdout, format);
  }
  if (camera->GetOutputFormat(&format)) {
    std::printf("[frame %llu] output: ", static_cast<unsigned long long>(frame));
    PrintFormat(stdout, format);
  } else {
    std::printf("[frame %llu] output: unavailable (%s)\n", static_cast<unsigned long long>(frame),
                VcameraToolResultName(VcameraToolGetLastResult()));
  }
  std::printf("[frame %llu] reader: %s\n", static_cast<unsigned long long>(frame), camera->IsReaderActive() ? "yes" : "no");
}

int Stream(const char* prog, int argc, char** argv) {
  uint32_t width = 0, height = 0, fps = 0, camera = 1;
  if (!ParseNumber(argv[2], width) || !ParseNumber(argv[3], height) || !ParseNumber(argv[4], fps)) {
    std::fprintf(stderr, "Invalid width/height/fps.\n");
    PrintUsage(prog);
    return 1;
  }
  if (width > 4096 || height > 4096 || width % 2 != 0 || height % 2 != 0 || fps > 120) {
    std::fprintf(stderr, "Invalid stream geometry: width/height must be even and <= 4096, fps in 1..120.\n");
    PrintUsage(prog);
    return 1;
  }
  if (argc == 7 && !ParseNumber(argv[6], camera)) {
    std::fprintf(stderr, "Invalid camera number (1-based, e.g. 1 = Pexa Virtual Camera 1).\n");
    PrintUsage(prog);
    return 1;
  }
  const char* path = argv[5];
  if (!VcameraToolIsInstalled()) {
    std::printf("Virtual camera is not installed.\n");
    return 1;
  }
  const int installed = VcameraToolGetInstalledCount();
  if (camera > static_cast<uint32_t>(installed)) {
    std::fprintf(stderr, "Camera %u is not registered (installed: %d, valid 1..%d).\n", camera, installed, installed);
    return 1;
  }
  Nv12FileReader reader;
  if (!reader.Open(width, height, path)) {
    std::fprintf(stderr, "Failed to open NV12 file: %s\n", path);
    return 1;
  }
  const int index = static_cast<int>(camera) - 1;
  VcameraToolSdk* instance = VcameraToolCreate(index, VcameraFormat{width, height, fps});
  if (instance == nullptr) {
    std::fprintf(stderr, "Failed to create virtual camera instance: %s\n", VcameraToolResultName(VcameraToolGetLastResult()));
    return 1;
  }
  VcameraFormat format{};
  if (instance->GetSourceFormat(&format)) {
    std::printf("source         : ");
    PrintFormat(stdout, format);
  } else {
    std::printf("source         : unavailable (%s)\n", VcameraToolResultName(VcameraToolGetLastResult()));
  }
  if (instance->GetOutputFormat(&format)) {
    std::printf("output         : ");
    PrintFormat(stdout, format);
  } else {
    std::printf("output         : unavailable (%s)\n", VcameraToolResultName(VcameraToolGetLastResult()));
  }
  std::printf("reader         : %s\n", instance->IsReaderActive() ? "yes" : "no");
  VcameraFormat modes[16];
  int count = 16;
  if (VcameraToolGetDefaultModes(modes, &count) > 0) {
    if (!instance->SetSupportedModes(modes, static_cast<uint32_t>(count))) {
      std::fprintf(stderr, "Failed to advertise supported resolutions: %s\n", VcameraToolResultName(VcameraToolGetLastResult()));
    }
  } else {
    std::fprintf(stderr, "No default resolutions to advertise (%s)\n", VcameraToolResultName(VcameraToolGetLastResult()));
  }
  if (!instance->SetLetterboxColor(255, 255, 255)) {
    std::fprintf(stderr, "Failed to set letterbox color (%s)\n", VcameraToolResultName(VcameraToolGetLastResult()));
  }
  if (!SetConsoleCtrlHandler(OnConsoleControl, TRUE)) {
    std::fprintf(stderr, "Failed to install Ctrl+C handler.\n");
    VcameraToolDestroy(instance);
    return 1;
  }
  std::printf("Streaming camera %u (instance %d) %ux%u @%ufps from %s (%llu frames). Ctrl+C to stop.\n", camera, index,
              width, height, fps, path, static_cast<unsigned long long>(reader.FrameCount()));
  std::fflush(stdout);
  int64_t counter = 0, frequency = 1;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  int64_t stamp = static_cast<int64_t>(static_cast<__int128>(counter) * 10000000 / frequency);
  uint64_t written = 0;
  bool failed = false;
  while (running.load() != 0) {
    if (!VcameraToolIsStreaming(index)) {
      std::fprintf(stderr, "Camera %u is not streaming (no reader).\n", camera);
      Sleep(500);
      continue;
    }
    const uint8_t* frame = reader.NextFrame();
    if (frame == nullptr) {
      std::fprintf(stderr, "Failed to read NV12 frame.\n");
      failed = true;
      break;
    }
    const uint8_t* planes[2] = {frame, frame + static_cast<size_t>(width) * height};
    const uint32_t strides[2] = {width, width};
    if (!instance->WriteFrame(planes, strides, stamp)) {
      std::fprintf(stderr, "Failed to write frame: %s\n", VcameraToolResultName(VcameraToolGetLastResult()));
      failed = true;
      break;
    }
    ++written;
    stamp += 10000000 / fps;
    if (written % 30 == 0) {
      PrintStatus(instance, written);
      std::fflush(stdout);
    }
    Sleep(1000 / fps);
  }
  SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  VcameraToolDestroy(instance);
  if (failed) {
    std::fprintf(stderr, "Stopped after an error. Wrote %llu frames.\n", static_cast<unsigned long long>(written));
    return 1;
  }
  std::printf("Stopped. Wrote %llu frames.\n", static_cast<unsigned long long>(written));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* prog = argv[0];
  const std::string verb = argc >= 2 ? argv[1] : "";
  if (verb == "check" && argc == 2) return Check();
  if (verb == "modes" && argc == 2) return Modes();
  if (verb == "install" && argc <= 4) return Install(prog, argc, argv);
  if (verb == "uninstall" && argc <= 3) return Uninstall(argc, argv);
  if (verb == "stream" && (argc == 6 || argc == 7)) return Stream(prog, argc, argv);
  PrintUsage(prog);
  return 1;
}
