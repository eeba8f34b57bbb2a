/*
 * Runs pointer messages through a window's subclass procedures and remembers the last state of
 * each pointer. Messages come from PointerWindowFilter, which calls dispatch, or from an inject
 * command, which handleCommand parses and queues to the main thread, where inject calls dispatch
 * and hands an unconsumed message to the window as a Qt event. dispatch stores the pointer state,
 * then starts a walk over a copy of the chain; each procedure moves that walk on by calling
 * DefSubclassProc. A walk that gets past the oldest procedure counts as having reached the window.
 */
#include "pointer_standin.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMetaObject>
#include <QtGui/QEnterEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>

namespace vn::win {

namespace pointer_standin_detail {

// Addresses go into the call log as integers; null becomes 0.
QJsonValue number(const void* value) {
  return static_cast<qint64>(reinterpret_cast<quintptr>(value));
}

// The compact form holds no line breaks, so an answer stays one line on the socket. The error key
// is present only when there is a text for it.
QByteArray answer(bool ok, const QString& error = {}) {
  QJsonObject object{{QStringLiteral("ok"), ok}};
  if (!error.isEmpty()) {
    object.insert(QStringLiteral("error"), error);
  }
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Accepts a message number or one of five names. An unknown name gives 0, which handleCommand then
// rejects because it lies below WM_POINTERUPDATE.
UINT messageFromJson(const QJsonValue& value) {
  if (value.isDouble()) {
    return static_cast<UINT>(value.toInteger());
  }
  const QString name = value.toString();
  if (name == QStringLiteral("down")) return WM_POINTERDOWN;
  if (name == QStringLiteral("up")) return WM_POINTERUP;
  if (name == QStringLiteral("enter")) return WM_POINTERENTER;
  if (name == QStringLiteral("leave")) return WM_POINTERLEAVE;
  if (name == QStringLiteral("update")) return WM_POINTERUPDATE;
  return 0;
}

// Where the window's client area starts on the screen, in physical pixels.
QPoint clientOrigin(QWindow* window) {
  return window->mapToGlobal(QPoint(0, 0)) * window->devicePixelRatio();
}

}  // namespace pointer_standin_detail

PointerStandin& PointerStandin::instance() {
  static PointerStandin standin;
  return standin;
}

PointerStandin::PointerStandin() : _log(QStringLiteral("vn-pointer-standin.jsonl")) {
  // The handler uses this object, so the server is started in the constructor body, when the
  // members declared after _control, such as _mutex and _missing, already exist.
  _control = std::make_unique<vn::standin::ControlServer>(
      QStringLiteral("vn-pointer-standin.sock"), [this](const QByteArray& line) { return handleCommand(line); });
  _control->start();
}

// Stopping has to happen here in the body: _mutex, _pointers and _missing are declared after
// _control and so are destroyed before it, while handleCommand still needs them.
PointerStandin::~PointerStandin() { _control->stop(); }

QWindow* PointerStandin::findWindow(HWND window) {
  if (window == nullptr) {
    return nullptr;
  }
  const auto windows = QGuiApplication::allWindows();
  for (QWindow* candidate : windows) {
    // winId() creates the native window when there is none yet. Testing handle() first keeps a
    // mere search from creating windows.
    if (candidate->handle() != nullptr && handleOf(candidate) == window) {
      return candidate;
    }
  }
  return nullptr;
}

HWND PointerStandin::handleOf(QWindow* window) {
  return reinterpret_cast<HWND>(window->winId());
}

BOOL PointerStandin::subclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR refData) {
  using pointer_standin_detail::number;
  QWindow* qwindow = findWindow(window);
  const bool ok = qwindow != nullptr && proc != nullptr;
  // Logged before the check, so refused calls show up in the log as well.
  _log.write(QStringLiteral("SetWindowSubclass"),
             {number(window), number(reinterpret_cast<const void*>(proc)), static_cast<qint64>(id)}, ok);
  if (!ok) {
    return 0;
  }
  Hooked& hooked = _hooked[window];
  // The filter is a child of its window and dies with it, and a later window may get the same
  // handle. In both cases the old chain belongs to a window that is gone, so the entry starts
  // afresh with an empty chain and a new filter.
  if (hooked.window != qwindow || !hooked.filter) {
    hooked = Hooked{};
    hooked.window = qwindow;
    hooked.filter = new PointerWindowFilter(qwindow, window);
  }
  // Procedure and id together identify a subclass. Setting the same pair again replaces only
  // refData and keeps its place in the chain, so it does not become the newest.
  for (Subclass& entry : hooked.chain) {
    if (entry.proc == proc && entry.id == id) {
      entry.refData = refData;
      return 1;
    }
  }
  hooked.chain.push_back({proc, id, refData});
  return 1;
}

BOOL PointerStandin::unsubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id) {
  using pointer_standin_detail::number;
  auto it = _hooked.find(window);
  bool removed = false;
  if (it != _hooked.end()) {
    removed = std::erase_if(it->chain, [&](const Subclass& s) { return s.proc == proc && s.id == id; }) > 0;
    // The last procedure takes the filter and the entry with it, so an entry left in _hooked has
    // at least one procedure. The filter pointer is null if the window has already been destroyed,
    // and deleting null does nothing.
    if (it->chain.empty()) {
      delete it->filter.data();
      _hooked.erase(it);
    }
  }
  _log.write(QStringLiteral("RemoveWindowSubclass"),
             {number(window), number(reinterpret_cast<const void*>(proc)), static_cast<qint64>(id)}, removed);
  return removed ? 1 : 0;
}

// Takes one step of the walk. With procedures A and B, B being newer, next starts at 2: the first
// step runs B at index 1, B's DefSubclassProc runs A at index 0, and A's call finds next at 0 and
// marks the window as reached. next goes down before the procedure is called, since the nested
// call continues from it.
LRESULT PointerStandin::runFrom(Frame& frame, UINT message, WPARAM wParam, LPARAM lParam) {
  if (frame.next == 0) {
    frame.reachedWindow = true;
    return 0;
  }
  const Subclass entry = frame.chain[--frame.next];
  return entry.proc(frame.window, message, wParam, lParam, entry.id, entry.refData);
}

LRESULT PointerStandin::defSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Dispatches can nest when a procedure causes another message, so the innermost frame is the one
  // being run. A call outside a procedure, or for a window other than that frame's, returns 0 and
  // moves no walk on.
  if (_frames.empty() || _frames.back()->window != window) {
    return 0;
  }
  return runFrom(*_frames.back(), message, wParam, lParam);
}

bool PointerStandin::dispatch(HWND window, const POINTER_PEN_INFO& info, const PointerMessage& message) {
  {
    // The state must be in the table before the procedures run, because they look it up by the id
    // in wParam. The lock must be released by then: the lookup takes the same mutex, which is not
    // recursive, on the same thread.
    std::lock_guard lock(_mutex);
    _pointers.insert(info.pointerInfo.pointerId, info);
  }
  const auto it = _hooked.constFind(window);
  bool consumed = false;
  if (it != _hooked.constEnd() && !it->chain.empty()) {
    // The frame holds a copy of the chain, so procedures can add or remove subclasses while they
    // run. Such changes count from the next message on; a procedure removed halfway is still
    // called if its turn comes in this walk.
    Frame frame{window, it->chain, it->chain.size()};
    _frames.push_back(&frame);
    runFrom(frame, message.message, message.wParam, message.lParam);
    _frames.pop_back();
    // Only reaching the window counts here. The procedures' return values are not used, so a
    // procedure that returns 0 without calling DefSubclassProc consumes the message.
    consumed = !frame.reachedWindow;
  }
  // The switch is copied under the lock so that the file is written outside it. The line is
  // written after the procedures return, so a nested message is logged before the one that caused
  // it.
  bool logMessages = false;
  {
    std::lock_guard lock(_mutex);
    logMessages = _logMessages;
  }
  if (logMessages) {
    _log.write(QStringLiteral("message"),
               {pointer_standin_detail::number(window), static_cast<qint64>(message.message),
                static_cast<qint64>(message.wParam), static_cast<qint64>(message.lParam)},
               consumed);
  }
  return consumed;
}

bool PointerStandin::inject(HWND window, const POINTER_PEN_INFO& info, const PointerMessage& message) {
  QWindow* qwindow = findWindow(window);
  if (qwindow == nullptr) {
    return false;
  }
  if (dispatch(window, info, message)) {
    return true;
  }
  // Not consumed: the window gets what the system makes of an unhandled pointer message.
  const auto x = static_cast<int16_t>(message.lParam & 0xFFFF);
  const auto y = static_cast<int16_t>((message.lParam >> 16) & 0xFFFF);
  // Both halves of lParam are read as signed, so positions left of or above the primary screen
  // survive: 0xFFFB is -5. Physical screen pixels then become logical window ones: with the origin
  // at (200, 100) and ratio 2, screen (260, 140) gives local (30, 20).
  const QPointF local = QPointF(QPoint(x, y) - pointer_standin_detail::clientOrigin(qwindow)) /
                        qwindow->devicePixelRatio();
  const QPointF global = qwindow->mapToGlobal(local);
  const bool contact = (info.pointerInfo.pointerFlags & POINTER_FLAG_INCONTACT) != 0;
  // sendEvent runs the window's event filters before it returns. Without this flag the filter
  // would turn the mouse event below into a second pointer message and dispatch that too.
  PointerWindowFilter::delivering() = true;
  if (message.message == WM_POINTERENTER) {
    QEnterEvent event(local, local, global);
    QCoreApplication::sendEvent(qwindow, &event);
  } else if (message.message == WM_POINTERLEAVE) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(qwindow, &event);
  } else {
    const QEvent::Type type = message.message == WM_POINTERDOWN ? QEvent::MouseButtonPress
                              : message.message == WM_POINTERUP ? QEvent::MouseButtonRelease
                                                                : QEvent::MouseMove;
    // Qt reports a move with no causing button and shows held buttons in the button state only.
    // Pen and touch also arrive as the left button, as the pointer type plays no part here.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = contact ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons();
    QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(qwindow, &event);
  }
  PointerWindowFilter::delivering() = false;
  return false;
}

// Entries are not removed when a pointer goes up or leaves, so an id keeps answering with its last
// state. An id never seen, or a null target, gives 0.
BOOL PointerStandin::pointerType(UINT32 pointerId, POINTER_INPUT_TYPE* type) {
  std::lock_guard lock(_mutex);
  const auto it = _pointers.constFind(pointerId);
  if (it == _pointers.constEnd() || type == nullptr) {
    return 0;
  }
  *type = it->pointerInfo.pointerType;
  return 1;
}

BOOL PointerStandin::penInfo(UINT32 pointerId, POINTER_PEN_INFO* info) {
  std::lock_guard lock(_mutex);
  const auto it = _pointers.constFind(pointerId);
  // The table holds touch and mouse pointers in the same structure, but pen details are given out
  // for pens only; for the others pointerType still answers.
  if (it == _pointers.constEnd() || info == nullptr || it->pointerInfo.pointerType != PT_PEN) {
    return 0;
  }
  *info = *it;
  return 1;
}

bool PointerStandin::isMissing(const QString& function) {
  std::lock_guard lock(_mutex);
  return _missing.contains(function);
}

QByteArray PointerStandin::handleCommand(const QByteArray& line) {
  using pointer_standin_detail::answer;
  QJsonParseError parseError{};
  const QJsonObject command = QJsonDocument::fromJson(line, &parseError).object();
  if (parseError.error != QJsonParseError::NoError) {
    return answer(false, QStringLiteral("not a JSON object"));
  }
  const QString cmd = command.value(QStringLiteral("cmd")).toString();
  if (cmd == QStringLiteral("missing")) {
    std::lock_guard lock(_mutex);
    // Each command replaces the whole set, so an empty or absent list makes all functions
    // available again.
    _missing.clear();
    const QJsonArray functions = command.value(QStringLiteral("functions")).toArray();
    for (const QJsonValue& name : functions) {
      _missing.insert(name.toString());
    }
    return answer(true);
  }
  if (cmd == QStringLiteral("log")) {
    std::lock_guard lock(_mutex);
    _logMessages = command.value(QStringLiteral("messages")).toBool();
    return answer(true);
  }
  if (cmd != QStringLiteral("inject")) {
    return answer(false, QStringLiteral("unknown command"));
  }
  const UINT message = pointer_standin_detail::messageFromJson(command.value(QStringLiteral("message")));
  // The number 0x0248 lies inside the range but is none of the messages handled here.
  if (message < WM_POINTERUPDATE || message > WM_POINTERLEAVE || message == 0x0248) {
    return answer(false, QStringLiteral("unknown message"));
  }
  const QString kind = command.value(QStringLiteral("type")).toString(QStringLiteral("pen"));
  POINTER_PEN_INFO info{};
  info.pointerInfo.pointerType = kind == QStringLiteral("mouse")   ? PT_MOUSE
                                 : kind == QStringLiteral("touch") ? PT_TOUCH
                                                                   : PT_PEN;
  const UINT32 defaultId = info.pointerInfo.pointerType == PT_PEN     ? PointerWindowFilter::kPenPointerId
                           : info.pointerInfo.pointerType == PT_MOUSE ? PointerWindowFilter::kMousePointerId
                                                                      : PointerWindowFilter::kTouchPointerIdBase;
  // A field that is absent or not an integer takes the fallback, which is 0 unless given.
  const auto field = [&command](const char* name, qint64 fallback = 0) {
    return command.value(QLatin1String(name)).toInteger(fallback);
  };
  // Only 16 bits of the id fit into wParam, so the table key is cut the same way; otherwise a
  // procedure would look up an id that was not stored. For example, 65538 becomes 2.
  info.pointerInfo.pointerId = static_cast<UINT32>(field("pointerId", defaultId)) & 0xFFFFu;
  // Flags are taken as given and not derived from the message: without pointerFlags, a "down"
  // carries only the in-range flag and no contact.
  info.pointerInfo.pointerFlags = static_cast<POINTER_FLAGS>(field("pointerFlags", POINTER_FLAG_INRANGE));
  info.penFlags = static_cast<PEN_FLAGS>(field("penFlags"));
  info.penMask = static_cast<PEN_MASK>(field("penMask"));
  info.pressure = static_cast<UINT32>(field("pressure"));
  info.rotation = static_cast<UINT32>(field("rotation"));
  info.tiltX = static_cast<INT32>(field("tiltX"));
  info.tiltY = static_cast<INT32>(field("tiltY"));
  const HWND requested = reinterpret_cast<HWND>(static_cast<quintptr>(field("hwnd")));
  // clientX alone selects client coordinates; y is then read from clientY and is 0 without it.
  // Both forms are in physical pixels.
  const bool clientRelative = command.contains(QStringLiteral("clientX"));
  const qint64 x = clientRelative ? field("clientX") : field("x");
  const qint64 y = clientRelative ? field("clientY") : field("y");
  if (QCoreApplication::instance() == nullptr) {
    return answer(false, QStringLiteral("no application"));
  }
  // The window and its position belong to the main thread: the rest happens there.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [this, requested, info, message, clientRelative, x, y]() mutable {
        HWND window = requested;
        // Without a window handle, a subclassed window is chosen, in the hash's own order, and
        // failing that the first top-level window that has a native one.
        if (window == nullptr && !_hooked.isEmpty()) {
          window = _hooked.constBegin().key();
        }
        if (window == nullptr) {
          const auto windows = QGuiApplication::topLevelWindows();
          for (QWindow* candidate : windows) {
            if (candidate->handle() != nullptr) {
              window = handleOf(candidate);
              break;
            }
          }
        }
        QWindow* qwindow = findWindow(window);
        if (qwindow == nullptr) {
          return;
        }
        QPoint screen(static_cast<int>(x), static_cast<int>(y));
        if (clientRelative) {
          screen += pointer_standin_detail::clientOrigin(qwindow);
        }
        info.pointerInfo.hwndTarget = window;
        PointerMessage pointerMessage;
        pointerMessage.message = message;
        // The low word is the pointer id and the high word the upper half of the flags: id 2 with
        // flags 0x10006 gives 0x10002.
        pointerMessage.wParam = static_cast<WPARAM>((info.pointerInfo.pointerId & 0xFFFFu) |
                                                    ((info.pointerInfo.pointerFlags >> 16) << 16));
        pointerMessage.lParam = static_cast<LPARAM>(
            static_cast<uint32_t>(static_cast<uint16_t>(screen.x())) |
            (static_cast<uint32_t>(static_cast<uint16_t>(screen.y())) << 16));
        inject(window, info, pointerMessage);
      },
      Qt::QueuedConnection);
  // This confirms that the message was queued, not that it was delivered: if no window is found
  // later, the queued step ends without a report.
  return answer(true);
}

}  // namespace vn::win
