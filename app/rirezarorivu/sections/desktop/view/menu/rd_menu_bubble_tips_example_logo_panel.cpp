/*
 * Builds a fixed 200 by 100 column once, in the constructor, and keeps pointers to its two labels
 * for the accessors.
 */
#include "rd_menu_bubble_tips_example_logo_panel.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "asset_paths.h"

using namespace Qt::Literals::StringLiterals;

RdMenuBubbleTipsExampleLogoPanel::RdMenuBubbleTipsExampleLogoPanel(const AppLocalizations& texts, QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"rdMenuBubbleTipsExampleLogoPanel"_s);
  setFixedSize(kWidth, kHeight);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addStretch(1);
  column->addSpacing(10);
  _logo = new QLabel(this);
  _logo->setObjectName(u"rdMenuExampleLogo"_s);
  const QPixmap picture(vn::platform::assetPath(u"assets/images/logo.png"_s));
  const qreal ratio = devicePixelRatioF();
  // With no picture loaded, the label stays empty but still takes its square, so the notice keeps
  // its place.
  if (!picture.isNull()) {
    // Scaled in device pixels and then tagged with the ratio: at 1.5 the picture is at most 39
    // pixels a side and still draws as 26.
    QPixmap scaled = picture.scaled(QSize(kLogoSize, kLogoSize) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    _logo->setPixmap(scaled);
  }
  _logo->setFixedSize(kLogoSize, kLogoSize);
  column->addWidget(_logo, 0, Qt::AlignHCenter);
  column->addSpacing(5);
  _notice = new QLabel(texts.rdMenuPrivacyScreenTipsExample(), this);
  _notice->setObjectName(u"rdMenuExampleNotice"_s);
  _notice->setAlignment(Qt::AlignCenter);
  _notice->setWordWrap(true);
  _notice->setStyleSheet(u"color: #8A8A8A;"_s);
  column->addWidget(_notice);
  // The fixed parts take 10 + 26 + 5 + 5 = 46 of the 100, leaving 54 for the notice and the two
  // equal stretches.
  column->addSpacing(5);
  column->addStretch(1);
}

RdMenuBubbleTipsExampleLogoPanel::~RdMenuBubbleTipsExampleLogoPanel() = default;
