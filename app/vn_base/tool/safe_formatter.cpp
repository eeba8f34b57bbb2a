/*
 * Removes unwanted text from a proposed edit and moves the caret to match. Control starts in
 * formatEditUpdate, which gets the reduced text from the subclass's filterText and, when it
 * differs, builds a new collapsed value with the caret from calcCursorAfterFilter. The two
 * subclasses differ in the piece they hand to the pattern: one UTF-16 unit for allow, one grapheme
 * cluster for deny.
 */
#include "safe_formatter.h"

#include <QtCore/QTextBoundaryFinder>

#include <algorithm>

SafeFormatter::SafeFormatter(std::shared_ptr<const TextPattern> pattern) : _pattern(std::move(pattern)) {}

SafeFormatter::~SafeFormatter() = default;

TextEditingValue SafeFormatter::formatEditUpdate(const TextEditingValue&, const TextEditingValue& newValue) const {
  // The usability test must come before filtering: the allow filter drops a unit without a match,
  // so a pattern that finds nothing would empty the field.
  if (newValue.isComposing() || !_pattern->isUsable()) return newValue;
  const QString filtered = filterText(newValue.text);
  // Returning newValue itself keeps a selected range, which the collapsed value below would lose.
  if (filtered == newValue.text) return newValue;
  return TextEditingValue::collapsed(filtered,
                                     calcCursorAfterFilter(newValue.text, filtered, newValue.selectionEnd()));
}

int SafeFormatter::calcCursorAfterFilter(const QString& text, const QString& filtered, int cursor) {
  const qsizetype end = std::clamp<qsizetype>(cursor, 0, text.size());
  qsizetype j = 0;
  // Walks both texts together; j counts the kept units passed so far. "a1b2" filtered to "12" with
  // the cursor at 3 passes a, 1 and b, so the caret is 1.
  for (qsizetype i = 0; i < end && j < filtered.size(); ++i) {
    if (text.at(i) == filtered.at(j)) ++j;
  }
  return int(j);
}

SafeAllowFormatter::SafeAllowFormatter(QRegularExpression pattern)
    : SafeFormatter(std::make_shared<const TextPattern>(std::move(pattern))) {}

SafeAllowFormatter::SafeAllowFormatter(std::shared_ptr<const TextPattern> pattern)
    : SafeFormatter(std::move(pattern)) {}

QString SafeAllowFormatter::filterText(const QString& text) const {
  QString kept;
  kept.reserve(text.size());
  for (const QChar unit : text) {
    if (_pattern->findsMatchIn(unit.unicode())) kept.append(unit);
  }
  // Nothing dropped: the caller compares with the input, which is then cheap and shared.
  return kept.size() == text.size() ? text : kept;
}

SafeDenyFormatter::SafeDenyFormatter(QRegularExpression pattern)
    : SafeFormatter(std::make_shared<const TextPattern>(std::move(pattern))) {}

SafeDenyFormatter::SafeDenyFormatter(std::shared_ptr<const TextPattern> pattern) : SafeFormatter(std::move(pattern)) {}

QString SafeDenyFormatter::filterText(const QString& text) const {
  QString kept;
  kept.reserve(text.size());
  QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
  qsizetype start = 0;
  for (qsizetype end = clusters.toNextBoundary(); end != -1; end = clusters.toNextBoundary()) {
    // Skips an empty piece, so start moves forward only past text that has been tested.
    if (end <= start) continue;
    const QStringView cluster = QStringView(text).mid(start, end - start);
    if (!_pattern->findsMatchIn(cluster)) kept.append(cluster);
    // Moves on for dropped clusters too; otherwise the next piece would contain the dropped one
    // again.
    start = end;
  }
  return kept.size() == text.size() ? text : kept;
}
