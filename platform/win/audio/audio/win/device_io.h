#pragma once
// The Win32 calls a user-mode client of a driver's control device makes, on POSIX: a device
// name "\\.\X" is the driver host's socket X in the runtime folder, one connection per handle;
// a control request is one frame each way; events are eventfds, handed to the driver over
// SCM_RIGHTS when a request carries one. The console control handler is played by SIGINT.

#include "win/win_types.h"

#include <string>

#define VNAUDIO_API __attribute__((visibility("default")))

constexpr DWORD ERROR_INVALID_FUNCTION = 1;
constexpr DWORD ERROR_NOT_READY = 21;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_BUSY = 170;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_NO_SYSTEM_RESOURCES = 1450;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD CTRL_C_EVENT = 0;
constexpr DWORD CTRL_BREAK_EVENT = 1;

VNAUDIO_API DWORD GetLastError();
VNAUDIO_API void SetLastError(DWORD error);
VNAUDIO_API HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* attributes,
                               DWORD disposition, DWORD flags, HANDLE templateFile);
VNAUDIO_API BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inLength, LPVOID out, DWORD outLength,
                                 DWORD* returned, OVERLAPPED* overlapped);
// Auto-reset or manual-reset, unnamed.
VNAUDIO_API HANDLE CreateEventW(SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
VNAUDIO_API BOOL SetEvent(HANDLE event);
VNAUDIO_API DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
VNAUDIO_API BOOL CloseHandle(HANDLE handle);

using PHANDLER_ROUTINE = BOOL (*)(DWORD controlType);
// SIGINT and SIGTERM call the handler on a thread of its own.
VNAUDIO_API BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add);

// The executable's path in its Windows form ("/x/y" as "\x\y"); the stand-in's installation folder.
VNAUDIO_API DWORD GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD size);

// NTSTATUS of a failed request as the Win32 error DeviceIoControl leaves.
VNAUDIO_API DWORD VnAudioWin32FromStatus(uint32_t status);
// Runtime folder ($VN_RUNTIME_DIR, else $XDG_RUNTIME_DIR/vornic), created with mode 0700.
VNAUDIO_API std::string VnAudioRuntimeDir();
