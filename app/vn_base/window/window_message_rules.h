#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <initializer_list>
#include <optional>

#include "window_identity.h"

// Which kinds of window may ask the main window for a method. A set of `WindowKind` bits; the
// main engine's own dispatches are never checked.
class WindowKinds final {
 public:
  constexpr WindowKinds() = default;
  constexpr WindowKinds(std::initializer_list<WindowKind> kinds) {
    for (const WindowKind kind : kinds) _bits |= bit(kind);
  }
  static constexpr WindowKinds any() {
    WindowKinds all;
    all._bits = ~0u;
    return all;
  }
  constexpr bool contains(WindowKind kind) const { return (_bits & bit(kind)) != 0; }
  constexpr bool isAny() const { return _bits == ~0u; }
  QString toString() const;

 private:
  static constexpr unsigned bit(WindowKind kind) { return 1u << unsigned(kind); }
  unsigned _bits = 0;
};

// The main window's rule per window message: who may call it and what a refused caller gets
// (the method's own failure answer, so a refused caller behaves as after a failure).
class WindowMessageRules final {
 public:
  struct Rule {
    WindowKinds kinds;
    QCborValue refusal{QCborValue::Null};
  };

  static WindowMessageRules& share();

  void set(const QString& method, WindowKinds kinds, QCborValue refusal = QCborValue(QCborValue::Null));
  void set(const QStringList& methods, WindowKinds kinds,
           const QCborValue& refusal = QCborValue(QCborValue::Null));
  std::optional<Rule> rule(const QString& method) const;
  bool hasRule(const QString& method) const { return _rules.contains(method); }

  // Once rules are installed every message from a sub-window is checked, and a method without
  // a rule is refused: a handler added without a rule fails closed.
  bool isInstalled() const { return _installed; }
  void setInstalled(bool installed) { _installed = installed; }

  // Nothing when `senderWindowId` may call `method`; otherwise the answer to give, after the
  // refusal was logged.
  std::optional<QCborValue> refusalFor(const QString& method, qint64 senderWindowId) const;

  void clear();

 private:
  WindowMessageRules() = default;
  QHash<QString, Rule> _rules;
  bool _installed = false;
};

// The refusal line every check writes: "refused <method> to window <id> (<kind>)".
void logWindowRefusal(const QString& source, const QString& method, qint64 senderWindowId);
