/*
 * Counts and cuts text by grapheme clusters while positions stay in UTF-16 code units: an edit
 * that fits passes, and one that is too long is refused or shortened, with its selection and
 * composing range pulled inside the cut.
 */
#include "length_limiting_text_input_formatter.h"

#include <QtCore/QTextBoundaryFinder>

#include <algorithm>

namespace {

// The code-unit length of the first `count` characters of `text`.
qsizetype graphemePrefixLength(const QString& text, int count) {
  QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
  qsizetype end = 0;
  // toNextBoundary() gives -1 past the end, so a text with fewer clusters yields its whole length.
  for (int taken = 0; taken < count; ++taken) {
    const qsizetype next = clusters.toNextBoundary();
    if (next == -1) break;
    end = next;
  }
  return end;
}

}  // namespace

LengthLimitingTextInputFormatter::LengthLimitingTextInputFormatter(int maxLength) : _maxLength(std::max(0, maxLength)) {}

int LengthLimitingTextInputFormatter::characterCount(const QString& text) {
  QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  for (qsizetype at = clusters.toNextBoundary(); at != -1; at = clusters.toNextBoundary()) {
    if (at > 0) ++count;
  }
  return count;
}

TextEditingValue LengthLimitingTextInputFormatter::formatEditUpdate(const TextEditingValue& oldValue,
                                                                    const TextEditingValue& newValue) const {
  if (characterCount(newValue.text) <= _maxLength) return newValue;
  if (characterCount(oldValue.text) == _maxLength && oldValue.isSelectionCollapsed()) return oldValue;
  // With limit 5, "hello" with "lo" selected and "xyz" pasted, "helxyz" is cut to "helxy" and the
  // caret moves from 6 to 5.
  const qsizetype kept = graphemePrefixLength(newValue.text, _maxLength);
  TextEditingValue cut = newValue;
  cut.text = newValue.text.left(kept);
  const int length = int(kept);
  cut.selectionBase = std::min(newValue.selectionStart(), length);
  cut.selectionExtent = std::min(newValue.selectionEnd(), length);
  // A composing range survives only if the cut leaves part of it: with length 5, 3..6 becomes 3..5
  // and 5..6 is dropped.
  const bool composingKept = newValue.composingStart != newValue.composingEnd && length > newValue.composingStart;
  cut.composingStart = composingKept ? newValue.composingStart : -1;
  cut.composingEnd = composingKept ? std::min(newValue.composingEnd, length) : -1;
  return cut;
}
