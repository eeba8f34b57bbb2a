/*
 * Centres a glyph and a title over a rounded background and redoes the row when the options
 * change. The title widget is kept throughout, while the glyph is made anew on each apply() and
 * may be absent. Painting reads the theme itself, so the background needs no apply().
 */
#include "dialog/app_alert_dialog_header.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>

#include "dialog/alert_parts_p.h"
#include "icon/glyph_icon.h"
#include "kit/kit_corners.h"
#include "kit/kit_text.h"
#include "kit/kit_theme.h"

using vn::kit::KitText;

AppAlertDialogHeader::AppAlertDialogHeader(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setMinimumHeight(48);
  auto* row = new QHBoxLayout(this);
  row->setSpacing(0);
  _title = new KitText({.style = {.size = 16, .weight = QFont::Bold}, .alignment = Qt::AlignCenter}, this);
  apply();
}

AppAlertDialogHeader::~AppAlertDialogHeader() = default;

void AppAlertDialogHeader::setOptions(Options options) {
  _options = std::move(options);
  apply();
}

void AppAlertDialogHeader::apply() {
  auto* row = static_cast<QHBoxLayout*>(layout());
  while (row->count() > 0) delete row->takeAt(0);
  // The glyph's presence depends on the options: with neither icon nor level, makeHeadGlyph()
  // returns null and the title stands without the 8-pixel gap.
  delete _glyph;
  row->addStretch(1);
  _glyph = vn::kit::alert::makeHeadGlyph(_options.iconData, _options.level, _options.iconColor, this);
  if (_glyph != nullptr) {
    row->addWidget(_glyph, 0, Qt::AlignVCenter);
    row->addSpacing(8);
  }
  // Starting from the current options keeps the size, weight and alignment set in the constructor.
  KitText::Options title = _title->options();
  title.text = _options.title.value_or(QString());
  title.style.color = _options.titleColor;
  _title->setOptions(std::move(title));
  row->addWidget(_title, 0, Qt::AlignVCenter);
  row->addStretch(1);
  row->setContentsMargins(_options.padding.value_or(QMargins(0, 24, 0, 8)));
  update();
}

void AppAlertDialogHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor background = _options.bgColor.value_or(vn::kit::theme(this).bg4);
  vn::kit::fillRoundedCorners(painter, rect(), vn::kit::KitCorners::all(8), background);
}
