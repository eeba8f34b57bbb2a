// The module's exports, loaded from the built filter as a registration program or a capture
// program loads it.
#include "com_base.h"
#include "machine_registry.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

using namespace vn::w32;

namespace {

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
using PlainFn = HRESULT (*)();
using InstallFn = HRESULT (*)(BOOL, const wchar_t*);

CLSID instanceId(uint8_t last) { return CLSID{0x51CA008D, 0x8B01, 0x478E, {0xAD, 0x95, 0xA8, 0x0E, 0x11, 0x25, 0xAA, last}}; }

class FilterExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vcam-exports-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    _dir = pattern;
    ::setenv("VN_RUNTIME_DIR", _dir.c_str(), 1);
    _module64 = ::dlopen(VCAM_FILTER64_PATH, RTLD_NOW | RTLD_LOCAL);
    _module32 = ::dlopen(VCAM_FILTER32_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(_module64, nullptr) << ::dlerror();
    ASSERT_NE(_module32, nullptr) << ::dlerror();
  }
  void TearDown() override { std::system(("rm -rf '" + _dir + "'").c_str()); }

  template <typename Fn>
  Fn fn(const char* name, bool bits64 = true) {
    return reinterpret_cast<Fn>(::dlsym(bits64 ? _module64 : _module32, name));
  }
  static int storedCount(const wchar_t* path = L"SOFTWARE\\Pexa\\VCamera") {
    HKEY key = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
    uint32_t value = 0;
    DWORD size = 4;
    const LSTATUS status = RegQueryValueExW(key, L"InstanceCount", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? static_cast<int>(value) : -1;
  }
  static bool keyExists(const std::wstring& path) {
    HKEY key = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }

  std::string _dir;
  void* _module64 = nullptr;
  void* _module32 = nullptr;
};

TEST_F(FilterExportsTest, ClassObjectsForBothInstancesOnly) {
  auto get = fn<GetClassObjectFn>("DllGetClassObject");
  ASSERT_NE(get, nullptr);
  void* out = nullptr;
  EXPECT_EQ(get(instanceId(1), IID_IPersist, &out), E_NOINTERFACE);
  EXPECT_EQ(get(instanceId(9), IID_IClassFactory, &out), E_INVALIDARG);
  EXPECT_EQ(get(instanceId(1), IID_IClassFactory, nullptr), E_POINTER);
  // Instance 2 is served even when nothing is registered.
  ASSERT_EQ(get(instanceId(2), IID_IClassFactory, &out), S_OK);
  auto* factory = static_cast<IClassFactory*>(out);
  void* filter = nullptr;
  EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory), IID_IUnknown, &filter), E_NOINTERFACE);
  auto canUnload = fn<PlainFn>("DllCanUnloadNow");
  EXPECT_EQ(canUnload(), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, &filter), S_OK);
  EXPECT_EQ(canUnload(), S_FALSE);
  static_cast<IUnknown*>(filter)->Release();
  EXPECT_EQ(canUnload(), S_OK);
  factory->LockServer(TRUE);
  EXPECT_EQ(canUnload(), S_FALSE);
  factory->LockServer(FALSE);
  EXPECT_EQ(canUnload(), S_OK);
  factory->Release();
}

TEST_F(FilterExportsTest, InstallCommandLineSetsTheCount) {
  auto install = fn<InstallFn>("DllInstall");
  const struct {
    const wchar_t* line;
    int count;
  } cases[] = {{L"2", 2}, {L"5", 2}, {L"0", 1}, {L"-3", 1}, {L"abc", 1}, {L"", 1}, {nullptr, 1}, {L" +2x", 2}};
  for (const auto& c : cases) {
    ASSERT_EQ(install(TRUE, c.line), S_OK);
    EXPECT_EQ(storedCount(), c.count) << (c.line == nullptr ? "null" : "text");
    const bool second = keyExists(L"SOFTWARE\\Classes\\CLSID\\{51CA008D-8B01-478E-AD95-A80E1125AA02}");
    EXPECT_EQ(second, c.count == 2);
    ASSERT_EQ(install(FALSE, nullptr), S_OK);
    EXPECT_EQ(storedCount(), -1);
  }
}

TEST_F(FilterExportsTest, RegistrationWritesClassKeysAndCategoryEntries) {
  ASSERT_EQ(fn<InstallFn>("DllInstall")(TRUE, L"2"), S_OK);
  HKEY key = 0;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, L"CLSID\\{51CA008D-8B01-478E-AD95-A80E1125AA02}", 0, KEY_READ, &key), ERROR_SUCCESS);
  wchar_t name[64] = {};
  DWORD size = sizeof name;
  ASSERT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(name), &size), ERROR_SUCCESS);
  EXPECT_STREQ(name, L"Pexa Remote AI Camera 2");
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, L"CLSID\\{51CA008D-8B01-478E-AD95-A80E1125AA01}\\InprocServer32", 0,
                          KEY_READ, &key), ERROR_SUCCESS);
  wchar_t model[16] = {};
  size = sizeof model;
  ASSERT_EQ(RegQueryValueExW(key, L"ThreadingModel", nullptr, nullptr, reinterpret_cast<BYTE*>(model), &size), ERROR_SUCCESS);
  EXPECT_STREQ(model, L"Both");
  RegCloseKey(key);
  EXPECT_TRUE(keyExists(L"SOFTWARE\\Classes\\CLSID\\{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\Instance\\"
                        L"{51CA008D-8B01-478E-AD95-A80E1125AA01}"));
  // Only the 64-bit build registered: the 32-bit view's key is missing.
  EXPECT_EQ(fn<PlainFn>("DllIsInstalled")(), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  ASSERT_EQ(fn<InstallFn>("DllInstall", false)(TRUE, L"2"), S_OK);
  EXPECT_EQ(fn<PlainFn>("DllIsInstalled")(), S_OK);
  EXPECT_EQ(storedCount(L"SOFTWARE\\WOW6432Node\\Pexa\\VCamera"), 2);
  EXPECT_TRUE(keyExists(L"SOFTWARE\\Classes\\WOW6432Node\\CLSID\\{51CA008D-8B01-478E-AD95-A80E1125AA02}"));
  ASSERT_EQ(fn<PlainFn>("DllUnregisterServer")(), S_OK);
  EXPECT_FALSE(keyExists(L"SOFTWARE\\Classes\\CLSID\\{51CA008D-8B01-478E-AD95-A80E1125AA01}"));
  EXPECT_TRUE(keyExists(L"SOFTWARE\\Classes\\WOW6432Node\\CLSID\\{51CA008D-8B01-478E-AD95-A80E1125AA01}"));
}

TEST_F(FilterExportsTest, UnregisterOnAnEmptyMachineSucceeds) {
  EXPECT_EQ(fn<PlainFn>("DllUnregisterServer")(), S_OK);
  EXPECT_FALSE(keyExists(L"SOFTWARE"));
}

TEST_F(FilterExportsTest, StoredCountFromAnotherWriterIsClamped) {
  HKEY key = 0;
  ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Pexa\\VCamera", &key), ERROR_SUCCESS);
  const uint32_t seven = 7;
  RegSetValueExW(key, L"InstanceCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seven), 4);
  RegCloseKey(key);
  ASSERT_EQ(fn<PlainFn>("DllRegisterServer")(), S_OK);
  EXPECT_TRUE(keyExists(L"SOFTWARE\\Classes\\CLSID\\{51CA008D-8B01-478E-AD95-A80E1125AA02}"));
}

}  // namespace
