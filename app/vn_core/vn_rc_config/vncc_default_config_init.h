#pragma once

#include <QtCore/QList>

#include "default_rule_runner.h"
#include "hot_key.h"

class VNRcConfigRpc;

// Hot keys, keyboard mapping and log folder defaults; started once at start-up. Errors are
// swallowed and leave the preference as it was, so the remaining rules run at the next start.
class VnccDefaultConfigInit final : public DefaultRuleRunner {
 public:
  explicit VnccDefaultConfigInit(VNRcConfigRpc& rpc);
  static VnccDefaultConfigInit& share();

  // Never throws.
  QCoro::Task<> initDefaultConfigSafely();
  QCoro::Task<> initHotKeyDefaultSetup();
  QCoro::Task<> initKeyboardMapDefaultSetup();
  QCoro::Task<> initLogPath();
  // The hot keys each rule version resets.
  static QList<HotKey> hotKeysOfVersion(int version);

 protected:
  QCoro::Task<> runRule(QString rule) override;

 private:
  QCoro::Task<> writeHotKeyDefaults(QList<HotKey> keys);

  VNRcConfigRpc& _rpc;
};
