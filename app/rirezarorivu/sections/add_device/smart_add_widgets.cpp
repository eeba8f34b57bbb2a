/*
 * Builds the shared pieces of the adding pages: a three-part top bar, a fixed-size picture and a
 * factory for text labels. The bar makes its title through that same factory, so its text is set
 * up like the labels of the pages. The picture loads its asset once at construction; painting only
 * scales and places it.
 */
#include "smart_add_widgets.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>

#include "app_localizations.h"
#include "asset_paths.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icon_data.h"
#include "l10n.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBackGlyph = 0xE67E;

}  // namespace

SmartAddAppBar::SmartAddAppBar(const QString& title, std::function<void()> onBack, QWidget* trailing, QWidget* parent)
    : QWidget(parent) {
  setFixedHeight(kHeight);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(8, 0, 8, 0);
  line->setSpacing(0);
  _back = new PexaIconButton(
      {.icon = new GlyphIcon({.icon = PexaIconData(kBackGlyph),
                              .size = 20,
                              .themeColor = [](const PexaThemeExtension& colors) { return colors.text1; }}),
       .size = 40,
       .onTap = std::move(onBack)},
      this);
  _back->setObjectName(u"smartAddBack"_s);
  _back->setAccessibleName(getLocalizations(parent).goBack());
  _title = vn::smart_add::text(title, 16, this, QFont::Medium, Qt::AlignCenter);
  _title->setObjectName(u"smartAddTitle"_s);
  // An empty widget takes the place of a null `trailing`, so the sizing and layout below need no
  // special case.
  QWidget* right = trailing != nullptr ? trailing : new QWidget(this);
  right->setParent(this);
  // Both side columns take the wider of the two hints, at least 40, so the stretching title is
  // centred on the whole bar: hints of 40 and 64 give two columns of 64.
  const int side = std::max(_back->sizeHint().width(), right->sizeHint().width());
  _back->setFixedWidth(std::max(side, 40));
  auto* rightBox = new QWidget(this);
  rightBox->setFixedWidth(std::max(side, 40));
  auto* rightLine = new QHBoxLayout(rightBox);
  rightLine->setContentsMargins(0, 0, 0, 0);
  rightLine->addStretch(1);
  rightLine->addWidget(right);
  line->addWidget(_back);
  line->addWidget(_title, 1);
  line->addWidget(rightBox);
}

SmartAddPicture::SmartAddPicture(const QString& asset, QSize box, QWidget* parent, qreal radius,
                                 std::optional<QColor> panel)
    : QWidget(parent), _asset(asset), _picture(vn::platform::assetPath(asset)), _radius(radius), _panel(panel) {
  setFixedSize(box);
}

void SmartAddPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The clip is set before anything is drawn, so the panel and the picture both get the rounded
  // corners.
  if (_radius > 0) {
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), _radius, _radius);
    painter.setClipPath(clip);
  }
  if (_panel) painter.fillRect(rect(), *_panel);
  // An asset that could not be read still leaves its panel and the box size, so the layout around
  // it does not move.
  if (_picture.isNull()) return;
  // A 600x300 picture in a 282x150 box is limited by its width: it becomes 282x141 and starts 4 px
  // from the top.
  const QSize fitted = _picture.size().scaled(size(), Qt::KeepAspectRatio);
  const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
  painter.drawPixmap(target, _picture);
}

namespace vn::smart_add {

vn::kit::KitText* text(const QString& words, double size, QWidget* parent, QFont::Weight weight,
                       Qt::Alignment alignment, std::optional<PexaThemeExtension::Role> role,
                       std::optional<double> lineHeight) {
  auto* label = new vn::kit::KitText(
      {.text = words,
       .style = {.size = size, .weight = weight, .height = lineHeight},
       .alignment = alignment,
       .colorRole = role},
      parent);
  return label;
}

}  // namespace vn::smart_add
