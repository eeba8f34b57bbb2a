#include "single_device_ad_widget.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "ad/general_ad_widget.h"
#include "device_list_view_model.h"

using namespace Qt::Literals::StringLiterals;

SingleDeviceAdWidget::SingleDeviceAdWidget(DeviceListViewModel& devices, Side side, QWidget* parent)
    : QWidget(parent), _devices(devices), _side(side),
      _key(QString::fromLatin1(side == Side::left ? kLeftKey : kRightKey)) {
  setObjectName(side == Side::left ? u"singleDeviceAdLeft"_s : u"singleDeviceAdRight"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(side == Side::left ? 0 : kGap, kTop, side == Side::left ? kGap : 0, 0);
  auto* row = new QHBoxLayout;
  column->addLayout(row);
  column->addStretch(1);

  const std::shared_ptr<const AdvertisementInfo> cached = _devices.getCacheAdInfo(_key);
  GeneralAdWidget::Options options;
  options.position = _key;
  if (cached) options.adInfo = *cached;
  options.aspectRatio = 7.0 / 15.0;
  options.maxWidth = kMaxWidth;
  const QPointer<SingleDeviceAdWidget> self(this);
  options.onAdChanged = [self](const std::optional<AdvertisementInfo>& ad) {
    if (self && ad) self->_devices.setCacheAdInfo(self->_key, std::make_shared<const AdvertisementInfo>(*ad));
  };
  _ad = new GeneralAdWidget(std::move(options), this);
  _ad->setMaximumWidth(kMaxWidth);
  if (side == Side::left) row->addStretch(1);
  row->addWidget(_ad, 1);
  if (side == Side::right) row->addStretch(1);

  // After the first frame: only a key without a kept ad asks the engine.
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (!self || self->_devices.getCacheAdInfo(self->_key) || !self->_ad) return;
        QCoro::Task<> loading = self->_ad->getAdData();
        Q_UNUSED(loading)
      },
      Qt::QueuedConnection);
}

SingleDeviceAdWidget::~SingleDeviceAdWidget() = default;
