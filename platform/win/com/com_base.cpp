#include "com_base.h"

#include "machine_registry.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace vn::w32 {

namespace {
struct BuiltinClass {
  CLSID clsid;
  BuiltinCreator creator;
};
std::mutex builtinMutex;
std::vector<BuiltinClass>& builtinClasses() {
  static std::vector<BuiltinClass> classes;
  return classes;
}
thread_local int apartmentDepth = 0;

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
}  // namespace

HRESULT CoInitialize(void*) { return apartmentDepth++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
  if (apartmentDepth > 0) --apartmentDepth;
}

void* CoTaskMemAlloc(size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }
void CoTaskMemFree(void* block) { std::free(block); }

void RegisterBuiltinClass(REFCLSID clsid, BuiltinCreator creator) {
  std::lock_guard lock(builtinMutex);
  builtinClasses().push_back({clsid, creator});
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  {
    std::lock_guard lock(builtinMutex);
    for (const BuiltinClass& entry : builtinClasses()) {
      if (entry.clsid == clsid) {
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        return entry.creator(riid, ppv);
      }
    }
  }
  wchar_t text[40];
  StringFromGUID2(clsid, text, 40);
  const std::wstring keyPath = std::wstring(L"CLSID\\") + text + L"\\InprocServer32";
  HKEY key = 0;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return REGDB_E_CLASSNOTREG;
  }
  wchar_t modulePath[MAX_PATH] = {};
  DWORD size = sizeof modulePath;
  DWORD type = 0;
  const LONG status = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(modulePath), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return REGDB_E_CLASSNOTREG;
  // The module stays loaded for the life of the process, as an in-process server does.
  void* module = ::dlopen(NativePath(modulePath).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return REGDB_E_CLASSNOTREG;
  auto getClassObject = reinterpret_cast<GetClassObjectFn>(::dlsym(module, "DllGetClassObject"));
  if (getClassObject == nullptr) return REGDB_E_CLASSNOTREG;
  IClassFactory* factory = nullptr;
  HRESULT hr = getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr) || factory == nullptr) return FAILED(hr) ? hr : E_FAIL;
  hr = factory->CreateInstance(outer, riid, ppv);
  factory->Release();
  return hr;
}

int StringFromGUID2(REFGUID guid, LPWSTR buffer, int size) {
  if (buffer == nullptr || size < 39) return 0;
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
                guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  for (int i = 0; i < 39; ++i) buffer[i] = static_cast<wchar_t>(text[i]);
  return 39;
}

}  // namespace vn::w32
