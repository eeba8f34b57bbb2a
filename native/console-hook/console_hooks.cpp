// The hooked console output functions: each calls the real function and
// wakes the capture, or marks a reset for the calls that clear, scroll or
// switch the screen.
#include "hook_state.h"

#include "win/hook_kit.h"

#include <cstdarg>
#include <cstdio>

namespace consolehook {

namespace {

using WriteConsoleFn = BOOL (*)(HANDLE, const void*, DWORD, DWORD*, LPVOID);
using WriteFileFn = BOOL (*)(HANDLE, LPCVOID, DWORD, DWORD*, OVERLAPPED*);
using WriteCharWFn = BOOL (*)(HANDLE, LPCWSTR, DWORD, COORD, DWORD*);
using WriteCharAFn = BOOL (*)(HANDLE, LPCSTR, DWORD, COORD, DWORD*);
using CursorPosFn = BOOL (*)(HANDLE, COORD);
using ActiveBufferFn = BOOL (*)(HANDLE);
using WriteOutputFn = BOOL (*)(HANDLE, const CHAR_INFO*, COORD, COORD, SMALL_RECT*);
using FillCharWFn = BOOL (*)(HANDLE, WCHAR, DWORD, COORD, DWORD*);
using FillCharAFn = BOOL (*)(HANDLE, CHAR, DWORD, COORD, DWORD*);
using FillAttrFn = BOOL (*)(HANDLE, WORD, DWORD, COORD, DWORD*);
using ScrollFn = BOOL (*)(HANDLE, const SMALL_RECT*, const SMALL_RECT*, COORD, const CHAR_INFO*);
using TextAttrFn = BOOL (*)(HANDLE, WORD);
using BufferSizeFn = BOOL (*)(HANDLE, COORD);
using WindowInfoFn = BOOL (*)(HANDLE, BOOL, const SMALL_RECT*);

WriteConsoleFn realWriteConsoleW = nullptr;
WriteConsoleFn realWriteConsoleA = nullptr;
WriteFileFn realWriteFile = nullptr;
WriteCharWFn realWriteConsoleOutputCharacterW = nullptr;
WriteCharAFn realWriteConsoleOutputCharacterA = nullptr;
CursorPosFn realSetConsoleCursorPosition = nullptr;
ActiveBufferFn realSetConsoleActiveScreenBuffer = nullptr;
WriteOutputFn realWriteConsoleOutputW = nullptr;
WriteOutputFn realWriteConsoleOutputA = nullptr;
FillCharWFn realFillConsoleOutputCharacterW = nullptr;
FillCharAFn realFillConsoleOutputCharacterA = nullptr;
FillAttrFn realFillConsoleOutputAttribute = nullptr;
ScrollFn realScrollConsoleScreenBufferW = nullptr;
ScrollFn realScrollConsoleScreenBufferA = nullptr;
TextAttrFn realSetConsoleTextAttribute = nullptr;
BufferSizeFn realSetConsoleScreenBufferSize = nullptr;
WindowInfoFn realSetConsoleWindowInfo = nullptr;

void fullScreenTest(HANDLE console, DWORD length)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(console, &info))
        return;
    const uint32_t area = static_cast<uint32_t>(info.srWindow.Right - info.srWindow.Left + 1)
                          * static_cast<uint32_t>(info.srWindow.Bottom - info.srWindow.Top + 1);
    if (area != 0 && length >= area * 9 / 10)
        MarkScreenReset("Fill");
}

BOOL HookWriteConsoleW(HANDLE h, const void* t, DWORD n, DWORD* w, LPVOID r)
{
    const BOOL result = realWriteConsoleW(h, t, n, w, r);
    WakeCapture();
    return result;
}

BOOL HookWriteConsoleA(HANDLE h, const void* t, DWORD n, DWORD* w, LPVOID r)
{
    const BOOL result = realWriteConsoleA(h, t, n, w, r);
    WakeCapture();
    return result;
}

BOOL HookWriteFile(HANDLE h, LPCVOID b, DWORD n, DWORD* done, OVERLAPPED* o)
{
    const BOOL result = realWriteFile(h, b, n, done, o);
    if (result && (!done || *done != 0)) {
        RecordConsoleHandle(h);
        if (state().recordedHandle.load())
            WakeCapture();
    }
    return result;
}

BOOL HookWriteConsoleOutputCharacterW(HANDLE h, LPCWSTR t, DWORD n, COORD c, DWORD* w)
{
    OutputDebugStringA("Hook_WriteConsoleOutputCharacterW\n");
    const BOOL result = realWriteConsoleOutputCharacterW(h, t, n, c, w);
    WakeCapture();
    return result;
}

BOOL HookWriteConsoleOutputCharacterA(HANDLE h, LPCSTR t, DWORD n, COORD c, DWORD* w)
{
    OutputDebugStringA("Hook_WriteConsoleOutputCharacterA\n");
    const BOOL result = realWriteConsoleOutputCharacterA(h, t, n, c, w);
    WakeCapture();
    return result;
}

BOOL HookSetConsoleCursorPosition(HANDLE h, COORD c)
{
    OutputDebugStringA("Hook_SetConsoleCursorPosition\n");
    const BOOL result = realSetConsoleCursorPosition(h, c);
    WakeCapture();
    return result;
}

BOOL HookSetConsoleActiveScreenBuffer(HANDLE h)
{
    OutputDebugStringA("Hook_SetConsoleActiveScreenBuffer\n");
    const BOOL result = realSetConsoleActiveScreenBuffer(h);
    MarkScreenReset("SetConsoleActiveScreenBuffer");
    WakeCapture();
    return result;
}

BOOL HookWriteConsoleOutputW(HANDLE h, const CHAR_INFO* b, COORD s, COORD c, SMALL_RECT* r)
{
    OutputDebugStringA("Hook_WriteConsoleOutputW\n");
    const BOOL result = realWriteConsoleOutputW(h, b, s, c, r);
    WakeCapture();
    return result;
}

BOOL HookWriteConsoleOutputA(HANDLE h, const CHAR_INFO* b, COORD s, COORD c, SMALL_RECT* r)
{
    OutputDebugStringA("Hook_WriteConsoleOutputA\n");
    const BOOL result = realWriteConsoleOutputA(h, b, s, c, r);
    WakeCapture();
    return result;
}

BOOL HookFillConsoleOutputCharacterW(HANDLE h, WCHAR ch, DWORD n, COORD c, DWORD* w)
{
    OutputDebugStringA("Hook_FillConsoleOutputCharacterW\n");
    const BOOL result = realFillConsoleOutputCharacterW(h, ch, n, c, w);
    fullScreenTest(h, n);
    WakeCapture();
    return result;
}

BOOL HookFillConsoleOutputCharacterA(HANDLE h, CHAR ch, DWORD n, COORD c, DWORD* w)
{
    OutputDebugStringA("Hook_FillConsoleOutputCharacterA\n");
    const BOOL result = realFillConsoleOutputCharacterA(h, ch, n, c, w);
    fullScreenTest(h, n);
    WakeCapture();
    return result;
}

BOOL HookFillConsoleOutputAttribute(HANDLE h, WORD a, DWORD n, COORD c, DWORD* w)
{
    OutputDebugStringA("Hook_FillConsoleOutputAttribute\n");
    const BOOL result = realFillConsoleOutputAttribute(h, a, n, c, w);
    fullScreenTest(h, n);
    WakeCapture();
    return result;
}

BOOL HookScrollConsoleScreenBufferW(HANDLE h, const SMALL_RECT* s, const SMALL_RECT* c, COORD d, const CHAR_INFO* f)
{
    OutputDebugStringA("Hook_ScrollConsoleScreenBufferW\n");
    const BOOL result = realScrollConsoleScreenBufferW(h, s, c, d, f);
    MarkScreenReset("ScrollConsoleScreenBufferW");
    WakeCapture();
    return result;
}

BOOL HookScrollConsoleScreenBufferA(HANDLE h, const SMALL_RECT* s, const SMALL_RECT* c, COORD d, const CHAR_INFO* f)
{
    OutputDebugStringA("Hook_ScrollConsoleScreenBufferA\n");
    const BOOL result = realScrollConsoleScreenBufferA(h, s, c, d, f);
    MarkScreenReset("ScrollConsoleScreenBufferA");
    WakeCapture();
    return result;
}

BOOL HookSetConsoleTextAttribute(HANDLE h, WORD a)
{
    return realSetConsoleTextAttribute(h, a);
}

BOOL HookSetConsoleScreenBufferSize(HANDLE h, COORD s)
{
    return realSetConsoleScreenBufferSize(h, s);
}

BOOL HookSetConsoleWindowInfo(HANDLE h, BOOL a, const SMALL_RECT* r)
{
    return realSetConsoleWindowInfo(h, a, r);
}

struct HookRow {
    const char* module;
    const char* function;
    void* detour;
    void** real;
};

template <class F>
HookRow row(const char* module, const char* function, F detour, F* real)
{
    return HookRow{module, function, reinterpret_cast<void*>(detour), reinterpret_cast<void**>(real)};
}

} // namespace

void InitHooks()
{
    DebugLog("ConsoleHook: InitHooks started\n");
    if (MH_Initialize() != MH_OK) {
        DebugLog("ConsoleHook: MH_Initialize failed\n");
        return;
    }
    const char* k32 = "kernel32.dll";
    const char* kb = "kernelbase.dll";
    const HookRow rows[] = {
        row(k32, "WriteConsoleW", &HookWriteConsoleW, &realWriteConsoleW),
        row(k32, "WriteConsoleA", &HookWriteConsoleA, &realWriteConsoleA),
        row(k32, "WriteFile", &HookWriteFile, &realWriteFile),
        row(k32, "WriteConsoleOutputCharacterW", &HookWriteConsoleOutputCharacterW, &realWriteConsoleOutputCharacterW),
        row(k32, "WriteConsoleOutputCharacterA", &HookWriteConsoleOutputCharacterA, &realWriteConsoleOutputCharacterA),
        row(k32, "SetConsoleCursorPosition", &HookSetConsoleCursorPosition, &realSetConsoleCursorPosition),
        row(k32, "SetConsoleActiveScreenBuffer", &HookSetConsoleActiveScreenBuffer, &realSetConsoleActiveScreenBuffer),
        row(k32, "WriteConsoleOutputW", &HookWriteConsoleOutputW, &realWriteConsoleOutputW),
        row(k32, "WriteConsoleOutputA", &HookWriteConsoleOutputA, &realWriteConsoleOutputA),
        row(k32, "FillConsoleOutputCharacterW", &HookFillConsoleOutputCharacterW, &realFillConsoleOutputCharacterW),
        row(k32, "FillConsoleOutputCharacterA", &HookFillConsoleOutputCharacterA, &realFillConsoleOutputCharacterA),
        row(k32, "FillConsoleOutputAttribute", &HookFillConsoleOutputAttribute, &realFillConsoleOutputAttribute),
        row(k32, "ScrollConsoleScreenBufferW", &HookScrollConsoleScreenBufferW, &realScrollConsoleScreenBufferW),
        row(k32, "ScrollConsoleScreenBufferA", &HookScrollConsoleScreenBufferA, &realScrollConsoleScreenBufferA),
        row(k32, "SetConsoleTextAttribute", &HookSetConsoleTextAttribute, &realSetConsoleTextAttribute),
        row(k32, "SetConsoleScreenBufferSize", &HookSetConsoleScreenBufferSize, &realSetConsoleScreenBufferSize),
        row(k32, "SetConsoleWindowInfo", &HookSetConsoleWindowInfo, &realSetConsoleWindowInfo),
        row(kb, "WriteConsoleW", &HookWriteConsoleW, &realWriteConsoleW),
        row(kb, "WriteConsoleA", &HookWriteConsoleA, &realWriteConsoleA),
        row(kb, "WriteFile", &HookWriteFile, &realWriteFile),
        row(kb, "SetConsoleActiveScreenBuffer", &HookSetConsoleActiveScreenBuffer, &realSetConsoleActiveScreenBuffer),
    };
    for (const HookRow& hook : rows) {
        HMODULE module = GetModuleHandleA(hook.module);
        if (!module)
            module = LoadLibraryA(hook.module);
        if (!module)
            continue;
        FARPROC function = GetProcAddress(module, hook.function);
        if (!function)
            continue;
        if (MH_CreateHook(reinterpret_cast<void*>(function), hook.detour, hook.real) == MH_OK)
            DebugLog("ConsoleHook: Created hook for %s!%s\n", hook.module, hook.function);
    }
    if (MH_EnableHook(MH_ALL_HOOKS) != MH_OK)
        DebugLog("ConsoleHook: MH_EnableHook failed\n");
    else
        DebugLog("ConsoleHook: Hooks enabled successfully\n");
}

void RemoveHooks()
{
    MH_DisableHook(MH_ALL_HOOKS);
    MH_Uninitialize();
}

void MarkScreenReset(const char*)
{
    HookState& s = state();
    const bool was = s.resetPending.exchange(true);
    s.lastFullSend = 0;
    if (!was)
        SendPacket(ScreenReset, nullptr, 0);
}

bool IsConsoleHandle(HANDLE handle)
{
    if (!handle || handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_CHAR)
        return false;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    return GetConsoleScreenBufferInfo(handle, &info) != 0;
}

void RecordConsoleHandle(HANDLE handle)
{
    if (!IsConsoleHandle(handle))
        return;
    HANDLE duplicate = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &duplicate, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return;
    HANDLE previous = state().recordedHandle.exchange(duplicate);
    if (previous && previous != INVALID_HANDLE_VALUE)
        CloseHandle(previous);
}

HANDLE TakeConsoleHandle()
{
    return state().recordedHandle.exchange(nullptr);
}

void WakeCapture()
{
    if (HANDLE event = state().wakeEvent)
        SetEvent(event);
}

void DebugLog(const char* format, ...)
{
    char text[10240];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    OutputDebugStringA(text);
}

} // namespace consolehook
