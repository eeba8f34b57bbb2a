#pragma once
// Console API over an in-process screen-buffer model (cells, window, cursor,
// visibility). The output functions are exports of "kernel32.dll" that call
// through a function table, which the hooking kit can redirect.

#include "win/win_api.h"

VNWIN_API HANDLE GetStdHandle(DWORD which);
VNWIN_API BOOL GetConsoleScreenBufferInfo(HANDLE console, CONSOLE_SCREEN_BUFFER_INFO* info);
VNWIN_API BOOL GetConsoleCursorInfo(HANDLE console, CONSOLE_CURSOR_INFO* info);
VNWIN_API BOOL SetConsoleCursorInfo(HANDLE console, const CONSOLE_CURSOR_INFO* info);
VNWIN_API BOOL ReadConsoleOutputW(HANDLE console, CHAR_INFO* buffer, COORD size, COORD coord, SMALL_RECT* region);

// The hookable output functions.
VNWIN_API BOOL WriteConsoleW(HANDLE console, const void* text, DWORD length, DWORD* written, LPVOID reserved);
VNWIN_API BOOL WriteConsoleA(HANDLE console, const void* text, DWORD length, DWORD* written, LPVOID reserved);
VNWIN_API BOOL WriteConsoleOutputCharacterW(HANDLE console, LPCWSTR text, DWORD length, COORD coord, DWORD* written);
VNWIN_API BOOL WriteConsoleOutputCharacterA(HANDLE console, LPCSTR text, DWORD length, COORD coord, DWORD* written);
VNWIN_API BOOL SetConsoleCursorPosition(HANDLE console, COORD position);
VNWIN_API BOOL SetConsoleActiveScreenBuffer(HANDLE console);
VNWIN_API BOOL WriteConsoleOutputW(HANDLE console, const CHAR_INFO* cells, COORD size, COORD coord, SMALL_RECT* region);
VNWIN_API BOOL WriteConsoleOutputA(HANDLE console, const CHAR_INFO* cells, COORD size, COORD coord, SMALL_RECT* region);
VNWIN_API BOOL FillConsoleOutputCharacterW(HANDLE console, WCHAR ch, DWORD length, COORD coord, DWORD* written);
VNWIN_API BOOL FillConsoleOutputCharacterA(HANDLE console, CHAR ch, DWORD length, COORD coord, DWORD* written);
VNWIN_API BOOL FillConsoleOutputAttribute(HANDLE console, WORD attribute, DWORD length, COORD coord, DWORD* written);
VNWIN_API BOOL ScrollConsoleScreenBufferW(HANDLE console, const SMALL_RECT* scroll, const SMALL_RECT* clip, COORD dest,
                                          const CHAR_INFO* fill);
VNWIN_API BOOL ScrollConsoleScreenBufferA(HANDLE console, const SMALL_RECT* scroll, const SMALL_RECT* clip, COORD dest,
                                          const CHAR_INFO* fill);
VNWIN_API BOOL SetConsoleTextAttribute(HANDLE console, WORD attribute);
VNWIN_API BOOL SetConsoleScreenBufferSize(HANDLE console, COORD size);
VNWIN_API BOOL SetConsoleWindowInfo(HANDLE console, BOOL absolute, const SMALL_RECT* window);

// Model set-up for a console program stand-in: the buffer size and the visible window.
VNWIN_API void VnConsoleReset(SHORT bufferWidth, SHORT bufferHeight, SHORT windowWidth, SHORT windowHeight);
// Standard output goes to this descriptor (a file or pipe) instead of the console; -1 restores it.
VNWIN_API void VnConsoleRedirectStdout(int fd);
