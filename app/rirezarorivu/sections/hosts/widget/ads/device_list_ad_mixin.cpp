#include "device_list_ad_mixin.h"

#include <QtCore/QTimer>
#include <QtWidgets/QVBoxLayout>

#include "ad/general_ad_widget.h"
#include "device_ad_services.h"
#include "device_list_view_model.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

bool& DeviceListAdMixin::middlePopAllowed() {
  static bool allowed = true;
  return allowed;
}

DeviceListAdMixin::DeviceListAdMixin(QWidget& page) : _page(&page) {}

DeviceListAdMixin::~DeviceListAdMixin() {
  *_alive = false;
  disposeAd();
}

bool DeviceListAdMixin::waiting() const { return _timer && _timer->isActive(); }

void DeviceListAdMixin::initAdState() {
  startWait();
  const std::weak_ptr<bool> alive = _alive;
  _subscription = AdverListenMgr::getInstance().listen([this, alive](bool) {
    if (alive.expired()) return;
    DeviceAdServices::instance().consolePrint(u"AdverListenMgr logined request ADVERTISE_KEY_MIDDLE_POP"_s);
    startWait();
  });
}

void DeviceListAdMixin::disposeAd() {
  if (_timer) _timer->cancel();
  _timer.reset();
  if (_subscription) _subscription->cancel();
  _subscription.reset();
}

void DeviceListAdMixin::startWait() {
  if (_timer) _timer->cancel();
  const std::weak_ptr<bool> alive = _alive;
  _timer = vn::toolkit::singleShot(kDelayMs, [this, alive] {
    if (alive.expired() || !_page || !_page->isVisible()) return;
    QCoro::Task<> fetching = fetch();
    Q_UNUSED(fetching);
  });
}

QCoro::Task<> DeviceListAdMixin::fetch() {
  const std::weak_ptr<bool> alive = _alive;
  std::optional<AdvertisementInfo> answer;
  if (const std::shared_ptr<AdDataTool> tool = AdDataTool::instance()) {
    answer = co_await tool->getAdInfo(QString::fromLatin1(kPosition), false);
  }
  if (alive.expired() || !middlePopAllowed()) co_return;
  _lastAd = answer;
  if (answer) {
    showAdDialog();
  } else if (_popupShown) {
    _popupShown = false;
    if (_page) DeviceAdServices::instance().closeMiddlePopDialog(_page);
  }
}

void DeviceListAdMixin::showAdDialog() {
  if (!_page || !_lastAd || !DeviceAdServices::instance().advertMessage()) return;
  _popupShown = true;
  const AdvertisementInfo info = *_lastAd;
  const std::weak_ptr<bool> alive = _alive;
  DeviceAdServices::instance().showMiddlePopDialog(_page, [this, alive, info](QWidget* parent) -> QWidget* {
    AdWidget::Options options;
    options.info = info;
    options.styleModel = AdStyleModel::picStyleOne(QString::fromLatin1(kPosition));
    options.clickPicCallBack = [this, alive] {
      if (!alive.expired()) onPictureClicked();
    };
    options.clickCloseIconCallBack = [this, alive] {
      if (!alive.expired()) onCloseIconClicked();
    };
    return AdWidget::create(std::move(options), parent);
  });
}

void DeviceListAdMixin::onPictureClicked() {
  _popupShown = false;
  if (_page) DeviceAdServices::instance().closeMiddlePopDialog(_page);
}

void DeviceListAdMixin::onCloseIconClicked() {
  middlePopAllowed() = false;
  _popupShown = false;
  if (_page) DeviceAdServices::instance().closeMiddlePopDialog(_page);
}

DeviceListFixedAdWidget::DeviceListFixedAdWidget(DeviceListViewModel& devices, QWidget* parent)
    : QWidget(parent), _devices(&devices) {
  setObjectName(u"deviceListFixedAdWidget"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  GeneralAdWidget::Options options;
  options.position = QString::fromLatin1(kPosition);
  options.isTextAd = false;
  options.aspectRatio = kAspectRatio;
  options.maxWidth = kMaxWidth;
  if (const auto cached = devices.getCacheAdInfo(options.position)) options.adInfo = *cached;
  const QPointer<DeviceListFixedAdWidget> self(this);
  options.onAdChanged = [self](const std::optional<AdvertisementInfo>& ad) {
    if (self) self->onAd(ad);
  };
  _slot = new GeneralAdWidget(std::move(options), this);
  layout->addWidget(_slot);
  setMaximumWidth(static_cast<int>(kMaxWidth));
  const bool cached = devices.getCacheAdInfo(QString::fromLatin1(kPosition)) != nullptr;
  if (!cached) {
    QTimer::singleShot(0, this, [self] {
      if (!self) return;
      QCoro::Task<> loading = self->_slot->getAdData();
      Q_UNUSED(loading);
    });
  }
}

void DeviceListFixedAdWidget::onAd(const std::optional<AdvertisementInfo>& ad) {
  if (!_devices) return;
  _devices->setIsShowListAd(DeviceAdServices::instance().advertMessage() && ad.has_value());
  _devices->setCacheAdInfo(QString::fromLatin1(kPosition),
                           ad ? std::make_shared<const AdvertisementInfo>(*ad) : nullptr);
}
