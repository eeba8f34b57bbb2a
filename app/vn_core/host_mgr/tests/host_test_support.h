#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QJsonDocument>
#include <QtCore/QString>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

#include "host_account_source.h"
#include "qstring_print.h"
#include "vn_host_mgr.h"

namespace host_test {

// A JSON text as the CBOR value the HTTP client hands over (maps keep their key order).
inline QCborValue cbor(const char* json) {
  return QCborValue::fromJsonValue(QJsonDocument::fromJson(json).object());
}

// What the account manager will report; the test sets each answer.
class FakeAccountSource : public IHostAccountSource {
 public:
  std::optional<QString> signedInUserId() const override { return userId; }
  std::optional<QString> localRemoteIdMapEntry() const override { return mapEntry; }
  std::optional<VnrcLoginInfo> serviceLoginInfo() const override { return login; }
  std::optional<QString> signedInAccountName() const override { return accountName; }
  std::optional<QString> clientId() const override { return client; }
  std::optional<QString> deviceName() const override { return device; }

  std::optional<QString> accountName;
  std::optional<QString> client;
  std::optional<QString> device;
  std::optional<QString> userId;
  std::optional<QString> mapEntry;
  std::optional<VnrcLoginInfo> login;
};

// Installs a fake account for the test's life.
class AccountScope {
 public:
  AccountScope() : source(std::make_shared<FakeAccountSource>()) {
    host_sources::setAccountSource(source);
  }
  ~AccountScope() { host_sources::setAccountSource(nullptr); }
  std::shared_ptr<FakeAccountSource> source;
};

class CountingHostListener final : public IHostMgrListener, public IGroupMgrListener {
 public:
  void hostMgrRemotesDidChanged() override { ++remotesChanged; }
  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host) override {
    ++detailChanged;
    lastHost = host;
  }
  void hostMgrDeleteGroup(const QString& tagId) override { deleted.append(tagId); }
  void hostMgrOrderGroup() override { ++ordered; }

  int remotesChanged = 0;
  int detailChanged = 0;
  int ordered = 0;
  QStringList deleted;
  std::shared_ptr<VNHost> lastHost;
};

}  // namespace host_test
