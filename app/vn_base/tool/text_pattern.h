#pragma once

#include <QtCore/QRegularExpression>
#include <QtCore/QStringView>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// What an input filter asks of its pattern: does it find a match in this piece of text? Either a
// regular expression, or a test written in code for patterns that QRegularExpression cannot take
// as written (classes of lone surrogates work on UTF-16 code units only in code).
//
// Filters test every code unit of every edit, so the answer for a single code unit is remembered:
// a 1 MB paste then costs one lookup per unit instead of one regular-expression run.
class TextPattern final {
 public:
  using Finder = std::function<bool(QStringView piece)>;

  // An invalid expression never matches.
  explicit TextPattern(QRegularExpression expression);
  explicit TextPattern(Finder finder);
  ~TextPattern();

  // False for an expression that does not compile: filters then leave the text alone.
  bool isUsable() const { return _finder || _expression.isValid(); }
  bool findsMatchIn(QStringView piece) const;
  bool findsMatchIn(char16_t unit) const;

 private:
  bool run(QStringView piece) const;

  QRegularExpression _expression;
  Finder _finder;
  // 0: not asked yet, 1: no match, 2: a match; made on first use. Filters may run on any thread;
  // a race only asks twice.
  mutable std::once_flag _unitsMade;
  mutable std::unique_ptr<std::array<std::atomic<quint8>, 65536>> _units;

  Q_DISABLE_COPY_MOVE(TextPattern)
};
