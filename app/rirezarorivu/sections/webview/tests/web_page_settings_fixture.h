#pragma once

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "web_page_services.h"

// Installation settings of the web pages' hosts for one test: the client pages on
// "client.test:8443", the web console on "console.test", the account web site on
// "account.test", one further bridge host, and short links on "s.test".
class WebPageSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(_dir.isValid());
    writeSettings(QStringLiteral("extra.test:9443"));
    WebPageServices::reset();
    WebPageServices& services = WebPageServices::instance();
    services.accessToken = [this]() -> QCoro::Task<QString> {
      QString token = accessToken;
      co_return token;
    };
    services.refreshedToken = [this]() -> QCoro::Task<QString> {
      ++refreshes;
      QString token = refreshedToken.isEmpty() ? accessToken : refreshedToken;
      co_return token;
    };
    services.userid = [this] { return userid; };
    services.refreshToken = [this] { return refreshToken; };
    services.accountName = [this] { return accountName; };
    services.language = [] { return QStringLiteral("en_US"); };
    services.appVersion = [] { return QStringLiteral("16.8.0.1"); };
    services.clientId = []() -> QCoro::Task<QString> { co_return QStringLiteral("cid"); };
    services.clientData = [](QString id) -> QCoro::Task<QString> { co_return QStringLiteral("data-of-") + id; };
  }
  void TearDown() override {
    WebPageServices::reset();
    qunsetenv("VN_INSTALL_SETTINGS");
  }

  void writeSettings(const QString& bridgeHosts) {
    const QString path = _dir.filePath(QStringLiteral("install-settings.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QStringLiteral("[client_web]\nhost=client.test:8443\n[web_console]\nhost=console.test\n"
                              "[account_web]\nhost=account.test\n[web_pages]\nbridge_hosts=%1\n"
                              "using_help_link=https://s.test/help\nhelpdesk_personal_buy_link=https://s.test/buy\n"
                              "helpdesk_support_link=https://s.test/support\nticket_form_link=https://s.test/ticket\n")
                   .arg(bridgeHosts)
                   .toUtf8());
    file.close();
    qputenv("VN_INSTALL_SETTINGS", path.toUtf8());
  }

  // A token whose payload expires in an hour (or an hour ago).
  static QString jwt(bool valid = true);

  QString accessToken;
  QString refreshedToken;
  QString userid;
  QString refreshToken;
  QString accountName;
  int refreshes = 0;

 private:
  QTemporaryDir _dir;
};

inline QString WebPageSettingsTest::jwt(bool valid) {
  const qint64 exp = QDateTime::currentSecsSinceEpoch() + (valid ? 3600 : -3600);
  const QByteArray payload = QStringLiteral("{\"exp\":%1,\"iss\":\"a\"}").arg(exp).toUtf8();
  return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") +
         QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
         QStringLiteral(".sig");
}
