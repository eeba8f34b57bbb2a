#include "token_refresh_utils.h"

#include <QtCore/QCborValue>

#include <atomic>
#include <stdexcept>

#include "main_window_link.h"
#include "single_flight.h"
#include "token_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::atomic<ITokenAccountSource*> gAccountSource{nullptr};
std::atomic<IDozeFeedbackAuthSource*> gDozeSource{nullptr};

SingleFlight& refreshFlight() {
  static SingleFlight flight;
  return flight;
}

QCoro::Task<QString> refreshOnce() {
  if (MainWindowLink::isSubWindow()) {
    auto ask = MainWindowLink::sendMessageToMain(u"sendRefreshToken"_s);
    const QCborValue answer = co_await std::move(ask);
    co_return answer.isString() ? answer.toString() : QString();
  }
  ITokenAccountSource* source = gAccountSource.load();
  if (source == nullptr) {
    co_return QString();
  }
  auto refresh = source->refreshToken();
  co_return co_await std::move(refresh);
}

}  // namespace

void TokenRefreshUtils::setAccountSource(ITokenAccountSource* source) { gAccountSource = source; }

QCoro::Task<QString> TokenRefreshUtils::getAccessToken() {
  if (MainWindowLink::isSubWindow()) {
    auto ask = VNWindowInfoRequests::getTokenAsync();
    co_return co_await std::move(ask);
  }
  ITokenAccountSource* source = gAccountSource.load();
  co_return source != nullptr ? source->getToken() : QString();
}

QCoro::Task<QString> TokenRefreshUtils::getAndRefreshToken(bool handlerError) {
  VnLogger::info(u"[token_utils] [getAndRefreshToken] initiating token refresh process"_s);
  QString token;
  QString failure;
  bool failed = false;
  try {
    auto shared = refreshFlight().run(refreshOnce);
    token = co_await std::move(shared);
  } catch (const std::exception& error) {
    failed = true;
    failure = QString::fromUtf8(error.what());
  }
  if (failed) {
    VnLogger::error(
        u"[token_utils] [getAndRefreshToken] token refresh operation failed with exception: "_s +
        failure);
    if (handlerError) {
      throw std::runtime_error(failure.toStdString());
    }
    auto current = getAccessToken();
    co_return co_await std::move(current);
  }
  if (token.isEmpty()) {
    if (handlerError) {
      VnLogger::error(u"[token_utils] [getAndRefreshToken] token refresh operation failed"_s);
      throw std::runtime_error("Refresh token failed");
    }
    auto current = getAccessToken();
    co_return co_await std::move(current);
  }
  co_return token;
}

QString ITokenAccountSource::accountName() { return TokenUtils::getAccountName(getToken()); }

void TokenRefreshUtils::setDozeFeedbackSource(IDozeFeedbackAuthSource* source) { gDozeSource = source; }

QCoro::Task<std::optional<QString>> TokenRefreshUtils::getDozeFeedbackAuth() {
  ITokenAccountSource* account = gAccountSource.load();
  QString name = account != nullptr ? account->accountName() : QString();
  IDozeFeedbackAuthSource* doze = gDozeSource.load();
  if (name.isEmpty() || doze == nullptr) co_return std::nullopt;
  std::optional<QString> token;
  try {
    auto asking = doze->getFeedbackAuth(std::move(name));
    token = co_await std::move(asking);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[token_utils] [getDozeFeedbackAuth] helpdesk authorisation failed: "_s +
                      QString::fromUtf8(error.what()));
    token = std::nullopt;
  }
  co_return token;
}
