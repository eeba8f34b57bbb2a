#pragma once
// Loading a library by its Windows name: "Name.dll" is "libName.so" in the program's folder
// ($VN_WIN_DLL_DIR names another folder for the stand-ins). A missing library or symbol leaves
// ERROR_MOD_NOT_FOUND or ERROR_PROC_NOT_FOUND.

#include "audio/win/device_io.h"

constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

VNAUDIO_API HMODULE LoadLibraryW(LPCWSTR name);
VNAUDIO_API FARPROC GetProcAddress(HMODULE module, LPCSTR name);
VNAUDIO_API BOOL FreeLibrary(HMODULE module);
