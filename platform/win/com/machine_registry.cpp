#include "machine_registry.h"

#include "call_log.h"
#include "runtime_folder.h"

#include <json/reader.h>
#include <json/writer.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace vn::w32 {

namespace {

constexpr const char* kRegistryLog = "registry-machine-calls.jsonl";
bool moduleView32 = false;
std::mutex handleMutex;
std::map<HKEY, std::string> openKeys;  // handle -> full path as created
HKEY nextKey = 0x1000;

std::string lowerText(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && lowerText(text.substr(0, prefix.size())) == lowerText(prefix);
}

std::string trimSlashes(std::string path) {
  while (!path.empty() && path.front() == '\\') path.erase(0, 1);
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

// The full machine path of (root, sub key), with the module's view applied.
bool resolvePath(HKEY root, LPCWSTR subKey, std::string& path) {
  std::string base;
  if (root == HKEY_LOCAL_MACHINE) {
    base = "HKLM";
  } else if (root == HKEY_CLASSES_ROOT) {
    base = "HKLM\\SOFTWARE\\Classes";
  } else {
    std::lock_guard lock(handleMutex);
    const auto it = openKeys.find(root);
    if (it == openKeys.end()) return false;
    base = it->second;
  }
  const std::string sub = trimSlashes(subKey == nullptr ? std::string() : WideToUtf8(subKey));
  path = sub.empty() ? base : base + "\\" + sub;
  if (moduleView32 && (root == HKEY_LOCAL_MACHINE || root == HKEY_CLASSES_ROOT)) {
    const std::string classes = "HKLM\\SOFTWARE\\Classes\\";
    const std::string software = "HKLM\\SOFTWARE\\";
    if (startsWithNoCase(path, classes)) {
      if (!startsWithNoCase(path, classes + "WOW6432Node")) path.insert(classes.size(), "WOW6432Node\\");
    } else if (startsWithNoCase(path, software) && !startsWithNoCase(path, software + "WOW6432Node")) {
      path.insert(software.size(), "WOW6432Node\\");
    }
  }
  return true;
}

// The registry file under a lock for one operation.
class RegistryFile {
 public:
  explicit RegistryFile(bool write) : _write(write) {
    const std::string dir = RuntimeFolder();
    if (dir.empty()) return;
    _path = dir + "/registry-machine.json";
    _lockFd = ::open((dir + "/registry-machine.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (_lockFd >= 0) ::flock(_lockFd, write ? LOCK_EX : LOCK_SH);
    std::ifstream in(_path);
    if (in) {
      Json::CharReaderBuilder builder;
      std::string errors;
      if (!Json::parseFromStream(builder, in, &_root, &errors) || !_root.isObject()) _root = Json::objectValue;
    }
    if (!_root.isMember("keys")) _root["keys"] = Json::objectValue;
  }
  ~RegistryFile() {
    if (_write && _dirty && !_path.empty()) {
      Json::StreamWriterBuilder builder;
      builder["indentation"] = " ";
      const std::string temp = _path + ".tmp";
      {
        std::ofstream out(temp, std::ios::trunc);
        out << Json::writeString(builder, _root);
      }
      ::rename(temp.c_str(), _path.c_str());
    }
    if (_lockFd >= 0) ::close(_lockFd);
  }
  RegistryFile(const RegistryFile&) = delete;
  RegistryFile& operator=(const RegistryFile&) = delete;

  bool usable() const { return !_path.empty(); }
  Json::Value& keys() { return _root["keys"]; }
  bool exists(const std::string& path) const { return _root["keys"].isMember(lowerText(path)); }
  void create(const std::string& path) {
    // Every key on the way exists too.
    size_t pos = 0;
    while (pos != std::string::npos) {
      pos = path.find('\\', pos + 1);
      const std::string part = path.substr(0, pos);
      Json::Value& key = _root["keys"][lowerText(part)];
      if (!key.isMember("name")) {
        key["name"] = part;
        key["values"] = Json::objectValue;
        _dirty = true;
      }
    }
  }
  void markDirty() { _dirty = true; }

 private:
  bool _write;
  bool _dirty = false;
  std::string _path;
  int _lockFd = -1;
  Json::Value _root;
};

std::string toHex(const BYTE* data, DWORD size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (DWORD i = 0; i < size; ++i) {
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 15]);
  }
  return out;
}

std::string fromHex(const std::string& text) {
  std::string out;
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
  }
  return out;
}

HKEY addKeyHandle(const std::string& path) {
  std::lock_guard lock(handleMutex);
  const HKEY key = nextKey++;
  openKeys[key] = path;
  return key;
}

// A REG_SZ value holds UTF-16 code units on the platform; here each wide character is stored as
// UTF-8 text in the file so a person can read it, and handed back as wide characters.
std::string displayValue(DWORD type, const BYTE* data, DWORD size) {
  if (type == REG_SZ && data != nullptr) {
    std::wstring text(reinterpret_cast<const wchar_t*>(data), size / sizeof(wchar_t));
    while (!text.empty() && text.back() == 0) text.pop_back();
    return WideToUtf8(text);
  }
  if (type == REG_DWORD && data != nullptr && size == 4) {
    uint32_t value = 0;
    std::memcpy(&value, data, 4);
    return std::to_string(value);
  }
  return toHex(data, size);
}

}  // namespace

void SetRegistryView32(bool view32) { moduleView32 = view32; }

LSTATUS RegCreateKeyExW(HKEY root, LPCWSTR subKey, DWORD, LPWSTR, DWORD, DWORD, const void*, HKEY* result,
                        DWORD* disposition) {
  std::string path;
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  if (!resolvePath(root, subKey, path)) return ERROR_INVALID_HANDLE;
  RegistryFile file(true);
  if (!file.usable()) return ERROR_ACCESS_DENIED;
  const bool existed = file.exists(path);
  file.create(path);
  if (disposition != nullptr) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *result = addKeyHandle(path);
  if (!existed) WriteCallLog(kRegistryLog, "RegCreateKey", Json::Value(path), 0);
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyW(HKEY root, LPCWSTR subKey, HKEY* result) {
  return RegCreateKeyExW(root, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

LSTATUS RegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD, DWORD, HKEY* result) {
  std::string path;
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  if (!resolvePath(root, subKey, path)) return ERROR_INVALID_HANDLE;
  RegistryFile file(false);
  if (!file.exists(path)) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
  *result = addKeyHandle(file.keys()[lowerText(path)]["name"].asString());
  return ERROR_SUCCESS;
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
  std::string path;
  if (!resolvePath(key, nullptr, path) || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT) {
    return ERROR_INVALID_HANDLE;
  }
  if (data == nullptr && size != 0) return ERROR_INVALID_PARAMETER;
  RegistryFile file(true);
  if (!file.exists(path)) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
  const std::string name = valueName == nullptr ? std::string() : WideToUtf8(valueName);
  Json::Value& value = file.keys()[lowerText(path)]["values"][lowerText(name)];
  value["name"] = name;
  value["type"] = type;
  value["data"] = toHex(data, size);
  value["text"] = displayValue(type, data, size);
  file.markDirty();
  Json::Value args(Json::arrayValue);
  args.append(path);
  args.append(name);
  args.append(type);
  args.append(displayValue(type, data, size));
  WriteCallLog(kRegistryLog, "RegSetValueEx", args, 0);
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  std::string path;
  if (!resolvePath(key, nullptr, path)) return ERROR_INVALID_HANDLE;
  RegistryFile file(false);
  if (!file.exists(path)) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
  const std::string name = valueName == nullptr ? std::string() : WideToUtf8(valueName);
  const Json::Value& values = file.keys()[lowerText(path)]["values"];
  if (!values.isMember(lowerText(name))) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
  const Json::Value& value = values[lowerText(name)];
  const std::string bytes = fromHex(value["data"].asString());
  if (type != nullptr) *type = value["type"].asUInt();
  if (size == nullptr) return data == nullptr ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
  const DWORD room = *size;
  *size = static_cast<DWORD>(bytes.size());
  if (data == nullptr) return ERROR_SUCCESS;
  if (room < bytes.size()) return static_cast<LSTATUS>(ERROR_MORE_DATA);
  std::memcpy(data, bytes.data(), bytes.size());
  return ERROR_SUCCESS;
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameSize, DWORD*, LPWSTR, DWORD*, void*) {
  std::string path;
  if (name == nullptr || nameSize == nullptr) return ERROR_INVALID_PARAMETER;
  if (!resolvePath(key, nullptr, path)) return ERROR_INVALID_HANDLE;
  RegistryFile file(false);
  const std::string prefix = lowerText(path) + "\\";
  DWORD seen = 0;
  for (const std::string& member : file.keys().getMemberNames()) {
    if (member.rfind(prefix, 0) != 0 || member.find('\\', prefix.size()) != std::string::npos) continue;
    if (seen++ != index) continue;
    const std::string full = file.keys()[member]["name"].asString();
    const std::wstring child = Utf8ToWide(full.substr(prefix.size()));
    if (child.size() >= *nameSize) return static_cast<LSTATUS>(ERROR_MORE_DATA);
    std::wmemcpy(name, child.c_str(), child.size() + 1);
    *nameSize = static_cast<DWORD>(child.size());
    return ERROR_SUCCESS;
  }
  return static_cast<LSTATUS>(ERROR_NO_MORE_ITEMS);
}

LSTATUS RegDeleteTreeW(HKEY root, LPCWSTR subKey) {
  std::string path;
  if (!resolvePath(root, subKey, path)) return ERROR_INVALID_HANDLE;
  RegistryFile file(true);
  if (!file.exists(path)) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
  const std::string lower = lowerText(path);
  for (const std::string& member : file.keys().getMemberNames()) {
    if (member == lower || member.rfind(lower + "\\", 0) == 0) file.keys().removeMember(member);
  }
  file.markDirty();
  WriteCallLog(kRegistryLog, "RegDeleteTree", Json::Value(path), 0);
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
  std::lock_guard lock(handleMutex);
  return openKeys.erase(key) == 1 ? ERROR_SUCCESS : static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
}

}  // namespace vn::w32
