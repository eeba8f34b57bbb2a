/*
 * Turns automation events from the window's event bus into mouse, keyboard, clipboard and
 * screenshot actions on one remote-desktop session. A subscription drops events whose session_id
 * names another view; handleRequest then decodes the payload in full before anything is sent and
 * packs the action into a deferred job. The job runs under answer(), which completes the shared
 * completer once, with the result, the error or a time-out. Actions that pause look the connector
 * up again afterwards, because the session can end in between.
 */
#include "extension_htpp_request_on_rdvm.h"

#include <QtCore/QCborArray>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cmath>
#include <functional>

#include "model/desktop/vn_plugin_desktop_connector.h"
#include "plugin_type.h"
#include "remote_desktop_vm.h"
#include "time_source.h"
#include "tool_command_request.h"
#include "ui_event_bus.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kLogStem = u"extension_htpp_request_on_rdvm"_s;

// The three throwing helpers are used while a payload is decoded; handleRequest catches them and
// answers with their text.
[[noreturn]] void argumentError(const QString& message) { throw std::invalid_argument(message.toStdString()); }

[[noreturn]] void typeError(const QString& key, const QCborValue& value, const QString& expected) {
  throw std::invalid_argument(QString(u"type '"_s + vn::toolcmd::payloadTypeName(value) +
                                      u"' is not a subtype of type '"_s + expected + u"' of '"_s + key + u"'"_s)
                                  .toStdString());
}

// A button of 7 gives "RangeError (button): Invalid value: Not in inclusive range 0..4: 7".
[[noreturn]] void rangeError(const QString& key, qint64 value, int high) {
  throw std::out_of_range(QString(u"RangeError ("_s + key + u"): Invalid value: Not in inclusive range 0.."_s +
                                  QString::number(high) + u": "_s + QString::number(value))
                              .toStdString());
}

// Accepts whole numbers, doubles and numeric text with blanks around it; anything else, a missing
// key included, counts as 0. A non-finite double passes through here and is dealt with in
// Projection::map.
double lenientDouble(const QCborValue& value) {
  if (value.isDouble()) return value.toDouble();
  if (value.isInteger()) return double(value.toInteger());
  if (value.isString()) {
    bool ok = false;
    const double parsed = value.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(parsed) ? parsed : 0.0;
  }
  return 0.0;
}

// Doubles are cut towards zero, so 1.9 gives 1 and -1.9 gives -1. Text must be a whole number: "2"
// gives 2, but "1.5" fails to parse and gives 0.
qint64 lenientInt(const QCborValue& value) {
  if (value.isInteger()) return value.toInteger();
  if (value.isDouble()) {
    const double number = value.toDouble();
    return std::isfinite(number) ? qint64(std::trunc(number)) : 0;
  }
  if (value.isString()) {
    bool ok = false;
    const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
  }
  return 0;
}

// Strict, unlike lenientInt: a double, numeric text or a missing key is a type error, not 0.
qint64 requireInt(const QCborMap& payload, const QString& key) {
  const QCborValue value = payload.value(key);
  if (!value.isInteger()) typeError(key, value, u"int"_s);
  return value.toInteger();
}

QString requireText(const QCborMap& payload, const QString& key) {
  const QCborValue value = payload.value(key);
  if (value.isNull() || value.isUndefined()) argumentError(u"Expected "_s + key + u", got null"_s);
  if (!value.isString()) typeError(key, value, u"String"_s);
  return value.toString();
}

// The map itself must be there, but a missing or unreadable x or y inside it becomes 0, the left
// or top edge.
QPointF coordinates(const QCborMap& payload) {
  const QCborValue value = payload.value(u"coordinates"_s);
  if (value.isNull() || value.isUndefined()) argumentError(u"Expected coordinates, got null"_s);
  if (!value.isMap()) typeError(u"coordinates"_s, value, u"Map"_s);
  const QCborMap point = value.toMap();
  return {lenientDouble(point.value(u"x"_s)), lenientDouble(point.value(u"y"_s))};
}

int inRange(const QCborMap& payload, const QString& key, int high) {
  const qint64 value = requireInt(payload, key);
  // Checked on the 64-bit value before narrowing, so a huge number cannot wrap into the range.
  // Callers cast the result straight to an enum and rely on this.
  if (value < 0 || value > high) rangeError(key, value, high);
  return int(value);
}

VNMouseType clickType(VNMouseButton button) {
  switch (button) {
    case VNMouseButton::right: return VNMouseType::right;
    case VNMouseButton::middle: return VNMouseType::middle;
    case VNMouseButton::x1: return VNMouseType::x1;
    case VNMouseButton::x2: return VNMouseType::x2;
    case VNMouseButton::left: break;
  }
  return VNMouseType::left;
}

bool usable(const std::shared_ptr<RemoteDesktopVM>& vm) { return vm && !vm->isDisposed; }

// Null for a missing or disposed view as well as for a missing connector, so callers that got a
// connector may read vm->channelId without a further check.
std::shared_ptr<VNPluginDesktopConnector> connectorOf(const std::shared_ptr<RemoteDesktopVM>& vm) {
  return usable(vm) ? vm->_interface() : nullptr;
}

// The session_id's parts by key; none when it is not a text of key=value parts.
std::optional<QHash<QString, QString>> sessionParts(const QCborValue& value) {
  if (!value.isString()) return std::nullopt;
  QHash<QString, QString> parts;
  // Splitting comes before percent-decoding, so an encoded semicolon or equals sign inside a value
  // survives. Empty parts are skipped, which allows the trailing semicolon; for a repeated key the
  // last value counts.
  for (const QString& part : value.toString().split(u';', Qt::SkipEmptyParts)) {
    const qsizetype at = part.indexOf(u'=');
    // A part without an equals sign, or with nothing before it, makes the whole text invalid
    // rather than being skipped.
    if (at <= 0) return std::nullopt;
    parts.insert(part.left(at), QUrl::fromPercentEncoding(part.mid(at + 1).toUtf8()));
  }
  return parts;
}

// Runs `work` and completes `completer` with its answer; with a limit, the time-out error comes
// first when the work is slower (the work itself goes on) and is not logged.
QCoro::Task<> answer(std::function<QCoro::Task<QCborValue>()> work, std::optional<qint64> limitMs,
                     QString timeoutText, std::shared_ptr<UIEventCompleter> completer) {
  std::unique_ptr<vn::toolkit::Timer> limit;
  if (limitMs) {
    limit = vn::toolkit::singleShot(*limitMs, [completer, timeoutText] {
      // The timer and the job share the completer and both test isDone first, so whichever comes
      // later leaves the earlier answer in place.
      if (completer && !completer->isDone()) completer->fail(timeoutText);
    });
  }
  QString failure;
  try {
    // The job is a lambda coroutine, which reads its captures through the closure object even
    // after a suspension. `work` is a by-value parameter of this coroutine and so outlives the
    // wait; passing it by reference to a temporary would leave the captures dangling.
    QCoro::Task<QCborValue> running = work();
    const QCborValue result = co_await std::move(running);
    if (completer && !completer->isDone()) completer->complete(result);
    co_return;
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  } catch (...) {
    failure = u"unknown error"_s;
  }
  vn::toolcmd::failRequest(completer, kLogStem, failure);
}

}  // namespace

// The middle, 0.5, becomes 16383.5 and rounds to 16384; 1.2 is clamped to 1 and gives 32767.
// Non-finite input is set to 0 first, so even positive infinity lands on the low edge, and NaN
// never reaches the clamp or the cast.
int Projection::map(double value) {
  if (!std::isfinite(value)) value = 0;
  const double clamped = std::clamp(value, 0.0, 1.0);
  return int(std::round(kLow + clamped * (kHigh - kLow)));
}

// All or nothing: one bad element rejects the gesture, so no drag starts with part of its path.
// Unlike `coordinates`, numeric text is refused and points outside 0..1 are not clamped.
std::optional<DragCommand> DragCommand::tryFromJson(const QCborMap& payload) {
  const QCborValue button = payload.value(u"button"_s);
  const QCborValue eventType = payload.value(u"eventType"_s);
  if (!button.isInteger() || !eventType.isInteger() || !payload.value(u"session_id"_s).isString()) return std::nullopt;
  if (eventType.toInteger() != int(VNUIEventType::remote_mouse_drag)) return std::nullopt;
  const QCborValue paths = payload.value(u"paths"_s);
  if (!paths.isArray() || paths.toArray().size() < 2) return std::nullopt;
  DragCommand command;
  command.button = int(button.toInteger());
  for (const QCborValue& element : paths.toArray()) {
    if (!element.isMap()) return std::nullopt;
    const QCborValue x = element.toMap().value(u"x"_s);
    const QCborValue y = element.toMap().value(u"y"_s);
    if (!(x.isInteger() || x.isDouble()) || !(y.isInteger() || y.isDouble())) return std::nullopt;
    const double px = x.isInteger() ? double(x.toInteger()) : x.toDouble();
    const double py = y.isInteger() ? double(y.toInteger()) : y.toDouble();
    // Written as a negated "inside" test so that NaN, for which every comparison is false, is
    // rejected too.
    if (!(px >= 0 && px <= 1 && py >= 0 && py <= 1)) return std::nullopt;
    command.paths.append({px, py});
  }
  const QCborValue holdKeys = payload.value(u"hold_keys"_s);
  // hold_keys is optional: when absent or not an array the drag has no modifiers, but a
  // non-integer within the array rejects the command.
  if (holdKeys.isArray()) {
    for (const QCborValue& key : holdKeys.toArray()) {
      if (!key.isInteger()) return std::nullopt;
      command.holdKeys.append(int(key.toInteger()));
    }
  }
  return command;
}

DragCommand DragCommand::fromJson(const QCborMap& payload) {
  std::optional<DragCommand> command = tryFromJson(payload);
  if (!command) {
    throw DragCommandFormatError(u"Invalid DragCommand JSON: "_s +
                                 QString::fromUtf8(QJsonDocument(payload.toJsonObject()).toJson(QJsonDocument::Compact)));
  }
  return *command;
}

// All four parts must match after decoding; additional parts are ignored. The h part keeps apart
// views of the same host opened by remote id and by fast code.
bool automationEventIsFor(const QCborMap& payload, const QString& remoteId, PluginType pluginType, bool isFastCode) {
  const std::optional<QHash<QString, QString>> parts = sessionParts(payload.value(u"session_id"_s));
  if (!parts) return false;
  return parts->value(u"r"_s) == remoteId && parts->value(u"p"_s) == u"desktop"_s &&
         parts->value(u"t"_s) == pluginTypeName(pluginType) &&
         parts->value(u"h"_s) == (isFastCode ? u"fastCode"_s : u"remoteId"_s);
}

int ExtensionHtppRequestOnRdvm::subscribe(const std::weak_ptr<RemoteDesktopVM>& weak) {
  return UIEventBus::share().on([weak](const VNUIEvent& event, std::shared_ptr<UIEventCompleter> completer) {
    if (event.feature != u"desktop"_s) return;
    const std::shared_ptr<RemoteDesktopVM> vm = weak.lock();
    // Returning without touching the completer leaves the event open for another subscriber to
    // answer.
    if (!usable(vm)) return;
    if (!automationEventIsFor(event.payload, vm->remoteId, vm->pluginType, vm->isFastCodeControl())) return;
    // The task is not awaited, since the bus callback is no coroutine. The strong pointer passed
    // along keeps the view model alive until the request ends, although it may be disposed
    // meanwhile.
    QCoro::Task<> handling = handleRequest(vm, event.type, QCborValue(event.payload), std::move(completer));
  });
}

void ExtensionHtppRequestOnRdvm::unsubscribe(int handle) { UIEventBus::share().off(handle); }

QCoro::Task<> ExtensionHtppRequestOnRdvm::handleRequest(std::shared_ptr<RemoteDesktopVM> vm, VNUIEventType type,
                                                       QCborValue value, std::shared_ptr<UIEventCompleter> completer) {
  if (!value.isMap()) {
    vn::toolcmd::failRequest(completer, kLogStem,
                             u"Expected Map payload, got "_s + vn::toolcmd::payloadTypeName(value));
    co_return;
  }
  const QCborMap payload = value.toMap();
  // Decoding fills `work` and starts nothing. If it stays empty after the try block, decoding
  // threw and `failure` holds the reason, because unserved kinds return from the switch directly.
  std::function<QCoro::Task<QCborValue>()> work;
  std::optional<qint64> limit;
  // Keeps what follows the first dot of the type's text, so the message names the kind without its
  // prefix.
  const QString timeoutText = toString(type).section(u'.', 1) + u" timeout"_s;
  // Decoding errors are the request's errors, answered like the operation's own.
  QString failure;
  try {
    switch (type) {
      case VNUIEventType::remote_screenshot:
        // Screenshot, paste, typing and key requests carry this limit; the mouse requests set none
        // and are answered only when their steps are done.
        limit = kRequestLimitMs;
        work = [vm]() -> QCoro::Task<QCborValue> {
          QCoro::Task<QString> taking = vm->openScreenShot(0, vm->context);
          const QString path = co_await std::move(taking);
          co_return QCborValue(path);
        };
        break;
      case VNUIEventType::remote_mouse_click: {
        const QPointF at = coordinates(payload);
        const auto button = VNMouseButton(inRange(payload, u"button"_s, 4));
        const int clicks = int(requireInt(payload, u"clicks"_s));
        work = [vm, at, button, clicks]() -> QCoro::Task<QCborValue> {
          QCoro::Task<bool> clicking = mouseClick(vm, button, clicks, at.x(), at.y());
          const bool ok = co_await std::move(clicking);
          co_return QCborValue(ok);
        };
        break;
      }
      case VNUIEventType::remote_mouse_move: {
        const QPointF at = coordinates(payload);
        work = [vm, at]() -> QCoro::Task<QCborValue> {
          QCoro::Task<bool> moving = mouseMove(vm, at.x(), at.y());
          const bool ok = co_await std::move(moving);
          co_return QCborValue(ok);
        };
        break;
      }
      case VNUIEventType::remote_mouse_scroll: {
        const QPointF at = coordinates(payload);
        const auto direction = VNMouseDirection(inRange(payload, u"direction"_s, 3));
        // Clamped as a 64-bit value before narrowing: 250 becomes 100 and -3 becomes 0, which
        // mouseScroll then raises to one step.
        const int count = int(std::clamp<qint64>(requireInt(payload, u"scroll_count"_s), 0, kMaxScrollSteps));
        work = [vm, at, direction, count]() -> QCoro::Task<QCborValue> {
          QCoro::Task<bool> scrolling = mouseScroll(vm, direction, count, at.x(), at.y());
          const bool ok = co_await std::move(scrolling);
          co_return QCborValue(ok);
        };
        break;
      }
      case VNUIEventType::remote_mouse_drag: {
        // A malformed drag throws here, before any button is pressed, and is answered as a
        // decoding error.
        const DragCommand command = DragCommand::fromJson(payload);
        work = [vm, command]() -> QCoro::Task<QCborValue> {
          QCoro::Task<bool> dragging = mouseDrag(vm, command);
          const bool ok = co_await std::move(dragging);
          co_return QCborValue(ok);
        };
        break;
      }
      case VNUIEventType::remote_paste_text: {
        const QString text = requireText(payload, u"text"_s);
        limit = kRequestLimitMs;
        work = [vm, text]() -> QCoro::Task<QCborValue> {
          QCoro::Task<int> pasting = pasteText(vm, text);
          const int result = co_await std::move(pasting);
          co_return QCborValue(result);
        };
        break;
      }
      case VNUIEventType::remote_typing_text: {
        const QString text = requireText(payload, u"text"_s);
        const qint64 delay = requireInt(payload, u"delay"_s);
        limit = kRequestLimitMs;
        work = [vm, text, delay]() -> QCoro::Task<QCborValue> {
          QCoro::Task<bool> typing = typingText(vm, delay, text);
          const bool ok = co_await std::move(typing);
          co_return QCborValue(ok);
        };
        break;
      }
      case VNUIEventType::remote_typing_keys: {
        const QCborValue controls = payload.value(u"controls"_s);
        const QCborValue key = payload.value(u"key"_s);
        if (controls.isNull() || controls.isUndefined() || key.isNull() || key.isUndefined()) {
          argumentError(u"Expected controls, got null"_s);
        }
        const QString controlText = requireText(payload, u"controls"_s);
        const QString keyText = requireText(payload, u"key"_s);
        limit = kRequestLimitMs;
        work = [vm, controlText, keyText]() -> QCoro::Task<QCborValue> {
          QCoro::Task<bool> sending = typingKeys(vm, controlText, keyText);
          const bool ok = co_await std::move(sending);
          co_return QCborValue(ok);
        };
        break;
      }
      case VNUIEventType::remote_press_keys: {
        const QCborValue keys = payload.value(u"keys"_s);
        if (keys.isNull() || keys.isUndefined()) argumentError(u"Expected key, got null"_s);
        const QString keyText = requireText(payload, u"keys"_s);
        // Read leniently, so a missing press counts as 0 and the text "1" as 1; the range check
        // then guards the cast to VNPressType.
        const qint64 press = lenientInt(payload.value(u"press"_s));
        if (press < 0 || press > 2) rangeError(u"press"_s, press, 2);
        limit = kRequestLimitMs;
        work = [vm, keyText, press]() -> QCoro::Task<QCborValue> {
          QCoro::Task<bool> pressing = pressKeys(vm, keyText, VNPressType(press));
          const bool ok = co_await std::move(pressing);
          co_return QCborValue(ok);
        };
        break;
      }
      default:
        // Other session kinds answer these; the waiting side times out otherwise.
        co_return;
    }
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  if (!work) {
    vn::toolcmd::failRequest(completer, kLogStem, failure);
    co_return;
  }
  QCoro::Task<> answering = answer(std::move(work), limit, timeoutText, completer);
  co_await std::move(answering);
}

// The answer reflects only the last release sent, not the presses or earlier clicks. With a count
// of 0 or less nothing is sent and the answer is true.
QCoro::Task<bool> ExtensionHtppRequestOnRdvm::mouseClick(std::shared_ptr<RemoteDesktopVM> vm, VNMouseButton button,
                                                        int clicks, double x, double y) {
  const VNMouseType type = clickType(button);
  const ProjectionPoint point{x, y};
  bool last = true;
  for (int i = 0; i < clicks; ++i) {
    const auto connector = connectorOf(vm);
    const qint64 channel = usable(vm) ? vm->channelId : 0;
    if (connector) connector->sendMouseDown(point.dx(), point.dy(), type, channel);
    last = connector && connector->sendMouseUp(point.dx(), point.dy(), type, channel);
    // The pause follows every click, the last included, so three clicks take at least 150 ms
    // before the answer.
    co_await vn::toolkit::sleepFor(kStepPauseMs);
  }
  co_return last;
}

QCoro::Task<bool> ExtensionHtppRequestOnRdvm::mouseMove(std::shared_ptr<RemoteDesktopVM> vm, double x, double y) {
  const auto connector = connectorOf(vm);
  const ProjectionPoint point{x, y};
  co_return connector && connector->sendMouseMove(point.dx(), point.dy(), VNMouseType::hover, vm->channelId);
}

QCoro::Task<bool> ExtensionHtppRequestOnRdvm::mouseScroll(std::shared_ptr<RemoteDesktopVM> vm,
                                                         VNMouseDirection direction, int count, double x, double y) {
  const bool horizontal = direction == VNMouseDirection::left || direction == VNMouseDirection::right;
  // Up and right are positive, down and left negative; three steps down send -120 three times. The
  // steps follow one another without a pause, so no other request can slip in between.
  const qint64 delta = direction == VNMouseDirection::up || direction == VNMouseDirection::right ? 120 : -120;
  const int steps = std::clamp(count, 1, kMaxScrollSteps);
  const ProjectionPoint point{x, y};
  bool last = false;
  for (int i = 0; i < steps; ++i) {
    const auto connector = connectorOf(vm);
    last = connector && connector->sendMouseWheel(delta, point.dx(), point.dy(),
                                                  horizontal ? VNMouseType::hwheel : VNMouseType::wheel, vm->channelId);
  }
  co_return last;
}

// alt and option share one name, whereas ctrl and control stay distinct, as do win and command.
// Shift then option gives "shift,alt,"; none and unlisted numbers add nothing, and repeated keys
// are repeated.
QString ExtensionHtppRequestOnRdvm::dragModifierText(const QList<int>& holdKeys) {
  QString text;
  for (const int key : holdKeys) {
    switch (VNMouseControl(key)) {
      case VNMouseControl::shift: text += u"shift,"_s; break;
      case VNMouseControl::ctrl: text += u"ctrl,"_s; break;
      case VNMouseControl::control: text += u"control,"_s; break;
      case VNMouseControl::alt:
      case VNMouseControl::option: text += u"alt,"_s; break;
      case VNMouseControl::win: text += u"win,"_s; break;
      case VNMouseControl::command: text += u"command,"_s; break;
      case VNMouseControl::none: break;
    }
  }
  return text;
}

QCoro::Task<bool> ExtensionHtppRequestOnRdvm::mouseDrag(std::shared_ptr<RemoteDesktopVM> vm, DragCommand command) {
  // A parsed command has at least two points, but one built directly may have none, and first()
  // and last() need a non-empty list.
  if (command.paths.isEmpty()) co_return false;
  VNMouseType type = VNMouseType::left;
  if (command.button == int(VNMouseButton::right)) type = VNMouseType::right;
  if (command.button == int(VNMouseButton::middle)) type = VNMouseType::middle;
  const QString modifiers = dragModifierText(command.holdKeys);
  const std::optional<QString> control = modifiers;
  const ProjectionPoint first{command.paths.first().x(), command.paths.first().y()};
  if (const auto connector = connectorOf(vm)) connector->sendMouseDown(first.dx(), first.dy(), type, vm->channelId, control);
  // Starts at 1 because the press already went to point 0. Three points give a press at the first,
  // moves to the second and third and a release at the third, with three pauses, 150 ms in all.
  for (qsizetype i = 1; i < command.paths.size(); ++i) {
    co_await vn::toolkit::sleepFor(kStepPauseMs);
    const ProjectionPoint point{command.paths[i].x(), command.paths[i].y()};
    // A connector missing at one step skips just that move; the gesture goes on and the release is
    // still tried. Only the release decides the answer.
    if (const auto connector = connectorOf(vm)) {
      connector->sendMouseMove(point.dx(), point.dy(), type, vm->channelId, control);
    }
  }
  co_await vn::toolkit::sleepFor(kStepPauseMs);
  const ProjectionPoint last{command.paths.last().x(), command.paths.last().y()};
  const auto connector = connectorOf(vm);
  co_return connector && connector->sendMouseUp(last.dx(), last.dy(), type, vm->channelId, control);
}

QCoro::Task<int> ExtensionHtppRequestOnRdvm::pasteText(std::shared_ptr<RemoteDesktopVM> vm, QString text) {
  // Tested before the clipboard is written, so a session with sending switched off leaves the
  // user's clipboard as it was.
  if (!usable(vm) || !vm->propertyData.currentSendClipboardContent) co_return -1;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
  vm->tryDrawClipobard();
  // The local clipboard is set and handed on first, and the paste hotkey follows after this pause;
  // sent earlier, it could paste what the remote held before. The connector is fetched after the
  // wait, as the session may have ended during it.
  co_await vn::toolkit::sleepFor(kPastePauseMs);
  const auto connector = connectorOf(vm);
  if (!connector) co_return 0;
  const bool ok = connector->_sendHotkeyString(vm->isAppleOS() ? u"win"_s : u"control"_s, u"v"_s);
  co_return ok ? 1 : 0;
}

// Stops at the first unit that is not accepted; what was typed before stays on the remote side. A
// delay of 100 ms over 1000 units takes about 100 seconds, past the request limit: the caller gets
// the time-out while the typing continues.
QCoro::Task<bool> ExtensionHtppRequestOnRdvm::typingText(std::shared_ptr<RemoteDesktopVM> vm, qint64 delayMs,
                                                        QString text) {
  for (const QChar unit : text) {
    const auto connector = connectorOf(vm);
    if (!connector || !connector->_sendKeyboardString(QString(unit))) co_return false;
    if (delayMs > 0) co_await vn::toolkit::sleepFor(delayMs);
  }
  co_return true;
}

QCoro::Task<bool> ExtensionHtppRequestOnRdvm::typingKeys(std::shared_ptr<RemoteDesktopVM> vm, QString controls,
                                                        QString key) {
  const auto connector = connectorOf(vm);
  co_return connector && connector->_sendHotkeyString(controls, key);
}

// Builds the full list of events first: all presses in the given order, then all releases in the
// same order. "ctrl, c" with neither down nor up alone gives ctrl down, c down, ctrl up, c up.
QCoro::Task<bool> ExtensionHtppRequestOnRdvm::pressKeys(std::shared_ptr<RemoteDesktopVM> vm, QString keys,
                                                       VNPressType press) {
  QStringList names;
  for (const QString& name : keys.split(u',')) names << name.trimmed();
  QList<std::pair<QString, bool>> events;
  if (press != VNPressType::up) {
    for (const QString& name : names) events.append({name, false});
  }
  if (press != VNPressType::down) {
    for (const QString& name : names) events.append({name, true});
  }
  bool last = false;
  for (const auto& [name, isUp] : events) {
    const auto connector = connectorOf(vm);
    // An empty name, as from a doubled comma, sends nothing and counts as not accepted, yet still
    // takes its pause. The answer is that of the last event only.
    last = !name.isEmpty() && connector && connector->_sendKeyboardEventWithName(isUp, name);
    co_await vn::toolkit::sleepFor(kStepPauseMs);
  }
  co_return last;
}
