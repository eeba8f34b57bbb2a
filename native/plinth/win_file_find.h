#pragma once
// The Windows file calls the native files use, on POSIX: folder enumeration,
// the folder test and file-time conversion. Paths are UTF-8 here, the local
// code page of this system.

#include <cstdint>
#include <string>

namespace plinth::win {

struct FILETIME {
    uint32_t dwLowDateTime = 0;
    uint32_t dwHighDateTime = 0;
};

struct SYSTEMTIME {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};

constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;

struct WIN32_FIND_DATAW {
    uint32_t dwFileAttributes = 0;
    FILETIME ftCreationTime;
    FILETIME ftLastWriteTime;
    uint32_t nFileSizeHigh = 0;
    uint32_t nFileSizeLow = 0;
    std::u16string cFileName;
};

using HANDLE = void*;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~uintptr_t(0));

// The pattern's last component (e.g. "*.*") is taken as "every entry".
HANDLE FindFirstFileW(const std::u16string& pattern, WIN32_FIND_DATAW* data);
bool FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
bool FindClose(HANDLE find);

bool PathIsDirectoryA(const char* path);

// Creation time is the birth time where the file system keeps one, else the
// modification time.
bool FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* out);

// 100-nanosecond intervals since 1601-01-01 UTC, from Unix seconds and nanoseconds.
FILETIME unix_to_file_time(int64_t seconds, uint32_t nanoseconds);

} // namespace plinth::win
