#include "guide_helper.h"

#include <coroutine>
#include <deque>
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

// The one-at-a-time lock of installGuide and of the sign-in page's record: a release hands the
// lock to the first waiter.
struct InstallGuideLock {
  bool held = false;
  std::deque<std::coroutine_handle<>> waiters;

  struct Acquire {
    InstallGuideLock& lock;
    bool await_ready() {
      if (lock.held) return false;
      lock.held = true;
      return true;
    }
    void await_suspend(std::coroutine_handle<> waiter) { lock.waiters.push_back(waiter); }
    void await_resume() {}
  };
  Acquire acquire() { return Acquire{*this}; }
  void release() {
    if (waiters.empty()) {
      held = false;
      return;
    }
    const auto next = waiters.front();
    waiters.pop_front();
    next.resume();
  }
};

InstallGuideLock& installGuideLock() {
  static InstallGuideLock lock;
  return lock;
}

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
  // The first start's guide check and its switch to the sign-in page read the same keys at once;
  // a record of the sign-in page's turn that overtook the check under way had the guide open over
  // the sign-in page, signed out. The record waits for that check to decide.
  InstallGuideLock& lock = installGuideLock();
  co_await lock.acquire();
  try {
    QCoro::Task<> setting = SafeSharedPreferencesUtils::setData(switchLoginPageKey(), true);
    co_await std::move(setting);
  } catch (...) {
    VnLogger::debug(u"setNeedSwitchLoginPage failed e="_s + windowErrorText(std::current_exception()) +
                    u" \n "_s);
  }
  lock.release();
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

namespace {

std::function<QCoro::Task<bool>(QWidget*)>& loginGuideCheck() {
  static std::function<QCoro::Task<bool>(QWidget*)> check;
  return check;
}
std::function<void()>& betaInviteCheck() {
  static std::function<void()> check;
  return check;
}

}  // namespace

void GuideHelper::setInstallGuideSteps(std::function<QCoro::Task<bool>(QWidget*)> checkNeedShowLoginGuide,
                                       std::function<void()> checkBetaInvite) {
  loginGuideCheck() = std::move(checkNeedShowLoginGuide);
  betaInviteCheck() = std::move(checkBetaInvite);
}

QCoro::Task<> GuideHelper::installGuide(QWidget* context) {
  InstallGuideLock& lock = installGuideLock();
  co_await lock.acquire();
  try {
    bool needShow = false;
    if (const auto check = loginGuideCheck()) needShow = co_await check(context);
    VnLogger::info(u"[guide_vm] [installGuide] checking if login guide needs to be shown - needShow: "_s +
                   (needShow ? u"true"_s : u"false"_s));
    if (!needShow) {
      if (const auto beta = betaInviteCheck()) beta();
    }
  } catch (const std::exception& e) {
    VnLogger::debug(u"first install guide failed e="_s + QString::fromUtf8(e.what()) + u" \n "_s);
  } catch (...) {
    VnLogger::debug(u"first install guide failed e=unknown \n "_s);
  }
  lock.release();
}
