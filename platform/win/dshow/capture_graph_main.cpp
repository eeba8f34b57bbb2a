// The capture-graph program: a stand-in for a capture application. It runs a script of steps on one
// camera filter and prints one line per step; every delivered sample is appended to --out as a
// record: "SMPL", u32 FourCC, i32 width, i32 height, i64 start, i64 stop, u32 length, bytes.
#include "capture_sink.h"
#include "machine_registry.h"
#include "win_clock.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace vn::w32;

namespace {

constexpr const char* kHelp =
    "Usage: vn-capture-standin [--out FILE] [--requirements BUFFERS:ALIGN:PREFIX] step...\n"
    "Steps:\n"
    "  list                      filters of the video input category: name, class id\n"
    "  create:{CLSID}            create the filter through its registered server\n"
    "  caps                      GetNumberOfCapabilities and every GetStreamCaps entry\n"
    "  streamcaps:I              GetStreamCaps(I)\n"
    "  findpin:NAME              FindPin\n"
    "  setformat:FOURCC:W:H[:T]  IAMStreamConfig::SetFormat\n"
    "  connect | disconnect | pause | run | stop\n"
    "  wait:MS                   sleep\n"
    "  frames:N[:MS]             wait until N samples arrived (default 5000 ms)\n"
    "  allocator                 the negotiated allocator properties\n";

std::string fourccText(uint32_t code) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) text[static_cast<size_t>(i)] = static_cast<char>((code >> (8 * i)) & 0xFF);
  return text;
}

bool parseGuid(const std::string& text, GUID& guid) {
  unsigned d[11];
  if (std::sscanf(text.c_str(), "{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}", &d[0], &d[1], &d[2], &d[3], &d[4], &d[5],
                  &d[6], &d[7], &d[8], &d[9], &d[10]) != 11) {
    return false;
  }
  guid.Data1 = d[0];
  guid.Data2 = static_cast<uint16_t>(d[1]);
  guid.Data3 = static_cast<uint16_t>(d[2]);
  for (int i = 0; i < 8; ++i) guid.Data4[i] = static_cast<uint8_t>(d[3 + i]);
  return true;
}

std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t pos = text.find(by, start);
    parts.push_back(text.substr(start, pos - start));
    if (pos == std::string::npos) return parts;
    start = pos + 1;
  }
}

void printType(const char* prefix, const AM_MEDIA_TYPE& type) {
  const BITMAPINFOHEADER* header = BitmapHeaderOf(type);
  if (header == nullptr) {
    std::printf("%s no video info\n", prefix);
    return;
  }
  const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
  std::printf("%s %s %dx%d interval=%lld sample=%u planes=%u bits=%u bitrate=%u\n", prefix,
              fourccText(header->biCompression).c_str(), header->biWidth, header->biHeight,
              static_cast<long long>(info->AvgTimePerFrame), type.lSampleSize, header->biPlanes, header->biBitCount,
              info->dwBitRate);
}

struct Recorder {
  std::mutex mutex;
  std::condition_variable arrived;
  uint64_t count = 0;
  std::ofstream out;

  void add(const CapturedSample& sample) {
    std::lock_guard lock(mutex);
    if (out) {
      const uint32_t length = static_cast<uint32_t>(sample.bytes.size());
      out.write("SMPL", 4);
      out.write(reinterpret_cast<const char*>(&sample.fourcc), 4);
      out.write(reinterpret_cast<const char*>(&sample.width), 4);
      out.write(reinterpret_cast<const char*>(&sample.height), 4);
      out.write(reinterpret_cast<const char*>(&sample.start), 8);
      out.write(reinterpret_cast<const char*>(&sample.stop), 8);
      out.write(reinterpret_cast<const char*>(&length), 4);
      out.write(reinterpret_cast<const char*>(sample.bytes.data()), length);
      out.flush();
    }
    ++count;
    arrived.notify_all();
  }
};

void listCategory() {
  wchar_t category[40];
  StringFromGUID2(CLSID_VideoInputDeviceCategory, category, 40);
  const std::wstring path = std::wstring(L"CLSID\\") + category + L"\\Instance";
  HKEY key = 0;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    std::printf("list count=0\n");
    return;
  }
  DWORD index = 0;
  for (;; ++index) {
    wchar_t name[128];
    DWORD size = 128;
    if (RegEnumKeyExW(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY entry = 0;
    wchar_t friendly[128] = {};
    if (RegOpenKeyExW(key, name, 0, KEY_READ, &entry) == ERROR_SUCCESS) {
      DWORD bytes = sizeof friendly;
      RegQueryValueExW(entry, L"FriendlyName", nullptr, nullptr, reinterpret_cast<BYTE*>(friendly), &bytes);
      RegCloseKey(entry);
    }
    std::printf("filter %s %s\n", WideToUtf8(name).c_str(), WideToUtf8(friendly).c_str());
  }
  RegCloseKey(key);
  std::printf("list count=%u\n", index);
}

}  // namespace

int main(int argc, char** argv) {
  std::string outPath;
  bool withRequirements = false;
  ALLOCATOR_PROPERTIES requirements;
  int first = 1;
  for (; first < argc; ++first) {
    const std::string arg = argv[first];
    if (arg == "--help") {
      std::printf("%s", kHelp);
      return 0;
    }
    if (arg == "--out" && first + 1 < argc) {
      outPath = argv[++first];
    } else if (arg == "--requirements" && first + 1 < argc) {
      const auto parts = split(argv[++first], ':');
      if (parts.size() != 3) return 2;
      withRequirements = true;
      requirements.cBuffers = std::atoi(parts[0].c_str());
      requirements.cbAlign = std::atoi(parts[1].c_str());
      requirements.cbPrefix = std::atoi(parts[2].c_str());
    } else {
      break;
    }
  }
  if (first >= argc) {
    std::fprintf(stderr, "%s", kHelp);
    return 2;
  }
  CoInitialize(nullptr);
  Recorder recorder;
  if (!outPath.empty()) recorder.out.open(outPath, std::ios::binary | std::ios::trunc);
  auto* sink = new CaptureSink([&recorder](const CapturedSample& sample) { recorder.add(sample); },
                               withRequirements ? &requirements : nullptr);
  auto* clock = new SystemClock;
  IBaseFilter* filter = nullptr;
  IPin* pin = nullptr;
  IAMStreamConfig* config = nullptr;
  int failures = 0;
  for (int i = first; i < argc; ++i) {
    const std::string step = argv[i];
    const auto parts = split(step, ':');
    HRESULT hr = S_OK;
    if (parts[0] == "list") {
      listCategory();
      continue;
    }
    if (parts[0] == "wait" && parts.size() == 2) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(parts[1].c_str())));
      continue;
    }
    if (parts[0] == "create" && parts.size() == 2) {
      GUID clsid;
      if (!parseGuid(parts[1], clsid)) return 2;
      hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, reinterpret_cast<void**>(&filter));
      if (SUCCEEDED(hr)) {
        filter->SetSyncSource(clock);
        IEnumPins* pins = nullptr;
        if (SUCCEEDED(filter->EnumPins(&pins))) {
          pins->Next(1, &pin, nullptr);
          pins->Release();
        }
        if (pin != nullptr) pin->QueryInterface(IID_IAMStreamConfig, reinterpret_cast<void**>(&config));
      }
      std::printf("create hr=0x%08X\n", static_cast<unsigned>(hr));
      failures += FAILED(hr) ? 1 : 0;
      continue;
    }
    if (filter == nullptr || pin == nullptr || config == nullptr) {
      std::printf("%s hr=no-filter\n", step.c_str());
      ++failures;
      continue;
    }
    if (parts[0] == "caps") {
      int count = 0, size = 0;
      hr = config->GetNumberOfCapabilities(&count, &size);
      std::printf("caps count=%d size=%d\n", count, size);
      for (int k = 0; k < count; ++k) {
        AM_MEDIA_TYPE* type = nullptr;
        VIDEO_STREAM_CONFIG_CAPS caps;
        if (config->GetStreamCaps(k, &type, reinterpret_cast<BYTE*>(&caps)) == S_OK) {
          printType("type", *type);
          DeleteMediaType(type);
        }
      }
    } else if (parts[0] == "streamcaps" && parts.size() == 2) {
      AM_MEDIA_TYPE* type = nullptr;
      VIDEO_STREAM_CONFIG_CAPS caps;
      hr = config->GetStreamCaps(std::atoi(parts[1].c_str()), &type, reinterpret_cast<BYTE*>(&caps));
      if (hr == S_OK) DeleteMediaType(type);
    } else if (parts[0] == "findpin" && parts.size() == 2) {
      IPin* found = nullptr;
      hr = filter->FindPin(Utf8ToWide(parts[1]).c_str(), &found);
      if (found != nullptr) found->Release();
    } else if (parts[0] == "setformat" && (parts.size() == 4 || parts.size() == 5)) {
      AM_MEDIA_TYPE* current = nullptr;
      hr = config->GetFormat(&current);
      if (SUCCEEDED(hr) && parts[1].size() == 4 && BitmapHeaderOf(*current) != nullptr) {
        auto* info = reinterpret_cast<VIDEOINFOHEADER*>(current->pbFormat);
        const uint32_t code = MakeFourCC(parts[1][0], parts[1][1], parts[1][2], parts[1][3]);
        current->subtype = FourCCGuid(code);
        info->bmiHeader.biCompression = code;
        info->bmiHeader.biWidth = std::atoi(parts[2].c_str());
        info->bmiHeader.biHeight = std::atoi(parts[3].c_str());
        if (parts.size() == 5) info->AvgTimePerFrame = std::atoll(parts[4].c_str());
        hr = config->SetFormat(current);
      }
      if (current != nullptr) DeleteMediaType(current);
    } else if (parts[0] == "connect") {
      hr = pin->Connect(sink, nullptr);
    } else if (parts[0] == "disconnect") {
      hr = pin->Disconnect();
      sink->Disconnect();
    } else if (parts[0] == "pause") {
      hr = filter->Pause();
    } else if (parts[0] == "run") {
      hr = filter->Run(0);
    } else if (parts[0] == "stop") {
      hr = filter->Stop();
    } else if (parts[0] == "allocator") {
      const ALLOCATOR_PROPERTIES props = sink->allocatorProperties();
      std::printf("allocator buffers=%d size=%d align=%d prefix=%d\n", props.cBuffers, props.cbBuffer, props.cbAlign,
                  props.cbPrefix);
    } else if (parts[0] == "frames" && parts.size() >= 2) {
      const uint64_t want = std::strtoull(parts[1].c_str(), nullptr, 10);
      const int timeout = parts.size() == 3 ? std::atoi(parts[2].c_str()) : 5000;
      std::unique_lock lock(recorder.mutex);
      const bool got = recorder.arrived.wait_for(lock, std::chrono::milliseconds(timeout),
                                                 [&] { return recorder.count >= want; });
      std::printf("frames count=%llu\n", static_cast<unsigned long long>(recorder.count));
      hr = got ? S_OK : E_FAIL;
    } else {
      std::fprintf(stderr, "unknown step: %s\n", step.c_str());
      return 2;
    }
    std::printf("%s hr=0x%08X\n", parts[0].c_str(), static_cast<unsigned>(hr));
    std::fflush(stdout);
    failures += FAILED(hr) ? 1 : 0;
  }
  if (filter != nullptr) filter->Stop();
  if (pin != nullptr) pin->Disconnect();
  if (config != nullptr) config->Release();
  if (pin != nullptr) pin->Release();
  if (filter != nullptr) filter->Release();
  sink->Release();
  clock->Release();
  CoUninitialize();
  std::fflush(stdout);
  (void)failures;
  return 0;
}
