/*
 * Decodes a page's text into a message and gives it its first handling. decode() lets through only
 * objects with a text "event"; handleWebChannelEvent() then logs the message masked, opens a
 * blank-link request and passes on to at most one of the caller's callbacks. The list of secret
 * names is shared with the page events through WebChannelEvent::secretNames, so both mask the same
 * fields.
 */
#include "web_channel_handle.h"

#include <QtCore/QCborValue>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrl>

#include "log_redaction.h"
#include "vn_logger.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QStringList& bridgeSecretNames() {
  static const QStringList names{u"auth"_s, u"access_token"_s, u"refresh_token"_s, u"password"_s, u"token"_s,
                                     u"clientData"_s};
  return names;
}

// Runs without being awaited, so it keeps its own copy of the address and reports failures only in
// the log.
QCoro::Task<> openBlank(QString url) {
  const QUrl address(url);
  if (!PexaUrlLauncher::isWebAddress(address)) {
    VnLogger::warning(u"[web_channel_handle] [openBlankUrl] refused an address that is not http or https"_s);
    co_return;
  }
  try {
    co_await PexaUrlLauncher::openBrowser(address);
  } catch (const std::exception& error) {
    VnLogger::error(u"[web_channel_handle] [openBlankUrl] could not open the link"_s, error);
  }
}

}  // namespace

namespace WebChannelHandle {

std::optional<QJsonObject> decode(const QString& text) {
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
  // Malformed text gives a null document, so this one test refuses it together with arrays.
  if (!document.isObject()) return std::nullopt;
  const QJsonObject message = document.object();
  if (!message.value(u"event"_s).isString()) return std::nullopt;
  return message;
}

QString redactedForLog(const QJsonObject& message) {
  // The masking works on CBOR values, hence the way from JSON to CBOR and back.
  const QCborValue masked = redactSensitiveForLog(QCborValue::fromJsonValue(message), bridgeSecretNames());
  return QString::fromUtf8(QJsonDocument(masked.toJsonValue().toObject()).toJson(QJsonDocument::Compact));
}

void handleWebChannelEvent(const QJsonObject& message, const QString& trackPosition,
                           const std::function<void()>& closeWebView,
                           const std::function<void(const QString& event)>& callOtherFunction,
                           const std::function<void(const QJsonObject& message)>& customHandler) {
  const QString event = message.value(u"event"_s).toString();
  // A writeLog message is itself a log line and would otherwise appear twice.
  if (event != u"writeLog"_s) {
    VnLogger::debug(u"[web_channel_handle] [handleWebChannelEvent] "_s + trackPosition + u" message: "_s +
                    redactedForLog(message));
  }
  // Runs in addition to the callbacks below, which still receive this event.
  if (event == u"vnrc_framework_openBlankUrl"_s) {
    const QString url = message.value(u"data"_s).toObject().value(u"url"_s).toString();
    if (!url.isEmpty()) openBlank(url);
  }
  // A custom handler takes over completely: even a "closeWindow" then closes nothing unless that
  // handler does it.
  if (customHandler) {
    customHandler(message);
  } else if (event.contains(u"close"_s, Qt::CaseInsensitive)) {
    // Without `closeWebView` a closing event ends here and is not offered to `callOtherFunction`.
    if (closeWebView) closeWebView();
  } else if (callOtherFunction) {
    callOtherFunction(event);
  }
}

}  // namespace WebChannelHandle

const QStringList& WebChannelEvent::secretNames() { return bridgeSecretNames(); }
