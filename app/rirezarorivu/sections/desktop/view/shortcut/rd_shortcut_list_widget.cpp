/*
 * Cuts the session's shortcut list into pages, builds a widget for each page and shifts them
 * sideways under a clipping page area. Session changes, resizes and theme changes go through
 * _rebuild, which compares a text key and calls _layout only when something shown has changed.
 * Swipes, edge drags and animateToPage move _offset through _placePages, while _currentPage
 * changes only in _onPageChanged, when an animation ends, or in _rebuild, when pages disappear.
 * _pressedShortcutId is the lock that lets one cell at a time be held, and it outlives a rebuild.
 * The session may be null, which shows the empty state.
 */
#include "rd_shortcut_list_widget.h"

#include <QtCore/QMimeData>
#include <QtCore/QVariantAnimation>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app_localizations.h"
#include "icon/glyph_icon.h"
#include "l10n.h"
#include "icon/pexa_icon_data.h"
#include "pexa_theme.h"
#include "pexa_theme_function.h"
#include "rd_page_indicator_widget.h"
#include "rd_shortcut_list_header_widget.h"
#include "rd_shortcut_list_item_widget.h"
#include "rd_shortcut_view_services.h"
#include "rd_tappable_item_widget.h"
#include "remote_desktop_vm.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Taken off the height once there are two pages: 8 of it is the gap kBelowPages, which leaves 14
// for the indicator.
constexpr int kIndicatorRoom = 22;
constexpr int kBelowPages = 8;
// kColumns times kRows has to equal kPageSize in the header: _paginateData cuts by kPageSize while
// _buildPage derives rows from kColumns, so a larger page size would place a fifth row below the
// height that the cells are computed for.
constexpr int kColumns = 5;
constexpr int kRows = 4;
// Horizontal travel that a press may have before it counts as a swipe, so a slightly shaky press
// on a cell doesn't move the pages.
constexpr int kSwipeSlop = 16;

// Invisible edge of the pager: takes a dragged shortcut's moves, never its drop.
class EdgeZone final : public QWidget {
 public:
  EdgeZone(RdShortcutListWidget* list, bool isLeft) : QWidget(list), _list(list), _isLeft(isLeft) {
    setAcceptDrops(true);
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  // Other drags are left unaccepted, so Qt sends this zone no moves for them and they cannot turn
  // pages.
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (!event->mimeData()->hasFormat(QString::fromLatin1(ShortcutDragData::kMimeType))) return;
    event->accept();
    _list->_onDragToEdge(_isLeft);
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    // Moves are taken, a drop here is refused: the shortcut goes back to its place.
    event->accept(rect());
    event->setDropAction(Qt::IgnoreAction);
    _list->_onDragToEdge(_isLeft);
  }
  // Leaving before the timer fires drops the turn, so a drag that merely crosses the edge stays on
  // its page.
  void dragLeaveEvent(QDragLeaveEvent*) override { _list->_cancelEdgeTimer(); }
  void dropEvent(QDropEvent* event) override {
    event->ignore();
    _list->_cancelEdgeTimer();
  }

 private:
  RdShortcutListWidget* _list;
  bool _isLeft;
};

}  // namespace

// The header takes 7/38 of the height left after the indicator's room, but at least 36, and no
// more than there is. With two pages, 402 leaves 380 and gives 70; 212 leaves 190, whose share of
// 35 is raised to 36. A height too small for the indicator gives 0, since the upper bound is kept
// from going negative.
double RdShortcutListWidget::headerHeightFor(double height, int pageCount) {
  const double available = pageCount >= 2 ? height - kIndicatorRoom : height;
  return std::clamp(std::max(36.0, available * 7 / 38), 0.0, std::max(0.0, available));
}

RdShortcutListWidget::RdShortcutListWidget(std::shared_ptr<RemoteDesktopVM> session, QWidget* parent)
    : QWidget(parent), _session(std::move(session)) {
  _empty = new QWidget(this);
  _empty->setCursor(Qt::PointingHandCursor);
  auto* emptyLayout = new QVBoxLayout(_empty);
  emptyLayout->setAlignment(Qt::AlignCenter);
  emptyLayout->setSpacing(8);
  auto* emptyGlyph = new GlyphIcon(GlyphIcon::Options{PexaIconData(0xE6C9), 24, {}, {}}, _empty);
  emptyLayout->addWidget(emptyGlyph, 0, Qt::AlignHCenter);
  auto* emptyText = new QLabel(_empty);
  emptyText->setObjectName(u"emptyText"_s);
  emptyLayout->addWidget(emptyText, 0, Qt::AlignHCenter);
  _empty->installEventFilter(this);
  _header = new RdShortcutListHeaderWidget(_session, [this] { _onAddShortcut(); }, this);
  _pageArea = new QWidget(this);
  _pageArea->installEventFilter(this);
  _leftZone = new EdgeZone(this, true);
  _rightZone = new EdgeZone(this, false);
  _indicator = new RdPageIndicatorWidget(0, 0, this);
  _pageAnimation = new QVariantAnimation(this);
  _pageAnimation->setDuration(kPageAnimationMs);
  _pageAnimation->setEasingCurve(QEasingCurve::InOutCubic);
  connect(_pageAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    _placePages(value.toDouble());
  });
  // Here the page is derived from where the animation ended: offset 800 at width 400 is page 2.
  // The lower bound of 1 avoids dividing by zero while the area has no width.
  connect(_pageAnimation, &QVariantAnimation::finished, this, [this] {
    const int width = std::max(1, _pageArea->width());
    _onPageChanged(int(std::lround(_offset / width)));
  });
  if (_session) _changed = connect(_session.get(), &RemoteDesktopVM::changed, this, [this] { _rebuild(); });
  // The cells' texts take the look's colours when they are built.
  if (PexaTheme* look = PexaTheme::maybeOf(this)) {
    connect(look, &PexaTheme::themeChanged, this, [this] {
      // Colours are not part of the key, so without clearing it _rebuild would return early and
      // keep the old ones.
      _shownKey.clear();
      _rebuild();
    });
  }
  _rebuild();
}

RdShortcutListWidget::~RdShortcutListWidget() {
  // Cut before the members go, so that a late notification cannot run _rebuild on a half-destroyed
  // widget.
  disconnect(_changed);
  _cancelEdgeTimer();
}

bool RdShortcutListWidget::isEdgeTimerRunning() const { return _edgeTimer && _edgeTimer->isActive(); }

// The bounds check covers the empty state, where _currentPage is 0 but no page widget exists.
QList<RdShortcutListItemWidget*> RdShortcutListWidget::items() const {
  if (_currentPage < 0 || _currentPage >= _pageWidgets.size()) return {};
  return _pageWidgets[_currentPage]->findChildren<RdShortcutListItemWidget*>(Qt::FindDirectChildrenOnly);
}

// 45 shortcuts give pages of 20, 20 and 5, as mid() stops at the end of the list. No session or an
// empty list gives no pages, which _layout takes as the empty state.
void RdShortcutListWidget::_paginateData() {
  _pages.clear();
  if (!_session) return;
  const QList<RdKeyboardShortcutModel>& list = _session->customShortcutList;
  for (qsizetype start = 0; start < list.size(); start += kPageSize) _pages.append(list.mid(start, kPageSize));
}

// A rebuild of the grid when the shortcuts, their order, the edit state or the dragged one
// changed; a press in progress keeps its cell otherwise.
void RdShortcutListWidget::_rebuild() {
  QString key;
  if (_session) {
    // The line breaks keep neighbouring fields apart; without them, id "a" with name "bc" would
    // look the same as id "ab" with name "c".
    for (const auto& shortcut : _session->customShortcutList) key += shortcut.id + u'\n' + shortcut.name + u'\n';
    key += _session->isEditMode ? u"edit"_s : u"view"_s;
    key += _session->draggingShortcutId.value_or(QString());
  }
  // Cell sizes are fixed when a page is built, so a new size has to count as a change. It also
  // makes the key non-empty, so the first call gets past the comparison with the empty _shownKey.
  key += QString::number(width()) + u'x' + QString::number(height());
  if (key == _shownKey) return;
  _shownKey = key;
  _paginateData();
  // Deleting the 21st shortcut while page 1 is shown leaves one page, so the view falls back to
  // page 0. With no pages left it is 0 as well.
  if (_currentPage >= pageCount()) _currentPage = std::max(0, pageCount() - 1);
  _layout();
}

void RdShortcutListWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _rebuild();
}

// Lays out one page's cells row by row. Two sizes are in play: w by h, the nominal item size, and
// the smaller cell that fits between the paddings in the same proportion. For a 400 by 212 page, w
// is 76.8 and h is 50, while the cell is 72 wide and 46.875 high.
QWidget* RdShortcutListWidget::_buildPage(int pageIndex, QSize size) {
  auto* page = new QWidget(_pageArea);
  page->resize(size);
  // 5 columns, 4 apart; 12 left and right, 4 above and below.
  const double w = (size.width() - 16.0) / kColumns;
  const double h = (size.height() - 12.0) / kRows;
  const QList<RdKeyboardShortcutModel>& shortcuts = _pages[pageIndex];
  for (qsizetype i = 0; i < shortcuts.size(); ++i) {
    const int column = int(i % kColumns);
    const int row = int(i / kColumns);
    // The grid's cells: what is left after padding and spacing, in the aspect ratio w / h.
    const double cellWidth = std::max(0.0, (size.width() - 24.0 - 4.0 * (kColumns - 1)) / kColumns);
    const double cellHeight = w > 0 ? cellWidth * h / w : 0;
    RdShortcutListItemWidget::Inputs inputs;
    inputs.shortcutModel = shortcuts[i];
    // The index counts through the whole list rather than the page: the fourth cell of page 1 is
    // 23.
    inputs.index = pageIndex * kPageSize + i;
    inputs.itemWidth = w;
    inputs.itemHeight = h;
    inputs.cell = QSizeF(cellWidth, cellHeight);
    const QString id = shortcuts[i].id;
    // Repeats the state that _onPointerDown and _onPointerUp set on existing cells, so a rebuild
    // during a press does not re-enable the others.
    inputs.enabled = !(_session && _session->isEditMode) && (!_pressedShortcutId || *_pressedShortcutId == id);
    inputs.onPointerDown = [this, id] { _onPointerDown(id); };
    inputs.onPointerUp = [this] { _onPointerUp(); };
    auto* item = new RdShortcutListItemWidget(_session, inputs, page);
    const double x = 12 + column * (cellWidth + 4);
    const double y = 4 + row * (cellHeight + 4);
    // The item widget starts 4 before its cell for the badge, so the first cell at 12, 4 puts its
    // widget at 8, 0.
    item->move(int(x) - RdShortcutListItemWidget::kBadgeOverlap, int(y) - RdShortcutListItemWidget::kBadgeOverlap);
    item->installEventFilter(this);
    // Mouse events go to the widget under the pointer, so a swipe that starts on a cell is seen
    // only if the cell and its button are watched too.
    item->button()->installEventFilter(this);
  }
  return page;
}

void RdShortcutListWidget::_layout() {
  const bool empty = pageCount() == 0;
  _empty->setVisible(empty);
  _header->setVisible(!empty);
  _pageArea->setVisible(!empty);
  const bool paged = pageCount() >= 2;
  _indicator->setVisible(!empty && paged);
  const bool zones = !empty && paged && _session && _session->isEditMode;
  _leftZone->setVisible(zones);
  _rightZone->setVisible(zones);
  // Deferred deletion matters here: if a cell's own event led to this rebuild, that cell must
  // survive until its handler has returned.
  for (QWidget* page : std::as_const(_pageWidgets)) page->deleteLater();
  _pageWidgets.clear();
  if (empty) {
    _empty->setGeometry(rect());
    auto* text = _empty->findChild<QLabel*>(u"emptyText"_s);
    QFont font = text->font();
    font.setPixelSize(14);
    text->setFont(font);
    text->setText(getLocalizations(this).shortcutAddShortcut());
    text->setStyleSheet(u"background: transparent; color: "_s + PexaThemeFunction::theme(this).text1.name(QColor::HexArgb) + u";"_s);
    // The edge zones are hidden now and there is no page to turn to, so a waiting turn is dropped.
    _cancelEdgeTimer();
    return;
  }
  const double available = paged ? height() - kIndicatorRoom : height();
  const double headerHeight = headerHeightFor(height(), pageCount());
  _header->setGeometry(0, 0, width(), int(std::round(headerHeight)));
  const int areaTop = int(std::round(headerHeight));
  const int areaHeight = std::max(0, int(std::round(available - headerHeight)));
  _pageArea->setGeometry(0, areaTop, width(), areaHeight);
  for (int i = 0; i < pageCount(); ++i) _pageWidgets.append(_buildPage(i, _pageArea->size()));
  // Qt doesn't show children added to a parent that is already visible, so new pages need an
  // explicit show().
  for (QWidget* page : std::as_const(_pageWidgets)) page->show();
  _leftZone->setGeometry(0, areaTop, kEdgeZoneWidth, areaHeight);
  _rightZone->setGeometry(width() - kEdgeZoneWidth, areaTop, kEdgeZoneWidth, areaHeight);
  _leftZone->raise();
  _rightZone->raise();
  if (paged) {
    _indicator->setPage(pageCount(), _currentPage);
    const int top = areaTop + areaHeight + kBelowPages;
    _indicator->setGeometry(0, top, width(), std::max(0, height() - top));
  }
  // A running animation places the new pages on its next step; placing them here would make them
  // jump to the old page in mid-turn.
  if (_pageAnimation->state() != QAbstractAnimation::Running) _placePages(double(_currentPage) * _pageArea->width());
}

void RdShortcutListWidget::_placePages(double offset) {
  _offset = offset;
  for (int i = 0; i < _pageWidgets.size(); ++i) {
    _pageWidgets[i]->move(int(std::round(i * _pageArea->width() - offset)), 0);
  }
}

// Starts from the current offset, so a turn that interrupts another continues from where the pages
// stand. Until it finishes, _currentPage is still the old page.
void RdShortcutListWidget::animateToPage(int page) {
  if (page < 0 || page >= pageCount()) return;
  _pageAnimation->stop();
  _pageAnimation->setStartValue(_offset);
  _pageAnimation->setEndValue(double(page) * _pageArea->width());
  _pageAnimation->start();
}

// The first press takes the lock and later ones are ignored until _onPointerUp. Cells on the other
// pages are disabled too.
void RdShortcutListWidget::_onPointerDown(const QString& id) {
  if (_pressedShortcutId) return;
  _pressedShortcutId = id;
  // Only the held cell stays enabled; the others keep their widgets but ignore presses.
  for (QWidget* page : std::as_const(_pageWidgets)) {
    for (RdShortcutListItemWidget* item : page->findChildren<RdShortcutListItemWidget*>(Qt::FindDirectChildrenOnly)) {
      if (item->inputs().shortcutModel.id == id) continue;
      auto options = item->button()->options();
      options.enabled = false;
      item->button()->setOptions(options);
    }
  }
}

void RdShortcutListWidget::_onPointerUp() {
  _pressedShortcutId.reset();
  // In edit mode the cells stay disabled, since there a press is for dragging or deleting, not for
  // sending.
  const bool editMode = _session && _session->isEditMode;
  for (QWidget* page : std::as_const(_pageWidgets)) {
    for (RdShortcutListItemWidget* item : page->findChildren<RdShortcutListItemWidget*>(Qt::FindDirectChildrenOnly)) {
      auto options = item->button()->options();
      options.enabled = !editMode;
      item->button()->setOptions(options);
    }
  }
}

void RdShortcutListWidget::_onPageChanged(int page) {
  _currentPage = std::clamp(page, 0, std::max(0, pageCount() - 1));
  // The held cell may have moved out of view, so the lock is released here rather than leaving the
  // other cells disabled.
  if (_pressedShortcutId) _onPointerUp();
  _indicator->setPage(pageCount(), _currentPage);
  _placePages(double(_currentPage) * _pageArea->width());
  // A timer armed during the turn took its target from the old page; dropping it lets the next
  // drag move count from the new one.
  _cancelEdgeTimer();
}

// Called on entry and again for drag moves. While a timer runs, further calls return at once, so
// movement inside the zone doesn't restart the wait. At the first or last page no timer is armed.
void RdShortcutListWidget::_onDragToEdge(bool isLeft) {
  if (isEdgeTimerRunning()) return;
  const int target = isLeft ? _currentPage - 1 : _currentPage + 1;
  if (target < 0 || target >= pageCount()) return;
  const QPointer<RdShortcutListWidget> self(this);
  _edgeTimer = vn::toolkit::singleShot(kEdgeTurnMs, [self, target] {
    if (self && self->isVisible()) self->animateToPage(target);
  });
}

void RdShortcutListWidget::_cancelEdgeTimer() {
  if (_edgeTimer) _edgeTimer->cancel();
  _edgeTimer.reset();
}

void RdShortcutListWidget::_onAddShortcut() { RdShortcutViewServices::instance().openAddShortcut(this, _session); }

// Swipes: the first finger's horizontal travel over the page area turns pages (not in edit
// mode, where pages turn at the edges); released past a quarter of the width it snaps on.
bool RdShortcutListWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _empty && event->type() == QEvent::MouseButtonRelease) {
    _onAddShortcut();
    return true;
  }
  const bool editMode = _session && _session->isEditMode;
  if (watched == _empty || editMode || pageCount() < 2) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      _swipeStart = static_cast<QMouseEvent*>(event)->globalPosition();
      _swipeStartOffset = _offset;
      _swiping = false;
      break;
    }
    case QEvent::MouseMove: {
      if (!_swipeStart) break;
      // Global coordinates are needed because the watched cells move along with the pages, which
      // would distort a distance measured in their own coordinates.
      const double dx = static_cast<QMouseEvent*>(event)->globalPosition().x() - _swipeStart->x();
      if (!_swiping && std::abs(dx) > kSwipeSlop) _swiping = true;
      if (_swiping) {
        const double last = double(pageCount() - 1) * _pageArea->width();
        // Dragging left gives a negative dx and so a larger offset. The clamp stops the pages at
        // the first and last one.
        _placePages(std::clamp(_swipeStartOffset - dx, 0.0, last));
      }
      break;
    }
    case QEvent::MouseButtonRelease: {
      if (_swiping) {
        // Measured on the clamped offset. At width 400, a drag of 150 to the left passes the
        // quarter of 100 and goes on to the next page, while one of 80 animates back. Pulling
        // right on the first page leaves moved at 0.
        const double moved = _offset - _swipeStartOffset;
        int target = _currentPage;
        if (moved > _pageArea->width() / 4.0) target = _currentPage + 1;
        if (moved < -_pageArea->width() / 4.0) target = _currentPage - 1;
        _pageAnimation->stop();
        _pageAnimation->setStartValue(_offset);
        _pageAnimation->setEndValue(double(std::clamp(target, 0, pageCount() - 1)) * _pageArea->width());
        _pageAnimation->start();
      }
      _swipeStart.reset();
      _swiping = false;
      break;
    }
    default:
      break;
  }
  // Presses, moves and releases are only observed here and passed on, so the cells still get the
  // release that ends their press.
  return QWidget::eventFilter(watched, event);
}
