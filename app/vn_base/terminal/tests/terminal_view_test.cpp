// The terminal view through real widget events: it sizes its model, keeps a minimum width by
// scrolling sideways, selects with a drag, and hands right clicks and keys on.

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include "terminal_model.h"
#include "terminal_view.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::terminal;

namespace {

// The fixture gives each test a model, a selection and a view wired together. GoogleTest builds a
// new one per test, so no text, scroll position or mode carries over from one to the next.
class TerminalViewTest : public testing::Test {
 protected:
  TerminalModel model{100};
  TerminalSelection selection;
  // The view is given the addresses of the two members above, so it is declared last: members are
  // destroyed in reverse order, and the model and selection outlive it.
  TerminalView view{&model, &selection};
};

}  // namespace

TEST_F(TerminalViewTest, TheModelFollowsTheViewsSizeButNeverGetsNarrowerThanTheMinimum) {
  view.resize(400, 300);
  view.show();
  QCoreApplication::processEvents();
  const QSize cell = view.cellSize();
  ASSERT_GT(cell.width(), 0);
  // Integer division drops a partly visible cell: a viewport 398 pixels wide with 8-pixel cells
  // gives 49 columns, not 50.
  EXPECT_EQ(model.columns(), view.viewport()->width() / cell.width());
  EXPECT_EQ(model.rows(), view.viewport()->height() / cell.height());
  EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);

  // No events are processed after this call, so the new column count and scroll range have to be
  // in place when it returns.
  view.setMinimumColumns(120);
  EXPECT_EQ(model.columns(), 120);
  EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(view.viewport()->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(TerminalViewTest, TextStyleSetsTheFontAndLineHeight) {
  TerminalTextStyle style;
  style.fontSize = 13;
  style.height = 1.2;
  style.fontFamilies = {u"monospace"_s, u"Noto Sans Mono CJK SC"_s};
  view.setTextStyle(style);
  EXPECT_EQ(view.terminalFont().pointSizeF(), 13);
  EXPECT_EQ(view.terminalFont().families().value(0), u"monospace"_s);
  // QFontInfo describes the font actually matched, which matters because the requested families
  // may not be installed. The check is a lower bound since the exact cell height depends on that
  // font.
  EXPECT_GE(view.cellSize().height(), QFontInfo(view.terminalFont()).pixelSize());
}

TEST_F(TerminalViewTest, KeysReachTheOutputAndADragSelectsWhatARightClickHandlerReads) {
  QStringList out;
  model.onOutput = [&](const QString& data) { out << data; };
  QString copied;
  // The handler reads the selection at the moment of the click, so the right click must leave the
  // drag's selection in place until it has run.
  view.setOnSecondaryTapUp([&](QPoint) { copied = selection.text(model); });
  view.resize(500, 200);
  view.show();
  QCoreApplication::processEvents();
  model.write(u"hello world\r\nsecond"_s);

  QTest::keyClick(view.viewport(), Qt::Key_X);
  QTest::keyClick(view.viewport(), Qt::Key_Left);
  QTest::keyClick(view.viewport(), Qt::Key_Tab);  // stays in the terminal
  EXPECT_EQ(out, (QStringList{u"x"_s, u"\x1b[D"_s, u"\t"_s}));

  const QSize cell = view.cellSize();
  // The drag starts in column 6 of the first row, on the "w" of "world", and ends in column 2 of
  // the second, on the "c" of "second". The cell under the pointer counts as selected, so the
  // result is "world", a line break and "sec".
  const QPoint from(cell.width() * 6 + 1, cell.height() / 2);
  const QPoint to(cell.width() * 2 + 1, cell.height() + cell.height() / 2);
  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
  // A move changes no button, so the button argument is NoButton, while the held-buttons argument
  // carries the left button that makes this a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(to), view.viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view.viewport(), &move);
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, to);
  ASSERT_TRUE(selection.hasSelection());
  EXPECT_EQ(selection.text(model), u"world\nsec"_s);

  QTest::mouseClick(view.viewport(), Qt::RightButton, {}, to);
  EXPECT_EQ(copied, u"world\nsec"_s);
  // A plain click clears the selection.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, from);
  EXPECT_FALSE(selection.hasSelection());
}

TEST_F(TerminalViewTest, AutofocusTakesTheFocusWhenShown) {
  view.setAutofocus(true);
  view.show();
  // A widget has the keyboard focus only while its window is active, so the window is activated
  // before the check.
  view.activateWindow();
  QCoreApplication::processEvents();
  EXPECT_TRUE(view.hasFocus());
}

TEST_F(TerminalViewTest, PaintsTheTextInTheThemesColours) {
  TerminalTheme theme = TerminalTheme::standard();
  theme.background = QColor(0x0C, 0x0C, 0x0C);
  theme.foreground = QColor(0xCC, 0xCC, 0xCC);
  // Entry 4 is the colour that the sequence ESC[34m selects further down.
  theme.ansi[4] = QColor(0x00, 0x37, 0xDA);
  view.setTheme(theme);
  view.resize(600, 200);
  view.show();
  QCoreApplication::processEvents();
  model.write(u"plain text here\r\n\x1b[34mblue words\x1b[0m"_s);
  QCoreApplication::processEvents();
  const QImage picture = view.viewport()->grab().toImage();
  const QSize cell = view.cellSize();
  // Counts the pixels in the first 16 cells of a row that lie within 39 steps of the colour in
  // each channel, which leaves room for smoothed glyph edges. For 0xCC (204) that accepts 165 to
  // 243, far from the background's 12; the blue needs red below 40, so the grey text cannot pass
  // for it.
  auto count = [&](QRgb colour, int row) {
    int n = 0;
    for (int y = row * cell.height(); y < (row + 1) * cell.height(); ++y) {
      for (int x = 0; x < cell.width() * 16; ++x) {
        const QRgb p = picture.pixel(x, y);
        if (std::abs(qRed(p) - qRed(colour)) < 40 && std::abs(qGreen(p) - qGreen(colour)) < 40 &&
            std::abs(qBlue(p) - qBlue(colour)) < 40) {
          ++n;
        }
      }
    }
    return n;
  };
  EXPECT_GT(count(0xCCCCCC, 0), 30) << "the first line's text is not painted";
  EXPECT_GT(count(0x0037DA, 1), 20) << "the blue words are not painted blue";
}

TEST_F(TerminalViewTest, AViewShorterThanTheMinimumRowsScrollsToKeepTheCursorShown) {
  view.resize(400, view.cellSize().height() * 10 + 4);
  view.show();
  view.setMinimumRows(30);
  QCoreApplication::processEvents();
  EXPECT_EQ(model.rows(), 30);
  // The scrolling checks below mean something only if the model has more rows than the view can
  // show.
  ASSERT_LT(view.visibleRows(), 30);
  model.write(u"top\r\n\r\nprompt>"_s);
  EXPECT_EQ(view.firstVisibleLine(), 0) << "the cursor near the top keeps the top in view";
  model.setCursor(0, 25);
  // The view scrolls just far enough to put the cursor's row at the bottom: with 10 visible rows,
  // 25 - 10 + 1 = 16, so rows 16 to 25 show.
  EXPECT_EQ(view.firstVisibleLine(), 25 - view.visibleRows() + 1);
  // Scrolled away by the user, the view stays until typing brings the cursor back.
  view.verticalScrollBar()->setValue(0);
  model.write(u"x"_s);
  EXPECT_EQ(view.firstVisibleLine(), 0);
  // Nothing echoes the key into the model here, so it is the key press itself that brings the view
  // back.
  QTest::keyClick(view.viewport(), Qt::Key_A);
  EXPECT_EQ(view.firstVisibleLine(), 25 - view.visibleRows() + 1);
}

// After a clear, an alternate-screen switch or a full-screen program's first frame the cursor sits
// near the top of the screen: the whole screen shows, the old rows stay reachable above.
TEST_F(TerminalViewTest, TheWholeLiveScreenShowsAfterAClearAndTheScrollBackStaysReachable) {
  view.resize(400, view.cellSize().height() * 8 + 2);
  view.show();
  QCoreApplication::processEvents();
  const int rows = model.rows();
  ASSERT_EQ(view.visibleRows(), rows);
  // The 30 lines use 31 rows, the last one empty: a screen of 8 rows scrolls 23 of them off, well
  // under the fixture's limit of 100.
  for (int i = 0; i < 30; ++i) model.write(u"old line "_s + QString::number(i) + u"\r\n"_s);
  const int scrollback = model.scrollbackLines();
  ASSERT_GT(scrollback, 0);
  EXPECT_EQ(view.firstVisibleLine(), scrollback);
  struct Step {
    const char* name;
    QString output;
  };
  // The steps share one model and their order matters: the second enters the alternate screen that
  // the third leaves.
  const QList<Step> steps{
      {"clear, then a line", u"\x1b[H\x1b[2Jnew screen\r\n"_s},
      {"a full-screen program's first frame", u"\x1b[?1049h\x1b[H\x1b[2J\x1b[1;1Htitle\x1b[8;1Hstatus\x1b[2;1H"_s},
      {"back from the alternate screen", u"\x1b[?1049l"_s},
  };
  for (const Step& step : steps) {
    model.write(step.output);
    EXPECT_EQ(view.firstVisibleLine(), model.scrollbackLines()) << step.name << ": the screen's top row is shown";
  }
  model.write(u"\x1b[H\x1b[2Jtop row"_s);
  // With the cursor on row 0, scrolling only as far as the cursor needs could leave old rows above
  // it and hide the bottom of the screen.
  ASSERT_EQ(model.cursorY(), 0);
  EXPECT_EQ(view.firstVisibleLine(), model.scrollbackLines());
  // The wheel reaches the scroll-back, and output does not pull the view back while it is away.
  QWheelEvent up(QPointF(20, 20), view.viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
                 Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  // An angle delta of 120 is one wheel notch, and a positive value scrolls up. sendEvent delivers
  // it before returning.
  QCoreApplication::sendEvent(view.viewport(), &up);
  const int scrolled = view.firstVisibleLine();
  EXPECT_LT(scrolled, model.scrollbackLines());
  model.write(u" more"_s);
  EXPECT_EQ(view.firstVisibleLine(), scrolled);
  // Back at the bottom, the view follows again.
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
  model.write(u"\x1b[H\x1b[2Jagain"_s);
  EXPECT_EQ(view.firstVisibleLine(), model.scrollbackLines());
}

// The desktop's paste gestures, once switched on: Ctrl+Shift+V and Shift+Insert paste the
// clipboard (bracketed when the program asked), a middle click the primary selection, and a
// finished drag selection becomes the primary selection. Switched off, the keys are plain keys.
TEST_F(TerminalViewTest, PasteGesturesPasteTheClipboardAndThePrimarySelection) {
  QStringList out;
  model.onOutput = [&](const QString& data) { out << data; };
  view.resize(500, 200);
  view.show();
  QCoreApplication::processEvents();
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(u"echo 你好\n"_s);

  QTest::keyClick(view.viewport(), Qt::Key_Insert, Qt::ShiftModifier);
  // As a plain key, Shift+Insert may send something of its own, so only the pasted text is ruled
  // out and the list is then emptied.
  EXPECT_FALSE(out.contains(u"echo 你好\r"_s)) << "no paste gesture unless switched on";
  out.clear();

  view.setPasteGestures(true);
  QTest::keyClick(view.viewport(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(view.viewport(), Qt::Key_Insert, Qt::ShiftModifier);
  // Set between the pastes, so the first two arrive plain and the third bracketed.
  model.write(u"\x1b[?2004h"_s);
  QTest::keyClick(view.viewport(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  // Ctrl keeps the low five bits of the letter: V is 0x56, which gives 0x16.
  QTest::keyClick(view.viewport(), Qt::Key_V, Qt::ControlModifier);  // Ctrl+V stays the program's key
  EXPECT_EQ(out, (QStringList{u"echo 你好\r"_s, u"echo 你好\r"_s, u"\x1b[200~echo 你好\r\x1b[201~"_s, u"\x16"_s}));

  clipboard->clear();
  out.clear();
  QTest::keyClick(view.viewport(), Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_TRUE(out.isEmpty()) << "an empty clipboard pastes nothing";

  // This comes after the clipboard checks so that they run on every platform; only the primary
  // selection part is skipped.
  if (!clipboard->supportsSelection()) GTEST_SKIP() << "this platform has no primary selection";
  // Bracketed mode is reset so the middle click below pastes bare text, and the line break starts
  // the text at column 0 of a new row.
  model.write(u"\x1b[?2004l\r\nselect me"_s);
  QCoreApplication::processEvents();
  const QSize cell = view.cellSize();
  // Scroll-back plus cursor row is the cursor's line in the whole buffer; taking off the first
  // visible line turns it into a row of the viewport.
  const int row = model.scrollbackLines() + model.cursorY() - view.firstVisibleLine();
  const QPoint from(1, row * cell.height() + cell.height() / 2);
  const QPoint to(cell.width() * 5 + 1, from.y());
  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), view.viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view.viewport(), &move);
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, to);
  EXPECT_EQ(clipboard->text(QClipboard::Selection), u"select"_s);
  // The clipboard was emptied above, so "select" can only come from the primary selection.
  QTest::mouseClick(view.viewport(), Qt::MiddleButton, {}, to);
  EXPECT_EQ(out, QStringList{u"select"_s});
}
