#include "terminal_selection.h"

#include <QtCore/QStringList>

#include <algorithm>

#include "terminal_model.h"

namespace vn::terminal {

void TerminalSelection::setSelection(TerminalPosition anchor, TerminalPosition extent) {
  _anchor = anchor;
  _extent = extent;
  Q_EMIT changed();
}

void TerminalSelection::setExtent(TerminalPosition extent) {
  if (!_anchor) _anchor = extent;
  _extent = extent;
  Q_EMIT changed();
}

void TerminalSelection::clearSelection() {
  if (!_anchor && !_extent) return;
  _anchor.reset();
  _extent.reset();
  Q_EMIT changed();
}

std::optional<std::pair<TerminalPosition, TerminalPosition>> TerminalSelection::range() const {
  if (!hasSelection()) return std::nullopt;
  return std::minmax(*_anchor, *_extent);
}

bool TerminalSelection::contains(int line, int column) const {
  const auto span = range();
  if (!span) return false;
  const TerminalPosition here{line, column};
  return !(here < span->first) && !(span->second < here);
}

QString TerminalSelection::text(const TerminalModel& model) const {
  const auto span = range();
  if (!span) return {};
  QStringList lines;
  const int last = std::min(span->second.line, model.totalLines() - 1);
  for (int line = std::max(0, span->first.line); line <= last; ++line) {
    const QString full = model.lineText(line);
    const int from = line == span->first.line ? span->first.column : 0;
    const int to = line == span->second.line ? span->second.column + 1 : static_cast<int>(full.size());
    lines << full.mid(from, std::max(0, to - from));
  }
  return lines.join(u'\n');
}

}  // namespace vn::terminal
