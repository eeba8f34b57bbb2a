// Registration of the filter through the system's registration program, and what the registry says.
#include "vcamera_tool_sdk.h"

#include "com_base.h"
#include "machine_registry.h"
#include "shell_api.h"

#include <cwchar>
#include <string>

using namespace vn::w32;

namespace {

enum class SystemKind { kX64, kArm64, kX86 };

SystemKind CurrentSystemKind() {
  SYSTEM_INFO info;
  GetNativeSystemInfo(&info);
  if (info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64) return SystemKind::kX64;
  if (info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_ARM64) return SystemKind::kArm64;
  return SystemKind::kX86;
}

bool KeyExists(const std::wstring& path) {
  HKEY key = 0;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::wstring ClassIdText(int index) {
  wchar_t text[64];
  std::swprintf(text, 64, L"{51CA008D-8B01-478E-AD95-A80E1125AA%02X}", index + 1);
  return text;
}

bool InstanceRegistered(int index, SystemKind kind) {
  const std::wstring clsid = ClassIdText(index);
  if (!KeyExists(L"SOFTWARE\\Classes\\CLSID\\" + clsid)) return false;
  return kind != SystemKind::kX64 || KeyExists(L"SOFTWARE\\Classes\\WOW6432Node\\CLSID\\" + clsid);
}

int ConfiguredInstanceCount() {
  HKEY key = 0;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Pexa\\VCamera", 0, KEY_READ, &key) != ERROR_SUCCESS) return 1;
  uint32_t value = 0;
  DWORD size = sizeof value;
  const LSTATUS status = RegQueryValueExW(key, L"InstanceCount", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || size != sizeof value || value == 0) return 1;
  return value >= 3 ? 2 : static_cast<int>(value);
}

std::wstring FilterPath(const wchar_t* directory, const wchar_t* windowsName) {
  return std::wstring(directory) + kVcameraPathSeparator + VcameraFilterFileName(windowsName);
}

bool RunRegsvr32(const std::wstring& path, bool doRegister, bool checkExitCode, int count) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    VcameraToolSetLastResult(VCAMERA_TOOL_NOT_FOUND);
    return false;
  }
  // The program runs elevated, so it comes from the system folder, never from the environment.
  wchar_t system[MAX_PATH] = {};
  const DWORD length = GetSystemDirectoryW(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    VcameraToolSetLastResult(VCAMERA_TOOL_FAILED);
    return false;
  }
  const std::wstring program = std::wstring(system) + kVcameraPathSeparator + L"regsvr32";
  std::wstring parameters = doRegister ? L"/i:" + std::to_wstring(count) : std::wstring(L"/u");
  parameters += L" /s \"" + path + L"\"";
  SHELLEXECUTEINFOW info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = L"runas";
  info.lpFile = program.c_str();
  info.lpParameters = parameters.c_str();
  info.nShow = SW_HIDE;
  if (!ShellExecuteExW(&info)) {
    const DWORD error = GetLastError();
    const bool denied = error == ERROR_ACCESS_DENIED || error == ERROR_ELEVATION_REQUIRED || error == ERROR_CANCELLED;
    VcameraToolSetLastResult(denied ? VCAMERA_TOOL_ACCESS_DENIED : VCAMERA_TOOL_FAILED);
    return false;
  }
  WaitForSingleObject(info.hProcess, INFINITE);
  DWORD exitCode = 1;
  GetExitCodeProcess(info.hProcess, &exitCode);
  CloseHandle(info.hProcess);
  if (checkExitCode && exitCode != 0) {
    VcameraToolSetLastResult(VCAMERA_TOOL_REGISTRATION_FAILED);
    return false;
  }
  VcameraToolSetLastResult(VCAMERA_TOOL_OK);
  return true;
}

bool CanOpenForDelete(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

}  // namespace

const wchar_t* VcameraFilterFileName(const wchar_t* windowsName) {
  if (std::wcscmp(windowsName, L"vcamera-filter64.dll") == 0) return L"libvcamera-filter64.so";
  if (std::wcscmp(windowsName, L"vcamera-filter32.dll") == 0) return L"libvcamera-filter32.so";
  if (std::wcscmp(windowsName, L"vcamera-filter-arm64.dll") == 0) return L"libvcamera-filter-arm64.so";
  return windowsName;
}

int VcameraToolGetInstalledCount() {
  const SystemKind kind = CurrentSystemKind();
  int count = 0;
  while (count < 2 && InstanceRegistered(count, kind)) ++count;
  VcameraToolSetLastResult(VCAMERA_TOOL_OK);
  return count;
}

bool VcameraToolIsInstalled() {
  const SystemKind kind = CurrentSystemKind();
  const int configured = ConfiguredInstanceCount();
  bool installed = configured > 0;
  for (int i = 0; i < configured && installed; ++i) installed = InstanceRegistered(i, kind);
  VcameraToolSetLastResult(VCAMERA_TOOL_OK);
  return installed;
}

bool VcameraToolInstall(const wchar_t* directory, int instanceCount) {
  if (directory == nullptr || *directory == 0 || (instanceCount != 1 && instanceCount != 2)) {
    VcameraToolSetLastResult(VCAMERA_TOOL_INVALID_ARGUMENT);
    return false;
  }
  switch (CurrentSystemKind()) {
    case SystemKind::kX64:
      if (!RunRegsvr32(FilterPath(directory, L"vcamera-filter64.dll"), true, true, instanceCount)) return false;
      if (!RunRegsvr32(FilterPath(directory, L"vcamera-filter32.dll"), true, true, instanceCount)) return false;
      break;
    case SystemKind::kArm64:
      if (!RunRegsvr32(FilterPath(directory, L"vcamera-filter-arm64.dll"), true, true, instanceCount)) return false;
      break;
    case SystemKind::kX86:
      if (!RunRegsvr32(FilterPath(directory, L"vcamera-filter32.dll"), true, true, instanceCount)) return false;
      break;
  }
  VcameraToolSetLastResult(VCAMERA_TOOL_OK);
  return true;
}

bool VcameraToolUninstall(const wchar_t* directory) {
  if (directory == nullptr || *directory == 0) {
    VcameraToolSetLastResult(VCAMERA_TOOL_INVALID_ARGUMENT);
    return false;
  }
  if (CurrentSystemKind() == SystemKind::kX64) {
    const std::wstring path64 = FilterPath(directory, L"vcamera-filter64.dll");
    const std::wstring path32 = FilterPath(directory, L"vcamera-filter32.dll");
    if (!RunRegsvr32(path64, false, true, 0) || !RunRegsvr32(path32, false, true, 0)) return false;
    if (!CanOpenForDelete(path64) || !CanOpenForDelete(path32)) {
      VcameraToolSetLastResult(VCAMERA_TOOL_ACCESS_DENIED);
      return false;
    }
  } else {
    const std::wstring path = FilterPath(directory, CurrentSystemKind() == SystemKind::kArm64
                                                        ? L"vcamera-filter-arm64.dll"
                                                        : L"vcamera-filter32.dll");
    if (!RunRegsvr32(path, false, false, 0)) return false;
    if (!CanOpenForDelete(path)) {
      VcameraToolSetLastResult(VCAMERA_TOOL_ACCESS_DENIED);
      return false;
    }
  }
  VcameraToolSetLastResult(VCAMERA_TOOL_OK);
  return true;
}
