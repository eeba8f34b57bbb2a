#include "text_pattern.h"

TextPattern::TextPattern(QRegularExpression expression) : _expression(std::move(expression)) {}

TextPattern::TextPattern(Finder finder) : _finder(std::move(finder)) {}

TextPattern::~TextPattern() = default;

bool TextPattern::run(QStringView piece) const {
  if (_finder) return _finder(piece);
  // A lone surrogate is not valid UTF-16, and the expression then finds nothing in it.
  return _expression.isValid() && _expression.match(piece).hasMatch();
}

bool TextPattern::findsMatchIn(QStringView piece) const {
  if (piece.size() == 1) return findsMatchIn(piece.front().unicode());
  return run(piece);
}

bool TextPattern::findsMatchIn(char16_t unit) const {
  std::call_once(_unitsMade, [this] { _units = std::make_unique<std::array<std::atomic<quint8>, 65536>>(); });
  std::atomic<quint8>& known = (*_units)[unit];
  const quint8 answer = known.load(std::memory_order_relaxed);
  if (answer != 0) return answer == 2;
  const QChar character(unit);
  const bool found = run(QStringView(&character, 1));
  known.store(found ? 2 : 1, std::memory_order_relaxed);
  return found;
}
