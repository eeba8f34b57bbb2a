#include "hardware_list_top_ad_widget.h"

#include <QtCore/QTimer>
#include <QtWidgets/QVBoxLayout>

#include <limits>

#include "ad/general_ad_widget.h"
#include "hardware_ad_view_model.h"

HardwareListTopAdWidget::HardwareListTopAdWidget(QString position, QMargins margin, bool alwaysShowClose,
                                                 HardwareAdViewModel* ads, QWidget* parent)
    : QWidget(parent), _position(std::move(position)), _margin(margin), _alwaysShowClose(alwaysShowClose), _ads(ads) {
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(0, 0, 0, 0);
  if (_ads) connect(_ads, &HardwareAdViewModel::changed, this, [this] { _rebuild(); });
  _rebuild();
  // After the first frame: fetch unless an ad is cached or the user closed it.
  QTimer::singleShot(0, this, [this] {
    if (_ads && _ads->shouldFetchAd() && _adView) {
      QCoro::Task<> loading = _adView->getAdData();
      Q_UNUSED(loading);
    }
  });
}

void HardwareListTopAdWidget::_rebuild() {
  const bool closed = !_ads || _ads->isAdClosed();
  if (closed) {
    if (_adView) {
      _adView->hide();
      _adView->deleteLater();
      _adView = nullptr;
    }
    setVisible(false);
    return;
  }
  setVisible(true);
  if (_adView) return;
  GeneralAdWidget::Options options;
  options.position = _position;
  options.isTextAd = true;
  options.adInfo = _ads->getCacheAdInfo();
  AdStyleModel style = AdStyleModel::textStyleOne(_position);
  style.showCloseIcon = true;
  style.textStyle.fontSize = 14;
  options.styleModel = style;
  options.maxWidth = std::numeric_limits<double>::infinity();
  options.padding = _margin;
  options.onAdChanged = [this](const std::optional<AdvertisementInfo>& ad) {
    if (_ads && ad) _ads->setCacheAdInfo(*ad);
  };
  options.onClose = [this] {
    if (_ads) QTimer::singleShot(0, _ads, [ads = _ads] { if (ads) ads->closeAd(); });
  };
  _adView = new GeneralAdWidget(options, this);
  _layout->addWidget(_adView);
}
