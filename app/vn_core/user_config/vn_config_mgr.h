#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <variant>

#include "config_module.h"
#include "user_config_payload.h"
#include "verify_error.h"

// The back-end calls of the server-side user configuration ("configs/v2", signed writes) and the
// three verification calls of the security settings. Without state; every failure ends in the
// neutral result of the call (none, false or a VerifyError), nothing is retried or logged.
class VNConfigMgr final {
 public:
  static VNConfigMgr& share();

  // The modules of `moduleType`; none for any status but 200, a body that is not a map, or a
  // payload that does not parse (one unsupported module fails the whole load).
  QCoro::Task<std::optional<UserConfigPayload>> loadConfig(
      QList<ModuleName> modules, ConfigModuleType moduleType = ConfigModuleType::user);
  // Writes the modules; true exactly when the back end answered 200.
  QCoro::Task<bool> setConfig(QList<ConfigModule> modules);

  // The answer's data on 200, else a VerifyError.
  QCoro::Task<std::variant<QCborMap, VerifyError>> verifyContactSendCode(QString checksum,
                                                                         QString method,
                                                                         QString target,
                                                                         QString time);
  // None on 204, else a VerifyError.
  QCoro::Task<std::optional<VerifyError>> verifyContactCheckCode(QString checkcode, QString method,
                                                                 QString target);
  // True exactly on 200. Only the password's MD5 leaves this PC.
  QCoro::Task<bool> verifyLoginPassword(QString account, QString password);

 private:
  VNConfigMgr() = default;
};
