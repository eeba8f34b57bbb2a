// The whiteboard layer and its panel driven through their buttons and keys, against a session
// that records what would go to the core.

#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include "subview/white_board_btn_ctl.h"
#include "subview/white_board_dc_widget.h"
#include "subview/white_board_dlg.h"
#include "subview/white_board_session.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using T = WhiteBoardBtnType;

class RecordingSession final : public WhiteBoardSession {
 public:
  int channelId() const override { return 2; }
  void sendWhiteBoardEnable(int enable, int channel) override {
    calls << u"enable %1 %2"_s.arg(enable).arg(channel);
  }
  void sendWhiteBoardType(int type, int size, int red, int green, int blue, int channel) override {
    calls << u"type %1 %2 %3,%4,%5 %6"_s.arg(type).arg(size).arg(red).arg(green).arg(blue).arg(channel);
  }
  void setWhiteBoardVisiable(bool show) override {
    calls << u"visible %1"_s.arg(show);
    if (!show) sendWhiteBoardEnable(0, 2);
  }
  void saveWhiteBoardPicture(int channel) override { calls << u"save %1"_s.arg(channel); }
  void recordWhiteBoardEvent(const QString& label) override { events << label; }
  bool isBubbleMenuOpen() const override { return false; }
  bool isShowTextEdit() const override { return textEdit; }
  void setIsShowTextEdit(bool on) override { textEdit = on; }
  void sendKeyboardString(const QString& text) override { texts << text; }
  bool sendKeyEvent(const QKeyEvent& event) override {
    keys << event.key();
    return true;
  }
  void checkHotKeyPress() override { ++hotKeyChecks; }
  void updateHookKeyboard(bool enable) override { hooks << enable; }

  QStringList calls;
  QStringList events;
  QStringList texts;
  QList<int> keys;
  QList<bool> hooks;
  int hotKeyChecks = 0;
  bool textEdit = true;
};

void click(WhiteBoardDlg& panel, T type) {
  for (WhiteBoardBtnCtl* row : {panel.toolRow(), panel.circleRow(), panel.fontRow()}) {
    if (QWidget* button = row->button(type); button && row->isVisible()) {
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  }
  ADD_FAILURE() << "no visible button " << int(type);
}

class WhiteBoard : public ::testing::Test {
 protected:
  WhiteBoard() {
    host.resize(1000, 700);
    layer = new WhiteBoardDcWidget(session, &host);
    layer->setGeometry(host.rect());
    host.show();
  }
  RecordingSession session;
  QWidget host;
  WhiteBoardDcWidget* layer = nullptr;
};

TEST_F(WhiteBoard, OpeningEnablesTheCoreAndSendsBrushSmallRedAndTheHookIsOffWhileTheLayerLives) {
  EXPECT_EQ(session.calls, (QStringList{u"enable 1 2"_s, u"type 0 4 221,58,95 2"_s}));
  EXPECT_FALSE(session.textEdit) << "the reset turns the text field off";
  EXPECT_EQ(layer->panel()->width(), 348);
  EXPECT_EQ(layer->panel()->height(), 72);
  EXPECT_EQ(session.hooks, QList<bool>{false});
  delete layer;
  EXPECT_EQ(session.hooks, (QList<bool>{false, true}));
}

TEST_F(WhiteBoard, TextToolSizesAndColoursAreSentAndTheShapeSettingsAreKept) {
  WhiteBoardDlg& panel = *layer->panel();
  session.calls.clear();
  click(panel, T::char_);
  EXPECT_TRUE(session.textEdit);
  EXPECT_TRUE(panel.fontRow()->isVisible());
  EXPECT_FALSE(panel.circleRow()->isVisible());
  click(panel, T::fontBig);
  click(panel, T::fontBlue);
  EXPECT_EQ(session.calls.last(), u"type 3 30 55,115,245 2"_s);
  click(panel, T::brush);
  EXPECT_EQ(session.calls.last(), u"type 0 4 221,58,95 2"_s);
  EXPECT_FALSE(session.textEdit);
  EXPECT_EQ(session.events.first(), u"文字"_s);
}

TEST_F(WhiteBoard, EraserHidesBothRowsAndCommandsGoWithoutStyle) {
  WhiteBoardDlg& panel = *layer->panel();
  session.calls.clear();
  click(panel, T::eraser);
  EXPECT_EQ(panel.height(), 36);
  EXPECT_EQ(session.calls.last(), u"type 4 0 0,0,0 2"_s);
  click(panel, T::cancel);
  click(panel, T::clear);
  click(panel, T::save);
  EXPECT_EQ(session.calls.mid(1), (QStringList{u"type 5 0 0,0,0 2"_s, u"type 6 0 0,0,0 2"_s, u"save 2"_s}));
  EXPECT_EQ(panel.height(), 36) << "commands leave the rows as they are";
}

TEST_F(WhiteBoard, CloseTellsTheCoreTwiceAndTheNextShowingStartsFromTheReset) {
  WhiteBoardDlg& panel = *layer->panel();
  click(panel, T::circleBig);
  click(panel, T::circleGreen);
  session.calls.clear();
  click(panel, T::close);
  EXPECT_EQ(session.calls, (QStringList{u"enable 0 2"_s, u"visible 0"_s, u"enable 0 2"_s}));
  EXPECT_EQ(panel.state().circleSize, T::circleSmall);
  delete layer;
  session.calls.clear();
  layer = new WhiteBoardDcWidget(session, &host);
  EXPECT_EQ(session.calls, (QStringList{u"enable 1 2"_s, u"type 0 4 221,58,95 2"_s}));
}

TEST_F(WhiteBoard, TypedLettersGoAsTextsOneByOneAndBackspaceGoesAsAKey) {
  click(*layer->panel(), T::char_);
  QLineEdit* field = layer->textField();
  ASSERT_TRUE(field->isVisible());
  field->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(field->hasFocus());
  QTest::keyClick(field, Qt::Key_H);
  QTest::keyClick(field, Qt::Key_I);
  EXPECT_EQ(session.texts, (QStringList{u"h"_s, u"i"_s}));
  EXPECT_TRUE(field->text().isEmpty());
  QTest::keyClick(field, Qt::Key_Backspace);
  EXPECT_EQ(session.keys, (QList<int>{Qt::Key_Backspace, Qt::Key_Backspace})) << "press and release";
  // A composition sends nothing until it is committed, then all of it at once.
  QInputMethodEvent composing(u"ni"_s, {});
  QApplication::sendEvent(field, &composing);
  EXPECT_EQ(session.texts.size(), 2);
  QInputMethodEvent commit;
  commit.setCommitString(u"你"_s);
  QApplication::sendEvent(field, &commit);
  EXPECT_EQ(session.texts.last(), u"你"_s);
}

TEST_F(WhiteBoard, WithoutTheTextToolKeysRunTheHotKeyCheckAndAreLeftAlone) {
  ASSERT_FALSE(session.textEdit);
  layer->panel()->setFocus();
  QApplication::processEvents();
  QTest::keyClick(layer->panel(), Qt::Key_A);
  EXPECT_EQ(session.hotKeyChecks, 1);
  EXPECT_TRUE(session.keys.isEmpty());
}

}  // namespace
