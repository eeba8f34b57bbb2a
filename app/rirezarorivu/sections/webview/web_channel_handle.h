#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class WebViewController;

// The page bridge's common part: decoding of "WebChannel" messages and their first handling.
namespace WebChannelHandle {

// The message {"event": <name>, "data": <any>}; none when the text is not such an object.
std::optional<QJsonObject> decode(const QString& text);
// The message as a log shows it: secrets ("auth", "access_token", "refresh_token", "password",
// "token" and the back end's own) masked at any depth.
QString redactedForLog(const QJsonObject& message);

// Logs the message at debug level (not "writeLog"), runs the built-in handler of its event, then
// `customHandler` when given, else `closeWebView` for an event whose name contains "close" in any
// case, else `callOtherFunction` with the event name.
void handleWebChannelEvent(const QJsonObject& message, const QString& trackPosition,
                           const std::function<void()>& closeWebView,
                           const std::function<void(const QString& event)>& callOtherFunction,
                           const std::function<void(const QJsonObject& message)>& customHandler = {});

}  // namespace WebChannelHandle

// The page events every app page may send ("writeLog", "openUrl", "callNumber", ...), each
// compared exactly; events in `excludeEvents` and names outside the table are ignored, and so are
// events whose data must be an object but is not.
void webChannelEventHandler(const QJsonObject& message, const std::shared_ptr<WebViewController>& controller,
                            QWidget* context, const QStringList& excludeEvents = {});

namespace WebChannelEvent {
// The secret names a bridge line masks.
const QStringList& secretNames();
// Forgets the address last opened in the browser and the token requests (tests).
void resetForTest();
// "inAppJump" and "jump": an app address in the app, a task-centre address to the task centre,
// any other in an in-app web page ("navHidden" "1": without the native header).
void inAppJump(const QJsonObject& message, QWidget* context, bool isApp = false);
}  // namespace WebChannelEvent
