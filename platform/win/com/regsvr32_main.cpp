// The system's registration program: "/i:N /s path" calls DllInstall(TRUE, "N"), "/u /s path" calls
// DllUnregisterServer, a bare path DllRegisterServer. Exit code 0 when the export answers S_OK.
#include "call_log.h"
#include "com_base.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using InstallFn = vn::w32::HRESULT (*)(vn::w32::BOOL, const wchar_t*);
using ServerFn = vn::w32::HRESULT (*)();

int usage() {
  std::fprintf(stderr, "Usage: regsvr32 [/u] [/s] [/i[:cmdline]] <module>\n");
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false;
  bool install = false;
  std::string cmdline;
  std::string module;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::printf("regsvr32 stand-in: registers an in-process server.\n"
                  "  /i:N  call DllInstall(TRUE, \"N\")\n  /u    call DllUnregisterServer\n  /s    silent\n");
      return 0;
    }
    if (arg == "/u") {
      unregister = true;
    } else if (arg == "/s") {
    } else if (arg.rfind("/i", 0) == 0) {
      install = true;
      if (arg.size() > 3 && arg[2] == ':') cmdline = arg.substr(3);
    } else if (!arg.empty() && module.empty()) {
      module = arg;  // on this platform a path starts with the switch character too
    } else {
      return usage();
    }
  }
  if (module.empty()) return usage();
  Json::Value args(Json::arrayValue);
  for (int i = 1; i < argc; ++i) args.append(argv[i]);
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    vn::w32::WriteCallLog("regsvr32-calls.jsonl", "regsvr32", args, 3);
    return 3;  // module could not be loaded
  }
  vn::w32::HRESULT hr = vn::w32::E_FAIL;
  if (install && !unregister) {
    auto fn = reinterpret_cast<InstallFn>(::dlsym(handle, "DllInstall"));
    const std::wstring wide = vn::w32::Utf8ToWide(cmdline);
    hr = fn == nullptr ? vn::w32::E_FAIL : fn(vn::w32::TRUE, cmdline.empty() ? nullptr : wide.c_str());
  } else {
    auto fn = reinterpret_cast<ServerFn>(::dlsym(handle, unregister ? "DllUnregisterServer" : "DllRegisterServer"));
    hr = fn == nullptr ? vn::w32::E_FAIL : fn();
  }
  const int code = hr == vn::w32::S_OK ? 0 : 5;
  vn::w32::WriteCallLog("regsvr32-calls.jsonl", "regsvr32", args, static_cast<Json::Int>(hr));
  return code;
}
