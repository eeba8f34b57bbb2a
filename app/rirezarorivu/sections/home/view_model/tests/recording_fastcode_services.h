#pragma once

#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <algorithm>

#include "home_fastcode_view_model.h"

using namespace Qt::Literals::StringLiterals;

// The ID panel's services with a stand-in cipher, a weak-code answer the test sets and a record
// of what was written, tracked, toasted and sent to the connect-group window.
class FakeFastcodeServices : public HomeFastcodeServices {
 public:
  bool connected = true;
  std::optional<VnrcLoginInfo> held;
  std::optional<VnrcLoginInfo> fromService;
  QHash<QString, QString> config;
  QString rule = u"2"_s;
  bool signedIn = true;
  bool weak = false;
  QStringList calls;
  QStringList toasts;
  QList<std::pair<QString, QString>> tracks;
  QList<std::pair<QString, QVariantMap>> groupMessages;
  int weakChecks = 0;

  bool rpcConnected() override { return connected; }
  std::optional<VnrcLoginInfo> heldLoginInfo() override { return held; }
  std::optional<VnrcLoginInfo> rpcLoginInfo(bool update) override {
    calls << (u"rpcLoginInfo "_s + (update ? u"true"_s : u"false"_s));
    return fromService;
  }
  QString getConfig(const QString& section, const QString& key, const QString& defaultValue) override {
    return config.value(section + u'/' + key, defaultValue);
  }
  // A stand-in cipher: the code behind a "K:" prefix, readable only with the factor "K".
  QString decryptCode(const QString& cipher, const QString& factor) override {
    calls << u"decrypt"_s;
    return cipher.startsWith(factor + u':') ? cipher.mid(factor.size() + 1) : QString();
  }
  QString vcodeRefreshRule() override { return rule; }
  void setVcodeRefreshRules(const QString& value) override {
    calls << u"setVcodeRefreshRules "_s + value;
    rule = value;
  }
  void refreshDeviceVerifyCode(const QString& code) override { calls << u"refresh "_s + code; }
  QCoro::Task<bool> checkVerifyCode(const QString&) override {
    ++weakChecks;
    co_return weak;
  }
  bool isLoginSuccessState() override { return signedIn; }
  void sendToConnectGroupWindow(const QString& method, const QVariantMap& args) override {
    groupMessages.append({method, args});
  }
  void track(const QString& action, const QString& value) override { tracks.append({action, value}); }
  void toastTop(const QString& text) override { toasts << text; }

  int count(const QString& prefix) const {
    return int(std::count_if(calls.begin(), calls.end(), [&](const QString& c) { return c.startsWith(prefix); }));
  }
};
