#include "search_field_ad.h"

#include <QtCore/QString>

#include <algorithm>

#include "ad/ad_engine.h"
#include "search_page_services.h"

using namespace Qt::Literals::StringLiterals;

SearchFieldAd::SearchFieldAd(QWidget* parent)
    : QWidget(parent), _controller(std::make_shared<AdWidgetController>()) {
  setObjectName(u"searchFieldAd"_s);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  const SearchPageServices& s = SearchPageServices::hooks();
  if (s.watchSearchAd) s.watchSearchAd(this, [this] { rebuild(); });
  rebuild();
}

SearchFieldAd::~SearchFieldAd() { _controller->detach(); }

void SearchFieldAd::setFieldEmpty(bool empty) {
  if (_fieldEmpty == empty) return;
  _fieldEmpty = empty;
  rebuild();
}

void SearchFieldAd::rebuild() {
  if (_view) {
    // The old view may be running the click that led here.
    _view->hide();
    _view->deleteLater();
    _view = nullptr;
  }
  _controller->detach();
  const SearchPageServices& s = SearchPageServices::hooks();
  const std::optional<AdvertisementInfo> ad = s.searchAdInfo ? s.searchAdInfo() : std::nullopt;
  const bool show = _fieldEmpty && ad && s.advertMessage && s.advertMessage() &&
                    !(s.isSearchAdClosed && s.isSearchAdClosed());
  if (show) {
    AdStyleModel style = AdStyleModel::textStyleOne(u"VN_MAC_SEARCH"_s);
    style.showCloseIcon = true;
    style.textStyle = {.color = QColor::fromRgba(kTextColor), .fontSize = 14};
    _view = AdWidget::create({.info = *ad,
                              .clickPicCallBack =
                                  [] {
                                    if (const auto& next = SearchPageServices::hooks().takeNextSearchAd) next();
                                  },
                              .clickCloseIconCallBack =
                                  [] {
                                    const SearchPageServices& hooks = SearchPageServices::hooks();
                                    if (hooks.closeSearchAd) hooks.closeSearchAd();
                                    if (hooks.track) hooks.track(u"顶部搜索"_s, u"顶部搜索_关闭广告"_s, {});
                                  },
                              .styleModel = style,
                              .controller = _controller},
                             this);
  }
  if (_view) {
    _view->setObjectName(u"searchFieldAdView"_s);
    _view->setGeometry(QRect(8, 0, std::max(0, width() - 8), height()));
    _view->show();
  }
  setVisible(_view != nullptr);
  updateGeometry();
}

QSize SearchFieldAd::sizeHint() const {
  if (!_view) return {0, 0};
  const QSize wanted = _view->sizeHint();
  // 8 of room on its left, at most 204 for the ad.
  return {std::min(kMaxWidth, wanted.width() > 0 ? wanted.width() : kMaxWidth) + 8, wanted.height()};
}

void SearchFieldAd::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (_view) _view->setGeometry(QRect(8, 0, std::max(0, width() - 8), height()));
}
