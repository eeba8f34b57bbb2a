/*
 * Two offsets decide when to hide: the one recorded as the baseline, and the last one seen, which
 * tells where a scroll began. Scroll bar changes run handleScroll, which compares at the start of
 * a burst and arms a timer; handleScrollEnd compares again once the bars rest. An event filter
 * covers the rest, looking up the scroll area and window again when the owner gets a new parent
 * and hiding when the window changes.
 */
#include "popover/pop_hide_mixin.h"

#include <QtCore/QEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

#include "time_source.h"

namespace {

// How long a scroll area stays still before its scroll counts as ended.
constexpr int kScrollIdleMs = 100;

}  // namespace

PopHideMixin::PopHideMixin(QWidget* owner, std::function<void()> hide)
    : QObject(owner), _owner(owner), _hide(std::move(hide)) {
  owner->installEventFilter(this);
  didChangeDependencies();
}

PopHideMixin::~PopHideMixin() {
  if (_window && _window != _owner) _window->removeEventFilter(this);
}

QAbstractScrollArea* PopHideMixin::scrollArea() const { return _scrollArea; }

void PopHideMixin::didChangeDependencies() {
  // Repeated calls would otherwise connect the same bars again and run handleScroll several times
  // per change.
  if (_scrollArea) {
    for (QScrollBar* bar : {_scrollArea->horizontalScrollBar(), _scrollArea->verticalScrollBar()}) {
      disconnect(bar, nullptr, this, nullptr);
    }
  }
  _scrollArea = nullptr;
  for (QWidget* widget = _owner ? _owner->parentWidget() : nullptr; widget != nullptr; widget = widget->parentWidget()) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
      _scrollArea = area;
      break;
    }
  }
  if (_scrollArea) {
    for (QScrollBar* bar : {_scrollArea->horizontalScrollBar(), _scrollArea->verticalScrollBar()}) {
      connect(bar, &QScrollBar::valueChanged, this, &PopHideMixin::handleScroll);
    }
  }
  recordScrollPosition();
  QWidget* window = _owner ? _owner->window() : nullptr;
  if (_window != window) {
    // The owner's filter comes from the constructor and must stay, as it catches ParentChange;
    // when the owner is its own window, that one filter does both jobs.
    if (_window && _window != _owner) _window->removeEventFilter(this);
    _window = window;
    if (window != nullptr && window != _owner) window->installEventFilter(this);
  }
}

QPoint PopHideMixin::scrollOffset() const {
  if (!_scrollArea) return {};
  return {_scrollArea->horizontalScrollBar()->value(), _scrollArea->verticalScrollBar()->value()};
}

void PopHideMixin::recordScrollPosition() {
  _recordedOffset = scrollOffset();
  _lastOffset = _recordedOffset;
}

void PopHideMixin::hideNow() {
  const std::function<void()> hide = _hide;
  if (hide) hide();
}

void PopHideMixin::handleScroll() {
  // valueChanged comes after the bar moved, so _lastOffset still holds the position before it.
  // With 0 recorded, a scroll from 0 to 40 passes this check and hides at its end, while one that
  // begins at 40 hides on its first change.
  const QPoint before = _lastOffset;
  _lastOffset = scrollOffset();
  if (!_scrolling) {
    // A scroll starts: what floats stays only while the list is where it was when recorded.
    _scrolling = true;
    if (before != _recordedOffset) hideNow();
  }
  // Each change replaces the timer, so the wait counts from the last one.
  _scrollEnd = vn::toolkit::singleShot(kScrollIdleMs, [this] { handleScrollEnd(); });
}

void PopHideMixin::handleScrollEnd() {
  _scrolling = false;
  if (scrollOffset() != _recordedOffset) hideNow();
}

bool PopHideMixin::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == _owner && type == QEvent::ParentChange) {
    didChangeDependencies();
  } else if (watched == _window && (type == QEvent::Resize || type == QEvent::Move || type == QEvent::ScreenChangeInternal)) {
    // The window's metrics changed.
    hideNow();
  }
  return false;
}
