/*
 * Forwards window and pointer calls to the one PointerStandin and adds last-error codes and the
 * conversion from screen to client pixels. GetPointerType and GetPointerPenInfo are reached by
 * name: a caller gets the module handle first, looks the function up with it, and casts the result
 * back to the matching function type before calling.
 */
#include "pointer_input.h"

#include "pointer_standin.h"

#include <QtCore/QJsonArray>
#include <QtGui/QWindow>

namespace vn::win {

namespace pointer_input_detail {

// The stand-in's "user32.dll": a module handle that is the address of this marker.
const char user32Marker = 'u';

BOOL getPointerType(UINT32 pointerId, POINTER_INPUT_TYPE* type) {
  return PointerStandin::instance().pointerType(pointerId, type);
}

BOOL getPointerPenInfo(UINT32 pointerId, POINTER_PEN_INFO* info) {
  return PointerStandin::instance().penInfo(pointerId, info);
}

}  // namespace pointer_input_detail

BOOL SetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR subclassId, DWORD_PTR refData) {
  const BOOL ok = PointerStandin::instance().subclass(window, proc, subclassId, refData);
  if (!ok) {
    SetLastError(proc == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
  }
  return ok;
}

BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR subclassId) {
  return PointerStandin::instance().unsubclass(window, proc, subclassId);
}

LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return PointerStandin::instance().defSubclassProc(window, message, wParam, lParam);
}

BOOL ScreenToClient(HWND window, POINT* point) {
  QWindow* qwindow = PointerStandin::findWindow(window);
  if (qwindow == nullptr || point == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // mapToGlobal works in Qt's logical pixels while the point is in physical ones, hence the ratio.
  // With the client area at logical (100, 50) and ratio 2, the origin is (200, 100) and screen
  // (260, 140) becomes client (60, 40).
  const QPoint origin = qwindow->mapToGlobal(QPoint(0, 0)) * qwindow->devicePixelRatio();
  point->x -= origin.x();
  point->y -= origin.y();
  return 1;
}

HMODULE GetModuleHandleA(const char* moduleName) {
  if (moduleName != nullptr && QString::fromLatin1(moduleName).compare(QStringLiteral("user32.dll"), Qt::CaseInsensitive) == 0) {
    return const_cast<char*>(&pointer_input_detail::user32Marker);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

FARPROC GetProcAddress(HMODULE module, const char* procName) {
  PointerStandin& standin = PointerStandin::instance();
  FARPROC found = nullptr;
  const QString name = procName != nullptr ? QString::fromLatin1(procName) : QString();
  // The missing set is consulted at lookup only, so a function pointer handed out earlier keeps
  // working after its name is scripted missing.
  if (module == &pointer_input_detail::user32Marker && !standin.isMissing(name)) {
    if (name == QStringLiteral("GetPointerType")) {
      found = reinterpret_cast<FARPROC>(&pointer_input_detail::getPointerType);
    } else if (name == QStringLiteral("GetPointerPenInfo")) {
      found = reinterpret_cast<FARPROC>(&pointer_input_detail::getPointerPenInfo);
    }
  }
  // Failed lookups are logged too, with false as the result.
  standin.log().write(QStringLiteral("GetProcAddress"), {name}, found != nullptr);
  if (found == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
  }
  return found;
}

}  // namespace vn::win
