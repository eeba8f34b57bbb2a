/*
 * Draws the search box with its hint and keeps an ad view at its right end. Each change of the
 * view model throws the ad view away and builds a new one if there is an ad, it was not closed and
 * the setting allows it. The ad's callbacks act on the model, whose change signal leads back to
 * the rebuild. Hint and ad share the width: the ad is placed after the full hint, and painting
 * then cuts the hint short of the ad.
 */
#include "top_bar_search_bar.h"

#include <QtGui/QPainter>

#include "ad/ad_engine.h"
#include "app_localizations.h"
#include "kit/kit_interaction.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "top_bar_services.h"
#include "top_bar_view_model.h"
#include "vn_rc_config.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kSidePadding = 12;

bool advertMessageOn() {
  const auto& hook = TopBarServices::hooks().advertMessage;
  if (hook) return hook();
  // Unset (the settings not loaded yet) counts as off.
  return VNRcConfig::share()->boolField(VNRcConfigKeys::advertMessage).value_or(false);
}
}  // namespace

TopBarSearchBar::TopBarSearchBar(TopBarViewModel* viewModel, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _viewModel(viewModel), _onTap(std::move(onTap)) {
  setObjectName(u"topBarSearchBar"_s);
  setFixedHeight(kHeight);
  // The drawn box carries its hint for screen readers.
  setAccessibleName(placeholder());
  _interaction = new vn::kit::KitInteraction(this, {});
  _interaction->onTap = [this] {
    update();
    if (_onTap) _onTap();
  };
  connect(_interaction, &vn::kit::KitInteraction::changed, this, qOverload<>(&QWidget::update));
  if (_viewModel) connect(_viewModel, &TopBarViewModel::changed, this, &TopBarSearchBar::rebuildAd);
  // An ad the model already holds would otherwise wait for the next change signal.
  rebuildAd();
}

TopBarSearchBar::~TopBarSearchBar() = default;

QString TopBarSearchBar::placeholder() const { return getLocalizations(this).homeSearchText(); }

bool TopBarSearchBar::isHovered() const { return _interaction->hovered(); }

void TopBarSearchBar::rebuildAd() {
  const std::optional<AdvertisementInfo> ad =
      _viewModel && !_viewModel->isCloseSearchAd() ? _viewModel->searchAdInfo() : std::nullopt;
  const bool show = ad.has_value() && advertMessageOn();
  if (_adView != nullptr) {
    // The old view may be running the click that led here.
    _adView->hide();
    _adView->deleteLater();
    _adView = nullptr;
  }
  if (!show) return;
  AdStyleModel style = AdStyleModel::textStyleOne(TopBarViewModel::kSearchAdPosition);
  style.showCloseIcon = true;
  style.textStyle = {.color = vn::kit::theme(this).text2, .fontSize = 14};
  // The callbacks hold the model weakly and never touch the search bar, so they can finish even
  // though the rebuild they set off has retired their own view.
  const QPointer<TopBarViewModel> model = _viewModel;
  _adView = AdWidget::create({.info = *ad,
                              .clickPicCallBack =
                                  [model] {
                                    if (!model) return;
                                    QCoro::Task<> taking = model->getTransAdInfo();
                                    Q_UNUSED(taking);
                                  },
                              .clickCloseIconCallBack =
                                  [model] {
                                    if (model) model->setIsCloseSearchAd();
                                    TopBarServices::analytics(u"顶部搜索"_s, u"顶部搜索_关闭广告"_s);
                                  },
                              .styleModel = style},
                             this);
  if (_adView == nullptr) return;
  _adView->setObjectName(u"topBarSearchAd"_s);
  placeAd();
  // A child created after its parent became visible stays hidden until it is shown.
  _adView->show();
}

// The ad gets the smallest of its cap, its own wish and the room beside the hint. In a 396-pixel
// bar with a 300-pixel hint, the hint's side ends at 12 + 300 + 8 = 320, which leaves 396 - 12 -
// 320 = 64 pixels; an ad filling them starts at x = 320. A hint too long for the bar leaves the ad
// a width of 0.
void TopBarSearchBar::placeAd() {
  if (_adView == nullptr) return;
  const QFontMetrics metrics(vn::kit::font(this, kPlaceholderSize));
  const int textRight = kSidePadding + metrics.horizontalAdvance(placeholder()) + 8;
  const int room = std::max(0, width() - kSidePadding - textRight);
  // A view with no size hint of its own asks for the full cap.
  const int wanted = _adView->sizeHint().width() > 0 ? _adView->sizeHint().width() : kAdMaxWidth;
  const int adWidth = std::min({kAdMaxWidth, wanted, room});
  _adView->setGeometry(width() - kSidePadding - adWidth, 0, adWidth, height());
}

void TopBarSearchBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeAd();
}

void TopBarSearchBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& theme = vn::kit::theme(this);
  painter.setPen(Qt::NoPen);
  painter.setBrush(isHovered() ? theme.fill2 : theme.fill1);
  painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
  const QFont font = vn::kit::font(this, kPlaceholderSize);
  painter.setFont(font);
  painter.setPen(theme.text4);
  // The 8 pixels match the gap placeAd() leaves after the hint, so a hint that fits is not elided
  // because of the ad.
  const int right = _adView != nullptr ? _adView->x() - 8 : width() - kSidePadding;
  painter.drawText(QRect(kSidePadding, 0, std::max(0, right - kSidePadding), height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(font).elidedText(placeholder(), Qt::ElideRight, std::max(0, right - kSidePadding)));
}
