#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The core's text encryption as the security settings use it. The installed cipher is the core's
// unless a test installed another; a cipher that cannot run gives the empty text.
class IRcSecretCipher {
 public:
  virtual ~IRcSecretCipher() = default;
  virtual QString encrypt(const QString& text, bool isControlled,
                          const std::optional<QString>& factor) = 0;
  virtual QString decrypt(const QString& text, bool isControlled,
                          const std::optional<QString>& factor) = 0;
};

// The native shell's answer whether this PC's system account can be used (it has a password).
class IRcShellChannel {
 public:
  virtual ~IRcShellChannel() = default;
  virtual QCoro::Task<bool> getSystemAccountAvailable() = 0;
};

namespace rc_security_env {
IRcSecretCipher& cipher();
// nullptr puts the core's cipher back.
void installCipher(std::shared_ptr<IRcSecretCipher> cipher);
// The "shell_helper" method channel unless a test installed another.
std::shared_ptr<IRcShellChannel> shellChannel();
void installShellChannel(std::shared_ptr<IRcShellChannel> channel);

// The factor under which the service decrypts the custom access password: 25 ASCII characters
// from the installation settings ([rc_security] access_password_factor), read once. None when
// the installation holds no valid factor.
std::optional<QString> accessPasswordFactor();
// Reads the factor again (start-up, and tests that point VN_INSTALL_SETTINGS elsewhere).
void reloadAccessPasswordFactor();
}  // namespace rc_security_env
