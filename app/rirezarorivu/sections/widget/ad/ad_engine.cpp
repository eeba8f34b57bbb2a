#include "ad/ad_engine.h"

#include <QtWidgets/QWidget>

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QRandomGenerator>

#include <algorithm>

#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class NoAds final : public AdDataTool {
 public:
  QCoro::Task<std::optional<AdvertisementInfo>> getAdInfo(QString, bool) override { co_return std::nullopt; }
  QCoro::Task<std::optional<AdvertisementInfo>> getTransAdInfo(QString, bool, bool) override { co_return std::nullopt; }
  bool isMiddlePopupPosition(const QString&) const override { return false; }
};

std::shared_ptr<AdDataTool>& installedTool() {
  static std::shared_ptr<AdDataTool> tool;
  return tool;
}

AdWidget::Maker& installedMaker() {
  static AdWidget::Maker maker;
  return maker;
}

}  // namespace

AdStyleModel AdStyleModel::picStyleOne(const QString& position) {
  const QSize slot = getSizeByKey(position);
  return {.type = AdType::picture,
          .width = double(slot.width()),
          .height = double(slot.height()),
          .closeIconSize = position == u"VN_UIKIT_MIDDLE_POP"_s ? 12.0 : 8.0};
}

AdStyleModel AdStyleModel::textStyleOne(const QString& position) {
  const QSize slot = getSizeByKey(position);
  return {.type = AdType::text, .width = double(slot.width()), .height = double(slot.height())};
}

AdStyleModel AdStyleModel::getSubWindowStyle() {
  return {.type = AdType::picture, .width = 440, .height = 240, .closeType = CloseType::closeAndRemindTime};
}

AdStyleModel AdStyleModel::getHomePageRightAdStyle() {
  return {.type = AdType::picture, .width = 220, .height = 640, .closeMargin = QMargins(0, 14, 8, 0)};
}

QSize AdStyleModel::getSizeByKey(const QString& position) {
  static const QHash<QString, QSize> slots{
      {u"VN_UIKIT_HOME"_s, {190, 88}},
      {u"VN_UIKIT_DEVICE_LEFT"_s, {280, 152}},
      {u"VN_UIKIT_DEVICE"_s, {916, 100}},
      {u"VN_UIKIT_HARDWARES"_s, {564, 40}},
      {u"VN_UIKIT_MIDDLE_POP"_s, {440, 240}},
      {u"VN_UIKIT_STARTUP_POP"_s, {440, 240}},
      {u"VN_UIKIT_REMOTE_END"_s, {440, 240}},
      {u"VN_UIKIT_REMOTE_ON"_s, {320, 48}},
      {u"VN_UIKIT_SIGLE-DEVICE_LEFT"_s, {112, 240}},
      {u"VN_UIKIT_SIGLE-DEVICE_RIGHT"_s, {112, 240}},
      {u"VN_MAC_SEARCH"_s, {16, 16}},
      {u"VN_UIKIT_REMOTE_WAITINGAD"_s, {280, 152}},
      {u"VN_UIKIT_REMOTE_AD"_s, {280, 152}},
      {u"VN_UIKIT_HOMEPAGE_RIGHT"_s, {220, 640}},
  };
  return slots.value(position, QSize(0, 0));
}

struct AdverListenMgr::Listener {
  std::function<void(bool)> callback;
};

class AdverListenMgr::Handle final : public Subscription {
 public:
  Handle(AdverListenMgr* owner, std::weak_ptr<Listener> listener) : _owner(owner), _listener(std::move(listener)) {}
  ~Handle() override { cancel(); }
  void cancel() override {
    const std::shared_ptr<Listener> listener = _listener.lock();
    if (!listener) return;
    std::erase(_owner->_listeners, listener);
    _listener.reset();
  }

 private:
  AdverListenMgr* _owner;
  std::weak_ptr<Listener> _listener;
};

AdverListenMgr& AdverListenMgr::getInstance() {
  static AdverListenMgr manager;
  return manager;
}

std::unique_ptr<AdverListenMgr::Subscription> AdverListenMgr::listen(std::function<void(bool)> callback) {
  auto listener = std::make_shared<Listener>(Listener{std::move(callback)});
  _listeners.push_back(listener);
  return std::make_unique<Handle>(this, listener);
}

void AdverListenMgr::notify(bool logined) {
  // A subscriber may cancel itself or another one while it is told.
  const std::vector<std::shared_ptr<Listener>> snapshot = _listeners;
  for (const std::shared_ptr<Listener>& listener : snapshot) {
    const bool stillSubscribed = std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end();
    if (stillSubscribed && listener->callback) listener->callback(logined);
  }
}

void AdverListenMgr::sendNotification(bool logined) {
  // Queued behind what runs now; queued calls run in the order they were posted.
  std::vector<std::weak_ptr<Listener>> receivers(_listeners.begin(), _listeners.end());
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [this, receivers = std::move(receivers), logined] {
        for (const std::weak_ptr<Listener>& weak : receivers) {
          const std::shared_ptr<Listener> listener = weak.lock();
          if (!listener) continue;
          const bool stillSubscribed = std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end();
          if (stillSubscribed && listener->callback) listener->callback(logined);
        }
      },
      Qt::QueuedConnection);
}

int AdverListenMgr::subscriberCount() const { return int(_listeners.size()); }

std::shared_ptr<AdDataTool> AdDataTool::instance() {
  static const std::shared_ptr<AdDataTool> none = std::make_shared<NoAds>();
  return installedTool() ? installedTool() : none;
}

void AdDataTool::install(std::shared_ptr<AdDataTool> tool) { installedTool() = std::move(tool); }

QWidget* AdWidget::create(Options options, QWidget* parent) {
  return installedMaker() ? installedMaker()(std::move(options), parent) : nullptr;
}

void AdWidget::installMaker(Maker maker) { installedMaker() = std::move(maker); }

namespace {

// Polls through the tool it was started by; the shared flag tells a fetch that ends after the stop
// to keep its result.
class ScheduledAdPoller final : public AdPoller {
 public:
  ScheduledAdPoller(std::shared_ptr<AdDataTool> tool, std::function<void(std::optional<AdvertisementInfo>)> callback)
      : _alive(std::make_shared<bool>(true)) {
    auto fetch = [tool = std::move(tool), callback = std::move(callback), alive = _alive] {
      QCoro::Task<> running = fetchOnce(tool, callback, alive);
      Q_UNUSED(running);
    };
    fetch();
    _timer = vn::toolkit::periodic(qint64(AdDataTool::advDuration()) * 1000, fetch);
  }
  ~ScheduledAdPoller() override { stop(); }

  void stop() override {
    *_alive = false;
    if (_timer) _timer->cancel();
    _timer.reset();
  }

 private:
  static QCoro::Task<> fetchOnce(std::shared_ptr<AdDataTool> tool,
                                 std::function<void(std::optional<AdvertisementInfo>)> callback,
                                 std::shared_ptr<bool> alive) {
    const QString position = QStringLiteral("VN_MAC_SEARCH");
    QCoro::Task<std::optional<AdvertisementInfo>> fetching = tool->getAdInfo(position, true);
    std::optional<AdvertisementInfo> ad = co_await std::move(fetching);
    if (*alive) callback(std::move(ad));
  }

  std::shared_ptr<bool> _alive;
  std::unique_ptr<vn::toolkit::Timer> _timer;
};

}  // namespace

QCoro::Task<bool> AdDataTool::couldShow(QString /*position*/) { co_return false; }

QCoro::Task<std::optional<AdvertisementInfo>> AdDataTool::getAdInfo(QString position, std::optional<int> delaySec,
                                                                    bool isTextAd) {
  if (delaySec && *delaySec > 0) co_await vn::toolkit::sleepFor(qint64(*delaySec) * 1000);
  std::optional<AdvertisementInfo> ad = co_await getAdInfo(position, isTextAd);
  co_return ad;
}

std::unique_ptr<AdPoller> AdDataTool::getAdInfoBySchedule(std::function<void(std::optional<AdvertisementInfo>)> callback) {
  return std::make_unique<ScheduledAdPoller>(instance(), std::move(callback));
}

int AdDataTool::advDuration() {
  static const int seconds = 21600 + int(QRandomGenerator::global()->bounded(7200));
  return seconds;
}
