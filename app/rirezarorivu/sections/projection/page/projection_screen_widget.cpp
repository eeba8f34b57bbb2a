/*
 * Shows displays as a grid of cards and reports the chosen one. A card does not mark itself when
 * clicked: it calls back into the grid's setSelectedIndex, which updates the cards and then tells
 * the owner. Geometry is worked out by hand: gridHeight gives the visible height and layoutItems
 * places the cards in the scrolled content. Both repeat the same width formula, so a change to one
 * must be made in the other. With no titles there is no scroll area and no card, and both
 * setSelectedIndex and layoutItems return early.
 */
#include "projection_screen_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "pexa_theme_function.h"
#include "projection_page_style.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor kBlue = QColor::fromRgba(0xFF3773F5);

}  // namespace

_ProjectionScreenItem::_ProjectionScreenItem(QString title, bool selected, std::function<void()> onTap,
                                             QWidget* parent)
    : QWidget(parent), _title(std::move(title)), _selected(selected), _onTap(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
}

void _ProjectionScreenItem::setSelected(bool selected) {
  // The grid calls this on every card at each choice; the early return limits repainting to cards
  // whose state really changed.
  if (_selected == selected) return;
  _selected = selected;
  update();
}

void _ProjectionScreenItem::paintEvent(QPaintEvent*) {
  const PexaThemeExtension& theme = projection_style::theme(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Inset by one pixel because a pen is centred on its path: the 2-pixel border of a chosen card
  // would otherwise be cut at the widget's edge.
  const QRectF body = QRectF(rect()).adjusted(1, 1, -1, -1);
  QColor fill = kBlue;
  fill.setAlphaF(0.1);
  painter.setPen(QPen(_selected ? kBlue : theme.border2, _selected ? 2 : 1));
  painter.setBrush(_selected ? fill : theme.bg4);
  painter.drawRoundedRect(body, 8, 8);

  // The picture and the title, centred.
  QFont font = this->font();
  font.setPixelSize(14);
  const int textHeight = QFontMetrics(font).height();
  const int pictureHeight = qMax(24, int(height() * 0.42));
  const QPixmap picture = projection_style::asset(u"images/projection_screen.png"_s, pictureHeight);
  // Picture, an 8-pixel gap and one text line are centred as a block. A card 155 high gets a
  // picture of 65; with a text line of 16 the block starts at (155 - 65 - 8 - 16) / 2 = 33. The
  // space stays reserved when the picture is missing.
  const int top = (height() - pictureHeight - 8 - textHeight) / 2;
  painter.setOpacity(_selected ? 1.0 : 0.5);
  if (!picture.isNull()) painter.drawPixmap((width() - picture.width()) / 2, top, picture);
  painter.setOpacity(1.0);
  painter.setFont(font);
  painter.setPen(theme.text1);
  painter.drawText(QRect(4, top + pictureHeight + 8, width() - 8, textHeight), Qt::AlignCenter,
                   painter.fontMetrics().elidedText(_title, Qt::ElideRight, width() - 8));

  // The mark at the top-right.
  const QRectF dot(width() - 26, 8, 18, 18);
  if (_selected) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBlue);
    painter.drawEllipse(dot);
    QPen check(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(check);
    painter.setBrush(Qt::NoBrush);
    const QPointF c = dot.center();
    painter.drawPolyline(QPolygonF({c + QPointF(-4.5, 0), c + QPointF(-1.2, 3.5), c + QPointF(4.8, -3.2)}));
  } else {
    painter.setPen(QPen(theme.border3, 1.5));
    painter.setBrush(Qt::NoBrush);
    // Shrunk by half the 1.5 pen width, so the ring's outer edge matches the size of the filled
    // dot.
    painter.drawEllipse(dot.adjusted(0.75, 0.75, -0.75, -0.75));
  }
}

void _ProjectionScreenItem::mouseReleaseEvent(QMouseEvent* event) {
  // The choice is made on release, and only inside the card, so dragging off before letting go
  // cancels it.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
}

ProjectionScreenWidget::ProjectionScreenWidget(QStringList titles, int selectedIndex,
                                               std::function<void(int)> onSelected, QWidget* parent)
    : QWidget(parent), _titles(std::move(titles)), _selected(selectedIndex), _onSelected(std::move(onSelected)) {
  setObjectName(u"projectionScreenWidget"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  if (_titles.isEmpty()) return;
  _scroll = new QScrollArea(this);
  _scroll->setObjectName(u"projectionScreenScroll"_s);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Compares the cells that fit with the number of titles: 9 titles fill 3 x 3 and need no bar,
  // while 10 exceed 9 and get one.
  const bool scrolls = _visibleRowsFor(int(_titles.size())) * kColumns < _titles.size();
  _scroll->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  _scroll->viewport()->setAutoFillBackground(false);
  _scroll->setStyleSheet(
      u"QScrollArea { background: transparent; }"
      "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
      "QScrollBar::handle:vertical { background: rgba(128,128,128,0.55); border-radius: 3px; min-height: 24px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"_s);
  // Created without a parent because the scroll area takes ownership in setWidget; the cards are
  // its children and go with it.
  _grid = new QWidget();
  _grid->setAutoFillBackground(false);
  for (int i = 0; i < _titles.size(); ++i) {
    // The starting card is marked without calling the owner's callback. An index outside the list
    // leaves no card marked.
    auto* item = new _ProjectionScreenItem(_titles.at(i), i == _selected, [this, i] { setSelectedIndex(i); }, _grid);
    item->setObjectName(u"projectionScreenItem%1"_s.arg(i));
    _items << item;
  }
  _scroll->setWidget(_grid);
  // The area fills its widget with the window colour: the dialog's card shows through instead.
  _grid->setAutoFillBackground(false);
  _scroll->viewport()->setAutoFillBackground(false);
  column->addWidget(_scroll);
  // A first height from the default width; layoutItems corrects it once the real width is known.
  setFixedHeight(gridHeight(int(_items.size()), kDefaultWidth));
}

int ProjectionScreenWidget::_visibleRowsFor(int count) {
  if (count <= 0) return 0;
  // Rounds up: 7 displays need 3 rows. One to three displays need one row but are given the height
  // of two.
  const int rows = (count + kColumns - 1) / kColumns;
  if (rows > 3) return 3;
  if (count < 4) return 2;
  return rows;
}

int ProjectionScreenWidget::gridHeight(int count, double maxWidth) {
  const int rows = _visibleRowsFor(count);
  if (rows == 0) return 0;
  const double w = maxWidth - kRightInset;
  // For 572 pixels: 572 - 20 = 552, less two gaps is 528, so a card is 176 wide and about 155.75
  // high. Two rows give 324 after rounding up, three give 492. Very narrow widths are held at
  // zero.
  const double h = qMax(0.0, ((w - 2.0 * kSpacing) / kColumns) / kAspect);
  return int(std::ceil(h * rows + kSpacing * (rows - 1)));
}

void ProjectionScreenWidget::setSelectedIndex(int index) {
  if (index < 0 || index >= _items.size()) return;
  _selected = index;
  for (int i = 0; i < _items.size(); ++i) _items.at(i)->setSelected(i == index);
  // Called even if the index was already selected, so the owner must accept repeats.
  if (_onSelected) _onSelected(index);
}

void ProjectionScreenWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutItems();
}

void ProjectionScreenWidget::layoutItems() {
  if (_scroll == nullptr) return;
  const int height = gridHeight(int(_items.size()), width());
  if (minimumHeight() != height || maximumHeight() != height) {
    // Not inside the resize itself: the new height resizes this widget again.
    QPointer<ProjectionScreenWidget> self(this);
    QTimer::singleShot(0, this, [self, height] {
      if (self) self->setFixedHeight(height);
    });
  }
  const double w = width() - kRightInset;
  const double itemWidth = qMax(0.0, (w - 2.0 * kSpacing) / kColumns);
  const double itemHeight = itemWidth / kAspect;
  // Counts all rows, unlike gridHeight, which stops at three; the difference is what scrolls. Ten
  // titles make four rows, 660 high at the default width, behind a 492-pixel view.
  const int rows = int((_items.size() + kColumns - 1) / kColumns);
  for (int i = 0; i < _items.size(); ++i) {
    const int row = i / kColumns;
    const int col = i % kColumns;
    _items.at(i)->setGeometry(int(col * (itemWidth + kSpacing)), int(row * (itemHeight + kSpacing)), int(itemWidth),
                              int(itemHeight));
  }
  _grid->setFixedSize(width() - 8, int(std::ceil(rows * itemHeight + (rows - 1) * kSpacing)));
}
