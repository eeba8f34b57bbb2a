#pragma once

#include "pointer_input.h"
#include "pointer_window_filter.h"
#include "standin_json_log.h"
#include "standin_control_server.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <memory>
#include <mutex>
#include <vector>

class QWindow;

namespace vn::win {

// One pointer message on its way to a window.
struct PointerMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// The process-wide state behind the functions of pointer_input.h. Window state is touched on the
// main thread only; the pointer table and the scripted switches are locked, since the control
// socket sets them from its own thread.
class PointerStandin final {
 public:
  static PointerStandin& instance();

  BOOL subclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR refData);
  BOOL unsubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id);
  LRESULT defSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // Records `info` for its pointer id and runs `message` through the window's procedures;
  // true when no procedure passed it on to the window.
  bool dispatch(HWND window, const POINTER_PEN_INFO& info, const PointerMessage& message);
  // The injection path: dispatches and, when the message is not consumed, delivers it to the
  // window as the mouse event the system would make of it. Main thread.
  bool inject(HWND window, const POINTER_PEN_INFO& info, const PointerMessage& message);

  BOOL pointerType(UINT32 pointerId, POINTER_INPUT_TYPE* type);
  BOOL penInfo(UINT32 pointerId, POINTER_PEN_INFO* info);
  bool isMissing(const QString& function);

  static QWindow* findWindow(HWND window);
  static HWND handleOf(QWindow* window);
  vn::standin::CallLog& log() { return _log; }

 private:
  struct Subclass {
    SUBCLASSPROC proc = nullptr;
    UINT_PTR id = 0;
    DWORD_PTR refData = 0;
  };
  struct Hooked {
    QPointer<QWindow> window;
    std::vector<Subclass> chain;  // oldest first; run newest first
    QPointer<PointerWindowFilter> filter;  // a child of the window
  };
  struct Frame {
    HWND window;
    std::vector<Subclass> chain;
    size_t next;  // index into chain, counting down; 0 = the window itself
    bool reachedWindow = false;
  };

  PointerStandin();
  ~PointerStandin();
  QByteArray handleCommand(const QByteArray& line);
  LRESULT runFrom(Frame& frame, UINT message, WPARAM wParam, LPARAM lParam);

  vn::standin::CallLog _log;
  std::unique_ptr<vn::standin::ControlServer> _control;
  QHash<HWND, Hooked> _hooked;
  std::vector<Frame*> _frames;

  std::mutex _mutex;
  QHash<UINT32, POINTER_PEN_INFO> _pointers;
  QSet<QString> _missing;
  bool _logMessages = false;
};

}  // namespace vn::win
