// Last error, files, modules, the system folder and text conversion.
#include "win_base.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#ifndef VN_WIN_SYSTEM_DIR
#define VN_WIN_SYSTEM_DIR "/usr/lib/vornic/system32"
#endif

namespace vn::w32 {

HANDLE HandleFromDescriptor(int fd);

namespace {
thread_local DWORD lastErrorCode = 0;

DWORD copyOut(const std::wstring& text, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  if (text.size() >= size) {
    std::wmemcpy(buffer, text.data(), size - 1);
    buffer[size - 1] = 0;
    SetLastError(122);  // insufficient buffer
    return size;
  }
  std::wmemcpy(buffer, text.data(), text.size());
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}
}  // namespace

DWORD GetLastError() { return lastErrorCode; }
void SetLastError(DWORD error) { lastErrorCode = error; }

std::wstring Utf8ToWide(const std::string& text, bool* ok) {
  std::wstring out;
  bool valid = true;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
      valid = false;
      out.push_back(static_cast<wchar_t>(c));
      ++i;
      continue;
    }
    uint32_t value = extra == 0 ? c : (c & (0x3F >> extra));
    bool good = true;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) good = false;
      value = (value << 6) | (next & 0x3F);
    }
    if (!good) {
      valid = false;
      out.push_back(static_cast<wchar_t>(c));
      ++i;
      continue;
    }
    out.push_back(static_cast<wchar_t>(value));
    i += static_cast<size_t>(extra) + 1;
  }
  if (ok != nullptr) *ok = valid;
  return out;
}

std::string WideToUtf8(const std::wstring& text) {
  std::string out;
  for (const wchar_t ch : text) {
    const auto c = static_cast<uint32_t>(ch);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::string NativePath(LPCWSTR path) { return path == nullptr ? std::string() : WideToUtf8(path); }

DWORD GetFileAttributesW(LPCWSTR path) {
  struct stat st {};
  if (path == nullptr || ::stat(NativePath(path).c_str(), &st) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  return S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, const void*, DWORD disposition, DWORD, HANDLE) {
  if (path == nullptr || disposition != OPEN_EXISTING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::string native = NativePath(path);
  if ((access & DELETE) != 0) {
    // Deleting needs write access to the folder that holds the file.
    const size_t slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : native.substr(0, slash == 0 ? 1 : slash);
    if (::access(native.c_str(), F_OK) != 0) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    if (::access(folder.c_str(), W_OK) != 0) {
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
  }
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return HandleFromDescriptor(fd);
}

int DescriptorOfHandle(HANDLE handle);

BOOL GetFileSizeEx(HANDLE file, int64_t* size) {
  const int fd = DescriptorOfHandle(file);
  struct stat st {};
  if (fd < 0 || size == nullptr || ::fstat(fd, &st) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *size = st.st_size;
  return TRUE;
}

HMODULE ModuleFromAddress(const void* address) {
  Dl_info info{};
  if (::dladdr(address, &info) == 0) return nullptr;
  return info.dli_fbase;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  std::string path;
  if (module == nullptr) {
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 0;
    path.assign(self, static_cast<size_t>(n));
  } else {
    Dl_info info{};
    if (::dladdr(module, &info) == 0 || info.dli_fname == nullptr) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    char full[PATH_MAX];
    path = ::realpath(info.dli_fname, full) != nullptr ? full : info.dli_fname;
  }
  return copyOut(Utf8ToWide(path), buffer, size);
}

DWORD GetSystemDirectoryW(LPWSTR buffer, DWORD size) {
  const std::wstring dir = Utf8ToWide(VN_WIN_SYSTEM_DIR);
  if (buffer == nullptr || size <= dir.size()) return static_cast<DWORD>(dir.size() + 1);
  return copyOut(dir, buffer, size);
}

}  // namespace vn::w32
