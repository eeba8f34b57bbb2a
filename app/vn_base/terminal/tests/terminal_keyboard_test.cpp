// Keys and answers through the model, as a program on the other side reads them: the modes it set
// (application cursor keys and keypad, newline mode) change what a key sends, and its queries
// (cursor position, device attributes, terminal parameters, size) are answered.

#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include "terminal_model.h"

using namespace Qt::Literals::StringLiterals;
using vn::terminal::TerminalKeyEvent;
using vn::terminal::TerminalModel;

namespace {

// One key pressed after the program has written its mode sequences. The expected value is no
// optional, because each of these keys must be taken; refused keys are tested separately below.
struct ModeKeyCase {
  const char* name;
  QString modes;  // output the program wrote before the key
  TerminalKeyEvent key;
  QString expected;

  // The suite has no name generator, so googletest numbers the cases; this print is what ties a
  // number to its name.
  friend void PrintTo(const ModeKeyCase& c, std::ostream* os) { *os << c.name; }
};

class TerminalKeyModesTest : public testing::TestWithParam<ModeKeyCase> {};

// The modes go in through write(), as program output would, and the key goes in through
// keyInput(), so the test covers the parser's mode handling together with the key translation.
TEST_P(TerminalKeyModesTest, TheKeySendsWhatTheProgramsModesAskFor) {
  const ModeKeyCase& c = GetParam();
  TerminalModel model(10);
  QStringList sent;
  // Collects what the model sends for the program; the list is joined before comparing, so it does
  // not matter in how many pieces a key's bytes arrive.
  model.onOutput = [&](const QString& data) { sent << data; };
  model.write(c.modes);
  EXPECT_TRUE(model.keyInput(c.key));
  // Escape characters are shown as ^[ on both sides to make a failure readable.
  EXPECT_EQ(sent.join(QString()).replace(u'\x1b', u"^["_s), QString(c.expected).replace(u'\x1b', u"^["_s));
}

const Qt::KeyboardModifiers kNone = Qt::NoModifier;
const Qt::KeyboardModifiers kPad = Qt::KeypadModifier;
// Private mode 1 makes plain arrows, Home and End send ESC O where they otherwise send ESC [.
const QString kCursorApp = u"\x1b[?1h"_s;
// ESC = turns the application keypad on, and ESC > turns it off again.
const QString kKeypadApp = u"\x1b="_s;

// In application mode a keypad key sends ESC O and its own code plus 0x40: 5 (0x35) gives u
// (0x75), + (0x2B) gives k (0x6B) and return (0x0D) gives M (0x4D). kPad is all that separates
// keypad 5 from the digit row, which has the same key code and text. A hex escape takes in all hex
// digits that follow, so ESC c is spelled \x1b\x63; \x1bc would be a single character.
INSTANTIATE_TEST_SUITE_P(
    Keys, TerminalKeyModesTest,
    testing::Values(
        ModeKeyCase{"up, normal cursor keys", {}, {Qt::Key_Up, kNone, {}}, u"\x1b[A"_s},
        ModeKeyCase{"up, application cursor keys", kCursorApp, {Qt::Key_Up, kNone, {}}, u"\x1bOA"_s},
        ModeKeyCase{"left, application cursor keys", kCursorApp, {Qt::Key_Left, kNone, {}}, u"\x1bOD"_s},
        ModeKeyCase{"home, application cursor keys", kCursorApp, {Qt::Key_Home, kNone, {}}, u"\x1bOH"_s},
        ModeKeyCase{"end, application cursor keys", kCursorApp, {Qt::Key_End, kNone, {}}, u"\x1bOF"_s},
        ModeKeyCase{"ctrl up keeps CSI in any mode", kCursorApp, {Qt::Key_Up, Qt::ControlModifier, {}}, u"\x1b[1;5A"_s},
        ModeKeyCase{"cursor mode reset again", kCursorApp + u"\x1b[?1l"_s, {Qt::Key_Down, kNone, {}}, u"\x1b[B"_s},
        ModeKeyCase{"a full reset leaves normal keys", kCursorApp + u"\x1b\x63"_s, {Qt::Key_Up, kNone, {}}, u"\x1b[A"_s},
        ModeKeyCase{"page up", kCursorApp, {Qt::Key_PageUp, kNone, {}}, u"\x1b[5~"_s},
        ModeKeyCase{"shift page down", {}, {Qt::Key_PageDown, Qt::ShiftModifier, {}}, u"\x1b[6;2~"_s},
        ModeKeyCase{"f1", {}, {Qt::Key_F1, kNone, {}}, u"\x1bOP"_s},
        ModeKeyCase{"shift f1", {}, {Qt::Key_F1, Qt::ShiftModifier, {}}, u"\x1b[1;2P"_s},
        ModeKeyCase{"f5", {}, {Qt::Key_F5, kNone, {}}, u"\x1b[15~"_s},
        ModeKeyCase{"f12", kCursorApp, {Qt::Key_F12, kNone, {}}, u"\x1b[24~"_s},
        ModeKeyCase{"keypad 5, numeric keypad", {}, {Qt::Key_5, kPad, u"5"_s}, u"5"_s},
        ModeKeyCase{"keypad 5, application keypad", kKeypadApp, {Qt::Key_5, kPad, u"5"_s}, u"\x1bOu"_s},
        ModeKeyCase{"keypad plus, application keypad", kKeypadApp, {Qt::Key_Plus, kPad, u"+"_s}, u"\x1bOk"_s},
        ModeKeyCase{"keypad enter, numeric keypad", {}, {Qt::Key_Enter, kPad, u"\r"_s}, u"\r"_s},
        ModeKeyCase{"keypad enter, application keypad", kKeypadApp, {Qt::Key_Enter, kPad, u"\r"_s}, u"\x1bOM"_s},
        ModeKeyCase{"keypad reset to numeric", kKeypadApp + u"\x1b>"_s, {Qt::Key_5, kPad, u"5"_s}, u"5"_s},
        ModeKeyCase{"digit row is no keypad", kKeypadApp, {Qt::Key_5, kNone, u"5"_s}, u"5"_s},
        ModeKeyCase{"return", {}, {Qt::Key_Return, kNone, u"\r"_s}, u"\r"_s},
        ModeKeyCase{"return, newline mode", u"\x1b[20h"_s, {Qt::Key_Return, kNone, u"\r"_s}, u"\r\n"_s},
        ModeKeyCase{"shift return", {}, {Qt::Key_Return, Qt::ShiftModifier, u"\r"_s}, u"\r"_s},
        ModeKeyCase{"alt return", {}, {Qt::Key_Return, Qt::AltModifier, u"\r"_s}, u"\x1b\r"_s},
        ModeKeyCase{"backspace", {}, {Qt::Key_Backspace, kNone, u"\x08"_s}, u"\x7f"_s},
        ModeKeyCase{"ctrl backspace", {}, {Qt::Key_Backspace, Qt::ControlModifier, {}}, u"\x08"_s},
        ModeKeyCase{"alt backspace", {}, {Qt::Key_Backspace, Qt::AltModifier, {}}, u"\x1b\x7f"_s},
        ModeKeyCase{"shift tab", {}, {Qt::Key_Backtab, Qt::ShiftModifier, {}}, u"\x1b[Z"_s},
        ModeKeyCase{"escape", {}, {Qt::Key_Escape, kNone, u"\x1b"_s}, u"\x1b"_s},
        ModeKeyCase{"letter", {}, {Qt::Key_A, kNone, u"a"_s}, u"a"_s},
        ModeKeyCase{"accented letter", {}, {0, kNone, u"é"_s}, u"é"_s},
        ModeKeyCase{"composed text", {}, {0, kNone, u"中文"_s}, u"中文"_s},
        ModeKeyCase{"alt letter", {}, {Qt::Key_X, Qt::AltModifier, u"x"_s}, u"\x1bx"_s},
        ModeKeyCase{"alt shift letter", {}, {Qt::Key_X, Qt::AltModifier | Qt::ShiftModifier, u"X"_s}, u"\x1bX"_s},
        ModeKeyCase{"alt letter without text", {}, {Qt::Key_B, Qt::AltModifier, {}}, u"\x1b\x62"_s},
        ModeKeyCase{"ctrl letter", {}, {Qt::Key_C, Qt::ControlModifier, u"\x03"_s}, u"\x03"_s},
        ModeKeyCase{"ctrl shift letter", {}, {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, u"\x03"_s}, u"\x03"_s},
        ModeKeyCase{"ctrl alt letter", {}, {Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, {}}, u"\x1b\x01"_s},
        ModeKeyCase{"ctrl i is tab", {}, {Qt::Key_I, Qt::ControlModifier, u"\t"_s}, u"\t"_s},
        ModeKeyCase{"ctrl m is return", {}, {Qt::Key_M, Qt::ControlModifier, u"\r"_s}, u"\r"_s},
        ModeKeyCase{"ctrl [ is escape", {}, {Qt::Key_BracketLeft, Qt::ControlModifier, u"\x1b"_s}, u"\x1b"_s},
        ModeKeyCase{"ctrl space is nul", {}, {Qt::Key_Space, Qt::ControlModifier, {}}, QString(QChar(u'\0'))},
        ModeKeyCase{"ctrl backslash", {}, {Qt::Key_Backslash, Qt::ControlModifier, {}}, u"\x1c"_s}));

// First the keys the model must refuse, then the same text pasted with bracketed paste off and on,
// and last a mode change combined with a status query.
TEST(TerminalKeyboardTest, KeysWithoutANameAreNotTakenAndPasteIsBracketedOnlyWhenAsked) {
  TerminalModel model(10);
  QStringList sent;
  model.onOutput = [&](const QString& data) { sent << data; };
  EXPECT_FALSE(model.keyInput({Qt::Key_Shift, Qt::ShiftModifier, {}}));
  EXPECT_FALSE(model.keyInput({Qt::Key_Control, Qt::ControlModifier, {}}));
  EXPECT_FALSE(model.keyInput({Qt::Key_F30, kNone, {}}));
  EXPECT_FALSE(model.keyInput({Qt::Key_A, kNone, u"\x01"_s})) << "a control character reported as text";
  // A refused key must send nothing at all, which also makes the first paste below sent[0].
  EXPECT_TRUE(sent.isEmpty());

  // The text holds a line feed and the sequence that closes a bracketed paste, the two things that
  // the results below treat specially.
  model.pasteClipboardText(u"ls\nrm -rf x\x1b[201~y"_s);
  model.write(u"\x1b[?2004h"_s);
  EXPECT_TRUE(model.bracketedPaste());
  model.pasteClipboardText(u"ls\nrm -rf x\x1b[201~y"_s);
  model.write(u"\x1b[?2004l"_s);
  EXPECT_FALSE(model.bracketedPaste());
  // An ASSERT, because the next lines index the list and must not run when an entry is absent.
  ASSERT_EQ(sent.size(), 2);
  // Without the mode the line feed becomes a carriage return, as the Return key sends it, and the
  // rest goes through unchanged.
  EXPECT_EQ(sent[0], u"ls\rrm -rf x\x1b[201~y"_s);
  // With the mode on, the closing sequence inside the text is taken out, leaving xy, and the only
  // one left is the one the model adds at the end.
  EXPECT_EQ(sent[1], u"\x1b[200~ls\rrm -rf xy\x1b[201~"_s) << "the text cannot end the bracket early";
  // Probing the mode sends nothing and keeps an answer waiting.
  QList<QByteArray> replies;
  model.onReply = [&](const QByteArray& bytes) { replies << bytes; };
  // Setting the mode gives no reply, so the one reply expected belongs to the status query ESC
  // [5n.
  model.write(u"\x1b[?2004h\x1b[5n"_s);
  EXPECT_EQ(replies, QList<QByteArray>{"\x1b[0n"});
  EXPECT_EQ(sent.size(), 2);
}

// Answers and typed keys leave by separate handlers; typed has to stay empty until the end,
// whatever the program asks.
TEST(TerminalKeyboardTest, TheProgramsQueriesAreAnsweredThroughTheReplyHandlerOnly) {
  TerminalModel model(10);
  // This size comes back in the answer to ESC [18t, rows before columns: 8;24;80.
  model.resize(80, 24);
  QStringList typed;
  QList<QByteArray> replies;
  model.onOutput = [&](const QString& data) { typed << data; };
  model.onReply = [&](const QByteArray& bytes) { replies << bytes; };
  struct Query {
    QString asked;
    QByteArray answer;
  };
  // All queries run on one model, so their order counts: the first expects the cursor still at its
  // start, and the second moves it to row 5, column 12, where it then stays.
  const QList<Query> queries{
      {u"\x1b[6n"_s, "\x1b[1;1R"},
      {u"\x1b[5;12H\x1b[6n"_s, "\x1b[5;12R"},
      {u"\x1b[c"_s, "\x1b[?1;2c"},
      {u"\x1b[0c"_s, "\x1b[?1;2c"},
      {u"\x1b[>c"_s, "\x1b[>0;100;0c"},
      {u"\x1b[=c"_s, "\x1bP!|00000000\x1b\\"},
      {u"\x1b[x"_s, "\x1b[2;1;1;128;128;1;0x"},
      {u"\x1b[1x"_s, "\x1b[3;1;1;128;128;1;0x"},
      {u"\x1b[18t"_s, "\x1b[8;24;80t"},
      {u"\x1b[5n"_s, "\x1b[0n"},
  };
  for (const Query& q : queries) {
    // Cleared for each query, so that the comparison sees one query's answer.
    replies.clear();
    model.write(q.asked);
    EXPECT_EQ(replies, QList<QByteArray>{q.answer}) << QString(q.asked).replace(u'\x1b', u"^["_s).toStdString();
  }
  // One chunk with two queries and text: one reply with both answers, after the chunk.
  replies.clear();
  // ESC [H puts the cursor at 1;1, where the first query reads it; a and b then take two columns,
  // so the second reads 1;3.
  model.write(u"\x1b[H\x1b[6nab\x1b[6n"_s);
  EXPECT_EQ(replies, QList<QByteArray>{"\x1b[1;1R\x1b[1;3R"});
  // Queries this terminal has no answer for, and plain output, answer nothing.
  replies.clear();
  model.write(u"\x1b[2x\x1b[14t\x1b[=1c plain text\r\n"_s);
  EXPECT_TRUE(replies.isEmpty());
  EXPECT_TRUE(typed.isEmpty()) << "answers are no typed keys";
  // Without a reply handler the answers are dropped and never sent later.
  model.onReply = nullptr;
  // Asked while no handler is set. The plain x written after a handler is back would bring out an
  // answer that had been kept.
  model.write(u"\x1b[6n"_s);
  model.onReply = [&](const QByteArray& bytes) { replies << bytes; };
  model.write(u"x"_s);
  EXPECT_TRUE(replies.isEmpty());
  // The size is read when the query is answered, so 100 columns by 30 rows now gives 8;30;100.
  model.resize(100, 30);
  model.write(u"\x1b[18t"_s);
  EXPECT_EQ(replies, QList<QByteArray>{"\x1b[8;30;100t"});
}

}  // namespace
