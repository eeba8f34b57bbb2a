#pragma once
// API-hooking kit over the stand-in's export table, and the module lookup
// that finds the exports. "kernel32.dll" is the only module: its console
// output functions are the ones a hook can redirect.

#include "win/win_api.h"

enum MH_STATUS {
    MH_OK = 0,
    MH_ERROR_ALREADY_INITIALIZED,
    MH_ERROR_NOT_INITIALIZED,
    MH_ERROR_ALREADY_CREATED,
    MH_ERROR_NOT_CREATED,
    MH_ERROR_NOT_EXECUTABLE,
    MH_ERROR_FUNCTION_NOT_FOUND,
};

inline void* const MH_ALL_HOOKS = nullptr;

VNWIN_API MH_STATUS MH_Initialize();
VNWIN_API MH_STATUS MH_Uninitialize();
// original receives the callable real function.
VNWIN_API MH_STATUS MH_CreateHook(void* target, void* detour, void** original);
VNWIN_API MH_STATUS MH_EnableHook(void* target);
// Returns once no call is running in a detour any more, so a library can unload after it.
VNWIN_API MH_STATUS MH_DisableHook(void* target);

VNWIN_API HMODULE GetModuleHandleA(LPCSTR name);
VNWIN_API HMODULE LoadLibraryA(LPCSTR name);
VNWIN_API FARPROC GetProcAddress(HMODULE module, LPCSTR name);
VNWIN_API BOOL FreeLibrary(HMODULE module);
