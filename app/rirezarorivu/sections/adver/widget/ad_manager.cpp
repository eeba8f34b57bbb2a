/*
 * Runs one ad from request to removal as a chain of coroutine steps. A load checks the position's
 * limit, fetches the schedule, waits out the delay, asks the data tool for an ad, stores the new
 * count and then hands either an external view or a built one to the screen. Work that outlives a
 * call holds a shared alive flag and tests it before touching the manager, since the manager may
 * be gone after any wait. The close action, the timer and dispose all end in clearAdvertisement,
 * which reports false through the stored result callback.
 */
#include "ad_manager.h"

#include <QtWidgets/QWidget>

#include "ad/ad_engine.h"
#include "engine_ad_data_tool.h"
#include "external_adv_web.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kAutoCloseMs = 10000;
// In seconds, unlike the constant above; load multiplies by 1000 before it sleeps.
constexpr qint64 kDefaultRemoteAdDelaySec = 900;

}  // namespace

AdManager::AdManager() = default;

AdManager::~AdManager() { dispose(); }

// The default of 900 applies when the schedule, its keys or the entry is missing. An entry that is
// there but has no delay gives 0, so that load starts at once; an entry with 60 makes load sleep
// 60000 ms.
qint64 AdManager::delayOf(const QString& position, const std::optional<AdFrequency>& frequency) {
  if (position != u"VN_UIKIT_REMOTE_AD"_s) return 0;
  if (!frequency || !frequency->ad_keys) return kDefaultRemoteAdDelaySec;
  const auto entry = frequency->ad_keys->constFind(position);
  if (entry == frequency->ad_keys->cend()) return kDefaultRemoteAdDelaySec;
  return entry->delay.value_or(0);
}

QString AdManager::placementIdOf(const QString& position, const std::optional<AdFrequency>& frequency) {
  if (!frequency || !frequency->ad_keys) return {};
  const auto entry = frequency->ad_keys->constFind(position);
  if (entry == frequency->ad_keys->cend()) return {};
  return entry->third_id.value_or(QString());
}

const std::shared_ptr<ExternalAdvWebController>& AdManager::externalController() {
  if (!_external) _external = std::make_shared<ExternalAdvWebController>();
  return _external;
}

void AdManager::initAdData(const QString& position, bool firstSwitch, bool secondSwitch,
                           std::function<void()> onFailure, std::function<void(QWidget*)> onWidget,
                           std::function<void(bool)> onResult) {
  // Stored before the switches are checked, so clearAdvertisement can still report to the screen
  // when nothing is loaded.
  _onResult = std::move(onResult);
  if (!firstSwitch || !secondSwitch) return;
  // Dropping the task object does not cancel the coroutine; it runs on by itself, which is why
  // load guards itself with the alive flag.
  QCoro::Task<> loading = load(position, std::move(onFailure), std::move(onWidget));
  Q_UNUSED(loading);
}

// The arguments are taken by value because the coroutine needs them after its first wait, when the
// caller's objects may be gone.
QCoro::Task<> AdManager::load(QString position, std::function<void()> onFailure,
                              std::function<void(QWidget*)> onWidget) {
  const std::shared_ptr<Alive> alive = _alive;
  try {
    const AdKeyLimit limit = co_await EngineAdDataTool::getAdScheduleLimit(position);
    // A position over its limit ends quietly: neither the result nor the failure callback is
    // called.
    if (!alive->alive || limit.request_limit.value_or(false)) co_return;
    const std::optional<AdFrequency> frequency = co_await EngineAdDataTool::getCacheAdverSchedule();
    if (!alive->alive) co_return;
    _frequency = frequency;
    // The wait is the manager's own, so that a screen that went meanwhile fetches nothing.
    const qint64 delay = delayOf(position, frequency);
    if (delay > 0) co_await vn::toolkit::sleepFor(delay * 1000);
    if (!alive->alive) co_return;
    const std::shared_ptr<AdDataTool> tool = AdDataTool::instance();
    std::optional<AdvertisementInfo> info;
    if (tool) info = co_await tool->getAdInfo(position, false);
    if (!alive->alive) co_return;
    AdKeyLimit counted;
    // Counted even when no ad came back, so an empty answer uses up a request too: 2 becomes 3.
    // The time is stored in seconds.
    counted.request_count = limit.request_count.value_or(0) + 1;
    counted.last_request_time = vn::toolkit::nowMs() / 1000;
    co_await EngineAdDataTool::setAdScheduleLimit(position, counted);
    if (!alive->alive || !info) co_return;
    if (info->isExternal) {
      // The view may outlive the manager (the screen owns it): its close checks that it is alive.
      auto* external = new ExternalAdvWeb(placementIdOf(position, _frequency), externalController(), [this, alive] {
        if (alive->alive) clearAdvertisement();
      });
      if (onWidget) onWidget(external);
      if (_onResult) _onResult(true);
      co_return;
    }
    // The view may outlive the manager (the screen owns it): its actions check that it is alive.
    QWidget* view = buildView(
        position, *info,
        [this, alive, position, onWidget] {
          if (alive->alive) showNext(position, onWidget);
        },
        [this, alive] {
          if (alive->alive) clearAdvertisement();
        });
    if (view == nullptr) co_return;
    if (onWidget) onWidget(view);
    if (_onResult) _onResult(true);
  } catch (const std::exception& error) {
    if (!alive->alive) co_return;
    VnLogger::warning(u"[ad_manager] [initAdData] error: "_s + QString::fromUtf8(error.what()));
    if (_onResult) _onResult(false);
    if (onFailure) onFailure();
  }
}

void AdManager::showNext(QString position, std::function<void(QWidget*)> onWidget) {
  const std::shared_ptr<Alive> alive = _alive;
  // The lambda captures nothing on purpose: captures live in the closure, a temporary destroyed
  // while the coroutine is still suspended. Parameters are copied into the coroutine's own frame
  // and stay valid; `self` is used only after the alive check.
  [](AdManager* self, std::shared_ptr<Alive> alive, QString position,
     std::function<void(QWidget*)> onWidget) -> QCoro::Task<> {
    try {
      const std::shared_ptr<AdDataTool> tool = AdDataTool::instance();
      if (!tool) co_return;
      const std::optional<AdvertisementInfo> next = co_await tool->getTransAdInfo(position, true, false);
      if (!alive->alive || !next) co_return;
      // The follow-up view gets no callbacks, so a click on it does not fetch another ad through
      // this manager.
      QWidget* view = self->buildView(position, *next, {}, {});
      if (view == nullptr) co_return;
      if (onWidget) onWidget(view);
      if (self->_onResult) self->_onResult(true);
    } catch (const std::exception&) {
      // The shown ad stays.
    }
  }(this, alive, std::move(position), std::move(onWidget));
}

QWidget* AdManager::buildView(const QString& position, const AdvertisementInfo& ad, std::function<void()> onClick,
                              std::function<void()> onClose) {
  // The session screens draw the ad flat on their own surface.
  return AdWidget::create({.info = ad,
                           .clickPicCallBack = std::move(onClick),
                           .clickCloseIconCallBack = std::move(onClose),
                           .styleModel = AdStyleModel::picStyleOne(position),
                           .showBoxShadow = false},
                          nullptr);
}

void AdManager::startAdAutoCloseTimer() {
  // Dropping the old timer makes a second call start over: calls at 0 s and 6 s hide the ad at 16
  // s.
  _autoClose.reset();
  const std::shared_ptr<Alive> alive = _alive;
  _autoClose = vn::toolkit::singleShot(kAutoCloseMs, [this, alive] {
    if (alive->alive) clearAdvertisement();
  });
}

void AdManager::clearAdvertisement() {
  _autoClose.reset();
  if (_onResult) _onResult(false);
}

void AdManager::dispose() {
  try {
    if (!_alive->alive) return;
    // Comes before the flag and the callback are cleared, so the screen still receives its last
    // false. A second call, such as the destructor's after an explicit dispose, returns at the
    // check above. Exceptions stop here because one leaving a destructor would end the program.
    clearAdvertisement();
    _alive->alive = false;
    _onResult = {};
    if (_external) _external->dispose();
    _external.reset();
  } catch (...) {
  }
}
