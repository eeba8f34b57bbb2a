/*
 * Keeps the home page's side ad window in step with the account and with the app's lock. A fetch
 * turns the ad into window start arguments, which open the window at once or, while locked, wait
 * in _saved. Locking moves the shown window's own arguments into the same _saved, and unlocking
 * opens a window from it. Fetching and opening go through the replaceable services; finding and
 * closing a window go straight to the window framework.
 */
#include "home_right_ad_manager.h"

#include <exception>

#include "ad/ad_engine.h"
#include "ad_convert.h"
#include "app_window_base_model.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The window model as the window framework takes it: its JSON is the ad window's arguments.
class AdWindowArguments final : public AppWindowBaseModel {
 public:
  // The base class is initialised before _args, so args is still whole when its two values are
  // read and is moved from only afterwards.
  explicit AdWindowArguments(QCborMap args)
      : AppWindowBaseModel(true, args.value(u"rootType"_s).toString(), args.value(u"keyCode"_s).toString()),
        _args(std::move(args)) {}
  QCborMap toJsonFullMap() const override { return _args; }

 private:
  QCborMap _args;
};

HomeRightAdManager::Services defaultServices() {
  HomeRightAdManager::Services s;
  s.getAdInfo = [](QString position) -> QCoro::Task<std::optional<AdvertisementInfo>> {
    const std::shared_ptr<AdDataTool> tool = AdDataTool::instance();
    if (!tool) co_return std::nullopt;
    std::optional<AdvertisementInfo> ad = co_await tool->getAdInfo(position, false);
    co_return ad;
  };
  s.openWindow = [](QCborMap args) -> QCoro::Task<std::optional<QString>> {
    // The model lives in this coroutine's frame, so a reference to it stays valid until the window
    // call has finished.
    const AdWindowArguments model(std::move(args));
    QString keyCode = QString::fromLatin1(HomeRightAdManager::kKeyCode);
    std::optional<QString> id =
        co_await AppWindowCreateManager::share().createHomeRightAdWindow(model, std::move(keyCode), 1);
    co_return id;
  };
  return s;
}

}  // namespace

HomeRightAdManager& HomeRightAdManager::instance() {
  static HomeRightAdManager manager;
  return manager;
}

HomeRightAdManager::Services& HomeRightAdManager::services() {
  static Services s = defaultServices();
  return s;
}

void HomeRightAdManager::resetServices() { services() = defaultServices(); }

void HomeRightAdManager::resetForTest() {
  _saved.reset();
  _locked = false;
  _events.reset();
}

void HomeRightAdManager::followAdEvents() {
  // Each fetch comes through here, also the one the handler below starts; without this check the
  // handler would replace its own subscription while running.
  if (_events) return;
  _events = AdverListenMgr::getInstance().listen([this](bool) {
    // The manager is passed as a parameter because a coroutine does not keep its lambda's captures
    // alive. Sign-in and sign-out are treated alike, so the flag is ignored. A failed close also
    // skips the new fetch, since both share one try.
    [](HomeRightAdManager* manager) -> QCoro::Task<> {
      try {
        co_await manager->closeHomePageRightAdWindow();
        manager->_saved.reset();
        co_await manager->getHomePageRightAd();
      } catch (const std::exception& error) {
        VnLogger::warning(u"[home_right_ad_manager] [adEvent] "_s + QString::fromUtf8(error.what()));
      }
    }(this);
  });
}

// Turns a failure to open into a log line and an empty id, so callers need no try of their own.
QCoro::Task<std::optional<QString>> HomeRightAdManager::open(QCborMap args) {
  try {
    std::optional<QString> id = co_await services().openWindow(std::move(args));
    co_return id;
  } catch (const std::exception& error) {
    VnLogger::error(u"[home_right_ad_manager] [open] "_s + QString::fromUtf8(error.what()));
  }
  co_return std::nullopt;
}

QCoro::Task<> HomeRightAdManager::getHomePageRightAd() {
  followAdEvents();
  // Forgotten before the fetch, so a fetch that fails or finds no ad does not leave an older one
  // to be reopened.
  _saved.reset();
  std::optional<AdvertisementInfo> ad;
  try {
    QString position = QString::fromLatin1(kPosition);
    ad = co_await services().getAdInfo(std::move(position));
  } catch (const std::exception& error) {
    VnLogger::warning(u"[home_right_ad_manager] [getHomePageRightAd] "_s + QString::fromUtf8(error.what()));
  }
  if (!ad) co_return;
  QCborMap args = AdConvert::toHomeRightAdWindowArgs(QString::fromLatin1(kKeyCode), *ad);
  // Tested after the await, because the app may have been locked while the fetch was running.
  if (_locked) {
    _saved = std::move(args);
    co_return;
  }
  co_await open(std::move(args));
}

std::optional<QString> HomeRightAdManager::findHomePageRightAdWindow() const {
  const QCborMap found =
      AppWindowCreateManager::share().findSubWindowByCondition({}, QString::fromLatin1(kKeyCode));
  const QString id = found.value(u"subWindowId"_s).toString();
  // A window counts only once it is created and has a numeric id: "12" is returned, while an empty
  // or non-numeric id gives none.
  if (!found.value(u"isCreated"_s).toBool() || id.isEmpty()) return std::nullopt;
  bool ok = false;
  id.toLongLong(&ok);
  return ok ? std::optional(id) : std::nullopt;
}

QCoro::Task<bool> HomeRightAdManager::saveAdInfoDisplayed() {
  // Set before anything can fail and kept even when the result is false, so a fetch that ends
  // during the lock keeps its ad instead of opening a window.
  _locked = true;
  const std::optional<QString> window = findHomePageRightAdWindow();
  if (!window) co_return false;
  QCborValue answer;
  try {
    QString method = u"GetHomeRightAdWindowInfo"_s;
    QString to = *window;
    answer = co_await AppWindowManager::share().sendMessageToSub(std::move(method), std::move(to));
  } catch (const std::exception& error) {
    VnLogger::warning(u"[home_right_ad_manager] [saveAdInfoDisplayed] "_s + QString::fromUtf8(error.what()));
    co_return false;
  }
  // Returning here leaves the window open and an ad kept earlier untouched.
  if (!answer.isMap() || answer.toMap().isEmpty()) co_return false;
  _saved = answer.toMap();
  std::optional<QString> closing = window;
  // Closed only after its arguments are stored, so the ad is still kept if closing throws; that
  // exception reaches the caller.
  co_await AppWindowCreateManager::share().closeWindow(std::move(closing));
  co_return true;
}

QCoro::Task<bool> HomeRightAdManager::restoreSavedAdInfo() {
  // Cleared first, so a fetch that ends from now on opens its window itself.
  _locked = false;
  if (findHomePageRightAdWindow()) {
    // A window that stayed open through the lock wins, and the kept ad is dropped so that it
    // cannot appear later.
    _saved.reset();
    co_return false;
  }
  if (_saved) {
    QCborMap args = *_saved;
    // Emptied before the await, so a second unlock during the opening does not open the same ad
    // again.
    _saved.reset();
    co_await open(std::move(args));
  }
  // Also true when no ad was kept or the opening failed; it tells only that no window was found.
  co_return true;
}

QCoro::Task<> HomeRightAdManager::closeHomePageRightAdWindow() {
  std::optional<QString> window = findHomePageRightAdWindow();
  if (window) co_await AppWindowCreateManager::share().closeWindow(std::move(window));
}
