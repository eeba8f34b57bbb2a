#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtWidgets/QWidget>

#include "shortcut/shortcut_rule.h"

// Swallows key combinations inside a part of the screen: while the keyboard focus is anywhere
// inside `child`, a combination named by a rule does nothing. Neither the focused widget nor
// anything above it (window shortcuts included) sees it. Elsewhere the combination works.
//
// Rules are resolved into key sets when the blocker is made and at each setOptions; a rule with
// no key or more than four throws std::invalid_argument, and nothing is taken over or changed.
// Two rules with the same keys are one entry, the later rule's.
class ShortcutBlocker final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // Taken over by the blocker.
    QWidget* child = nullptr;
    QList<ShortcutRule> rules;
  };

  explicit ShortcutBlocker(Options options, QWidget* parent = nullptr);
  ~ShortcutBlocker() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);

  // The blocked key sets and the rule of each, in the order they were first named.
  const QList<QPair<ShortcutKeySet, ShortcutRule>>& shortcuts() const { return _shortcuts; }

  // QWidget
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QList<QPair<ShortcutKeySet, ShortcutRule>> buildShortcuts(const QList<ShortcutRule>& rules);
  void adopt(QWidget* oldChild);
  bool blocks(const QKeyEvent& event) const;

  Options _options;
  QList<QPair<ShortcutKeySet, ShortcutRule>> _shortcuts;
  bool _watching = false;

  Q_DISABLE_COPY_MOVE(ShortcutBlocker)
};
