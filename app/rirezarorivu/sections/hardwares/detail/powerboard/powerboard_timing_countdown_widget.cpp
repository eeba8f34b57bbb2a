#include "powerboard_timing_countdown_widget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icon_data.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "plug_outlet_countdown_panel.h"
#include "time_list_widget.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kUnderlineWidth = 24;
constexpr int kBarHeight = 32;

QFont tabFont() {
  QFont font;
  font.setPixelSize(12);
  return font;
}

PexaIconButton* glyphButton(int glyph, double size, std::function<void()> onTap, QWidget* parent) {
  PexaIconButton::Options options;
  GlyphIcon::Options icon;
  icon.icon = PexaIconData(glyph);
  icon.size = size;
  icon.themeColor = [](const PexaThemeExtension& colors) { return colors.text1; };
  options.icon = new GlyphIcon(icon);
  options.size = 32;
  options.onTap = std::move(onTap);
  return new PexaIconButton(options, parent);
}

}  // namespace

// ---- PowerboardTimingUnderlinePainter ----

QRectF PowerboardTimingUnderlinePainter::underlineRect(const QRectF& tabBox) const {
  if (tabBox.width() <= 0 || tabBox.height() <= 0) return {};
  return QRectF(tabBox.left() + (tabBox.width() - kUnderlineWidth) / 2, tabBox.bottom() - _thickness, kUnderlineWidth,
                _thickness);
}

void PowerboardTimingUnderlinePainter::paint(QPainter& painter, const QRectF& tabBox) const {
  const QRectF line = underlineRect(tabBox);
  if (line.isEmpty()) return;
  painter.fillRect(line, _color);
}

// ---- PowerboardTimingTabBar ----

PowerboardTimingTabBar::PowerboardTimingTabBar(QStringList tabs, QWidget* parent)
    : QWidget(parent), _tabs(std::move(tabs)) {
  setObjectName(u"powerboardTimingTabBar"_s);
  setFixedHeight(kBarHeight);
  setCursor(Qt::PointingHandCursor);
  for (const QString& tab : std::as_const(_tabs)) {
    // The bar paints its labels: each gets an unpainted box named by it for assistive tools.
    auto* name = new QWidget(this);
    name->setObjectName(u"powerboardTimingTabName"_s);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    name->setAccessibleName(tab);
  }
}

void PowerboardTimingTabBar::setIndex(int index) {
  index = std::clamp(index, 0, std::max<int>(int(_tabs.size()) - 1, 0));
  if (index == _index) return;
  _index = index;
  update();
  Q_EMIT indexChanged(index);
}

QSize PowerboardTimingTabBar::sizeHint() const {
  const QFontMetricsF metrics(tabFont());
  double width = 0;
  for (const QString& tab : _tabs) width += metrics.horizontalAdvance(tab) + 2 * kLabelPadding;
  return {int(std::ceil(width)), kBarHeight};
}

QList<QRectF> PowerboardTimingTabBar::labelBoxes() const {
  const QFontMetricsF metrics(tabFont());
  double total = 0;
  for (const QString& tab : _tabs) total += metrics.horizontalAdvance(tab) + 2 * kLabelPadding;
  // Centred in the bar's width.
  double x = std::max((width() - total) / 2, 0.0);
  QList<QRectF> boxes;
  for (const QString& tab : _tabs) {
    const double w = metrics.horizontalAdvance(tab);
    boxes.append(QRectF(x + kLabelPadding, 0, w, kBarHeight));
    x += w + 2 * kLabelPadding;
  }
  return boxes;
}

QRectF PowerboardTimingTabBar::labelBox(int index) const {
  const QList<QRectF> boxes = labelBoxes();
  return index >= 0 && index < boxes.size() ? boxes[index] : QRectF();
}

QRectF PowerboardTimingTabBar::underlineRect() const {
  return PowerboardTimingUnderlinePainter(PexaThemeFunction::theme(this).text1, 2).underlineRect(labelBox(_index));
}

QColor PowerboardTimingTabBar::labelColor(int index) const {
  const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
  return index == _index ? colors.text1 : colors.text2;
}

void PowerboardTimingTabBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(tabFont());
  const QList<QRectF> boxes = labelBoxes();
  const QList<QWidget*> names = findChildren<QWidget*>(u"powerboardTimingTabName"_s, Qt::FindDirectChildrenOnly);
  for (int i = 0; i < boxes.size(); ++i) {
    if (i < names.size()) names[i]->setGeometry(boxes[i].toAlignedRect());
    painter.setPen(labelColor(i));
    painter.drawText(boxes[i], Qt::AlignCenter | Qt::TextSingleLine, _tabs[i]);
  }
  if (_index < boxes.size()) {
    PowerboardTimingUnderlinePainter(PexaThemeFunction::theme(this).text1, 2).paint(painter, boxes[_index]);
  }
}

void PowerboardTimingTabBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QList<QRectF> boxes = labelBoxes();
  const double x = event->position().x();
  for (int i = 0; i < boxes.size(); ++i) {
    // The label's padding takes the tap too.
    if (x >= boxes[i].left() - kLabelPadding && x < boxes[i].right() + kLabelPadding) {
      setIndex(i);
      return;
    }
  }
}

// ---- PowerboardTimingCountdownWidget ----

PowerboardTimingCountdownWidget::PowerboardTimingCountdownWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _controller(std::make_shared<TimeListController>()) {
  setObjectName(u"powerboardTimingCountdown"_s);
  setAutoFillBackground(true);
  const QPointer<PowerboardTimingCountdownWidget> self(this);
  _controller->onStackPageChanged = [self](bool open) {
    if (!self) return;
    self->_editorOpen = open;
    self->syncHeader();
  };
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _header = _buildIntegratedHeader(this);
  column->addWidget(_header);
  _views = new QStackedWidget(this);
  _views->setObjectName(u"powerboardTimingViews"_s);
  PlugOutletCountdownPanel::Options countdown;
  countdown.device = _options.device;
  countdown.outletIndex = _options.outletIndex;
  countdown.bindMode = PlugOutletCountdownBindMode::standalone;
  countdown.ops = _options.cntDownOps;
  _countdown = new PlugOutletCountdownPanel(std::move(countdown), _views);
  _views->addWidget(_countdown);
  TimeListWidget::Options timing;
  timing.onBack = [] {};
  timing.isPortrait = _options.isPortrait;
  timing.hardware = _options.device;
  timing.index = _options.outletIndex;
  timing.showNav = false;
  timing.controller = _controller;
  timing.useLandscapeAddTiming = false;
  _timeList = new TimeListWidget(std::move(timing), _views);
  _views->addWidget(_timeList);
  column->addWidget(_views, 1);
  connect(_tabBar, &PowerboardTimingTabBar::indexChanged, this, [this](int index) { _handleTabChanged(index); });
  syncHeader();
}

PowerboardTimingCountdownWidget::~PowerboardTimingCountdownWidget() {
  _controller->onStackPageChanged = nullptr;
}

void PowerboardTimingCountdownWidget::selectTab(int index) { _tabBar->setIndex(index); }

void PowerboardTimingCountdownWidget::_handleTabChanged(int index) {
  if (index == _selectedIndex) return;
  _selectedIndex = index;
  _views->setCurrentIndex(index);
  syncHeader();
}

void PowerboardTimingCountdownWidget::syncHeader() {
  // The timer editor takes the whole page with its own bar.
  _header->setVisible(!(_selectedIndex == 1 && _editorOpen));
  _add->setVisible(_selectedIndex == 1);
}

QWidget* PowerboardTimingCountdownWidget::_buildIntegratedHeader(QWidget* parent) {
  const AppLocalizations& texts = getLocalizations(this);
  auto* header = new QWidget(parent);
  header->setObjectName(u"powerboardTimingHeader"_s);
  header->setMinimumHeight(32 + 12);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(16, 6, 16, 6);
  row->setSpacing(0);
  auto* backSlot = new QWidget(header);
  backSlot->setFixedSize(40, 32);
  const QPointer<PowerboardTimingCountdownWidget> self(this);
  _back = glyphButton(kBackGlyph, 22, [self] {
    if (self && self->_options.onBack) self->_options.onBack();
  }, backSlot);
  _back->setObjectName(u"powerboardTimingBack"_s);
  _back->move(-10, 0);
  row->addWidget(backSlot, 0, Qt::AlignVCenter);
  _tabBar = new PowerboardTimingTabBar({texts.countDown(), texts.timing()}, header);
  row->addWidget(_tabBar, 1, Qt::AlignVCenter);
  _addSlot = new QWidget(header);
  _addSlot->setFixedSize(40, 32);
  _add = glyphButton(kAddGlyph, 16, [self] {
    if (self) self->_controller->showAddPage();
  }, _addSlot);
  _add->setObjectName(u"powerboardTimingAdd"_s);
  _add->setAccessibleName(texts.add());
  _add->move(8, 0);
  row->addWidget(_addSlot, 0, Qt::AlignVCenter);
  return header;
}
