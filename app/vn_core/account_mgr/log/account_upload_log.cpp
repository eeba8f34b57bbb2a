#include "account_upload_log.h"

#include <QtCore/QDateTime>

#include <exception>
#include <memory>

#include "exception_text.h"
#include "time_source.h"
#include "upload_log_request.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

AccountUploadLog::Sources& uploadSources() {
  static AccountUploadLog::Sources sources;
  return sources;
}

std::optional<qint64>& loginStartedAt() {
  static std::optional<qint64> started;
  return started;
}

QString sourceText(const std::function<QString()>& source) { return source ? source() : QString(); }

}  // namespace

void AccountUploadLog::setSources(Sources sources) { uploadSources() = std::move(sources); }

void AccountUploadLog::startLoginTimer() { loginStartedAt() = vn::toolkit::monotonicMs(); }

qint64 AccountUploadLog::takeElapsedMs() {
  const std::optional<qint64> started = std::exchange(loginStartedAt(), std::nullopt);
  return started ? vn::toolkit::monotonicMs() - *started : 0;
}

QString AccountUploadLog::buildRecord(int event, int state, const QString& fail, qint64 timeMs,
                                      const std::optional<QString>& userid,
                                      const std::optional<QString>& pcname) {
  const Sources& sources = uploadSources();
  const QString time =
      QDateTime::fromMSecsSinceEpoch(vn::toolkit::nowMs()).toString(u"yyyy/MM/dd:HH:mm:ss"_s);
  return time + u"|userid:"_s + userid.value_or(sourceText(sources.userId)) +
         u"|remote:0|sid:-|adevice:windows|aversion:"_s + sourceText(sources.appVersion) +
         u"|pdevice:-|pversion:-|ip:|event:"_s + QString::number(event) + u"|type:-|state:"_s +
         QString::number(state) + u"|mode:-|time:"_s + QString::number(timeMs) + u"|fail:"_s +
         fail + u"|uuid:"_s + sourceText(sources.clientId) + u"|mac:"_s +
         sourceText(sources.macAddress) + u"|pcname:"_s +
         pcname.value_or(sourceText(sources.pcName)) + u"|memo:|appname:vornicRemoteUikit"_s;
}

QCoro::Task<> AccountUploadLog::uploadLoginSuccess() {
  QCoro::Task<> sending = _upload(3, 1, u"-"_s, std::nullopt, takeElapsedMs());
  co_await sending;
}

QCoro::Task<> AccountUploadLog::uploadLoginFail(QString text) {
  QCoro::Task<> sending = _upload(3, 0, std::move(text), std::nullopt, takeElapsedMs());
  co_await sending;
}

QCoro::Task<> AccountUploadLog::uploadLogout() {
  QCoro::Task<> sending = _upload(4, 1);
  co_await sending;
}

QCoro::Task<> AccountUploadLog::_upload(int event, int state, QString fail,
                                        std::optional<QString> pcname, qint64 timeMs,
                                        std::optional<QString> userid) {
  try {
    auto request =
        std::make_shared<UploadLogRequest>(buildRecord(event, state, fail, timeMs, userid, pcname));
    QCoro::Task<PHttpResponse> firing = VNHttp::share().fire(std::move(request));
    co_await firing;
  } catch (...) {
    VnLogger::error(u"[account_upload_log] [_upload] catch: "_s +
                    vn::tool::exceptionText(std::current_exception()));
  }
}
