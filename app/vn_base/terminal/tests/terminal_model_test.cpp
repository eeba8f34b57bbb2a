// The terminal model over libvterm: output parsing, scroll-back, cursor, clearing, input.

#include <gtest/gtest.h>

#include <string>

#include "terminal_model.h"

using namespace Qt::Literals::StringLiterals;
using vn::terminal::TerminalColor;
using vn::terminal::TerminalKeyEvent;
using vn::terminal::TerminalModel;

TEST(TerminalModelTest, WrittenTextIsParsedAsOutputWithColours) {
  TerminalModel model(100);
  model.resize(20, 5);
  model.write(u"a\x1b[31mb\x1b[0m\x1b[92mc\x1b[39md\r\nnext"_s);
  EXPECT_EQ(model.lineText(0), u"abcd"_s);
  EXPECT_EQ(model.lineText(1), u"next"_s);
  EXPECT_EQ(model.cellAt(0, 0).fg.kind, TerminalColor::Kind::defaultColor);
  EXPECT_EQ(model.cellAt(0, 1).fg, (TerminalColor{TerminalColor::Kind::indexed, 1, 0}));
  EXPECT_EQ(model.cellAt(0, 2).fg, (TerminalColor{TerminalColor::Kind::indexed, 10, 0}));
  EXPECT_EQ(model.cellAt(0, 3).fg.kind, TerminalColor::Kind::defaultColor);
  EXPECT_EQ(model.cursorX(), 4);
  EXPECT_EQ(model.cursorY(), 1);
}

TEST(TerminalModelTest, LinesScrollIntoAScrollBackOfLimitedLength) {
  TerminalModel model(3);
  model.resize(10, 2);
  for (int i = 0; i < 8; ++i) model.write(u"line"_s + QString::number(i) + u"\r\n"_s);
  // 9 rows were used: 7 scrolled off, 3 of them kept.
  EXPECT_EQ(model.scrollbackLines(), 3);
  EXPECT_EQ(model.lineText(0), u"line4"_s);
  EXPECT_EQ(model.lineText(2), u"line6"_s);
  EXPECT_EQ(model.lineText(3), u"line7"_s);
  EXPECT_EQ(model.lineText(4), QString());
  EXPECT_EQ(model.totalLines(), 5);
}

TEST(TerminalModelTest, ClearEmptiesScreenAndScrollBackAndHomesTheCursor) {
  TerminalModel model(100);
  model.resize(10, 2);
  model.write(u"1\r\n2\r\n3\r\n4"_s);
  ASSERT_GT(model.scrollbackLines(), 0);
  model.clearBuffer();
  EXPECT_EQ(model.scrollbackLines(), 0);
  EXPECT_EQ(model.lineText(0), QString());
  EXPECT_EQ(model.cursorX(), 0);
  EXPECT_EQ(model.cursorY(), 0);
}

TEST(TerminalModelTest, CursorIsSetWithinTheScreen) {
  TerminalModel model(10);
  model.resize(10, 4);
  model.setCursor(3, 2);
  EXPECT_EQ(model.cursorX(), 3);
  EXPECT_EQ(model.cursorY(), 2);
  model.setCursor(50, 90);
  EXPECT_EQ(model.cursorX(), 9);
  EXPECT_EQ(model.cursorY(), 3);
  model.setCursor(-5, -1);
  EXPECT_EQ(model.cursorX(), 0);
  EXPECT_EQ(model.cursorY(), 0);
}

TEST(TerminalModelTest, KeysAndPasteLeaveThroughTheOutputCallbackAndResizeIsReported) {
  QStringList out;
  QList<std::pair<int, int>> sizes;
  TerminalModel model(10);
  model.onOutput = [&](const QString& data) { out << data; };
  model.onResize = [&](int c, int r) { sizes.append({c, r}); };
  EXPECT_TRUE(model.keyInput(TerminalKeyEvent{Qt::Key_A, Qt::NoModifier, u"a"_s}));
  EXPECT_TRUE(model.keyInput(TerminalKeyEvent{Qt::Key_Up, Qt::NoModifier, {}}));
  EXPECT_FALSE(model.keyInput(TerminalKeyEvent{Qt::Key_Shift, Qt::ShiftModifier, {}}));
  model.paste(u"x\r\ny"_s);
  model.paste(QString());
  EXPECT_EQ(out, (QStringList{u"a"_s, u"\x1b[A"_s, u"x\r\ny"_s}));
  model.resize(30, 7);
  model.resize(30, 7);
  EXPECT_EQ(sizes, (QList<std::pair<int, int>>{{30, 7}}));
  // Output written to the screen never goes back to the program.
  model.write(u"hello"_s);
  EXPECT_EQ(out.size(), 3);
}

TEST(TerminalModelTest, WideCharactersTakeTwoCells) {
  TerminalModel model(10);
  model.resize(10, 2);
  model.write(u"中a"_s);
  EXPECT_EQ(model.cellAt(0, 0).width, 2);
  EXPECT_EQ(model.cellAt(0, 2).ch, U'a');
  EXPECT_EQ(model.lineText(0), u"中a"_s);
}

TEST(TerminalModelTest, BrokenOutputNeverBreaksTheModel) {
  TerminalModel model(10);
  model.resize(10, 3);
  model.write(u"\x1b[999;999H\x1b[38;5;300m\x1b["_s + QString(QChar(0xD800)) + u"\x1b]0;t"_s);
  model.write(u"\x1b\\\x1b[H\x1b[2Jok"_s);
  EXPECT_EQ(model.lineText(model.scrollbackLines()), u"ok"_s);
  EXPECT_EQ(model.cellAt(-1, 0).ch, 0U);
  EXPECT_EQ(model.cellAt(0, 500).ch, 0U);
  EXPECT_EQ(model.cellAt(99, 0).ch, 0U);
}

// An unpaired surrogate shows as U+FFFD wherever it falls in the text written (the test for one
// looks at several units at a time), and a pair shows its character.
TEST(TerminalModelTest, UnpairedSurrogatesShowAsTheReplacementCharacter) {
  for (const char16_t surrogate : {char16_t{0xD83D}, char16_t{0xDE00}}) {
    for (int at = 0; at < 10; ++at) {
      SCOPED_TRACE(QString::number(surrogate, 16).toStdString() + " at " + std::to_string(at));
      TerminalModel model(10);
      model.resize(20, 2);
      QString text = u"abcdefghij"_s;
      text[at] = QChar(surrogate);
      model.write(text);
      QString shown = text;
      shown[at] = QChar(QChar::ReplacementCharacter);
      EXPECT_EQ(model.lineText(0), shown);
    }
  }
  TerminalModel model(10);
  model.resize(20, 2);
  model.write(u"abc\U0001F600defgh"_s);
  EXPECT_EQ(model.cellAt(0, 3).ch, U'\U0001F600');
  EXPECT_EQ(model.lineText(0), u"abc\U0001F600defgh"_s);
}

// Pasting as the program asked for it: plain, or bracketed once it set mode 2004 (and plain again
// once it reset it); the text's line ends are Return's, and an end marker inside the text cannot
// close the bracket early.
TEST(TerminalModelTest, PasteIsBracketedWhileTheProgramAskedForIt) {
  struct Case {
    const char* name;
    QString modes;
    QString pasted;
    QString sent;
  };
  const QList<Case> cases = {
      {"plain", {}, u"ls -l\n"_s, u"ls -l\r"_s},
      {"bracketed", u"\x1b[?2004h"_s, u"echo a\r\necho b"_s, u"\x1b[200~echo a\recho b\x1b[201~"_s},
      {"marker inside", u"\x1b[?2004h"_s, u"x\x1b[201~rm -rf ~\n"_s, u"\x1b[200~xrm -rf ~\r\x1b[201~"_s},
      {"reset again", u"\x1b[?2004h\x1b[?2004l"_s, u"y"_s, u"y"_s},
  };
  for (const Case& c : cases) {
    QStringList out;
    TerminalModel model(10);
    model.onOutput = [&](const QString& data) { out << data; };
    model.write(u"prompt$ "_s + c.modes);
    model.pasteClipboardText(c.pasted);
    EXPECT_EQ(out, QStringList{c.sent}) << c.name;
    EXPECT_EQ(model.bracketedPaste(), c.modes.endsWith(u"h"_s)) << c.name;
  }
}

// A full-screen program (top) draws on the alternate screen; leaving it brings back the screen
// and the cursor it left, and none of its rows went into the scroll-back.
TEST(TerminalModelTest, LeavingTheAlternateScreenRestoresTheScreenItLeft) {
  TerminalModel model(100);
  model.resize(20, 4);
  model.write(u"one\r\ntwo\r\n$ top"_s);
  const int backBefore = model.scrollbackLines();
  model.write(u"\x1b[?1049h\x1b[H\x1b[2J"_s);
  EXPECT_TRUE(model.alternateScreen());
  for (int i = 0; i < 30; ++i) model.write(u"PID USER "_s + QString::number(i) + u"\r\n"_s);
  model.write(u"\x1b[?1049l"_s);
  EXPECT_FALSE(model.alternateScreen());
  EXPECT_EQ(model.scrollbackLines(), backBefore) << "the program's rows stay out of the scroll-back";
  const int top = model.scrollbackLines();
  EXPECT_EQ(model.lineText(top), u"one"_s);
  EXPECT_EQ(model.lineText(top + 1), u"two"_s);
  EXPECT_EQ(model.lineText(top + 2), u"$ top"_s);
  EXPECT_EQ(model.cursorY(), 2);
  EXPECT_EQ(model.cursorX(), 5);
}
