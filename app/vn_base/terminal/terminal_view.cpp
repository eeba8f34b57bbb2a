/*
 * Paints the cells of a TerminalModel in a scroll area and turns keys, mouse and paste into calls
 * on that model or on the selection. A model change refreshes the scroll bars at once but leaves
 * painting to a single-shot timer, after which paintEvent reads the cells straight from the model.
 * The font gives the cell size, and the cell size gives the columns and rows that fitModel hands
 * to the model, so the metrics must be current before a fit. _followCursor says whether a scroll
 * bar update also moves the view, and _scrolling marks the moves the view makes itself.
 */
#include "terminal_view.h"

#include <QtGui/QClipboard>
#include <QtGui/QFontInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtCore/QTimer>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

#include "terminal_model.h"

namespace vn::terminal {

namespace {
// The shortest gap between two timed paints, in milliseconds; 1000 / 16 allows about 62 frames a
// second.
constexpr qint64 kTerminalFrameMs = 16;
}  // namespace

// Neither pointer is owned, and both objects must outlive their use here. The terminal must not be
// null, as it is used without a check; a null controller just turns selecting off.
TerminalView::TerminalView(TerminalModel* terminal, TerminalSelection* controller, QWidget* parent)
    : QAbstractScrollArea(parent), _terminal(terminal), _controller(controller) {
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  viewport()->setCursor(Qt::IBeamCursor);
  // paintEvent fills the whole viewport with the theme's background, so Qt need not fill it first.
  viewport()->setAutoFillBackground(false);
  setAttribute(Qt::WA_InputMethodEnabled, true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The cell size is ready from here on, but the model is not resized yet; that happens in
  // resizeEvent, showEvent and the setters that call fitModel.
  updateFontMetrics();
  _frameTimer = new QTimer(this);
  _frameTimer->setSingleShot(true);
  connect(_frameTimer, &QTimer::timeout, this, &TerminalView::paintFrame);
  connect(_terminal, &TerminalModel::changed, this, &TerminalView::onModelChanged);
  // Selection changes take the ordinary update() path and do not wait for the frame timer.
  if (_controller) connect(_controller, &TerminalSelection::changed, viewport(), qOverload<>(&QWidget::update));
}

TerminalView::~TerminalView() = default;

void TerminalView::setTheme(const TerminalTheme& theme) {
  _theme = theme;
  viewport()->update();
}

// The order matters: fitModel divides by the cell size that updateFontMetrics has just computed.
void TerminalView::setTextStyle(const TerminalTextStyle& style) {
  _style = style;
  updateFontMetrics();
  fitModel();
  viewport()->update();
}

// A negative count becomes 0, which sets no minimum, because fitModel takes the largest of 1, the
// minimum and what fits.
void TerminalView::setMinimumColumns(int columns) {
  _minimumColumns = std::max(0, columns);
  fitModel();
}

// With a minimum of 24 in a viewport that holds 10 rows, the model gets 24 while visibleRows()
// stays 10. scrollToCursor and scrollContentsBy treat that case apart.
void TerminalView::setMinimumRows(int rows) {
  _minimumRows = std::max(0, rows);
  fitModel();
}

// A partly shown row is not counted: 100 pixels at 16 a row give 6. The result is at least 1, even
// for a viewport without height.
int TerminalView::visibleRows() const { return std::max(1, viewport()->height() / _cellHeight); }

void TerminalView::updateFontMetrics() {
  QFont font;
  font.setFamilies(_style.fontFamilies);
  font.setPointSizeF(_style.fontSize);
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setKerning(false);
  _font = font;
  const QFontMetrics metrics(_font);
  // The advance of one letter stands for every column, which holds for a fixed-pitch font. It is
  // kept at 1 or more because other methods divide by it.
  _cellWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('M')));
  const double pixelSize = QFontInfo(_font).pixelSize();
  // The style's line height applies unless the font itself needs more: 20 pixels at 1.2 give 24,
  // but a font 26 pixels high keeps 26.
  _cellHeight = std::max(metrics.height(), static_cast<int>(std::lround(pixelSize * _style.height)));
  // Half of the extra height goes above the text: with a cell of 24, a font height of 20 and an
  // ascent of 16, the baseline lies at 18.
  _ascent = metrics.ascent() + (_cellHeight - metrics.height()) / 2;
}

void TerminalView::fitModel() {
  const QSize size = viewport()->size();
  const int columns = std::max({1, _minimumColumns, size.width() / _cellWidth});
  const int rows = std::max({1, _minimumRows, size.height() / _cellHeight});
  _terminal->resize(columns, rows);
  // Runs after the resize, since the ranges come from the model's new columns and total lines.
  updateScrollBars();
}

void TerminalView::updateScrollBars() {
  const int visible = visibleRows();
  // The vertical bar counts lines, not pixels: 500 lines with 24 visible give a range of 0 to 476,
  // and at 476 the last line is at the bottom.
  verticalScrollBar()->setRange(0, std::max(0, _terminal->totalLines() - visible));
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setSingleStep(1);
  const int contentWidth = _terminal->columns() * _cellWidth;
  // The horizontal bar counts pixels, so the view can stop in the middle of a column.
  horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(_cellWidth);
  // Comes last because scrollToCursor clamps to the maximum set above.
  if (_followCursor) scrollToCursor();
}

void TerminalView::scrollToCursor() {
  const int cursorLine = _terminal->scrollbackLines() + _terminal->cursorY();
  const int visible = visibleRows();
  // A view as tall as the model shows the whole live screen: after a clear or a full-screen
  // program's first frame the cursor is near the top, and the scroll-back stays above. A model
  // taller than the view shows the cursor's line as the last one, unless the lines above it fill
  // less than the view.
  const int wanted = visible >= _terminal->rows() ? _terminal->totalLines() - visible : cursorLine - visible + 1;
  // With 100 lines of scroll-back, a model of 40 rows, 10 visible and the cursor in row 5, the
  // cursor's line is 105 and the view starts at 96. A negative result, when the lines do not fill
  // the view, becomes 0.
  const int first = std::clamp(wanted, 0, verticalScrollBar()->maximum());
  // setValue calls scrollContentsBy before it returns; the flag keeps that call from being taken
  // for a move by the user.
  _scrolling = true;
  verticalScrollBar()->setValue(first);
  _scrolling = false;
}

void TerminalView::onModelChanged() {
  updateScrollBars();
  // A plain update() is a low-priority posted event: behind a stream of output events it would
  // wait until the stream ends. The frame timer paints at once instead, once a frame at most.
  if (_frameTimer->isActive()) return;
  // Before the first frame the clock is not running; a full frame counts as elapsed, so the first
  // paint does not wait.
  const qint64 since = _sinceFrame.isValid() ? _sinceFrame.elapsed() : kTerminalFrameMs;
  // A change 5 ms after the last frame waits 11 ms more; one 40 ms after it gets a delay of 0.
  _frameTimer->start(static_cast<int>(std::clamp<qint64>(kTerminalFrameMs - since, 0, kTerminalFrameMs)));
}

void TerminalView::paintFrame() {
  // Started before painting, so the time spent painting counts towards the gap to the next frame.
  _sinceFrame.start();
  if (isVisible()) viewport()->repaint();
}

void TerminalView::scrollContentsBy(int, int) {
  if (!_scrolling) {
    // The user moved the view: follow the screen again only when it is back at the bottom (or,
    // with a model taller than the view, when the cursor is back in view). A cursor near the
    // top after a clear keeps the scroll-back above it readable.
    const int cursorLine = _terminal->scrollbackLines() + _terminal->cursorY();
    const int first = firstVisibleLine();
    const bool cursorShown = cursorLine >= first && cursorLine < first + visibleRows();
    // With a maximum of 476, value 476 follows again and 475 stops following, unless the second
    // condition holds.
    _followCursor = first >= verticalScrollBar()->maximum() || (visibleRows() < _terminal->rows() && cursorShown);
  }
  viewport()->update();
}

int TerminalView::firstVisibleLine() const { return verticalScrollBar()->value(); }

// Points outside the viewport are clamped, so a drag past an edge still gives a cell. The scroll
// offset is added before dividing: x 5 scrolled by 20 pixels, with cells 8 wide, is column 25 / 8
// = 3.
TerminalPosition TerminalView::positionAt(QPoint point) const {
  const int line = firstVisibleLine() + std::max(0, point.y()) / _cellHeight;
  const int column = (std::max(0, point.x()) + horizontalScrollBar()->value()) / _cellWidth;
  return TerminalPosition{std::min(line, _terminal->totalLines() - 1), std::min(column, _terminal->columns() - 1)};
}

QColor TerminalView::resolve(const TerminalColor& color, bool foreground) const {
  switch (color.kind) {
    case TerminalColor::Kind::defaultColor:
      return foreground ? _theme.foreground : _theme.background;
    case TerminalColor::Kind::indexed:
      return _theme.indexed(color.index);
    case TerminalColor::Kind::rgb:
      return QColor::fromRgb(color.rgb);
  }
  return _theme.foreground;
}

void TerminalView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), _theme.background);
  painter.setFont(_font);
  const int xOffset = horizontalScrollBar()->value();
  const int first = firstVisibleLine();
  // One row more than fits whole, so that a row cut off at the bottom is painted too.
  const int visibleRows = viewport()->height() / _cellHeight + 1;
  const int total = _terminal->totalLines();
  const int columns = _terminal->columns();
  const int firstColumn = xOffset / _cellWidth;
  const int lastColumn = std::min(columns, (xOffset + viewport()->width()) / _cellWidth + 1);
  const int cursorLine = _terminal->scrollbackLines() + _terminal->cursorY();
  const int cursorColumn = _terminal->cursorX();
  QFont bold = _font;
  bold.setBold(true);

  for (int r = 0; r < visibleRows && first + r < total; ++r) {
    const int line = first + r;
    const int y = r * _cellHeight;
    // Runs of cells with one look are drawn as one text; wide characters alone at their cell.
    int col = firstColumn;
    while (col < lastColumn) {
      const TerminalCell cell = _terminal->cellAt(line, col);
      const bool selected = _controller && _controller->contains(line, col);
      const bool isCursor = line == cursorLine && col == cursorColumn;
      QColor fg = resolve(cell.fg, true);
      QColor bg = resolve(cell.bg, false);
      // Bold brightens the first eight colours: index 1 is drawn as 9. This precedes the swap
      // below, so a bold reversed cell gets the bright colour as its background.
      if (cell.bold && cell.fg.kind == TerminalColor::Kind::indexed && cell.fg.index < 8) {
        fg = _theme.indexed(cell.fg.index + 8);
      }
      if (cell.reverse) std::swap(fg, bg);
      int span = 1;
      QString text;
      if (cell.width == 2 || isCursor) {
        span = cell.width;
        const char32_t ch = cell.ch;
        if (ch != 0) text = QString::fromUcs4(&ch, 1);
      } else {
        // A run ends at a change of look, at an edge of the selection, at a wide character and at
        // the cursor, because one rectangle and one pen serve the whole run.
        auto sameLook = [&](const TerminalCell& other, int at) {
          return other.width == 1 && other.fg == cell.fg && other.bg == cell.bg && other.bold == cell.bold &&
                 other.reverse == cell.reverse && other.underline == cell.underline &&
                 (_controller && _controller->contains(line, at)) == selected &&
                 !(line == cursorLine && at == cursorColumn);
        };
        // An empty cell becomes a space, which keeps the text in step with the columns when it is
        // drawn character by character.
        const char32_t ch = cell.ch == 0 ? U' ' : cell.ch;
        text = QString::fromUcs4(&ch, 1);
        while (col + span < lastColumn) {
          const TerminalCell next = _terminal->cellAt(line, col + span);
          if (!sameLook(next, col + span)) break;
          const char32_t nch = next.ch == 0 ? U' ' : next.ch;
          text += QString::fromUcs4(&nch, 1);
          ++span;
        }
      }
      const QRect rect(col * _cellWidth - xOffset, y, span * _cellWidth, _cellHeight);
      if (isCursor) {
        painter.fillRect(rect, _theme.cursor);
        fg = _theme.background;
      } else if (bg != _theme.background) {
        painter.fillRect(rect, bg);
      }
      // Laid over the cell's background but under its text, so selected characters keep their
      // colour.
      if (selected) painter.fillRect(rect, _theme.selection);
      if (!text.trimmed().isEmpty()) {
        painter.setFont(cell.bold ? bold : _font);
        painter.setPen(fg);
        if (span == 1 || cell.width == 2) {
          painter.drawText(QPoint(rect.x(), y + _ascent), text);
        } else {
          // Each character at its own cell, so a font's advance never shifts the columns.
          for (int i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c != u' ') painter.drawText(QPoint(rect.x() + i * _cellWidth, y + _ascent), QString(c));
          }
        }
        if (cell.underline) painter.drawLine(rect.left(), y + _ascent + 2, rect.right(), y + _ascent + 2);
      }
      // Moves on by at least one column, so a cell of width 0 cannot stall the loop.
      col += std::max(1, span);
    }
  }
}

void TerminalView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  fitModel();
}

void TerminalView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  fitModel();
  if (_autofocus) setFocus(Qt::OtherFocusReason);
}

void TerminalView::pasteClipboard(bool primarySelection) {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (primarySelection && !clipboard->supportsSelection()) return;
  const QString text = clipboard->text(primarySelection ? QClipboard::Selection : QClipboard::Clipboard);
  if (text.isEmpty()) return;
  _terminal->pasteClipboardText(text);
  _followCursor = true;
  scrollToCursor();
}

void TerminalView::keyPressEvent(QKeyEvent* event) {
  if (_pasteGestures) {
    // Other modifier bits, such as the keypad's, are dropped so they do not spoil the exact
    // comparisons. Ctrl+V without Shift does not match and goes to the model.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if ((event->key() == Qt::Key_V && mods == (Qt::ControlModifier | Qt::ShiftModifier)) ||
        (event->key() == Qt::Key_Insert && mods == Qt::ShiftModifier) || event->key() == Qt::Key_Paste) {
      pasteClipboard();
      event->accept();
      return;
    }
  }
  if (_terminal->keyInput(TerminalKeyEvent::fromQt(*event))) {
    _followCursor = true;
    scrollToCursor();
    event->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

// Returning false makes Qt deliver Tab and Shift+Tab to keyPressEvent instead of moving the focus.
bool TerminalView::focusNextPrevChild(bool) { return false; }

void TerminalView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && _pasteGestures) {
    setFocus(Qt::MouseFocusReason);
    pasteClipboard(true);
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton && _controller) {
    setFocus(Qt::MouseFocusReason);
    _controller->clearSelection();
    _selecting = true;
    _selectionStart = positionAt(event->position().toPoint());
    event->accept();
    return;
  }
  QAbstractScrollArea::mousePressEvent(event);
}

void TerminalView::mouseMoveEvent(QMouseEvent* event) {
  if (_selecting && _controller) {
    const TerminalPosition here = positionAt(event->position().toPoint());
    // A click that stays in its first cell selects nothing. Once a selection exists, moving back
    // to the first cell still updates it.
    if (here != _selectionStart || _controller->hasSelection()) _controller->setSelection(_selectionStart, here);
    event->accept();
    return;
  }
  QAbstractScrollArea::mouseMoveEvent(event);
}

void TerminalView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    _selecting = false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (_pasteGestures && _controller && _controller->hasSelection() && clipboard->supportsSelection()) {
      clipboard->setText(_controller->text(*_terminal), QClipboard::Selection);
    }
    event->accept();
    return;
  }
  if (event->button() == Qt::RightButton) {
    if (_onSecondaryTapUp) _onSecondaryTapUp(event->position().toPoint());
    event->accept();
    return;
  }
  QAbstractScrollArea::mouseReleaseEvent(event);
}

}  // namespace vn::terminal
