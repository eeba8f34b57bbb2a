#include "guide_helper.h"

#include <exception>

#include "safe_shared_preferences_utils.h"
#include "shared_preferences_utils.h"
#include "sp_keypair_impl.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Stores "done" = not `enable`; a failure is logged at debug level and changes nothing.
QCoro::Task<> storeDone(QString function, QString key, bool enable) {
  try {
    QCoro::Task<> setting = SafeSharedPreferencesUtils::setData(key, !enable);
    co_await std::move(setting);
  } catch (...) {
    VnLogger::debug(function + u" failed e="_s + windowErrorText(std::current_exception()) + u" \n "_s);
  }
}

bool isStoredTrue(const QVariant& value) { return value.typeId() == QMetaType::Bool && value.toBool(); }

}  // namespace

QCoro::Task<bool> GuideHelper::checkNeedFirstInstallGuide() {
  try {
    QCoro::Task<QVariant> reading = SafeSharedPreferencesUtils::getData(installGuideKey(), false);
    if (isStoredTrue(co_await std::move(reading))) co_return false;
    // An installation whose platform store cannot be read has no sign of a shown guide.
    bool shownBefore = false;
    try {
      QCoro::Task<bool> platform = SpKeypairImpl::share().getData();
      shownBefore = co_await std::move(platform);
    } catch (...) {
      VnLogger::error(u"checkNeedFirstInstallGuide error "_s + windowErrorText(std::current_exception()));
    }
    co_return !shownBefore;
  } catch (...) {
    VnLogger::debug(u"checkNeedFirstInstallGuide failed e="_s + windowErrorText(std::current_exception()) +
                    u" \n "_s);
  }
  co_return false;
}

QCoro::Task<bool> GuideHelper::checkNeedSwitchLoginPage() {
  try {
    QCoro::Task<bool> checking = checkNeedFirstInstallGuide();
    if (!co_await std::move(checking)) co_return false;
    QCoro::Task<QVariant> reading = SafeSharedPreferencesUtils::getData(switchLoginPageKey(), false);
    co_return !isStoredTrue(co_await std::move(reading));
  } catch (...) {
    VnLogger::debug(u"checkNeedSwitchLoginPage failed e="_s + windowErrorText(std::current_exception()) +
                    u" \n "_s);
  }
  co_return false;
}

QCoro::Task<> GuideHelper::setNeedSwitchLoginPage() {
  try {
    QCoro::Task<> setting = SafeSharedPreferencesUtils::setData(switchLoginPageKey(), true);
    co_await std::move(setting);
  } catch (...) {
    VnLogger::debug(u"setNeedSwitchLoginPage failed e="_s + windowErrorText(std::current_exception()) +
                    u" \n "_s);
  }
}

QCoro::Task<> GuideHelper::setNeedInstallGuide(bool enable) {
  return storeDone(u"setNeedInstallGuide"_s, installGuideKey(), enable);
}

QCoro::Task<> GuideHelper::setNeedRemoteDesktopGuide(bool enable) {
  return storeDone(u"setNeedRemoteDesktopGuide"_s, installGuideKey(), enable);
}

QCoro::Task<> GuideHelper::setNeedRemoteFileGuide(bool enable) {
  return storeDone(u"setNeedRemoteFileGuide"_s, installGuideKey(), enable);
}

QCoro::Task<bool> GuideHelper::checkNeedCustomGuide(QString key) {
  if (key.isEmpty()) co_return false;
  try {
    QCoro::Task<QVariant> reading = SharedPreferencesUtils::getData(key, false);
    co_return !isStoredTrue(co_await std::move(reading));
  } catch (...) {
    VnLogger::debug(u"checkNeedCustomGuide failed e="_s + windowErrorText(std::current_exception()) +
                    u" \n "_s);
  }
  co_return false;
}

QCoro::Task<> GuideHelper::setNeedCustomGuide(bool enable, QString key) {
  if (key.isEmpty()) co_return;
  QCoro::Task<> storing = storeDone(u"setNeedCustomGuide"_s, key, enable);
  co_await std::move(storing);
}
