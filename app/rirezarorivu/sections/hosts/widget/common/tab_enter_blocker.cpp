#include "tab_enter_blocker.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

TabEnterBlocker::TabEnterBlocker(QWidget* child, Options options, QWidget* parent)
    : QWidget(parent), _child(child), _options(std::move(options)) {
  setFocusPolicy(Qt::NoFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (_child != nullptr) layout->addWidget(_child);
  // Tab moves the focus inside the focused widget's own event handling, before any parent sees
  // the key, so the guard listens ahead of the widgets and acts only for keys aimed inside it.
  qApp->installEventFilter(this);
}

TabEnterBlocker::~TabEnterBlocker() = default;

void TabEnterBlocker::invoke(const LocalTabSubmitIntent& /*intent*/) {
  if (_options.onTab) _options.onTab();
}

void TabEnterBlocker::invoke(const LocalEnterSubmitIntent& /*intent*/) {
  if (_options.onEnter) _options.onEnter();
}

bool TabEnterBlocker::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  auto* target = qobject_cast<QWidget*>(watched);
  if (target == nullptr || (target != this && !isAncestorOf(target))) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const bool isTab = key->key() == Qt::Key_Tab;
  const bool isEnter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  if (!isTab && !(isEnter && _options.handleEnter)) return false;
  if (event->type() == QEvent::ShortcutOverride) {
    // Claimed here so that no window shortcut takes the key before the guard.
    event->accept();
    return false;
  }
  return handleKey(key);
}

bool TabEnterBlocker::handleKey(QKeyEvent* key) {
  if (_options.isBlock) return true;
  if (key->key() == Qt::Key_Tab) {
    invoke(LocalTabSubmitIntent{});
  } else {
    invoke(LocalEnterSubmitIntent{});
  }
  return true;
}
