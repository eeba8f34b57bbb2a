#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QPoint>
#include <QtWidgets/QAbstractScrollArea>

#include <functional>
#include <optional>

#include "terminal_cell.h"
#include "terminal_selection.h"
#include "terminal_theme.h"

class QTimer;

namespace vn::terminal {

class TerminalModel;

// Paints a terminal model's cells in a theme, with a block cursor and the selection, scrolls over
// its scroll-back (keeping the live screen in view) and sizes the model to itself. Keys go to the model; a left drag selects; a
// right-button release calls the right-click handler. Output is painted at most once a frame and
// within a frame of its last change, however busy the event loop is with more output.
class TerminalView final : public QAbstractScrollArea {
  Q_OBJECT

 public:
  TerminalView(TerminalModel* terminal, TerminalSelection* controller, QWidget* parent = nullptr);
  ~TerminalView() override;

  TerminalModel* terminal() const { return _terminal; }
  void setTheme(const TerminalTheme& theme);
  const TerminalTheme& theme() const { return _theme; }
  void setTextStyle(const TerminalTextStyle& style);
  const TerminalTextStyle& textStyle() const { return _style; }
  const QFont& terminalFont() const { return _font; }
  // Takes the keyboard focus when shown.
  void setAutofocus(bool autofocus) { _autofocus = autofocus; }
  bool autofocus() const { return _autofocus; }
  // The model is never made narrower than this; a narrower view scrolls sideways.
  void setMinimumColumns(int columns);
  int minimumColumns() const { return _minimumColumns; }
  // The model is never made shorter than this; a shorter view scrolls to keep the cursor shown.
  void setMinimumRows(int rows);
  int minimumRows() const { return _minimumRows; }
  // Rows the viewport shows whole.
  int visibleRows() const;
  void setOnSecondaryTapUp(std::function<void(QPoint position)> handler) { _onSecondaryTapUp = std::move(handler); }
  // The desktop's paste gestures: Ctrl+Shift+V and Shift+Insert paste the clipboard, a middle
  // click pastes the primary selection, and a finished drag puts the selected text there.
  void setPasteGestures(bool on) { _pasteGestures = on; }
  bool pasteGestures() const { return _pasteGestures; }
  // Pastes the clipboard (or the primary selection) into the terminal; nothing when it is empty.
  void pasteClipboard(bool primarySelection = false);

  QSize cellSize() const { return QSize(_cellWidth, _cellHeight); }
  // The first line shown at the top.
  int firstVisibleLine() const;
  // The line and column under a viewport point.
  TerminalPosition positionAt(QPoint viewportPoint) const;

 protected:
  // QAbstractScrollArea, QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void updateFontMetrics();
  void fitModel();
  void updateScrollBars();
  void onModelChanged();
  void paintFrame();
  void scrollToCursor();
  QColor resolve(const TerminalColor& color, bool foreground) const;

  TerminalModel* _terminal;
  TerminalSelection* _controller;
  TerminalTheme _theme = TerminalTheme::standard();
  TerminalTextStyle _style;
  QFont _font;
  int _cellWidth = 8;
  int _cellHeight = 16;
  int _ascent = 12;
  int _minimumColumns = 0;
  int _minimumRows = 0;
  bool _autofocus = false;
  bool _pasteGestures = false;
  bool _selecting = false;
  TerminalPosition _selectionStart;
  // Keeps the live screen in view as output arrives, until the user scrolls away.
  bool _followCursor = true;
  bool _scrolling = false;
  std::function<void(QPoint)> _onSecondaryTapUp;
  // The next frame's paint of model changes, and when the last frame was painted.
  QTimer* _frameTimer = nullptr;
  QElapsedTimer _sinceFrame;

  Q_DISABLE_COPY_MOVE(TerminalView)
};

}  // namespace vn::terminal
