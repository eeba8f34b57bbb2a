// The common page events of every app page's bridge.
#include <QtCore/QCborValue>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include "app_web_page.h"
#include "input_method_utils.h"
#include "log_redaction.h"
#include "navigator_utils.h"
#include "time_source.h"
#include "vn_logger.h"
#include "web/pexa_url_launcher.h"
#include "vornshop_web_auth_helper.h"
#include "web_channel_handle.h"
#include "web_view_utils.h"
#include "webview_dialog_handle.h"
#include "webview_pay_handler.h"
#include "webview_token_handler.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The same external address again within this time opens nothing.
constexpr qint64 kRepeatOpenMs = 500;

struct LastOpened {
  QString url;
  qint64 atMs = 0;
};

// One record for the whole process, so the repeat check in openUrl also holds between different
// pages.
LastOpened& lastOpened() {
  static LastOpened last;
  return last;
}

QString redactedText(const QString& text) {
  return redactSensitiveForLog(QCborValue(text), WebChannelEvent::secretNames()).toString();
}

// Text is returned without quotes. A number, Boolean or null is wrapped in an array to be written
// and then unwrapped: 5 becomes "[5]" and then "5".
QString jsonText(const QJsonValue& value) {
  if (value.isObject()) return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
  if (value.isArray()) return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
  if (value.isString()) return value.toString();
  if (value.isUndefined()) return u"null"_s;
  return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// Callers start this without waiting, so it owns copies of its arguments and turns exceptions into
// log lines. With `browser` false the web-address check is skipped, which callNumber needs for its
// "tel:" address.
QCoro::Task<> launch(QUrl url, bool browser, QString what) {
  // A page hands the desktop only web addresses: a file or another program's scheme would run
  // or open something on this computer at the page's choice.
  if (browser && !PexaUrlLauncher::isWebAddress(url)) {
    VnLogger::warning(u"[web_channel_event] ["_s + what + u"] refused an address that is not http or https"_s);
    co_return;
  }
  try {
    if (browser) {
      co_await PexaUrlLauncher::openBrowser(url);
    } else {
      co_await PexaUrlLauncher::open(url);
    }
  } catch (const std::exception& error) {
    VnLogger::error(u"[web_channel_event] ["_s + what + u"] could not open the address"_s, error);
  }
}

// Started without waiting; the QPointer reads as null if the widget is destroyed, where a plain
// pointer would dangle.
void jumpInApp(const QString& url, QWidget* context) {
  [](QString address, QPointer<QWidget> where) -> QCoro::Task<> {
    co_await NavigatorUtils::handleRouteJump(address, where.data());
  }(url, context);
}

void writeLog(const QJsonObject& data) {
  const QJsonValue message = data.value(u"message"_s);
  if (!message.isString()) return;
  // The text comes from the page, so known secrets are masked before it reaches any log level. An
  // unknown or missing level is logged as info.
  const QString line = u"[web_channel_event][writeLog]"_s + redactedText(message.toString());
  const QString level = data.value(u"level"_s).toString();
  if (level == u"warn"_s) {
    VnLogger::warning(line);
  } else if (level == u"error"_s) {
    VnLogger::error(line);
  } else if (level == u"debug"_s) {
    VnLogger::debug(line);
  } else {
    VnLogger::info(line);
  }
}

void openUrl(const QJsonObject& data, QWidget* context) {
  const QString url = data.value(u"url"_s).toString();
  // Addresses the app handles itself go first and do not touch the repeat record.
  if (NavigatorUtils::canHandleUrl(url)) {
    jumpInApp(url, context);
    return;
  }
  if (url.isEmpty()) return;
  LastOpened& last = lastOpened();
  const qint64 now = vn::toolkit::monotonicMs();
  // Opened at 1000 ms, the same address is ignored at 1400 and opens again at 1500. An ignored
  // repeat leaves `last` alone, so the time counts from the last accepted request; the monotonic
  // clock keeps changes of the system time out of it.
  if (url == last.url && now - last.atMs < kRepeatOpenMs) return;
  last = {url, now};
  launch(QUrl(url), true, u"openUrl"_s);
}


// Checks the shape only: an object with a Boolean "mode" returns quietly, and anything else is
// noted in the debug log.
void handleSetWindowPrivacyMode(const QJsonValue& data) {
  if (data.isObject() && data.toObject().value(u"mode"_s).isBool()) return;
  VnLogger::debug(
      u"[web_channel_event] [handleSetWindowPrivacyMode] event: setWindowPrivacyMode, data is invalid, data: "_s +
      jsonText(data));
}

}  // namespace

void WebChannelEvent::resetForTest() {
  lastOpened() = {};
  WebviewTokenHandler::resetForTest();
}

void WebChannelEvent::inAppJump(const QJsonObject& message, QWidget* context, bool isApp) {
  const QJsonObject data = message.value(u"data"_s).toObject();
  const QString url = data.value(u"url"_s).toString();
  if (url.isEmpty()) return;
  if (NavigatorUtils::canHandleUrl(url)) {
    jumpInApp(url, context);
    return;
  }
  // Must come before the general case, or the task centre would open as an ordinary in-app web
  // page instead of its own route.
  if (TaskCenterNavigation::isTaskCenterUrl(url)) {
    TaskCenterNavigation::open(context);
    return;
  }
  // Going through QVariant lets the page send "navHidden" as the text "1" or the number 1.
  AppWebPage::open(url, WebViewUtils::showNativeHeaderFromNavHidden(data.value(u"navHidden"_s).toVariant().toString()),
                   isApp, context);
}

// Dispatches by exact event name. Exclusions are checked first, so an excluded event has no effect
// here, not even a log line.
void webChannelEventHandler(const QJsonObject& message, const std::shared_ptr<WebViewController>& controller,
                            QWidget* context,
                            const QStringList& excludeEvents) {
  const QString event = message.value(u"event"_s).toString();
  if (excludeEvents.contains(event)) return;
  const QJsonValue value = message.value(u"data"_s);
  // Events that read fields from `data` are dropped here when it is not an object. The dialog
  // events and setWindowPrivacyMode are not listed, so their handlers also see messages with other
  // data.
  static const QStringList kObjectEvents{
      u"setInputComposition"_s, u"writeLog"_s, u"web_http_request"_s, u"web_http_response"_s, u"openUrl"_s,
      u"inAppJump"_s,           u"jump"_s,     u"inClientJump"_s,     u"closeWindow"_s,       u"callNumber"_s,
      u"reload"_s,              u"share"_s,    u"pay"_s,              u"getClientToken"_s};
  if (kObjectEvents.contains(event) && !value.isObject()) return;
  const QJsonObject data = value.toObject();
  if (event == u"writeLog"_s) {
    writeLog(data);
  } else if (event == u"web_http_request"_s || event == u"web_http_response"_s) {
    // Only the method, the masked address and the status are logged; other fields the page sends
    // are left out.
    VnLogger::debug(u"[web_channel_event] ["_s + event + u"] "_s + data.value(u"method"_s).toString() + u" "_s +
                    redactUrlForLog(data.value(u"url"_s).toString()) +
                    (data.contains(u"status"_s) ? u", status: "_s + QString::number(data.value(u"status"_s).toInt())
                                                : QString()));
  } else if (event == u"setInputComposition"_s) {
    // Only a literal false switches to English input. A missing "enable", or a 0, compares unequal
    // and restores the input method.
    if (data.value(u"enable"_s) == QJsonValue(false)) {
      InputMethodUtils::setEnglishInputMethod();
    } else {
      InputMethodUtils::restoreInputMethod();
    }
  } else if (event == u"openUrl"_s) {
    openUrl(data, context);
  } else if (event == u"inAppJump"_s || event == u"jump"_s) {
    WebChannelEvent::inAppJump(message, context);
  } else if (event == u"inClientJump"_s) {
    const QString url = data.value(u"url"_s).toString();
    // Unlike inAppJump, an address the app cannot handle is dropped and no web page is opened for
    // it.
    if (NavigatorUtils::canHandleUrl(url)) jumpInApp(url, context);
  } else if (event == u"callNumber"_s) {
    // The number may arrive as text or as a JSON number; both become text through QVariant.
    launch(QUrl(u"tel:"_s + data.value(u"num"_s).toVariant().toString()), false, u"callNumber"_s);
  } else if (event == u"setWindowPrivacyMode"_s) {
    // Gets the raw `value`, because `data` has already turned anything but an object into an empty
    // one and the log should show what was sent.
    handleSetWindowPrivacyMode(value);
  } else if (event == u"alert"_s || event == u"prompt"_s || event == u"confirm"_s) {
    // The last argument is false for "alert" and true for "prompt" and "confirm".
    WebviewDialogHandle::handleAlertDialog(message, context, event != u"alert"_s);
  } else if (event == u"pay"_s) {
    WebViewPayHandler::handlePayRequest(controller, message, context);
  } else if (event == u"getClientToken"_s) {
    WebviewTokenHandler::handleGetClientToken(controller, message);
  }
  // "closeWindow", "reload" and "share" have no effect here.
}
