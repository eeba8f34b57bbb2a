#include "main_window_link.h"

#include <atomic>

#include "i_main_window_messenger.h"
#include "pexa_safe_convert.h"
#include "shared_preferences_message_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::atomic<IMainWindowMessenger*> gHttpMessenger{nullptr};

}  // namespace

void MainWindowLink::setMessenger(IMainWindowMessenger* messenger) { gHttpMessenger = messenger; }

IMainWindowMessenger* MainWindowLink::messenger() {
  IMainWindowMessenger* own = gHttpMessenger.load();
  return own != nullptr ? own : SharedPreferencesMessageUtils::messenger();
}

bool MainWindowLink::isSubWindow() {
  const IMainWindowMessenger* link = messenger();
  return link != nullptr && link->isSubWindow();
}

QCoro::Task<QCborValue> MainWindowLink::sendMessageToMain(QString method, QCborMap request) {
  IMainWindowMessenger* link = messenger();
  if (link == nullptr) {
    co_return QCborValue(QCborValue::Null);
  }
  auto answer = link->sendMessageToMain(std::move(method), std::move(request));
  co_return co_await std::move(answer);
}

QCoro::Task<QString> VNWindowInfoRequests::getTokenAsync() {
  auto ask = MainWindowLink::sendMessageToMain(u"getMainInfo"_s);
  const QCborValue answer = co_await std::move(ask);
  if (!answer.isMap()) {
    co_return QString();
  }
  const QCborValue token = answer.toMap().value(u"token"_s);
  if (token.isUndefined() || token.isNull()) {
    co_return QString();
  }
  co_return token.isString() ? token.toString() : vn::tool::textForm(token.toVariant());
}

QCoro::Task<QCborValue> VNWindowInfoRequests::attachAccount(QCborMap request) {
  auto ask = MainWindowLink::sendMessageToMain(u"attachAccount"_s, std::move(request));
  co_return co_await std::move(ask);
}

QCoro::Task<QCborValue> VNWindowInfoRequests::forceLoginAccount(QCborMap request) {
  auto ask = MainWindowLink::sendMessageToMain(u"forceLoginAccount"_s, std::move(request));
  co_return co_await std::move(ask);
}
