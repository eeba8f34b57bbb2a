#include "shared_preferences_message_utils.h"

#include <QtCore/QCborMap>

#include <atomic>

#include "i_main_window_messenger.h"
#include "preference_value_codec.h"
#include "shared_preferences_messages.h"

using namespace Qt::Literals::StringLiterals;
using namespace shared_preferences_messages;

namespace {

std::atomic<IMainWindowMessenger*> gPreferencesMessenger{nullptr};

QCoro::Task<QVariant> sendToMain(QString method, QCborMap request) {
  IMainWindowMessenger* messenger = gPreferencesMessenger.load();
  if (messenger == nullptr) {
    co_return QVariant();
  }
  const QCborValue answer =
      co_await messenger->sendMessageToMain(std::move(method), std::move(request));
  co_return preference_value_codec::toVariant(answer);
}

}  // namespace

void SharedPreferencesMessageUtils::setMessenger(IMainWindowMessenger* messenger) {
  gPreferencesMessenger = messenger;
}

IMainWindowMessenger* SharedPreferencesMessageUtils::messenger() { return gPreferencesMessenger; }

QCoro::Task<QVariant> SharedPreferencesMessageUtils::getData(QString key, QVariant defaultValue) {
  QCborMap request;
  request.insert(keyKey(), key);
  request.insert(keyDefaultValue(), preference_value_codec::toCbor(defaultValue));
  co_return co_await sendToMain(methodGetData(), std::move(request));
}

QCoro::Task<> SharedPreferencesMessageUtils::setData(QString key, QVariant value) {
  QCborMap request;
  request.insert(keyKey(), key);
  request.insert(keyValue(), preference_value_codec::toCbor(value));
  co_await sendToMain(methodSetData(), std::move(request));
}

QCoro::Task<> SharedPreferencesMessageUtils::deleteData(QString key) {
  QCborMap request;
  request.insert(keyKey(), key);
  co_await sendToMain(methodDeleteData(), std::move(request));
}

QCoro::Task<QVariant> SharedPreferencesMessageUtils::getAndSetIfEmpty() {
  QCborMap request;
  request.insert(keyKey(), u"uninstallCreditInfo"_s);
  request.insert(keyValue(), u"1"_s);
  co_return co_await sendToMain(methodGetAndSetIfEmpty(), std::move(request));
}
