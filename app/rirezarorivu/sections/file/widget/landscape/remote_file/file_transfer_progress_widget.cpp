#include "file_transfer_progress_widget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <utility>

#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "kit/kit_theme.h"

FileTransferProgressWidget::FileTransferProgressWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(QStringLiteral("fileTransferProgress"));
  setFixedHeight(kHeight);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FileTransferProgressWidget::setOptions(Options options) {
  _options = std::move(options);
  update();
}

double FileTransferProgressWidget::barWidth() const { return width() * std::clamp(_options.progress, 0.0, 1.0); }

QColor FileTransferProgressWidget::barColor() const {
  return _options.color.value_or(QColor::fromRgba(kDefaultColor));
}

void FileTransferProgressWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const double radius = height() / 2.0;
  painter.setBrush(vn::kit::theme(this).fill2);
  painter.drawRoundedRect(QRectF(rect()), radius, radius);
  const double bar = barWidth();
  if (bar <= 0) return;
  painter.setBrush(barColor());
  painter.drawRoundedRect(QRectF(0, 0, bar, height()), radius, radius);
}

TransferGlyphButton::TransferGlyphButton(Options options, QWidget* parent) : QWidget(parent) {
  setOptions(std::move(options));
}

void TransferGlyphButton::setOptions(Options options) {
  _options = std::move(options);
  setFixedSize(_options.box);
  setCursor(_options.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

QColor TransferGlyphButton::paintColor() const {
  const PexaThemeExtension& palette = vn::kit::theme(this);
  if (!_options.enabled) return palette.text5;
  return _options.color.value_or(palette.text3);
}

void TransferGlyphButton::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  if (!_options.enabled || !_options.onTap) return;
  const std::function<void()> tap = _options.onTap;
  tap();
}

void TransferGlyphButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor color = paintColor();
  const double size = _options.glyphSize;
  const double textGap = _options.text.isEmpty() ? 0 : 8;
  QFont font = this->font();
  font.setPixelSize(12);
  const QFontMetricsF metrics(font);
  const double textWidth = _options.text.isEmpty() ? 0 : std::min(metrics.horizontalAdvance(_options.text),
                                                                  width() - size - textGap);
  const double left = (width() - size - textGap - textWidth) / 2;
  const QRectF square(left, (height() - size) / 2, size, size);
  painter.save();
  if (_options.turn != 0) {
    painter.translate(square.center());
    painter.rotate(_options.turn);
    painter.translate(-square.center());
  }
  PexaIconFonts::paint(painter, square, PexaIconData(_options.glyph), color);
  painter.restore();
  if (_options.text.isEmpty()) return;
  painter.setFont(font);
  painter.setPen(color);
  const QRectF textBox(square.right() + textGap, 0, textWidth, height());
  painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, _options.text);
}
