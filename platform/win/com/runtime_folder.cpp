#include "runtime_folder.h"

#include "win_base.h"

#include <sys/stat.h>

#include <cstdlib>

namespace vn::w32 {

std::string RuntimeFolder() {
  std::string dir;
  if (const char* runtime = std::getenv("VN_RUNTIME_DIR"); runtime != nullptr && *runtime != 0) {
    dir = runtime;
  } else if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg != nullptr && *xdg != 0) {
    dir = std::string(xdg) + "/vornic";
  } else {
    return {};
  }
  ::mkdir(dir.c_str(), 0700);
  return dir;
}

std::string NamedObjectPath(const char* kind, const std::wstring& name) {
  const std::string dir = RuntimeFolder();
  if (dir.empty()) return {};
  std::wstring stem = name;
  static constexpr wchar_t kLocal[] = L"Local\\";
  if (stem.rfind(kLocal, 0) == 0) stem.erase(0, 6);
  std::string text = WideToUtf8(stem);
  for (char& c : text) {
    if (c == '/' || c == '\\' || c == 0) c = '_';
  }
  const std::string objects = dir + "/objects";
  ::mkdir(objects.c_str(), 0700);
  return objects + "/" + kind + "-" + text;
}

}  // namespace vn::w32
