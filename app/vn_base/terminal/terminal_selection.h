#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>
#include <utility>

namespace vn::terminal {

class TerminalModel;

// A position in a terminal's lines (see TerminalModel): line and column.
struct TerminalPosition {
  int line = 0;
  int column = 0;

  friend bool operator==(const TerminalPosition&, const TerminalPosition&) = default;
  friend bool operator<(const TerminalPosition& a, const TerminalPosition& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  }
};

// The selection of a terminal view: from an anchor to an extent, both included, in reading order.
class TerminalSelection final : public QObject {
  Q_OBJECT

 public:
  explicit TerminalSelection(QObject* parent = nullptr) : QObject(parent) {}

  void setSelection(TerminalPosition anchor, TerminalPosition extent);
  void setExtent(TerminalPosition extent);
  void clearSelection();
  bool hasSelection() const { return _anchor.has_value() && _extent.has_value(); }
  // The ordered range; none without a selection.
  std::optional<std::pair<TerminalPosition, TerminalPosition>> range() const;
  bool contains(int line, int column) const;
  // The selected characters, one text line per terminal line, trailing blanks of each removed.
  QString text(const TerminalModel& model) const;

 Q_SIGNALS:
  void changed();

 private:
  std::optional<TerminalPosition> _anchor;
  std::optional<TerminalPosition> _extent;

  Q_DISABLE_COPY_MOVE(TerminalSelection)
};

}  // namespace vn::terminal
