#include "desktop_controller.h"

#include <QtCore/QJsonObject>

#include <optional>

#include "controller_utils.h"
#include "desktop_bridge.h"
#include "desktop_events.h"
#include "param_parser.h"
#include "raw_response.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<HttpResult> desktopAnswered(HttpResult result) { co_return result; }

// Steps 1 and 2 of every input route: the trimmed session id, or the answer refusing it.
std::optional<HttpResult> refuseDesktopSession(const HttpRequestTask& task, const QString& sessionId) {
  if (sessionId.isEmpty()) return RawResponse::fail(task.taskId, 110, u"Invalid params: session_id required"_s);
  return ControllerUtils::checkSession(sessionId, task.taskId);
}

template <typename Event>
QCoro::Task<HttpResult> runCommand(HttpRequestTask task, QString commandName) {
  const QJsonObject body = ParamParser::getBodyParams(task);
  const QString sessionId = ParamParser::parseString(body, u"session_id"_s);
  if (std::optional<HttpResult> refused = refuseDesktopSession(task, sessionId)) co_return *refused;
  const Event event = Event::fromJson(body);
  QCoro::Task<HttpResult> running =
      DesktopBridge::_instance().desktopCommand(commandName, event.toMap(), sessionId, std::move(task));
  const HttpResult answer = co_await running;
  co_return answer;
}

QCoro::Task<HttpResult> openOrClose(HttpRequestTask task, bool open) {
  const QString remoteId = ParamParser::parseString(ParamParser::getBodyParams(task), u"remote_id"_s);
  if (remoteId.isEmpty()) return desktopAnswered(RawResponse::fail(task.taskId, 101, u"Invalid params: remote_id required"_s));
  return open ? DesktopBridge::_instance().openDesktop(remoteId, std::move(task))
              : DesktopBridge::_instance().closeDesktop(remoteId, std::move(task));
}

}  // namespace

HttpRoutes DesktopController::postRoutes() {
  return {{u"/api/v1/control/desktop/open"_s, _openDesktop},
          {u"/api/v1/control/desktop/close"_s, _closeDesktop},
          {u"/api/v1/control/desktop/click_mouse"_s, _mouseClick},
          {u"/api/v1/control/desktop/move_mouse"_s, _mouseMove},
          {u"/api/v1/control/desktop/scroll_mouse"_s, _mouseScroll},
          {u"/api/v1/control/desktop/drag_mouse"_s, _mouseDrag},
          {u"/api/v1/control/desktop/typing_text"_s, _typingText},
          {u"/api/v1/control/desktop/paste_text"_s, _pasteText},
          {u"/api/v1/control/desktop/typing_keys"_s, _typingKeys},
          {u"/api/v1/control/desktop/press_keys"_s, _pressKeys}};
}

QCoro::Task<HttpResult> DesktopController::_openDesktop(HttpRequestTask task) { return openOrClose(std::move(task), true); }

QCoro::Task<HttpResult> DesktopController::_closeDesktop(HttpRequestTask task) {
  return openOrClose(std::move(task), false);
}

QCoro::Task<HttpResult> DesktopController::_mouseClick(HttpRequestTask task) {
  return runCommand<MouseClickEvent>(std::move(task), u"Mouse click"_s);
}

QCoro::Task<HttpResult> DesktopController::_mouseMove(HttpRequestTask task) {
  return runCommand<MouseMoveEvent>(std::move(task), u"Mouse move"_s);
}

QCoro::Task<HttpResult> DesktopController::_mouseScroll(HttpRequestTask task) {
  return runCommand<MouseScrollEvent>(std::move(task), u"Mouse scroll"_s);
}

QCoro::Task<HttpResult> DesktopController::_mouseDrag(HttpRequestTask task) {
  return runCommand<MouseDragEvent>(std::move(task), u"Mouse drag"_s);
}

QCoro::Task<HttpResult> DesktopController::_typingText(HttpRequestTask task) {
  return runCommand<TypingTextEvent>(std::move(task), u"typing text"_s);
}

QCoro::Task<HttpResult> DesktopController::_pressKeys(HttpRequestTask task) {
  return runCommand<PressKeysEvent>(std::move(task), u"press keys"_s);
}

QCoro::Task<HttpResult> DesktopController::_pasteText(HttpRequestTask task) {
  const QJsonObject body = ParamParser::getBodyParams(task);
  const QString sessionId = ParamParser::parseString(body, u"session_id"_s);
  if (std::optional<HttpResult> refused = refuseDesktopSession(task, sessionId)) co_return *refused;
  const PasteTextEvent event = PasteTextEvent::fromJson(body);
  QCoro::Task<HttpResult> running = DesktopBridge::_instance().pasteText(event.toMap(), sessionId, std::move(task));
  const HttpResult answer = co_await running;
  co_return answer;
}

QCoro::Task<HttpResult> DesktopController::_typingKeys(HttpRequestTask task) {
  const QJsonObject body = ParamParser::getBodyParams(task);
  const QString sessionId = ParamParser::parseString(body, u"session_id"_s);
  if (std::optional<HttpResult> refused = refuseDesktopSession(task, sessionId)) co_return *refused;
  const TypingkeysEvent event = TypingkeysEvent::fromJson(body);
  if (!event.unknownKeys.isEmpty()) {
    co_return RawResponse::fail(task.taskId, 101,
                                u"Invalid params: unknown keys in combination: "_s + keyListText(event.unknownKeys));
  }
  if (event.regularKeys.size() >= 2) {
    co_return RawResponse::fail(
        task.taskId, 101, u"Invalid params: too many regular keys in combination: "_s + keyListText(event.regularKeys));
  }
  QCoro::Task<HttpResult> running =
      DesktopBridge::_instance().desktopCommand(u"typing keys"_s, event.toMap(), sessionId, std::move(task));
  const HttpResult answer = co_await running;
  co_return answer;
}
