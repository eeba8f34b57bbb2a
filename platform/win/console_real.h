#pragma once
// The model's own console output functions: what a hook's "real function" calls.

#include "win/console_api.h"

#define VN_CONSOLE_HOOKABLE(X)                                                                          \
    X(WriteConsoleW, (HANDLE h, const void* t, DWORD n, DWORD* w, LPVOID r), (h, t, n, w, r))          \
    X(WriteConsoleA, (HANDLE h, const void* t, DWORD n, DWORD* w, LPVOID r), (h, t, n, w, r))          \
    X(WriteFile, (HANDLE h, LPCVOID b, DWORD n, DWORD* d, OVERLAPPED* o), (h, b, n, d, o))             \
    X(WriteConsoleOutputCharacterW, (HANDLE h, LPCWSTR t, DWORD n, COORD c, DWORD* w), (h, t, n, c, w)) \
    X(WriteConsoleOutputCharacterA, (HANDLE h, LPCSTR t, DWORD n, COORD c, DWORD* w), (h, t, n, c, w))  \
    X(SetConsoleCursorPosition, (HANDLE h, COORD c), (h, c))                                            \
    X(SetConsoleActiveScreenBuffer, (HANDLE h), (h))                                                    \
    X(WriteConsoleOutputW, (HANDLE h, const CHAR_INFO* b, COORD s, COORD c, SMALL_RECT* r), (h, b, s, c, r)) \
    X(WriteConsoleOutputA, (HANDLE h, const CHAR_INFO* b, COORD s, COORD c, SMALL_RECT* r), (h, b, s, c, r)) \
    X(FillConsoleOutputCharacterW, (HANDLE h, WCHAR ch, DWORD n, COORD c, DWORD* w), (h, ch, n, c, w))  \
    X(FillConsoleOutputCharacterA, (HANDLE h, CHAR ch, DWORD n, COORD c, DWORD* w), (h, ch, n, c, w))   \
    X(FillConsoleOutputAttribute, (HANDLE h, WORD a, DWORD n, COORD c, DWORD* w), (h, a, n, c, w))      \
    X(ScrollConsoleScreenBufferW, (HANDLE h, const SMALL_RECT* s, const SMALL_RECT* c, COORD d, const CHAR_INFO* f), \
      (h, s, c, d, f))                                                                                  \
    X(ScrollConsoleScreenBufferA, (HANDLE h, const SMALL_RECT* s, const SMALL_RECT* c, COORD d, const CHAR_INFO* f), \
      (h, s, c, d, f))                                                                                  \
    X(SetConsoleTextAttribute, (HANDLE h, WORD a), (h, a))                                              \
    X(SetConsoleScreenBufferSize, (HANDLE h, COORD s), (h, s))                                          \
    X(SetConsoleWindowInfo, (HANDLE h, BOOL a, const SMALL_RECT* r), (h, a, r))

namespace vnwin {

#define VN_DECLARE_REAL(name, params, args) BOOL real_##name params;
VN_CONSOLE_HOOKABLE(VN_DECLARE_REAL)
#undef VN_DECLARE_REAL

} // namespace vnwin
