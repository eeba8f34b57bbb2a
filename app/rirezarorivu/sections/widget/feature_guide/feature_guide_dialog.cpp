/*
 * Lays out and paints a dialog card by hand, without a QLayout: a scroll area holds the given body
 * above a fixed footer with two buttons. sizeHint() asks for enough height to show the whole body,
 * while resizeEvent() gives the body whatever the footer leaves, so a lower card scrolls. A tap
 * only runs the caller's callback, if one is set, with the card as its argument.
 */
#include "feature_guide/feature_guide_dialog_p.h"

#include <QtGui/QPainter>
#include <QtWidgets/QScrollArea>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "kit/kit_paint.h"
#include "kit/kit_theme.h"
#include "l10n.h"

namespace vn::widget {

FeatureGuideDialog::FeatureGuideDialog(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setWidgetResizable(true);
  _scroll->viewport()->setAutoFillBackground(false);
  if (_options.body != nullptr) _scroll->setWidget(_options.body);
  _cancel = new PexaButton({.text = getLocalizations(this).cancel(),
                            .type = BtnType::general,
                            .onTap =
                                [this] {
                                  if (_options.cancelCallback) _options.cancelCallback(this);
                                }},
                           this);
  _sure = new PexaButton({.text = _options.confirmText,
                          .onTap =
                              [this] {
                                if (_options.sureCallback) _options.sureCallback(this);
                              }},
                         this);
}

FeatureGuideDialog::~FeatureGuideDialog() = default;

QSize FeatureGuideDialog::sizeHint() const {
  // The body is measured at 598, the width left inside the two 1-px borders. A body 432 high gives
  // 1 + 432 + 80 = 513, and resizeEvent() then hands the scroll area 513 - 80 - 1 = 432, just what
  // it needs.
  const int body = _options.body != nullptr ? _options.body->heightForWidth(kWidth - 2) : 0;
  return {kWidth, 1 + body + kFooterHeight};
}

void FeatureGuideDialog::resizeEvent(QResizeEvent*) {
  const int footerTop = height() - kFooterHeight;
  // Inside the card's 1-px border.
  _scroll->setGeometry(1, 1, width() - 2, std::max(0, footerTop - 1));
  const QSize sure = _sure->sizeHint();
  const QSize cancel = _cancel->sizeHint();
  const int right = width() - kFooterPadding;
  // Placed from the right edge inwards: at width 600 the confirm button ends at 572, and Cancel
  // ends 8 px before it.
  _sure->setGeometry(QRect(QPoint(right - sure.width(), footerTop + (kFooterHeight - sure.height()) / 2), sure));
  _cancel->setGeometry(QRect(
      QPoint(right - sure.width() - kButtonGap - cancel.width(), footerTop + (kFooterHeight - cancel.height()) / 2),
      cancel));
}

void FeatureGuideDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  vn::kit::fillRoundedRect(painter, rect(), kRadius, colors.bg4);
  vn::kit::strokeRoundedRect(painter, rect(), kRadius, colors.border2, 1);
}

}  // namespace vn::widget
