#include "rd_selected_key_preview_widget.h"
#include "rd_keyboard_look.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

#include "icon/pexa_icon_fonts.h"
#include "kit/kit_theme.h"
#include "rd_keyboard_host_scope.h"

using namespace Qt::Literals::StringLiterals;

namespace {


// What a text without a size is drawn at.
constexpr double kToolkitDefaultSize = 14;

}  // namespace

RdSelectedKeyPreviewWidget::RdSelectedKeyPreviewWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {}

RdSelectedKeyPreviewWidget::~RdSelectedKeyPreviewWidget() = default;

void RdSelectedKeyPreviewWidget::setOptions(Options options) {
  _options = std::move(options);
  updateGeometry();
  update();
}

QList<RdSelectedKeyPreviewWidget::Run> RdSelectedKeyPreviewWidget::runs() const {
  const PexaThemeExtension& theme = vn::kit::theme(this);
  const SystemType platform = RdKeyboardHostScope::platformOf(this);
  const double titleSize = _options.fontSize.value_or(kToolkitDefaultSize);
  QList<Run> result;
  if (_options.title) {
    result << Run{.kind = Run::Kind::title, .text = *_options.title + u'(', .color = theme.text1,
                  .pixelSize = titleSize, .weight = 400};
  }
  for (int i = 0; i < _options.keys.size(); ++i) {
    const RdKeyboardKeyButtonModel& key = _options.keys[i];
    const KeyboardDisplayContent content = key.getDisplayContent(this, platform, false);
    if (content.shouldShowIcon()) {
      result << Run{.kind = Run::Kind::icon, .icon = content.icon, .iconSize = content.config.iconSize,
                    .rotation = key.iconRotation().value_or(0), .color = theme.text1};
    }
    const Run text{.kind = Run::Kind::keyText, .color = _options.textColor.value_or(theme.text1),
                   .pixelSize = _options.fontSize.value_or(18), .weight = _options.fontWeight.value_or(600)};
    // The second text first: a digit key shows its shifted symbol before the digit.
    if (content.shouldShowText2()) {
      Run second = text;
      second.text = *content.text2;
      result << second;
    }
    if (content.shouldShowText1()) {
      Run first = text;
      first.text = *content.text1;
      result << first;
    }
    if (i + 1 < _options.keys.size()) {
      result << Run{.kind = Run::Kind::connector, .text = u"+"_s, .color = _options.textColor.value_or(theme.text4),
                    .pixelSize = 18, .weight = 600, .padding = 8};
    }
  }
  if (_options.title) {
    result << Run{.kind = Run::Kind::closing, .text = u")"_s, .color = theme.text1, .pixelSize = titleSize,
                  .weight = 400};
  }
  return result;
}

QString RdSelectedKeyPreviewWidget::plainText() const {
  QString text;
  for (const Run& run : runs()) text += run.text;
  return text;
}

QFont RdSelectedKeyPreviewWidget::fontOf(const Run& run) const {
  return vn::kit::font(this, run.pixelSize, rd_keyboard_look::weightOf(run.weight));
}

QSizeF RdSelectedKeyPreviewWidget::runSize(const Run& run) const {
  if (run.kind == Run::Kind::icon) return {run.iconSize, run.iconSize};
  const QFontMetricsF metrics(fontOf(run));
  return {std::ceil(metrics.horizontalAdvance(run.text)) + 2 * run.padding, metrics.height()};
}

QSize RdSelectedKeyPreviewWidget::sizeHint() const {
  double width = 0;
  double height = 0;
  for (const Run& run : runs()) {
    const QSizeF size = runSize(run);
    width += size.width();
    height = std::max(height, size.height());
  }
  const QMargins margin = _options.margin.value_or(QMargins());
  const QMargins& padding = _options.padding;
  const double boxHeight = _options.height.value_or(height + padding.top() + padding.bottom());
  return QSizeF(width + padding.left() + padding.right() + margin.left() + margin.right(),
                boxHeight + margin.top() + margin.bottom())
      .toSize();
}

void RdSelectedKeyPreviewWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  QRectF box = QRectF(rect()).marginsRemoved(QMarginsF(_options.margin.value_or(QMargins())));
  if (_options.height) box.setHeight(*_options.height);
  if (_options.backgroundColor) {
    QPainterPath path;
    path.addRoundedRect(box, 6, 6);
    painter.fillPath(path, *_options.backgroundColor);
  }
  const QRectF content = box.marginsRemoved(QMarginsF(_options.padding));
  const QList<Run> all = runs();
  double total = 0;
  for (const Run& run : all) total += runSize(run).width();
  double x = content.left() + std::max(0.0, (content.width() - total) / 2);
  for (const Run& run : all) {
    const QSizeF size = runSize(run);
    const QRectF at(x, content.center().y() - size.height() / 2, size.width(), size.height());
    x += size.width();
    if (run.kind == Run::Kind::icon) {
      painter.save();
      if (run.rotation != 0) {
        painter.translate(at.center());
        painter.rotate(run.rotation * 180.0 / M_PI);
        painter.translate(-at.center());
      }
      PexaIconFonts::paint(painter, at, run.icon, run.color);
      painter.restore();
      continue;
    }
    painter.setFont(fontOf(run));
    painter.setPen(run.color);
    painter.drawText(at, Qt::AlignCenter, run.text);
  }
}
