// The on-screen key row through its real keys, and the keyboard as the terminal's input handler.

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtTest/QTest>

#include <memory>

#include "terminal_model.h"
#include "virtual_keyboard.h"
#include "virtual_keyboard_view.h"

using namespace Qt::Literals::StringLiterals;
using vn::terminal::TerminalKeyEvent;
using vn::terminal::TerminalModel;

namespace {

class VirtualKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    terminal = std::make_unique<TerminalModel>(100, std::shared_ptr<vn::terminal::TerminalInputHandler>(
                                                        &keyboard, [](vn::terminal::TerminalInputHandler*) {}));
    terminal->onOutput = [this](const QString& data) { sent << data; };
    keyboard.setTerminal(terminal.get());
    view = std::make_unique<VirtualKeyboardView>(&keyboard);
    view->resize(1400, view->height());
    view->show();
    QCoreApplication::processEvents();
  }
  void tap(const QString& label) {
    VirtualKeyButton* key = view->key(label);
    ASSERT_NE(key, nullptr) << label.toStdString();
    QTest::mouseClick(key, Qt::LeftButton);
  }

  VirtualKeyboard keyboard;
  std::unique_ptr<TerminalModel> terminal;
  std::unique_ptr<VirtualKeyboardView> view;
  QStringList sent;
};

TEST_F(VirtualKeyboardTest, EveryKeyOfTheRowSendsItsSequenceWithCtrlOffAndOn) {
  struct Row {
    QString label;
    QString off;
    QString on;
  };
  const QList<Row> rows{
      {u"↑"_s, u"\x1b[A"_s, u"\x1b[1;5A"_s},   {u"↓"_s, u"\x1b[B"_s, u"\x1b[1;5B"_s},
      {u"←"_s, u"\x1b[D"_s, u"\x1b[1;5D"_s},   {u"→"_s, u"\x1b[C"_s, u"\x1b[1;5C"_s},
      {u"Home"_s, u"\x1b[H"_s, u"\x1b[1;5H"_s}, {u"End"_s, u"\x1b[F"_s, u"\x1b[1;5F"_s},
      {u"PgUp"_s, u"\x1b[5~"_s, u"\x1b[5~"_s},  {u"PgDn"_s, u"\x1b[6~"_s, u"\x1b[6~"_s},
      {u"Del"_s, u"\x1b[3~"_s, u"\x1b[3~"_s},   {u"Enter"_s, u"\r"_s, u"\n"_s},
      {u"Space"_s, u" "_s, u" "_s},             {u"Tab"_s, u"\t"_s, u"\t"_s},
      {u"Esc"_s, u"\x1b"_s, u"\x1b"_s},         {u"/"_s, u"/"_s, u"/"_s},
      {u":"_s, u":"_s, u":"_s},                 {u"-"_s, u"-"_s, u"-"_s},
  };
  for (const bool ctrl : {false, true}) {
    keyboard.setCtrl(ctrl);
    for (const Row& row : rows) {
      sent.clear();
      tap(row.label);
      EXPECT_EQ(sent, QStringList{ctrl ? row.on : row.off}) << row.label.toStdString() << " ctrl " << ctrl;
    }
  }
  EXPECT_TRUE(keyboard.ctrl()) << "sending a key does not reset the toggle";
}

TEST_F(VirtualKeyboardTest, TogglesChangeHardwareKeysAndNotifyOncePerChange) {
  const auto defaults = vn::terminal::defaultInputHandler();
  const QList<TerminalKeyEvent> events{{Qt::Key_C, Qt::NoModifier, u"c"_s},
                                       {Qt::Key_Up, Qt::NoModifier, {}},
                                       {Qt::Key_Return, Qt::NoModifier, u"\r"_s},
                                       {Qt::Key_A, Qt::ShiftModifier, u"A"_s}};
  for (const TerminalKeyEvent& event : events) EXPECT_EQ(keyboard.call(event), defaults->call(event));

  int notified = 0;
  QObject::connect(&keyboard, &VirtualKeyboard::changed, [&notified] { ++notified; });
  tap(u"Ctrl"_s);
  EXPECT_TRUE(keyboard.ctrl());
  EXPECT_EQ(keyboard.call({Qt::Key_C, Qt::NoModifier, u"c"_s}), std::optional<QString>(u"\x03"_s));
  tap(u"Ctrl"_s);
  EXPECT_FALSE(keyboard.ctrl());
  EXPECT_EQ(notified, 2);
  keyboard.setCtrl(false);
  EXPECT_EQ(notified, 2) << "no change, no notice";

  tap(u"Alt"_s);
  EXPECT_EQ(keyboard.call({Qt::Key_X, Qt::NoModifier, u"x"_s}), std::optional<QString>(u"\x1bx"_s));
  tap(u"Alt"_s);
  tap(u"Shift"_s);
  EXPECT_EQ(keyboard.call({Qt::Key_Up, Qt::NoModifier, {}}), std::optional<QString>(u"\x1b[1;2A"_s));
  sent.clear();
  tap(u"↑"_s);
  EXPECT_EQ(sent, QStringList{u"\x1b[A"_s}) << "Shift leaves the row's keys alone";
}

// A full-screen program switches to application cursor keys: the row's keys and the hardware
// keys through the keyboard follow it, as a curses program reads them.
TEST_F(VirtualKeyboardTest, TheRowAndHardwareKeysFollowApplicationCursorKeys) {
  terminal->write(u"\x1b[?1h\x1b="_s);
  struct Row {
    QString label;
    QString off;
    QString on;
  };
  const QList<Row> rows{
      {u"↑"_s, u"\x1bOA"_s, u"\x1b[1;5A"_s},   {u"←"_s, u"\x1bOD"_s, u"\x1b[1;5D"_s},
      {u"Home"_s, u"\x1bOH"_s, u"\x1b[1;5H"_s}, {u"End"_s, u"\x1bOF"_s, u"\x1b[1;5F"_s},
      {u"PgUp"_s, u"\x1b[5~"_s, u"\x1b[5~"_s},  {u"Enter"_s, u"\r"_s, u"\n"_s},
  };
  for (const bool ctrl : {false, true}) {
    keyboard.setCtrl(ctrl);
    for (const Row& row : rows) {
      sent.clear();
      tap(row.label);
      EXPECT_EQ(sent, QStringList{ctrl ? row.on : row.off}) << row.label.toStdString() << " ctrl " << ctrl;
    }
  }
  keyboard.setCtrl(false);
  sent.clear();
  EXPECT_TRUE(terminal->keyInput({Qt::Key_Down, Qt::NoModifier, {}}));
  EXPECT_TRUE(terminal->keyInput({Qt::Key_5, Qt::KeypadModifier, u"5"_s}));
  EXPECT_EQ(sent, (QStringList{u"\x1bOB"_s, u"\x1bOu"_s}));
  // Back to normal keys when the program leaves.
  terminal->write(u"\x1b[?1l\x1b>"_s);
  sent.clear();
  tap(u"↑"_s);
  EXPECT_EQ(sent, QStringList{u"\x1b[A"_s});
}

TEST_F(VirtualKeyboardTest, CtrlTurnsOneCharacterOfTheControlRangeIntoItsControlCode) {
  keyboard.setCtrl(true);
  EXPECT_EQ(keyboard._applyModifiers(u"c"_s), u"\x03"_s);
  EXPECT_EQ(keyboard._applyModifiers(u"["_s), u"\x1b"_s);
  EXPECT_EQ(keyboard._applyModifiers(u"/"_s), u"/"_s);
  EXPECT_EQ(keyboard._applyModifiers(u"ab"_s), u"ab"_s);
  keyboard.setTerminal(nullptr);
  sent.clear();
  keyboard.sendChar(u"x"_s);
  EXPECT_TRUE(sent.isEmpty()) << "without a terminal nothing is sent";
}

TEST_F(VirtualKeyboardTest, AToggleThatIsOnIsFilledInTheAccentWithALightBorder) {
  tap(u"Ctrl"_s);
  QCoreApplication::processEvents();
  VirtualKeyButton* ctrl = view->key(u"Ctrl"_s);
  const QImage on = ctrl->grab().toImage();
  EXPECT_EQ(on.width(), 52);
  EXPECT_EQ(on.height(), 40);
  EXPECT_EQ(on.pixel(3, 3), 0xFF4A90D9u);
  EXPECT_EQ(on.pixel(0, 20), 0xFF6AB3FFu);
  const QImage off = view->key(u"Alt"_s)->grab().toImage();
  EXPECT_EQ(off.pixel(3, 3), 0xFF3D3D3Du);
  EXPECT_EQ(off.pixel(0, 20), 0xFF3D3D3Du);
  EXPECT_EQ(view->key(u"Space"_s)->width(), 64);
  EXPECT_EQ(view->key(u"Enter"_s)->width(), 56);
  EXPECT_EQ(view->key(u"Tab"_s)->width(), 48);
}

}  // namespace
