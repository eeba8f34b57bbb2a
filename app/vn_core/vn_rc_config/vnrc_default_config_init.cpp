#include "vnrc_default_config_init.h"

#include "config_rpc/vn_rc_config_rpc.h"
#include "pexa_path_define.h"

using namespace Qt::Literals::StringLiterals;

VnrcDefaultConfigInit::VnrcDefaultConfigInit(VNRcConfigRpc& rpc)
    : DefaultRuleRunner(u"config_init_rules_key"_s, {u"shotScreenPath"_s}), _rpc(rpc) {}

VnrcDefaultConfigInit& VnrcDefaultConfigInit::share() {
  static VnrcDefaultConfigInit instance(VNRcConfigRpc::share());
  return instance;
}

QCoro::Task<> VnrcDefaultConfigInit::initShotScreenPath() {
  auto folder = PPathDefine::getShotScreenPath();
  const QString path = co_await folder;
  _rpc.setShotScreenPath(path);
}

QCoro::Task<> VnrcDefaultConfigInit::runRule(QString rule) {
  if (rule == u"shotScreenPath"_s) {
    auto run = initShotScreenPath();
    co_await run;
  }
}
