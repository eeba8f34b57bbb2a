#include "filter_registration.h"

#include "dshow_api.h"
#include "machine_registry.h"
#include "vcam_module.h"

#include <cwchar>

using namespace vn::w32;

namespace vcam {

namespace {
constexpr const wchar_t* kCameraKey = L"SOFTWARE\\Pexa\\VCamera";

bool setText(HKEY key, const wchar_t* name, const wchar_t* text) {
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                        static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}
}  // namespace

int ReadInstanceCount() {
  HKEY key = 0;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCameraKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 1;
  uint32_t value = 0;
  DWORD size = sizeof value;
  DWORD type = 0;
  const LSTATUS status = RegQueryValueExW(key, L"InstanceCount", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || size != sizeof value) return 1;
  if (value == 0) return 1;
  if (value >= 3) return 2;
  return static_cast<int>(value);
}

void WriteInstanceCount(int count) {
  if (count < 1) count = 1;
  if (count > 2) count = 2;
  HKEY key = 0;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kCameraKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  const uint32_t value = static_cast<uint32_t>(count);
  RegSetValueExW(key, L"InstanceCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

bool RegisterComClasses(bool doRegister, int count) {
  wchar_t modulePath[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(ModuleHandle(), modulePath, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  bool ok = true;
  for (int n = 0; n < count; ++n) {
    wchar_t clsid[40];
    StringFromGUID2(InstanceClassId(n), clsid, 40);
    wchar_t name[64];
    InstanceFriendlyName(n, name);
    wchar_t keyPath[MAX_PATH];
    std::swprintf(keyPath, MAX_PATH, L"CLSID\\%ls", clsid);
    if (!doRegister) {
      RegDeleteTreeW(HKEY_CLASSES_ROOT, keyPath);
      continue;
    }
    HKEY classKey = 0;
    if (RegCreateKeyW(HKEY_CLASSES_ROOT, keyPath, &classKey) != ERROR_SUCCESS) {
      ok = false;
      continue;
    }
    setText(classKey, nullptr, name);
    HKEY serverKey = 0;
    if (RegCreateKeyW(classKey, L"InprocServer32", &serverKey) != ERROR_SUCCESS) {
      ok = false;
    } else {
      setText(serverKey, nullptr, modulePath);
      setText(serverKey, L"ThreadingModel", L"Both");
      RegCloseKey(serverKey);
    }
    RegCloseKey(classKey);
  }
  return ok;
}

bool RegisterFilters(bool doRegister, int count) {
  IFilterMapper2* mapper = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                              reinterpret_cast<void**>(&mapper))) ||
      mapper == nullptr) {
    return false;
  }
  bool ok = true;
  for (int n = 0; n < count; ++n) {
    const CLSID clsid = InstanceClassId(n);
    if (doRegister) {
      wchar_t name[64];
      InstanceFriendlyName(n, name);
      const REGPINTYPES types{&MEDIATYPE_Video, &MEDIASUBTYPE_NV12};
      REGFILTERPINS pin;
      pin.bOutput = TRUE;
      pin.clsConnectsToFilter = &CLSID_NULL;
      pin.nMediaTypes = 1;
      pin.lpMediaType = &types;
      REGFILTER2 info;
      info.dwVersion = 1;
      info.dwMerit = MERIT_DO_NOT_USE;
      info.cPins = 1;
      info.rgPins = &pin;
      IMoniker* moniker = nullptr;
      if (FAILED(mapper->RegisterFilter(clsid, name, &moniker, &CLSID_VideoInputDeviceCategory, nullptr, &info))) {
        ok = false;
      }
      if (moniker != nullptr) moniker->Release();
    } else if (FAILED(mapper->UnregisterFilter(&CLSID_VideoInputDeviceCategory, nullptr, clsid))) {
      ok = false;
    }
  }
  mapper->Release();
  return ok;
}

}  // namespace vcam
