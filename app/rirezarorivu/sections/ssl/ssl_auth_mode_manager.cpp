/*
 * Hands the certificate setting to the core as its TLS mode, but only when the value differs from
 * the last one handed over. init() and change notices read the setting through the config source,
 * and applyByConfig() passes it to the mode applier. Source and applier are shared by the whole
 * process; the source must be set before init(), which registers the listener only once.
 */
#include "ssl_auth_mode_manager.h"

#include <exception>

#include "vn_core_link_runtime.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

SslAuthModeManager::ConfigSource& configSource() {
  static SslAuthModeManager::ConfigSource source;
  return source;
}

std::function<void(bool)>& modeApplier() {
  static std::function<void(bool)> applier = [](bool verify) { setSslAuthMode(verify); };
  return applier;
}

bool currentSetting() {
  // The setting is on by default.
  return configSource().certificateVerify ? configSource().certificateVerify() : true;
}

}  // namespace

SslAuthModeManager& SslAuthModeManager::instance() {
  static SslAuthModeManager manager;
  return manager;
}

void SslAuthModeManager::setConfigSource(ConfigSource source) { configSource() = std::move(source); }

void SslAuthModeManager::setModeApplier(std::function<void(bool)> applier) {
  // An empty function brings the default back, so the stored applier can be called without a
  // check.
  modeApplier() = applier ? std::move(applier) : [](bool verify) { setSslAuthMode(verify); };
}

void SslAuthModeManager::init() {
  if (configSource().addListener) {
    configSource().addListener(this);
  }
  applyByConfig(currentSetting());
}

void SslAuthModeManager::applyByConfig(bool certificateVerify) {
  // An empty _applied equals neither true nor false, so the first value is applied.
  if (_applied == certificateVerify) {
    return;
  }
  _applied = certificateVerify;
  try {
    modeApplier()(certificateVerify);
  } catch (const std::exception& error) {
    VnLogger::error(u"[ssl_auth_mode_manager] [applyByConfig] cannot set the core's TLS mode: "_s +
                    QString::fromUtf8(error.what()));
  }
}

void SslAuthModeManager::onRcConfigChanged(RcConfigKey key) {
  if (key == RcConfigKey::all || key == RcConfigKey::certificateVerify) {
    applyByConfig(currentSetting());
  }
}
