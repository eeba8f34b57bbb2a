#pragma once

#include <QtCore/QMap>
#include <QtCore/QStringList>

#include <memory>
#include <optional>
#include <utility>

#include "region_environment.h"
#include "web_login_account.h"

namespace region_test {

// The service link and the PC as a test sets them; every change notice and write is recorded
// in order.
class FakeRegionEnvironment final : public RegionEnvironment {
 public:
  bool connected = true;
  QMap<QString, QString> stored;  // "section/key"
  QStringList changes;            // "notify:a,b,c,d,e" and "set:section/key=value"
  std::shared_ptr<IVNRPCStateListener> statusListener;
  bool helperMode = false;
  QString helperClientId;
  std::optional<QString> pushId = QStringLiteral("push-client-1");
  QString accountId;
  QString agent = QStringLiteral("Vornic/1.0 (test)");
  bool autoLoginValue = true;
  QList<std::pair<bool, QString>> storedAutoLogins;

  bool serviceConnected() override { return connected; }
  QString serviceConfig(const QString& key, const QString& section,
                        const QString& defaultValue) override {
    return stored.value(section + u'/' + key, defaultValue);
  }
  void setServiceConfig(const QString& key, const QString& section, const QString& value) override {
    stored.insert(section + u'/' + key, value);
    changes.append(QStringLiteral("set:") + section + u'/' + key + u'=' + value);
  }
  void notifyOverseasApiChanged(const QString& a, const QString& b, const QString& c,
                                const QString& d, const QString& e) override {
    changes.append(QStringLiteral("notify:") + QStringList{a, b, c, d, e}.join(u','));
  }
  void addServiceStatusListener(const std::shared_ptr<IVNRPCStateListener>& listener) override {
    statusListener = listener;
  }
  bool usbIpHelperMode() override { return helperMode; }
  QString usbIpClientId() override { return helperClientId; }
  QCoro::Task<std::optional<QString>> pushClientId() override {
    const std::optional<QString> id = pushId;
    co_return id;
  }
  QString accountClientId() override { return accountId; }
  QString userAgent() override { return agent; }
  QCoro::Task<QString> macAddress() override { co_return QStringLiteral("00-11-22-33-44-55"); }
  QCoro::Task<QString> deviceName() override { co_return QStringLiteral("test-pc"); }
  bool autoLogin() override { return autoLoginValue; }
  QCoro::Task<> storeAutoLogin(bool on, QString account) override {
    storedAutoLogins.append({on, account});
    co_return;
  }
};

class RecordingAccount final : public IWebLoginAccount {
 public:
  bool answer = true;
  QList<std::pair<AuthToken, QString>> logins;
  QList<std::pair<bool, bool>> events;

  QCoro::Task<bool> nativeLogin(AuthToken token, QString accountName) override {
    logins.append({token, accountName});
    const bool result = answer;
    co_return result;
  }
  void publishLoginAccountEvent(bool result, bool needRedirect) override {
    events.append({result, needRedirect});
  }
};

}  // namespace region_test
