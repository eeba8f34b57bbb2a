#pragma once
// The camera SDK of vcamera-tool: results, registration of the filter, and camera instances that
// feed a virtual camera's frame channel. Every call leaves its result in the calling thread's last
// result.

#include <cstdint>

enum VcameraToolResult : int {
  VCAMERA_TOOL_OK = 0,
  VCAMERA_TOOL_INVALID_ARGUMENT = 1,
  VCAMERA_TOOL_NOT_INITIALIZED = 2,
  VCAMERA_TOOL_ALREADY_IN_USE = 3,
  VCAMERA_TOOL_ACCESS_DENIED = 4,
  VCAMERA_TOOL_NOT_FOUND = 5,
  VCAMERA_TOOL_NOT_INSTALLED = 6,
  VCAMERA_TOOL_REGISTRATION_FAILED = 7,
  VCAMERA_TOOL_FAILED = 8,
};

struct VcameraFormat {
  uint32_t width;
  uint32_t height;
  uint32_t fps;
};

struct VcameraMode {
  uint32_t width;
  uint32_t height;
  int64_t interval;
};

class VcameraToolSdk {
 public:
  virtual ~VcameraToolSdk() = default;
  virtual bool IsStarted() const = 0;
  virtual bool GetSourceFormat(VcameraFormat* format) = 0;
  virtual bool GetOutputFormat(VcameraFormat* format) = 0;
  virtual bool SetSupportedModes(const VcameraFormat* modes, uint32_t count) = 0;
  virtual bool GetLetterboxColor(uint8_t* r, uint8_t* g, uint8_t* b) = 0;
  virtual bool SetLetterboxColor(uint8_t r, uint8_t g, uint8_t b) = 0;
  virtual bool IsReaderActive() = 0;
  virtual bool Stop() = 0;
  virtual bool Reconfigure(const VcameraFormat& format) = 0;
  virtual bool WriteFrame(const uint8_t* const planes[2], const uint32_t strides[2], int64_t frameTime) = 0;
};

VcameraToolResult VcameraToolGetLastResult();
const char* VcameraToolResultName(int result);
void VcameraToolSetLastResult(VcameraToolResult result);

int VcameraToolGetInstalledCount();
bool VcameraToolIsInstalled();
bool VcameraToolInstall(const wchar_t* directory, int instanceCount);
bool VcameraToolUninstall(const wchar_t* directory);

VcameraToolSdk* VcameraToolCreate(int index, const VcameraFormat& format);
void VcameraToolDestroy(VcameraToolSdk* instance);
int VcameraToolGetDefaultModes(VcameraFormat* buffer, int* count);
bool VcameraToolGetOutputInfo(int index, VcameraFormat* format);
bool VcameraToolIsStreaming(int index);
int VcameraToolGetMaxModes();

// The file name of a filter build as the platform names it ("vcamera-filter64.dll" on Windows).
const wchar_t* VcameraFilterFileName(const wchar_t* windowsName);
constexpr wchar_t kVcameraPathSeparator = L'/';
