#pragma once
// HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT, kept in one file of the runtime folder so that every
// process (tool, registration program, filter, capture program) sees the same keys. Same call shape
// as the user registry of platform/win/registry (HKEY a handle number, results as Win32 errors),
// with writing, deleting, enumerating and the two views of a 64-bit machine: a module built for the
// 32-bit view finds "SOFTWARE\..." under "SOFTWARE\WOW6432Node\..." and its classes under
// "SOFTWARE\Classes\WOW6432Node\...".

#include "win_base.h"

namespace vn::w32 {

using HKEY = std::uintptr_t;
using LSTATUS = LONG;

constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_SET_VALUE = 0x0002;
constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_WRITE = 0x20006;
constexpr DWORD KEY_ALL_ACCESS = 0xF003F;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD ERROR_NO_MORE_ITEMS = 259;

LSTATUS RegCreateKeyExW(HKEY root, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, DWORD access,
                        const void* security, HKEY* result, DWORD* disposition);
LSTATUS RegCreateKeyW(HKEY root, LPCWSTR subKey, HKEY* result);
LSTATUS RegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD options, DWORD access, HKEY* result);
LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// size: in, the room in data; out, the stored byte count (ERROR_MORE_DATA when it does not fit).
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
// nameSize: in, room in characters; out, the characters written without the zero.
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameSize, DWORD* reserved, LPWSTR keyClass,
                      DWORD* classSize, void* lastWrite);
LSTATUS RegDeleteTreeW(HKEY root, LPCWSTR subKey);
LSTATUS RegCloseKey(HKEY key);

// The view of the module this code is linked into (each module carries its own copy).
void SetRegistryView32(bool view32);

}  // namespace vn::w32
