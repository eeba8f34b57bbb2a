/*
 * Lays out a column of one row and an optional gap, and paints the background behind the row. The
 * row, its layout and the title widget are made once in the constructor; apply() then refills the
 * row and sets the gap again for each new set of options. A press on the close glyph ends in
 * onClose(), which picks between the caller's callback and closing the dialog.
 */
#include "dialog/pexa_alert_dialog_header.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "dialog/alert_parts_p.h"
#include "icon/glyph_icon.h"
#include "kit/kit_corners.h"
#include "kit/kit_text.h"
#include "kit/kit_theme.h"

using vn::kit::KitText;

namespace {
constexpr int kHeaderRowHeight = 48;
constexpr int kGapBelowTitle = 4;
}  // namespace

PexaAlertDialogHeader::PexaAlertDialogHeader(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _row = new QWidget(this);
  _row->setMinimumHeight(kHeaderRowHeight);
  column->addWidget(_row);
  auto* row = new QHBoxLayout(_row);
  row->setSpacing(0);
  _title = new KitText({.style = {.size = 16, .weight = QFont::Bold}, .maxLines = 1, .wrap = false}, _row);
  // Ignored keeps a long title from widening the header: the text gets the width left by the glyph
  // and the close box.
  _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  apply();
}

PexaAlertDialogHeader::~PexaAlertDialogHeader() = default;

void PexaAlertDialogHeader::setOptions(Options options) {
  _options = std::move(options);
  apply();
}

QWidget* PexaAlertDialogHeader::closeButton() const { return _close; }
QRect PexaAlertDialogHeader::rowRect() const { return _row->geometry(); }

void PexaAlertDialogHeader::apply() {
  auto* row = static_cast<QHBoxLayout*>(_row->layout());
  while (row->count() > 0) delete row->takeAt(0);
  // Unlike the title and the close box, the glyph is made anew each time. It may come back null,
  // and then the title starts at the row's left padding.
  delete _glyph;
  _glyph = vn::kit::alert::makeHeadGlyph(_options.iconData, _options.level, _options.iconColor, _row);
  if (_glyph != nullptr) {
    row->addWidget(_glyph, 0, Qt::AlignVCenter);
    row->addSpacing(8);
  }
  // Starts from the title's present options so the size, weight and single-line settings from the
  // constructor survive.
  KitText::Options title = _title->options();
  title.text = _options.title.value_or(QString());
  title.style.color = _options.titleColor;
  _title->setOptions(std::move(title));
  row->addWidget(_title, 1, Qt::AlignVCenter);
  if (_options.showCloseButton) {
    // The box calls onClose(), which reads _options at that moment, so a changed closeCallback
    // needs no new box.
    if (_close == nullptr) _close = new vn::kit::alert::CloseBox(_options.closeIconColor, [this] { onClose(); }, _row);
    _close->setColor(_options.closeIconColor);
    row->addWidget(_close, 0, Qt::AlignVCenter);
  } else {
    delete _close;
    _close = nullptr;
  }
  row->setContentsMargins(_options.padding.value_or(QMargins()));
  auto* column = static_cast<QVBoxLayout*>(layout());
  while (column->count() > 1) delete column->takeAt(1);
  // Item 0 is the row and stays; without the removal above, each setOptions would add 4 more
  // pixels. An empty title string still counts as given.
  if (_options.title.has_value()) column->addSpacing(kGapBelowTitle);
  update();
}

void PexaAlertDialogHeader::onClose() {
  if (_options.closeCallback) {
    const std::function<void()> callback = _options.closeCallback;
    callback();
    return;
  }
  vn::kit::alert::closeDialogFrom(this, _options.isRouterMode);
}

void PexaAlertDialogHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor background = _options.bgColor.value_or(vn::kit::theme(this).bg4);
  vn::kit::fillRoundedCorners(painter, _row->geometry(), vn::kit::KitCorners::top(8), background);
}
