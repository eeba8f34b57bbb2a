#include "app_sub_window_tab_widget.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QLinearGradient>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <cmath>

#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "remote_session_services.h"
#include "session_track_pages.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kPadding = 8;
constexpr int kInset = 4;
constexpr int kSignal = 12;
constexpr int kClose = 14;
constexpr int kLabelGap = 8;
constexpr int kMinWidth = 50;
constexpr int kMaxWidth = 240;
const QColor kCloseColor(0x7C, 0x7D, 0x80);
const QColor kHighPerformance(0xFF, 0x9A, 0x2E);
const QColor kOtherPerformance(0x37, 0x73, 0xF5);
const QColor kSelectedBackground(0xFF, 0xFF, 0xFF);
const QColor kHoverBackground(0xF2, 0xF3, 0xF5);
const QColor kDivider(0xE5, 0xE6, 0xEB);
const QColor kSelectedText(0x1D, 0x21, 0x29);
const QColor kText(0x4E, 0x59, 0x69);

bool showsSignalFor(PluginType type) {
  return type == PluginType::desktop || type == PluginType::desktopWatch ||
         type == PluginType::extendScreen;
}

QFont labelFont() {
  QFont font;
  font.setPixelSize(12);
  return font;
}

}  // namespace

AppSubWindowTabWidget::AppSubWindowTabWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  _showsSignal = showsSignalFor(_options.pluginType);
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  layoutTitle();
}

AppSubWindowTabWidget::~AppSubWindowTabWidget() = default;

void AppSubWindowTabWidget::update(Options options) {
  if (options.pluginType != _options.pluginType) _showsSignal = showsSignalFor(options.pluginType);
  if (options.index != _options.index || options.selectedIndex != _options.selectedIndex) {
    _signalDelayTimer.reset();
  }
  _options = std::move(options);
  layoutTitle();
  updateGeometry();
  QWidget::update();
}

QFont AppSubWindowTabWidget::titleFont() const {
  QFont font = this->font();
  font.setPixelSize(12);
  return font;
}

int AppSubWindowTabWidget::titleLimit() const {
  return isSelected() && _options.performanceMode ? 130 : 182;
}

void AppSubWindowTabWidget::layoutTitle() {
  // One measurement decides both the tooltip and the fade.
  const int width = QFontMetrics(titleFont()).horizontalAdvance(_options.title);
  setToolTip(width > titleLimit() ? _options.title : QString());
  // The title is painted, so assistive tools read it by the widget's name.
  setAccessibleName(_options.title);
}

QSize AppSubWindowTabWidget::sizeHint() const {
  const int titleWidth = std::min(QFontMetrics(titleFont()).horizontalAdvance(_options.title), titleLimit());
  int content = kInset + titleWidth + kInset + kClose;
  if (_showsSignal) content += kSignal + 4;
  if (isSelected() && _options.performanceMode) {
    content += kLabelGap + QFontMetrics(labelFont()).horizontalAdvance(_options.performanceMode->label);
  }
  if (isSelected()) content += 4 + kClose;
  return QSize(std::clamp(content + 2 * kPadding, kMinWidth, kMaxWidth), 32);
}

QRect AppSubWindowTabWidget::signalRect() const {
  if (!_showsSignal) return {};
  return QRect(kPadding + kInset, (height() - kSignal) / 2, kSignal, kSignal);
}

QRect AppSubWindowTabWidget::closeRect() const {
  if (!isSelected()) return {};
  return QRect(width() - kPadding - kInset - kClose, (height() - kClose) / 2, kClose, kClose);
}

QRect AppSubWindowTabWidget::labelRect() const {
  if (!isSelected() || !_options.performanceMode) return {};
  const int labelWidth = QFontMetrics(labelFont()).horizontalAdvance(_options.performanceMode->label);
  const int right = isSelected() ? closeRect().left() - 4 : width() - kPadding - kInset - kClose;
  return QRect(right - labelWidth, 0, labelWidth, height());
}

QRect AppSubWindowTabWidget::titleRect() const {
  int left = kPadding + kInset;
  if (_showsSignal) left += kSignal + 4;
  int right = width() - kPadding - kInset - kClose;
  if (isSelected()) right = closeRect().left() - 4;
  if (!labelRect().isNull()) right = labelRect().left() - kLabelGap;
  return QRect(left, 0, std::min(std::max(0, right - left), titleLimit()), height());
}

double AppSubWindowTabWidget::contentLeft() const {
  if (window() == nullptr || !isVisible()) return 0;
  return mapTo(window(), QPoint(0, 0)).x();
}

void AppSubWindowTabWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool selected = isSelected();
  if (selected) {
    painter.fillRect(rect(), kSelectedBackground);
  } else if (_isHovered) {
    painter.fillRect(rect(), kHoverBackground);
  }
  painter.fillRect(QRect(width() - 1, 6, 1, height() - 12), kDivider);

  if (_showsSignal) {
    // Four bars, as many lit as the network state says (none known: all dim).
    const QRect box = signalRect();
    const int lit = selected ? std::clamp(_options.networkState.value_or(0), 0, 4) : 0;
    for (int bar = 0; bar < 4; ++bar) {
      const int h = 3 + bar * 3;
      const QRect r(box.left() + bar * 3, box.bottom() - h + 1, 2, h);
      painter.fillRect(r, bar < lit ? kOtherPerformance : kDivider);
    }
  }

  const QRect title = titleRect();
  painter.setFont(titleFont());
  const QColor textColour = selected ? kSelectedText : kText;
  const int titleWidth = QFontMetrics(titleFont()).horizontalAdvance(_options.title);
  if (titleWidth > title.width() && title.width() > 0) {
    // The last tenth fades out instead of being cut.
    QLinearGradient fade(title.left(), 0, title.right(), 0);
    fade.setColorAt(0.0, textColour);
    fade.setColorAt(0.9, textColour);
    fade.setColorAt(1.0, Qt::transparent);
    painter.setPen(QPen(QBrush(fade), 1));
  } else {
    painter.setPen(textColour);
  }
  painter.save();
  painter.setClipRect(title);
  painter.drawText(title, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, _options.title);
  painter.restore();

  if (const QRect label = labelRect(); !label.isNull()) {
    painter.setFont(labelFont());
    painter.setPen(_options.performanceMode->isHighPerformance ? kHighPerformance : kOtherPerformance);
    painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     _options.performanceMode->label);
  }
  if (const QRect close = closeRect(); !close.isNull()) {
    const QRectF glyph(close.center().x() - 3.5 + 0.5, close.center().y() - 3.5 + 0.5, 7, 7);
    PexaIconFonts::paint(painter, glyph, PexaIconData(0xE6BC), kCloseColor);
  }
}

void AppSubWindowTabWidget::enterEvent(QEnterEvent*) {
  _isHovered = true;
  QWidget::update();
}

void AppSubWindowTabWidget::leaveEvent(QEvent*) {
  _isHovered = false;
  if (_isOverSignal) {
    _isOverSignal = false;
    _signalDelayTimer.reset();
  }
  QWidget::update();
}

void AppSubWindowTabWidget::onSignalEnter() {
  _signalDelayTimer = vn::toolkit::singleShot(500, [this] {
    if (isVisible() && _options.onSignalMenu) _options.onSignalMenu(contentLeft());
  });
}

void AppSubWindowTabWidget::mousePressEvent(QMouseEvent* event) {
  _pointerDownPosition = event->position();
  _isDragReported = false;
}

void AppSubWindowTabWidget::mouseMoveEvent(QMouseEvent* event) {
  if (isSelected() && _showsSignal) {
    const bool over = signalRect().contains(event->position().toPoint());
    if (over && !_isOverSignal) onSignalEnter();
    if (!over && _isOverSignal) _signalDelayTimer.reset();
    _isOverSignal = over;
  }
  if (_isDragReported || !_pointerDownPosition) return;
  const QPointF delta = event->position() - *_pointerDownPosition;
  if (std::hypot(delta.x(), delta.y()) > 2.0) {
    _isDragReported = true;
    RemoteSessionServices::instance().sendDataAnalysisEvent(tabStripTrackPage(), u"拖拽标签"_s, QString());
  }
}

void AppSubWindowTabWidget::mouseReleaseEvent(QMouseEvent* event) {
  const bool wasPress = _pointerDownPosition.has_value();
  const bool dragged = _isDragReported;
  _pointerDownPosition.reset();
  _isDragReported = false;
  if (!wasPress || dragged || !rect().contains(event->position().toPoint())) return;
  const QPoint at = event->position().toPoint();
  if (closeRect().contains(at)) {
    if (_options.onClose) _options.onClose();
  } else if (labelRect().contains(at)) {
    if (_options.onDisplayMenu) _options.onDisplayMenu(contentLeft());
  } else if (_options.onTap) {
    _options.onTap();
  }
}
