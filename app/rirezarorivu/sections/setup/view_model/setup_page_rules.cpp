#include "setup_page_rules.h"

#include <algorithm>

#include "config_rpc/general_config_rpc.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "vn_logger.h"

namespace {

constexpr int kPageMaxWidth = 700;
constexpr int kMaxRightMargin = 240;
constexpr int kAccessRestrictionOffset = 620;
constexpr int kLinkConnected = 1;

}  // namespace

SetupAnchorScroll setupAnchorScroll(SetupAnchorNames name) {
  switch (name) {
    case SetupAnchorNames::locakAccessRestriction: return {kAccessRestrictionOffset, false};
    case SetupAnchorNames::folderMapping: return {0, true};
    case SetupAnchorNames::none:
    case SetupAnchorNames::appAuth:
    case SetupAnchorNames::autoRun:
    case SetupAnchorNames::customPwdVerify:
    case SetupAnchorNames::systemVerify:
      break;
  }
  return {0, false};
}

SetupContentWidths setupContentWidths(int available) {
  const int width = std::max(available, 0);
  return {std::min(width, kPageMaxWidth), std::clamp(width - kPageMaxWidth, 0, kMaxRightMargin)};
}

void SetupLinkDefaults::callbackVNRPCStateNotify(int status, const QVariantList& /*message*/) {
  if (status != kLinkConnected) return;
  [](std::weak_ptr<SetupLinkDefaults> weak) -> QCoro::Task<> {
    const std::shared_ptr<SetupLinkDefaults> self = weak.lock();
    if (!self) co_return;
    try {
      auto apply = self->applyDefaults();
      co_await std::move(apply);
    } catch (const std::exception& error) {
      VnLogger::error(QStringLiteral("[setup_widget] [needHideHiddenFile] failed: ") + QString::fromUtf8(error.what()));
    }
  }(weak_from_this());
}

QCoro::Task<> SetupLinkDefaults::applyDefaults() {
  if (GeneralConfigRpc::getNeedHideHiddenFile().has_value()) co_return;
  auto write = _rpc.setNeedHideHiddenFile(true);
  co_await std::move(write);
  ++_applied;
}
