#pragma once

#include <functional>
#include <optional>

// The settings keys a change notice names, as far as the TLS mode cares: a full load, the
// certificate setting, or anything else.
enum class RcConfigKey { all, certificateVerify, other };

// The listener interface of the remote-control settings (VNRcConfig); it is called with the
// changed key after each change.
class IRcConfigListener {
 public:
  virtual ~IRcConfigListener() = default;
  virtual void onRcConfigChanged(RcConfigKey key) = 0;
};

// Keeps the core library's TLS mode in step with the certificate setting. Main window only.
class SslAuthModeManager final : public IRcConfigListener {
 public:
  static SslAuthModeManager& instance();

  // Where the setting is read and how to listen to it; start-up points these at VNRcConfig.
  struct ConfigSource {
    std::function<bool()> certificateVerify;
    std::function<void(IRcConfigListener*)> addListener;
  };
  static void setConfigSource(ConfigSource source);
  // How the mode reaches the core (default: the core bridge's setSslAuthMode).
  static void setModeApplier(std::function<void(bool)> applier);

  // Registers with the settings and applies the current value.
  void init();
  // Applies `certificateVerify` when it differs from the value applied last.
  void applyByConfig(bool certificateVerify);
  void onRcConfigChanged(RcConfigKey key) override;

  // Forgets the applied mode (tests).
  void reset() { _applied.reset(); }

 private:
  SslAuthModeManager() = default;

  std::optional<bool> _applied;
};
