#pragma once

// Pointer input and window subclassing on the engine's Qt windows.
//
// A window handle is the native id of a Qt window (QWindow::winId()). Subclassing a window puts an
// event filter on it that turns its Qt tablet, mouse and touch events into pointer messages
// (WM_POINTERUPDATE ... WM_POINTERLEAVE) and runs them through the subclass procedures, newest
// first; when no procedure passes a message on to the window (DefSubclassProc), the Qt event is
// consumed. Every pointer seen is kept in a table that GetPointerType and GetPointerPenInfo answer
// from. Those two are the "user32.dll" functions and are reached through GetModuleHandleA and
// GetProcAddress only, so a test can script them missing.
//
// Control socket "vn-pointer-standin.sock" in the runtime folder (see vn-pointer-ctl --help):
// inject pointer messages, script functions missing, switch the message log on. Call log
// "vn-pointer-standin.jsonl". The socket is served from the stand-in's first use (a subclass or a
// function lookup) on. All window calls belong on the window's (main) thread.

#include <cstdint>

namespace vn::win {

using BOOL = int;
using UINT = unsigned;
using UINT32 = uint32_t;
using INT32 = int32_t;
using DWORD = uint32_t;
using LONG = int32_t;
using UINT_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using HWND = void*;
using HMODULE = void*;
using HANDLE = void*;
using FARPROC = void (*)();

struct POINT {
  LONG x;
  LONG y;
};

constexpr UINT WM_POINTERUPDATE = 0x0245;
constexpr UINT WM_POINTERDOWN = 0x0246;
constexpr UINT WM_POINTERUP = 0x0247;
constexpr UINT WM_POINTERENTER = 0x0249;
constexpr UINT WM_POINTERLEAVE = 0x024A;

using POINTER_INPUT_TYPE = DWORD;
constexpr POINTER_INPUT_TYPE PT_POINTER = 1;
constexpr POINTER_INPUT_TYPE PT_TOUCH = 2;
constexpr POINTER_INPUT_TYPE PT_PEN = 3;
constexpr POINTER_INPUT_TYPE PT_MOUSE = 4;

using POINTER_FLAGS = UINT32;
constexpr POINTER_FLAGS POINTER_FLAG_NEW = 0x1;
constexpr POINTER_FLAGS POINTER_FLAG_INRANGE = 0x2;
constexpr POINTER_FLAGS POINTER_FLAG_INCONTACT = 0x4;
constexpr POINTER_FLAGS POINTER_FLAG_FIRSTBUTTON = 0x10;
constexpr POINTER_FLAGS POINTER_FLAG_SECONDBUTTON = 0x20;
constexpr POINTER_FLAGS POINTER_FLAG_DOWN = 0x10000;
constexpr POINTER_FLAGS POINTER_FLAG_UPDATE = 0x20000;
constexpr POINTER_FLAGS POINTER_FLAG_UP = 0x40000;

using PEN_FLAGS = UINT32;
constexpr PEN_FLAGS PEN_FLAG_BARREL = 0x1;
constexpr PEN_FLAGS PEN_FLAG_INVERTED = 0x2;
constexpr PEN_FLAGS PEN_FLAG_ERASER = 0x4;

using PEN_MASK = UINT32;
constexpr PEN_MASK PEN_MASK_PRESSURE = 0x1;
constexpr PEN_MASK PEN_MASK_ROTATION = 0x2;
constexpr PEN_MASK PEN_MASK_TILT_X = 0x4;
constexpr PEN_MASK PEN_MASK_TILT_Y = 0x8;

struct POINTER_INFO {
  POINTER_INPUT_TYPE pointerType;
  UINT32 pointerId;
  UINT32 frameId;
  POINTER_FLAGS pointerFlags;
  HANDLE sourceDevice;
  HWND hwndTarget;
  POINT ptPixelLocation;
  POINT ptHimetricLocation;
  POINT ptPixelLocationRaw;
  POINT ptHimetricLocationRaw;
  DWORD dwTime;
  UINT32 historyCount;
  INT32 InputData;
  DWORD dwKeyStates;
  uint64_t PerformanceCount;
  INT32 ButtonChangeType;
};

struct POINTER_PEN_INFO {
  POINTER_INFO pointerInfo;
  PEN_FLAGS penFlags;
  PEN_MASK penMask;
  UINT32 pressure;
  UINT32 rotation;
  INT32 tiltX;
  INT32 tiltY;
};

constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;

using SUBCLASSPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                 UINT_PTR subclassId, DWORD_PTR refData);
using GetPointerTypeFn = BOOL (*)(UINT32 pointerId, POINTER_INPUT_TYPE* type);
using GetPointerPenInfoFn = BOOL (*)(UINT32 pointerId, POINTER_PEN_INFO* info);

BOOL SetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR subclassId, DWORD_PTR refData);
BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR subclassId);
// Only valid inside a subclass procedure: passes the message to the next procedure, or to the window.
LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL ScreenToClient(HWND window, POINT* point);
DWORD GetLastError();
void SetLastError(DWORD error);

// Modules already loaded in the process; this stand-in knows "user32.dll" (any case).
HMODULE GetModuleHandleA(const char* moduleName);
FARPROC GetProcAddress(HMODULE module, const char* procName);

}  // namespace vn::win
