// The pen hook of TabletPlugin: the view window's subclass procedure and the pen records it sends.
#include "tablet_plugin.h"

#include "digi_pen_data.h"

#include <QtCore/QByteArray>

#include <mutex>

namespace tablet_plugin {

namespace pen_capture_detail {

using namespace vn::win;

// Resolved once per process; a missing function stays missing.
struct PointerFunctions {
  GetPointerTypeFn getPointerType = nullptr;
  GetPointerPenInfoFn getPointerPenInfo = nullptr;
};

const PointerFunctions& pointerFunctions() {
  static std::once_flag once;
  static PointerFunctions functions;
  std::call_once(once, [] {
    HMODULE user32 = GetModuleHandleA("user32.dll");
    if (user32 == nullptr) {
      return;
    }
    functions.getPointerType = reinterpret_cast<GetPointerTypeFn>(GetProcAddress(user32, "GetPointerType"));
    functions.getPointerPenInfo =
        reinterpret_cast<GetPointerPenInfoFn>(GetProcAddress(user32, "GetPointerPenInfo"));
  });
  return functions;
}

bool isPenPointerMessage(UINT message) {
  return message == WM_POINTERUPDATE || message == WM_POINTERDOWN || message == WM_POINTERUP ||
         message == WM_POINTERENTER || message == WM_POINTERLEAVE;
}

}  // namespace pen_capture_detail

vn::win::LRESULT TabletPlugin::PenSubclassProc(vn::win::HWND window, vn::win::UINT message,
                                               vn::win::WPARAM wParam, vn::win::LPARAM lParam,
                                               vn::win::UINT_PTR, vn::win::DWORD_PTR refData) {
  auto* plugin = reinterpret_cast<TabletPlugin*>(refData);
  if (plugin != nullptr && pen_capture_detail::isPenPointerMessage(message) &&
      plugin->HandlePenPointerMessage(window, message, wParam, lParam)) {
    return 0;
  }
  return vn::win::DefSubclassProc(window, message, wParam, lParam);
}

bool TabletPlugin::HandlePenPointerMessage(vn::win::HWND window, vn::win::UINT, vn::win::WPARAM wParam,
                                           vn::win::LPARAM lParam) {
  using namespace vn::win;
  if (!_eventSink) {
    return false;
  }
  const pen_capture_detail::PointerFunctions& functions = pen_capture_detail::pointerFunctions();
  if (functions.getPointerType == nullptr) {
    return false;
  }
  const auto pointerId = static_cast<UINT32>(wParam & 0xFFFF);
  POINTER_INPUT_TYPE type = 0;
  if (!functions.getPointerType(pointerId, &type) || type != PT_PEN) {
    return false;
  }
  if (functions.getPointerPenInfo == nullptr) {
    return false;
  }
  POINTER_PEN_INFO info{};
  if (!functions.getPointerPenInfo(pointerId, &info)) {
    return false;
  }
  POINT position{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
  ScreenToClient(window, &position);

  const POINTER_FLAGS flags = info.pointerInfo.pointerFlags;
  DigiPenData record;
  record.x = static_cast<int16_t>(position.x);
  record.y = static_cast<int16_t>(position.y);
  record.inContact = (flags & POINTER_FLAG_INCONTACT) ? 1 : 0;
  record.inRange = (flags & POINTER_FLAG_INRANGE) ? 1 : 0;
  record.barrelButton = (info.penFlags & PEN_FLAG_BARREL) ? 1 : 0;
  record.inverted = (info.penFlags & PEN_FLAG_INVERTED) ? 1 : 0;
  record.eraser = (info.penFlags & PEN_FLAG_ERASER) ? 1 : 0;
  record.secondButton = (flags & POINTER_FLAG_SECONDBUTTON) ? 1 : 0;
  record.tiltX = (info.penMask & PEN_MASK_TILT_X) ? info.tiltX : 0;
  record.tiltY = (info.penMask & PEN_MASK_TILT_Y) ? info.tiltY : 0;
  record.pressure = (info.penMask & PEN_MASK_PRESSURE) ? info.pressure : 0;
  record.rotation = (info.penMask & PEN_MASK_ROTATION) ? info.rotation : 0;

  const auto bytes = record.toBytes();
  if (_eventSink) {
    _eventSink->success(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
  }
  return true;
}

}  // namespace tablet_plugin
