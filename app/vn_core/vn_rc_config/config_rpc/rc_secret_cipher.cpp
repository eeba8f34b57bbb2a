#include "config_rpc/rc_secret_cipher.h"

#include <exception>

#include "install_settings.h"
#include "shell_helper.h"
#include "vn_core_link_base_interface.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CoreSecretCipher final : public IRcSecretCipher {
 public:
  QString encrypt(const QString& text, bool isControlled,
                  const std::optional<QString>& factor) override {
    try {
      return ExtensionEncryptOnString::encrypt(text, isControlled, factor);
    } catch (const std::exception& error) {
      VnLogger::warning(u"[rc_secret_cipher] [encrypt] core encryption unavailable: "_s +
                        QString::fromUtf8(error.what()));
      return {};
    }
  }
  QString decrypt(const QString& text, bool isControlled,
                  const std::optional<QString>& factor) override {
    try {
      return ExtensionEncryptOnString::decrypt(text, isControlled, factor);
    } catch (const std::exception& error) {
      VnLogger::warning(u"[rc_secret_cipher] [decrypt] core decryption unavailable: "_s +
                        QString::fromUtf8(error.what()));
      return {};
    }
  }
};

// The native shell's answer through ShellHelper; without a native side the call throws, which
// reads as no answer.
class ShellHelperChannel final : public IRcShellChannel {
 public:
  QCoro::Task<bool> getSystemAccountAvailable() override {
    auto call = ShellHelper::getSystemAccountAvailable();
    const bool available = co_await std::move(call);
    co_return available;
  }
};

struct RcSecurityEnvState {
  std::shared_ptr<IRcSecretCipher> cipher;
  std::shared_ptr<IRcShellChannel> shell;
  bool factorRead = false;
  std::optional<QString> factor;
};

RcSecurityEnvState& rcSecurityState() {
  static RcSecurityEnvState state;
  return state;
}

constexpr qsizetype kAccessFactorLength = 25;

bool isAccessFactor(const QString& text) {
  if (text.size() != kAccessFactorLength) {
    return false;
  }
  for (const QChar c : text) {
    if (c.unicode() < 0x21 || c.unicode() > 0x7e) {
      return false;
    }
  }
  return true;
}

}  // namespace

namespace rc_security_env {

IRcSecretCipher& cipher() {
  static CoreSecretCipher core;
  if (const auto& installed = rcSecurityState().cipher) {
    return *installed;
  }
  return core;
}

void installCipher(std::shared_ptr<IRcSecretCipher> cipher) {
  rcSecurityState().cipher = std::move(cipher);
}

std::shared_ptr<IRcShellChannel> shellChannel() {
  static const auto live = std::make_shared<ShellHelperChannel>();
  const auto& installed = rcSecurityState().shell;
  return installed ? installed : live;
}

void installShellChannel(std::shared_ptr<IRcShellChannel> channel) {
  rcSecurityState().shell = std::move(channel);
}

void reloadAccessPasswordFactor() {
  RcSecurityEnvState& state = rcSecurityState();
  state.factorRead = true;
  const QString text = vn::platform::installSetting(u"rc_security"_s, u"access_password_factor"_s);
  if (isAccessFactor(text)) {
    state.factor = text;
    return;
  }
  state.factor.reset();
  VnLogger::warning(u"[rc_secret_cipher] [reloadAccessPasswordFactor] the installation settings "
                    "hold no valid access-password factor; access passwords cannot be set"_s);
}

std::optional<QString> accessPasswordFactor() {
  if (!rcSecurityState().factorRead) {
    reloadAccessPasswordFactor();
  }
  return rcSecurityState().factor;
}

}  // namespace rc_security_env
