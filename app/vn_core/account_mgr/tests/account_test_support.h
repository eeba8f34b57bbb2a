#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <gtest/gtest.h>

#include <memory>

#include "account_listeners.h"
#include "manual_time_source.h"
#include "recording_logger.h"
#include "time_source.h"
#include "vn_account.h"
#include "vn_logger.h"

namespace account_test {

// A ten-digit issue time.
constexpr qint64 T = 1'700'000'000;

inline QByteArray base64Url(const QByteArray& bytes) {
  return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// An unsigned JWT-shaped token around the payload text.
inline QString jwt(const QByteArray& payload) {
  return QString::fromLatin1(base64Url(R"({"alg":"HS256"})") + '.' + base64Url(payload) + ".sig");
}

inline QCborMap cborObject(const QByteArray& json) {
  return QCborValue::fromJsonValue(QJsonDocument::fromJson(json).object()).toMap();
}

// The manager's side of an account, counting what the account reports.
class CountingListener final : public IAccountStateListener, public IAccountInfoListener {
 public:
  void _callbackAccountStateModify(VNAccount& account) override {
    ++stateCalls;
    lastState = account.state();
  }
  QCoro::Task<QString> _callbackAccountGetClientId() override { co_return QString(clientId); }
  void _callbackAccountInfoModify(VNAccount&) override { ++infoCalls; }

  int stateCalls = 0;
  int infoCalls = 0;
  LoginState lastState = LoginState::logout;
  QString clientId = QStringLiteral("client-1");
};

inline std::shared_ptr<CountingListener> linkCounting(VNAccount& account) {
  auto listener = std::make_shared<CountingListener>();
  account.linkListeners(listener, listener);
  return listener;
}

// A clock standing at T (seconds) and a recording log for the test's life.
class AccountClockTest : public ::testing::Test {
 protected:
  void SetUp() override { VnLogger::setImpl(&log); }
  void TearDown() override { VnLogger::setImpl(nullptr); }
  void setNowSeconds(qint64 seconds) { clock->setNowMs(seconds * 1000); }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock =
      std::make_shared<vn::toolkit::ManualTimeSource>(T * 1000);
  vn::toolkit::ScopedTimeSource clockGuard{clock};
  vn::test::RecordingLogger log;
};

}  // namespace account_test
