/*
 * Builds one chip per session shortcut in a row that scrolls sideways without visible scroll bars.
 * A session change runs _rebuild, which replaces the chips only if their ids or labels differ from
 * _shownKey. Pressing a chip sets _pressedShortcutId and _refreshEnabled disables the others,
 * while the tap callbacks send the key through rdHandleShortcutTap. _chips and _chipIds run in
 * parallel and have to be filled and cleared together.
 */
#include "rd_shortcut_tab_bar_widget.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include "rd_shortcut_view_services.h"
#include "rd_tappable_item_widget.h"
#include "remote_desktop_vm.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kChipMinWidth = 64;

}  // namespace

RdShortcutTabBarWidget::RdShortcutTabBarWidget(std::shared_ptr<RemoteDesktopVM> session, QWidget* parent)
    : QWidget(parent), _session(std::move(session)) {
  setFixedHeight(kHeight);
  setAttribute(Qt::WA_TranslucentBackground);
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The scroll area will not size the row itself, so _rebuild has to resize it after changing the
  // chips.
  _scroll->setWidgetResizable(false);
  _scroll->viewport()->setAutoFillBackground(false);
  _scroll->setStyleSheet(u"background: transparent;"_s);
  _row = new QWidget;
  _row->setAttribute(Qt::WA_TranslucentBackground);
  _rowLayout = new QHBoxLayout(_row);
  _rowLayout->setContentsMargins(4, 4, 4, 4);
  _rowLayout->setSpacing(0);
  _scroll->setWidget(_row);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_scroll);
  if (_session) _changed = connect(_session.get(), &RemoteDesktopVM::changed, this, [this] { _rebuild(); });
  _rebuild();
}

// Stops notifications before the members that _rebuild uses are destroyed.
RdShortcutTabBarWidget::~RdShortcutTabBarWidget() { disconnect(_changed); }

// Asks for the full width of the row; when the owner gives less, the rest is reached by scrolling.
QSize RdShortcutTabBarWidget::sizeHint() const { return {_row->sizeHint().width(), kHeight}; }

// Rebuilt only when the shown shortcuts or their labels changed, so a held chip keeps its press
// through the session's other notifications.
void RdShortcutTabBarWidget::_rebuild() {
  QStringList key;
  if (_session) {
    for (const auto& shortcut : _session->customShortcutList) key << shortcut.id + u'\n' + rdShortcutLabel(this, *_session, shortcut);
  }
  if (key == _shownKey && !_chips.isEmpty()) return;
  if (key.isEmpty() && _shownKey.isEmpty() && !_chips.isEmpty()) return;
  _shownKey = key;
  // The old chips are deleted later, so their pointers are dropped first and nothing can reach
  // them through the list in the meantime.
  _chips.clear();
  _chipIds.clear();
  // A chip goes with its backdrop, when it has one.
  while (QLayoutItem* item = _rowLayout->takeAt(0)) {
    if (QWidget* cell = item->widget()) cell->deleteLater();
    // takeAt() hands over the layout item but not its widget, so the two are released separately.
    // The trailing stretch has no widget.
    delete item;
  }
  if (_session) {
    const double fontSize = rdShortcutFontSize(this) == 10 ? 10 : 14;
    for (const RdKeyboardShortcutModel& shortcut : _session->customShortcutList) {
      auto* label = new QLabel(rdShortcutLabel(this, *_session, shortcut));
      QFont font = label->font();
      font.setPixelSize(int(fontSize));
      label->setFont(font);
      label->setAlignment(Qt::AlignCenter);
      label->setStyleSheet(u"color: white; background: transparent;"_s);
      label->setContentsMargins(8, 0, 8, 0);
      RdTappableItemWidget::Options options;
      const QString id = shortcut.id;
      options.onPointerDown = [this, id] {
        if (!_pressedShortcutId) {
          _pressedShortcutId = id;
          _refreshEnabled();
        }
      };
      options.onPointerUp = [this] {
        _pressedShortcutId.reset();
        _refreshEnabled();
      };
      // The shortcut is captured by value, so the release sends the same one as the press even if
      // the session's list has changed in between.
      options.onTapDown = [this, shortcut] { rdHandleShortcutTap(this, _session, shortcut, true); };
      options.onTapUp = [this, shortcut] { rdHandleShortcutTap(this, _session, shortcut, false); };
      options.decoration = RdItemDecoration{QColor::fromRgbF(0, 0, 0, 0.2), QColor::fromRgbF(1, 1, 1, 0.2), 8};
      options.backgroundColor = Qt::transparent;
      options.selectedBackgroundColor = Qt::transparent;
      options.selectedBorderColor = Qt::transparent;
      options.margin = QMargins(2, 0, 2, 0);
      auto* chip = new RdTappableItemWidget(options, label, _row);
      // The margin of 2 on each side lies inside the chip's widget, so a visible box of 64 needs
      // 68. The height of 32 is the bar's 40 less the row's margins of 4 above and below.
      chip->setMinimumWidth(kChipMinWidth + 4);
      chip->setFixedHeight(kHeight - 8);
      // The service may wrap the chip in another widget, or return the chip itself or null; in the
      // last two cases the chip goes into the row directly.
      QWidget* cell = RdShortcutViewServices::instance().chipBackdrop(chip, _row);
      if (cell != nullptr && cell != chip) {
        // The backdrop holds the outside margin, so the chip's box covers the blur exactly.
        RdTappableItemWidget::Options inside = chip->options();
        // With the margin gone the chip needs only 64, and the backdrop takes over the 68, so
        // spacing is the same with or without one.
        inside.margin = QMargins();
        chip->setOptions(inside);
        chip->setMinimumWidth(kChipMinWidth);
        cell->setMinimumWidth(kChipMinWidth + 4);
        cell->setFixedHeight(kHeight - 8);
      } else {
        cell = chip;
      }
      _rowLayout->addWidget(cell);
      _chips.append(chip);
      _chipIds.append(id);
    }
  }
  _rowLayout->addStretch(1);
  _row->adjustSize();
  _row->resize(std::max(_row->sizeHint().width(), 0), kHeight);
  // New chips don't know about a press in progress, so the lock is applied to them again.
  _refreshEnabled();
}

void RdShortcutTabBarWidget::_refreshEnabled() {
  for (qsizetype i = 0; i < _chips.size(); ++i) {
    RdTappableItemWidget::Options options = _chips[i]->options();
    // With no chip held, every chip is enabled; otherwise only the one whose id matches.
    const bool enabled = !_pressedShortcutId || *_pressedShortcutId == _chipIds[i];
    if (options.enabled == enabled) continue;
    options.enabled = enabled;
    _chips[i]->setOptions(options);
  }
}
