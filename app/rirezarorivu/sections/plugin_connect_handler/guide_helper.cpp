#include "guide_helper.h"

#include <exception>

#include "shared_preferences_utils.h"
#include "sp_keypair_impl.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Stores "done" = not `enable`; a failure is logged at debug level and changes nothing.
QCoro::Task<> storeDone(QString function, QString key, bool enable) {
  try {
    QCoro::Task<bool> setting = SharedPreferencesUtils::setData(key, !enable);
    co_await std::move(setting);
  } catch (...) {
    VnLogger::debug(function + u" failed e="_s + windowErrorText(std::current_exception()) + u" \n "_s);
  }
}

}  // namespace

QCoro::Task<bool> GuideHelper::checkNeedInstallGuide() {
  try {
    QCoro::Task<QVariant> reading = SharedPreferencesUtils::getData(installGuideKey(), false);
    const QVariant stored = co_await std::move(reading);
    if (stored.typeId() == QMetaType::Bool && stored.toBool()) co_return false;
    QCoro::Task<bool> platform = SpKeypairImpl::share().getData();
    co_return !(co_await std::move(platform));
  } catch (...) {
    VnLogger::debug(u"checkNeedInstallGuide failed e="_s + windowErrorText(std::current_exception()) +
                    u" \n "_s);
  }
  co_return false;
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
    const QVariant stored = co_await std::move(reading);
    co_return !(stored.typeId() == QMetaType::Bool && stored.toBool());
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
