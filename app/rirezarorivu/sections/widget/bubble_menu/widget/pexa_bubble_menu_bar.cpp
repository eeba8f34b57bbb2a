// The two faces of the floating toolbar (the folded tab and the expanded bar with its icons and
// tooltips), what a tap on an icon does, and the handlers of the menus it opens.

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "app_localizations.h"
#include "bool_utils.h"
#include "bubble_glass_p.h"
#include "bubble_menu_bar_p.h"
#include "icon/pexa_icon_fonts.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "pexa_bubble_menu.h"
#include "pexa_bubble_timer_text.h"
#include "tooltip/tooltip_controller.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBarArrowGlyph = 59070;   // 0xE6BE
constexpr QRgb kIngGreen = 0xFF00B42Au;
constexpr QRgb kDefaultBarFill = 0x3D000000u;

QColor barWhite(double opacity) {
  QColor white(255, 255, 255);
  white.setAlphaF(float(opacity));
  return white;
}

// A rounded rectangle whose corners each take their own radius.
QPainterPath barRoundedPath(const QRectF& r, double tl, double tr, double br, double bl) {
  // Radii too large for the box shrink together until they fit, keeping their proportions.
  double fit = 1;
  const auto limit = [&fit](double side, double a, double b) {
    if (a + b > side && a + b > 0) fit = std::min(fit, side / (a + b));
  };
  limit(r.width(), tl, tr);
  limit(r.width(), bl, br);
  limit(r.height(), tl, bl);
  limit(r.height(), tr, br);
  tl *= fit, tr *= fit, br *= fit, bl *= fit;
  QPainterPath path;
  path.moveTo(r.left() + tl, r.top());
  path.lineTo(r.right() - tr, r.top());
  path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
  path.lineTo(r.right(), r.bottom() - br);
  path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
  path.lineTo(r.left() + bl, r.bottom());
  path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
  path.lineTo(r.left(), r.top() + tl);
  path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
  path.closeSubpath();
  return path;
}

}  // namespace

qint64 BubbleBarTooltips::startOf(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return value.toLongLong();
    default:
      return 0;
  }
}

// The in-progress tooltip: the action's name in green, its running time and what a click does.
QWidget* BubbleBarTooltips::ing(QWidget* parent, const BubbleMenuItemModel& item, const AppLocalizations& texts) {
  auto* box = new QWidget(parent);
  box->setObjectName(u"bubbleIngTooltip"_s);
  box->setFixedSize(230, 24);
  const PexaThemeExtension& colors = vn::kit::theme(parent);
  box->setStyleSheet(u"#bubbleIngTooltip { background: %1; border: 1px solid %2; border-radius: 4px; }"_s.arg(
      colors.bg2.name(QColor::HexArgb), colors.border2.name(QColor::HexArgb)));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 0, 12, 0);
  row->setSpacing(0);
  auto* title = new QLabel(item.titleDisplay(texts).value_or(QString()), box);
  title->setObjectName(u"title"_s);
  title->setFont(vn::kit::font(parent, 12));
  title->setStyleSheet(u"color: %1; background: transparent;"_s.arg(QColor::fromRgba(kIngGreen).name(QColor::HexArgb)));
  row->addWidget(title);
  row->addSpacing(8);
  auto* timer = new PexaBubbleTimerText(startOf(item.value), box);
  timer->setObjectName(u"time"_s);
  // The running time is what the tooltip is for: a long action text gives way to it.
  timer->setMinimumWidth(timer->sizeHint().width());
  row->addWidget(timer);
  row->addSpacing(8);
  auto* action = new QLabel(item.expandTipTextBuilder ? item.expandTipTextBuilder(texts).value_or(QString()) : QString(), box);
  action->setObjectName(u"action"_s);
  action->setFont(vn::kit::font(parent, 12));
  action->setStyleSheet(u"color: %1; background: transparent;"_s.arg(colors.text2.name(QColor::HexArgb)));
  action->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  action->setMinimumWidth(0);
  row->addWidget(action, 1);
  return box;
}

// The rich tooltip: the tip in the primary colour, then the second text in the secondary one.
QWidget* BubbleBarTooltips::rich(QWidget* parent, const QString& tip, const QString& text) {
  auto* box = new QLabel(parent);
  box->setObjectName(u"bubbleRichTooltip"_s);
  box->setFixedSize(230, 24);
  box->setAlignment(Qt::AlignCenter);
  box->setFont(vn::kit::font(parent, 12));
  const PexaThemeExtension& colors = vn::kit::theme(parent);
  box->setStyleSheet(u"#bubbleRichTooltip { background: %1; border: 1px solid %2; border-radius: 4px; }"_s.arg(
      colors.bg2.name(QColor::HexArgb), colors.border2.name(QColor::HexArgb)));
  box->setText(u"<span style=\"color:%1\">%2</span> <span style=\"color:%3\">%4</span>"_s.arg(
      colors.text1.name(), tip.toHtmlEscaped(), colors.text2.name(), text.toHtmlEscaped()));
  return box;
}

// The folded tab.

BubbleFoldTab::BubbleFoldTab(PexaBubbleMenu* menu, Edge edge) : QWidget(menu), _menu(menu), _edge(edge) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(sizeFor(edge));
}

BubbleFoldTab::~BubbleFoldTab() = default;

void BubbleFoldTab::setEdge(Edge edge) {
  if (edge == _edge) return;
  _edge = edge;
  setFixedSize(sizeFor(edge));
  update();
}

QSize BubbleFoldTab::sizeFor(Edge edge) {
  return edge == Edge::left || edge == Edge::right ? QSize(24, 32) : QSize(32, 24);
}

double BubbleFoldTab::arrowRotation(Edge edge) {
  switch (edge) {
    case Edge::right:
      return 180;
    case Edge::top:
      return 90;
    case Edge::bottom:
      return -90;
    case Edge::left:
    case Edge::none:
      break;
  }
  return 0;
}

void BubbleFoldTab::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF box(rect());
  // The corners away from the edge are round, the two at the edge square.
  const double r = 28;
  const QPainterPath shape = [&] {
    switch (_edge) {
      case Edge::left:
        return barRoundedPath(box, 0, r, r, 0);
      case Edge::right:
        return barRoundedPath(box, r, 0, 0, r);
      case Edge::top:
        return barRoundedPath(box, 0, 0, r, r);
      case Edge::bottom:
      case Edge::none:
        break;
    }
    return barRoundedPath(box, r, r, 0, 0);
  }();
  BubbleGlassLook look{.fill = QColor::fromRgba(kDefaultBarFill),
                       .borderOpacity = _menu->isPlaced() ? 0.5 : 0,
                       .glaze = true,
                       .borderLeft = _edge != Edge::left,
                       .borderTop = _edge != Edge::top,
                       .borderRight = _edge != Edge::right,
                       .borderBottom = _edge != Edge::bottom};
  BubbleGlass::paint(painter, this, shape, look);

  // The arrow sits toward the inner side of the tab.
  QPointF centre = box.center();
  switch (_edge) {
    case Edge::left:
      centre.rx() -= 2;
      break;
    case Edge::right:
      centre.rx() += 2;
      break;
    case Edge::top:
      centre.ry() -= 2;
      break;
    case Edge::bottom:
      centre.ry() += 2;
      break;
    case Edge::none:
      break;
  }
  painter.save();
  painter.translate(centre);
  painter.rotate(arrowRotation(_edge));
  PexaIconFonts::paint(painter, QRectF(-8, -8, 16, 16), PexaIconData(kBarArrowGlyph), barWhite(0.9));
  painter.restore();
}

// One icon.

BubbleIconCell::BubbleIconCell(PexaBubbleMenu* menu, int index, std::shared_ptr<BubbleMenuItemModel> item,
                               QWidget* parent)
    : QWidget(parent), _menu(menu), _index(index), _item(std::move(item)) {
  setAttribute(Qt::WA_TranslucentBackground);
  // The icon alone says nothing to a screen reader: the cell carries its item's title.
  if (const std::optional<QString> title = _item->titleDisplay(getLocalizations(this))) setAccessibleName(*title);
  if (_item->key) _item->key->attach(this);
  if (_item->type == BubbleMenuType::child && _item->child) {
    _child = _item->child(getLocalizations(this), this);
    if (_child) _child->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
}

BubbleIconCell::~BubbleIconCell() = default;

QColor BubbleIconCell::dotColor() const {
  if (_item->isMenuIng) return QColor::fromRgba(kIngGreen);
  if (_item->showBadge) return vn::kit::theme(this).danger;
  return {};
}

double BubbleIconCell::iconOpacity() const {
  if (!_menu->isPlaced()) return 0;
  return _menu->isHovering() ? 1.0 : 0.7;
}

void BubbleIconCell::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(iconOpacity());
  if (_menu->_hoveredIcons.value(_index)) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0x1EFFFFFFu));
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
  }
  if (_child) {
    _child->setGeometry(rect());
    return;
  }
  const QRectF icon(QPointF((width() - 16) / 2.0, (height() - 16) / 2.0), QSizeF(16, 16));
  if (_item->iconData) PexaIconFonts::paint(painter, icon, *_item->iconData, Qt::white);
  const QColor dot = dotColor();
  if (dot.isValid()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    painter.drawEllipse(QRectF(icon.right() - 4, icon.top(), 4, 4));
  }
}

void BubbleIconCell::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  _menu->iconHovered(_index, true);
  _menu->iconEntered(_index, _item, this);
}

void BubbleIconCell::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  _menu->iconHovered(_index, false);
  _menu->_tooltip.hide();
}

// The expanded bar.

BubbleExpandBar::BubbleExpandBar(PexaBubbleMenu* menu, const BubbleMenuItemList& icons, bool row, bool forceRow,
                                 QSize size)
    : QWidget(menu), _menu(menu), _row(row) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(size);
  for (int i = 0; i < icons.size(); ++i) _cells.append(new BubbleIconCell(menu, i, icons[i], this));
  layOut(forceRow);
}

BubbleExpandBar::~BubbleExpandBar() = default;

void BubbleExpandBar::layOut(bool forceRow) {
  // Inner spacing 8 left and right and 4 above and below in a forced row, else the reverse, in a
  // row and a column alike; the icon is 16 x 16.
  const QSize cell = forceRow ? QSize(32, 24) : QSize(24, 32);
  const QSize oriented = cell;
  // Along the bar: 4 on both sides of the first icon, the separator, 4 before the second and 4
  // after the last.
  int length = 4 + (_row ? oriented.width() : oriented.height()) + 4;
  if (_cells.size() > 1) length += 1 + 4 + int(_cells.size() - 1) * (_row ? oriented.width() : oriented.height()) + 4;
  const int barLength = _row ? width() : height();
  const int barAcross = _row ? height() : width();
  int at = std::max(0, (barLength - length) / 2) + 4;
  const int acrossAt = std::max(0, (barAcross - (_row ? oriented.height() : oriented.width())) / 2);
  for (int i = 0; i < _cells.size(); ++i) {
    const QPoint pos = _row ? QPoint(at, acrossAt) : QPoint(acrossAt, at);
    _cells[i]->setGeometry(QRect(pos, oriented));
    at += _row ? oriented.width() : oriented.height();
    if (i == 0) {
      at += 4;
      if (_cells.size() > 1) {
        _separator = _row ? QRect(at, (height() - 12) / 2, 1, 12) : QRect((width() - 12) / 2, at, 12, 1);
        at += 1 + 4;
      }
    }
  }
}

BubbleIconCell* BubbleExpandBar::cellAt(QPoint pos) const {
  for (BubbleIconCell* cell : _cells) {
    if (cell->geometry().contains(pos)) return cell;
  }
  return nullptr;
}

double BubbleExpandBar::borderOpacity() const {
  if (!_menu->isPlaced()) return 0;
  return _menu->isHovering() ? 0.8 : 0.5;
}

void BubbleExpandBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const double radius = std::min({24.0, height() / 2.0, width() / 2.0});
  const QPainterPath shape = barRoundedPath(QRectF(rect()), radius, radius, radius, radius);
  const PexaBubbleMenu::Inputs& inputs = _menu->inputs();
  BubbleGlass::paint(painter, this, shape,
                     {.fill = inputs.backgroundColor.value_or(QColor::fromRgba(kDefaultBarFill)),
                      .borderOpacity = borderOpacity(),
                      .glaze = inputs.showGradient});
  if (!_separator.isEmpty() && _menu->isPlaced()) painter.fillRect(_separator, barWhite(0.3));
}

