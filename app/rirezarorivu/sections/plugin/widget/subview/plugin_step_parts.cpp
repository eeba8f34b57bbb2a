#include "plugin_step_parts.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "asset_paths.h"
#include "kit/kit_theme.h"

using namespace Qt::Literals::StringLiterals;

PluginTapLabel::PluginTapLabel(const QString& text, std::function<void()> onTap, QWidget* parent)
    : QLabel(text, parent), _onTap(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
}

void PluginTapLabel::tap() {
  if (_onTap) _onTap();
}

void PluginTapLabel::mousePressEvent(QMouseEvent* event) {
  _pressed = event->button() == Qt::LeftButton;
  event->accept();
}

void PluginTapLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool inside = rect().contains(event->position().toPoint());
  const bool tapped = _pressed && inside && event->button() == Qt::LeftButton;
  _pressed = false;
  event->accept();
  if (tapped) tap();
}

PluginAssetPicture::PluginAssetPicture(const QString& assetName, int size, QWidget* parent)
    : QWidget(parent), _assetName(assetName) {
  setObjectName(assetName);
  setFixedSize(size, size);
  _pixmap.load(vn::platform::assetPath(u"assets/images/"_s + assetName + u"@3x.png"_s));
}

void PluginAssetPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (!_pixmap.isNull()) {
    painter.drawPixmap(QRectF(rect()), _pixmap, QRectF(_pixmap.rect()));
    return;
  }
  const double s = width();
  const QColor ink = vn::kit::theme(this).text4;
  QPen pen(ink, std::max(2.0, s / 16), Qt::SolidLine, Qt::RoundCap);
  painter.setPen(pen);
  if (_assetName.contains(u"net"_s)) {
    // Two chain links pulled apart.
    painter.drawRoundedRect(QRectF(s * 0.12, s * 0.38, s * 0.32, s * 0.24), s * 0.12, s * 0.12);
    painter.drawRoundedRect(QRectF(s * 0.56, s * 0.38, s * 0.32, s * 0.24), s * 0.12, s * 0.12);
    painter.drawLine(QPointF(s * 0.5, s * 0.18), QPointF(s * 0.5, s * 0.3));
    painter.drawLine(QPointF(s * 0.5, s * 0.7), QPointF(s * 0.5, s * 0.82));
  } else {
    painter.drawEllipse(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7));
    painter.drawLine(QPointF(s * 0.36, s * 0.36), QPointF(s * 0.64, s * 0.64));
    painter.drawLine(QPointF(s * 0.64, s * 0.36), QPointF(s * 0.36, s * 0.64));
  }
}

QString pluginSpacedLines(const QString& text) {
  QString html = text.toHtmlEscaped();
  html.replace(u"\n"_s, u"<br/>"_s);
  return u"<p style='line-height:115%; margin:0'>"_s + html + u"</p>"_s;
}

PluginReasonsBox::PluginReasonsBox(const QString& heading, const QString& reasons, int minimumHeight,
                                   QWidget* parent, double reasonsSize)
    : QWidget(parent) {
  setObjectName(u"pluginReasonsBox"_s);
  setFixedWidth(330);
  setMinimumHeight(minimumHeight);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(32, 12, 32, 12);
  column->setSpacing(4);
  const QColor secondary = vn::kit::theme(this).text2;
  if (!heading.isEmpty()) {
    _heading = new QLabel(heading, this);
    _heading->setObjectName(u"pluginReasonsHeading"_s);
    _heading->setFixedHeight(20);
    _heading->setFont(vn::kit::font(this, 14));
    column->addWidget(_heading);
  }
  _reasons = new QLabel(pluginSpacedLines(reasons), this);
  _reasons->setObjectName(u"pluginReasonsText"_s);
  _reasons->setTextFormat(Qt::RichText);
  _reasons->setWordWrap(true);
  _reasons->setFont(vn::kit::font(this, reasonsSize));
  QPalette palette = _reasons->palette();
  palette.setColor(QPalette::WindowText, secondary);
  _reasons->setPalette(palette);
  column->addWidget(_reasons);
  column->addStretch(1);
}

void PluginReasonsBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(vn::kit::theme(this).border2, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}
