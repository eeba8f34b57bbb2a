#pragma once

#include <QtCore/QStringList>

#include <memory>
#include <mutex>
#include <optional>

#include "config_rpc/rc_secret_cipher.h"
#include "recording_logger.h"
#include "rc_config_account.h"
#include "rc_config_store_fixture.h"
#include "vn_config.h"
#include "vn_logger.h"

// A readable stand-in for the core's cipher: the text wrapped with its form and factor, so a
// test sees what was encrypted how. `failing` answers the empty text, as a core that cannot.
class FakeRcCipher final : public IRcSecretCipher {
 public:
  QString encrypt(const QString& text, bool isControlled,
                  const std::optional<QString>& factor) override {
    calls.append(QStringLiteral("encrypt:") + text);
    if (failing) {
      return {};
    }
    return QStringLiteral("E[") + (isControlled ? QStringLiteral("c|") : QStringLiteral("p|")) +
           factor.value_or(QStringLiteral("<null>")) + QStringLiteral("|") + text +
           QStringLiteral("]");
  }
  QString decrypt(const QString& text, bool isControlled,
                  const std::optional<QString>& factor) override {
    const QString prefix = QStringLiteral("E[") + (isControlled ? QStringLiteral("c|") : QStringLiteral("p|")) +
                           factor.value_or(QStringLiteral("<null>")) + QStringLiteral("|");
    if (failing || !text.startsWith(prefix) || !text.endsWith(u']')) {
      return {};
    }
    return text.mid(prefix.size(), text.size() - prefix.size() - 1);
  }
  bool failing = false;
  QStringList calls;
};

class FakeRcShell final : public IRcShellChannel {
 public:
  QCoro::Task<bool> getSystemAccountAvailable() override {
    ++asked;
    co_return available;
  }
  bool available = true;
  int asked = 0;
};

class FakeRcAccount final : public IRcConfigAccount {
 public:
  QString signedInAccountName() override { return signedIn; }
  QString finalLoginAccountName() override { return last; }
  QString signedIn;
  QString last;
};

using RcRecordingLogger = vn::test::RecordingLogger;

// The store fixture plus the app's own settings store, a fake cipher, shell and account, and a
// log that keeps its lines.
class RcConfigEnvTest : public RcConfigStoreTest {
 protected:
  void SetUp() override {
    RcConfigStoreTest::SetUp();
    VnLogger::setImpl(&log);
    vn::test::awaitTask(VNConfig::share().init());
    cipher = std::make_shared<FakeRcCipher>();
    shell = std::make_shared<FakeRcShell>();
    account = std::make_shared<FakeRcAccount>();
    rc_security_env::installCipher(cipher);
    rc_security_env::installShellChannel(shell);
    rc_config_account::install(account);
    rc_security_env::reloadAccessPasswordFactor();
  }
  void TearDown() override {
    rc_config_account::install(nullptr);
    rc_security_env::installShellChannel(nullptr);
    rc_security_env::installCipher(nullptr);
    vn::test::awaitTask(VNConfig::share().close());
    VnLogger::setImpl(nullptr);
    RcConfigStoreTest::TearDown();
  }
  std::optional<QString> rawConfig(const QString& key) {
    return vn::test::awaitTask(VNConfig::share().store().get(key));
  }

  RcRecordingLogger log;
  std::shared_ptr<FakeRcCipher> cipher;
  std::shared_ptr<FakeRcShell> shell;
  std::shared_ptr<FakeRcAccount> account;
};
