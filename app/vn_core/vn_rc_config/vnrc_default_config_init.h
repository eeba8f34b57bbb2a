#pragma once

#include "default_rule_runner.h"

class VNRcConfigRpc;

// Defaults kept in the service file; started at every full load of the settings model.
class VnrcDefaultConfigInit final : public DefaultRuleRunner {
 public:
  explicit VnrcDefaultConfigInit(VNRcConfigRpc& rpc);
  static VnrcDefaultConfigInit& share();

  QCoro::Task<> initShotScreenPath();

 protected:
  QCoro::Task<> runRule(QString rule) override;

 private:
  VNRcConfigRpc& _rpc;
};
