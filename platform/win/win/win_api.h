#pragma once
// The Win32 calls the native files make, answered on POSIX: named pipes are
// Unix stream sockets in the per-user runtime folder, overlapped I/O runs on
// non-blocking sockets and poll, the console is an in-process screen-buffer
// model. One shared copy per process, as the system's own libraries are.

#include "win/win_types.h"

#include <string>
#include <vector>

#define VNWIN_API __attribute__((visibility("default")))

// Errors and handles
VNWIN_API DWORD GetLastError();
VNWIN_API void SetLastError(DWORD error);
VNWIN_API BOOL CloseHandle(HANDLE handle);
VNWIN_API BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target,
                               DWORD access, BOOL inherit, DWORD options);
VNWIN_API HANDLE GetCurrentProcess();
VNWIN_API DWORD GetCurrentProcessId();
VNWIN_API DWORD GetCurrentThreadId();
VNWIN_API DWORD GetFileType(HANDLE handle);

// Events, threads and waits
VNWIN_API HANDLE CreateEventA(SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
VNWIN_API BOOL SetEvent(HANDLE event);
VNWIN_API BOOL ResetEvent(HANDLE event);
VNWIN_API DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
VNWIN_API DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
// True once the process has begun to exit (its exit handlers run), as opposed to a library unload.
// A loaded library's process-end work: called once when the process exits, before the exit
// handlers registered earlier (the library's own static objects) run. Null removes it, as an
// unloading library must.
using vnwin_exit_fn = void (*)();
VNWIN_API void VnWinSetExitCallback(vnwin_exit_fn callback);
VNWIN_API bool VnWinProcessEnding();
VNWIN_API HANDLE CreateThread(SECURITY_ATTRIBUTES* attributes, size_t stackSize, LPTHREAD_START_ROUTINE start,
                              LPVOID parameter, DWORD flags, DWORD* threadId);

// Clock seam: every call below goes through the installed source.
VNWIN_API DWORD GetTickCount();
VNWIN_API void Sleep(DWORD milliseconds);
VNWIN_API UINT timeBeginPeriod(UINT period);
VNWIN_API UINT timeEndPeriod(UINT period);
using vnwin_tick_fn = uint64_t (*)();
using vnwin_sleep_fn = void (*)(DWORD);
// Null restores the system clock; returns nothing so that a test installs and removes in pairs.
VNWIN_API void VnWinSetClock(vnwin_tick_fn tick, vnwin_sleep_fn sleep);
// Moves the default clock forward, for programs that play a script.
VNWIN_API void VnWinAdvanceClock(DWORD milliseconds);
// Smallest timer period the stand-in accepts; below it timeBeginPeriod answers TIMERR_NOCANDO.
VNWIN_API void VnWinSetMinTimerPeriod(UINT period);

// Files and pipes
VNWIN_API HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* attributes,
                             DWORD disposition, DWORD flags, HANDLE templateFile);
VNWIN_API HANDLE CreateNamedPipeA(LPCSTR path, DWORD openMode, DWORD pipeMode, DWORD maxInstances,
                                  DWORD outBuffer, DWORD inBuffer, DWORD defaultTimeout,
                                  SECURITY_ATTRIBUTES* attributes);
VNWIN_API BOOL ConnectNamedPipe(HANDLE pipe, OVERLAPPED* overlapped);
VNWIN_API BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD length, DWORD* done, OVERLAPPED* overlapped);
VNWIN_API BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD length, DWORD* done, OVERLAPPED* overlapped);
VNWIN_API BOOL GetOverlappedResult(HANDLE handle, OVERLAPPED* overlapped, DWORD* done, BOOL wait);
VNWIN_API BOOL GetNamedPipeClientProcessId(HANDLE pipe, DWORD* processId);
// Wraps an open POSIX descriptor (a log file, a redirected stream) as a disk-file handle; the handle owns it.
VNWIN_API HANDLE VnWinHandleFromFd(int fd);

// Where "\\.\pipe\<name>" lives: a socket <name> in the per-user runtime folder (made 0700).
VNWIN_API std::string VnWinRuntimeDir();

// Processes and modules
VNWIN_API DWORD GetModuleFileNameW(HMODULE module, WCHAR* buffer, DWORD size);
// A test names the serving program's image, which otherwise is /proc/self/exe.
VNWIN_API void VnWinSetOwnImagePath(const char* path);
VNWIN_API std::u16string VnWinProcessImagePath(DWORD processId);
constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;
constexpr DWORD PROCESS_QUERY_LIMITED_INFORMATION = 0x1000;
VNWIN_API HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD processId);
VNWIN_API BOOL QueryFullProcessImageNameW(HANDLE process, DWORD flags, WCHAR* buffer, DWORD* size);
VNWIN_API std::vector<std::u16string> VnWinProcessModules(DWORD processId);

// Debugger output: standard error, the call log, and a test's capture.
VNWIN_API void OutputDebugStringA(LPCSTR text);
using vnwin_debug_sink_fn = void (*)(const char* text, void* context);
VNWIN_API void VnWinSetDebugSink(vnwin_debug_sink_fn sink, void* context);

// Message-only windows of other programs are sockets of that name in the runtime folder.
VNWIN_API HWND FindWindowA(LPCSTR className, LPCSTR windowName);
VNWIN_API LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Call log: one JSON line per call when VN_WIN_CALL_LOG names a file.
VNWIN_API void VnWinCallLog(const char* call, const char* fieldsJson);
VNWIN_API std::string VnWinJsonText(const std::string& text);
