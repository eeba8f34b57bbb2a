// The seven exports of the camera filter module.
#include "dshow_api.h"
#include "filter_registration.h"
#include "machine_registry.h"
#include "vcam_factory.h"
#include "vcam_module.h"

#include <cwchar>
#include <new>

using namespace vn::w32;

#define VCAM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr DWORD kProcessAttach = 1;

// The count of an install command line, read as _wtoi reads it.
int ParseCount(const wchar_t* text) {
  while (*text == L' ' || *text == L'\t') ++text;
  bool negative = false;
  if (*text == L'+' || *text == L'-') negative = *text++ == L'-';
  int64_t value = 0;
  while (*text >= L'0' && *text <= L'9') {
    value = value * 10 + (*text++ - L'0');
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  }
  return static_cast<int>(negative ? -value : value);
}

HRESULT UnregisterAll() {
  CoInitialize(nullptr);
  vcam::RegisterFilters(false, vcam::kMaxInstances);
  vcam::RegisterComClasses(false, vcam::kMaxInstances);
  CoUninitialize();
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Pexa\\VCamera");
  return S_OK;
}

}  // namespace

VCAM_EXPORT BOOL DllMain(HMODULE module, DWORD reason, void*) {
  if (reason == kProcessAttach) vcam::SetModuleHandle(module);
  return TRUE;
}

// The loader's process-attach call.
__attribute__((constructor)) static void AttachModule() {
#ifdef VCAM_REGISTRY_VIEW_32
  SetRegistryView32(true);
#endif
  DllMain(ModuleFromAddress(reinterpret_cast<const void*>(&AttachModule)), kProcessAttach, nullptr);
}

VCAM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (!(riid == IID_IClassFactory) && !(riid == IID_IUnknown)) return E_NOINTERFACE;
  const int index = vcam::InstanceOfClassId(clsid);
  if (index < 0) return E_INVALIDARG;
  auto* factory = new (std::nothrow) VCamFactory(clsid, index);
  if (factory == nullptr) return E_OUTOFMEMORY;
  *ppv = static_cast<IClassFactory*>(factory);
  return S_OK;
}

VCAM_EXPORT HRESULT DllCanUnloadNow() { return vcam::ObjectCount() == 0 ? S_OK : S_FALSE; }

VCAM_EXPORT HRESULT DllRegisterServer() {
  const int count = vcam::ReadInstanceCount();
  if (!vcam::RegisterComClasses(true, count)) {
    vcam::RegisterComClasses(false, vcam::kMaxInstances);
    return E_FAIL;
  }
  CoInitialize(nullptr);
  if (vcam::RegisterFilters(true, count)) {
    CoUninitialize();
    return S_OK;
  }
  vcam::RegisterFilters(false, vcam::kMaxInstances);
  vcam::RegisterComClasses(false, vcam::kMaxInstances);
  CoUninitialize();
  return E_FAIL;
}

VCAM_EXPORT HRESULT DllUnregisterServer() { return UnregisterAll(); }

VCAM_EXPORT HRESULT DllInstall(BOOL install, const wchar_t* cmdLine) {
  if (install == FALSE) return UnregisterAll();
  const int count = (cmdLine == nullptr || *cmdLine == 0) ? 1 : ParseCount(cmdLine);
  vcam::WriteInstanceCount(count);
  return DllRegisterServer();
}

VCAM_EXPORT HRESULT DllIsInstalled() {
  wchar_t clsid[40];
  StringFromGUID2(vcam::InstanceClassId(0), clsid, 40);
  wchar_t path[MAX_PATH];
  std::swprintf(path, MAX_PATH, L"SOFTWARE\\Classes\\CLSID\\%ls", clsid);
  HKEY key = 0;
  LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key);
  if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(static_cast<DWORD>(status));
  RegCloseKey(key);
  std::swprintf(path, MAX_PATH, L"SOFTWARE\\Classes\\WOW6432Node\\CLSID\\%ls", clsid);
  status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key);
  if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(static_cast<DWORD>(status));
  RegCloseKey(key);
  return S_OK;
}
