#include "vn_config_default.h"

#include <exception>

#include "k_client.h"
#include "pexa_path_define.h"
#include "vn_config.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace config_default_steps {

QString& heldAppKey() {
  static QString key;
  return key;
}

QCoro::Task<> initLogPath() {
  const QString stored = co_await VNConfig::share().getLogPath();
  if (stored.isEmpty()) {
    const QString folder = co_await PPathDefine::getLogDir();
    co_await VNConfig::share().setLogPath(folder);
  }
}

QCoro::Task<> initAppKey() {
  const QString stored = co_await VNConfig::share().getAppKey();
  if (!stored.isEmpty()) {
    co_return;
  }
  QString key = KClient::clientKey();
  if (key.isEmpty()) {
    key = KClient::getClientKey();
  }
  if (!key.isEmpty()) {
    heldAppKey() = key;
    co_await VNConfig::share().setAppKey(key);
  }
}

}  // namespace config_default_steps

QString VNConfigDefault::language() { return u"zh"_s; }

QString VNConfigDefault::logPath() { return {}; }

QString VNConfigDefault::appKey() { return config_default_steps::heldAppKey(); }

QCoro::Task<> VNConfigDefault::initVNConfigDefault() {
  QCoro::Task<> logStep = config_default_steps::initLogPath();
  QCoro::Task<> keyStep = config_default_steps::initAppKey();
  std::exception_ptr failure;
  try {
    co_await std::move(logStep);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[vn_config_default] [initVNConfigDefault] no default log folder: "_s +
                      QString::fromUtf8(error.what()));
    failure = std::current_exception();
  }
  co_await std::move(keyStep);
  if (failure) {
    std::rethrow_exception(failure);
  }
}
