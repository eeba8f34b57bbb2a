#pragma once
// The registry calls of the native files, answered by the registry stand-in
// (vn-registry-standin) over its socket in the per-user runtime folder. With
// no stand-in running every key is missing.

#include <cstdint>

namespace vn::winreg {

using HKEY = std::uintptr_t;

constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr uint32_t KEY_READ = 0x20019u;

constexpr uint32_t REG_NONE = 0;
constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_EXPAND_SZ = 2;
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;

constexpr long ERROR_SUCCESS = 0;
constexpr long ERROR_FILE_NOT_FOUND = 2;
constexpr long ERROR_INVALID_HANDLE = 6;
constexpr long ERROR_MORE_DATA = 234;

long RegOpenKeyExW(HKEY root, const char16_t* subKey, uint32_t options, uint32_t access, HKEY* result);
// size: in, the room in data; out, the stored byte count (also when it does
// not fit, with ERROR_MORE_DATA). Null data asks only for type and size.
long RegQueryValueExW(HKEY key, const char16_t* valueName, uint32_t* reserved, uint32_t* type, uint8_t* data,
                      uint32_t* size);
long RegCloseKey(HKEY key);

} // namespace vn::winreg
