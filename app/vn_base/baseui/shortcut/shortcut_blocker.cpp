/*
 * Swallows key events through a filter on the whole application, installed only while there is at
 * least one rule. An event is stopped when its receiver is the child or lies inside it and the
 * keys it holds equal one of the stored sets. The constructor and setOptions both resolve the
 * rules first, then store the options, then call adopt, which brings the child and the filter into
 * line with them.
 */
#include "shortcut_blocker.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

ShortcutBlocker::ShortcutBlocker(Options options, QWidget* parent) : QWidget(parent) {
  // Resolved before anything is taken over: a bad rule leaves the child with its caller.
  _shortcuts = buildShortcuts(options.rules);
  _options = std::move(options);
  adopt(nullptr);
}

ShortcutBlocker::~ShortcutBlocker() {
  if (_watching && qApp != nullptr) qApp->removeEventFilter(this);
}

void ShortcutBlocker::setOptions(Options options) {
  QList<QPair<ShortcutKeySet, ShortcutRule>> shortcuts = buildShortcuts(options.rules);
  // Kept before the options are overwritten, since adopt needs it to tell a replaced child from
  // one passed in again.
  QWidget* oldChild = _options.child;
  _options = std::move(options);
  _shortcuts = std::move(shortcuts);
  adopt(oldChild);
}

QList<QPair<ShortcutKeySet, ShortcutRule>> ShortcutBlocker::buildShortcuts(const QList<ShortcutRule>& rules) {
  QList<QPair<ShortcutKeySet, ShortcutRule>> shortcuts;
  for (const ShortcutRule& rule : rules) {
    const ShortcutKeySet keys = rule.keySet ? rule.keySet() : ShortcutRule::createKeySet({});
    const auto same = std::find_if(shortcuts.begin(), shortcuts.end(),
                                   [&keys](const QPair<ShortcutKeySet, ShortcutRule>& entry) { return entry.first == keys; });
    if (same != shortcuts.end()) {
      same->second = rule;
    } else {
      shortcuts.append({keys, rule});
    }
  }
  return shortcuts;
}

void ShortcutBlocker::adopt(QWidget* oldChild) {
  // The same child may come back with new rules and must then survive; a different or null one
  // ends the old child here.
  if (oldChild != nullptr && oldChild != _options.child) delete oldChild;
  if (_options.child != nullptr) {
    _options.child->setParent(this);
    _options.child->setGeometry(rect());
    _options.child->show();
  }
  // Without rules the child is left entirely alone.
  const bool watch = !_shortcuts.isEmpty();
  // Key events go straight to the focused widget inside the child, so they have to be caught at
  // the application.
  if (watch && !_watching) qApp->installEventFilter(this);
  if (!watch && _watching) qApp->removeEventFilter(this);
  _watching = watch;
  updateGeometry();
}

QSize ShortcutBlocker::sizeHint() const { return _options.child != nullptr ? _options.child->sizeHint() : QSize(); }

QSize ShortcutBlocker::minimumSizeHint() const {
  return _options.child != nullptr ? _options.child->minimumSizeHint() : QSize();
}

void ShortcutBlocker::resizeEvent(QResizeEvent*) {
  if (_options.child != nullptr) _options.child->setGeometry(rect());
}

bool ShortcutBlocker::blocks(const QKeyEvent& event) const {
  const ShortcutKeySet held = ShortcutRule::keysOf(event);
  for (const QPair<ShortcutKeySet, ShortcutRule>& entry : _shortcuts) {
    // Equality, not inclusion: a rule for Control+Z leaves Control+Shift+Z alone.
    if (ShortcutRule::withoutSides(entry.first) == held) return true;
  }
  return false;
}

bool ShortcutBlocker::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  if (!watched->isWidgetType() || _options.child == nullptr) return false;
  auto* receiver = static_cast<QWidget*>(watched);
  // isAncestorOf is false for the child itself and for widgets in another window, such as a dialog
  // opened from inside it.
  if (receiver != _options.child && !_options.child->isAncestorOf(receiver)) return false;
  if (!blocks(*static_cast<QKeyEvent*>(event))) return false;
  // Taking the override keeps window shortcuts from firing; the key itself then goes nowhere.
  event->accept();
  return true;
}
