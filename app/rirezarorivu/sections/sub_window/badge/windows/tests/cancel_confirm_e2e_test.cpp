// The cancel-confirm window: its start data, its question, and where Confirm and Cancel send
// the answer, read on the main window's table and the window host's record.

#include <QtTest/QTest>

#include <algorithm>

#include "connect_group_fixture.h"
#include "icon/glyph_icon.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "button/pexa_button.h"
#include "ubw_badge_cancel_confirm.h"
#include "ubw_bottom_btn_badge_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the window against the fake window host and takes the main window's place as receiver of
// the answer, so a test can check both destinations of one Confirm.
class CancelConfirmTest : public vn::test::ConnectGroupTest {
 protected:
  // The icon is a raw CBOR value rather than a bool so that tests can feed in numbers, text or an
  // undefined value.
  static QCborMap start(int type, const QCborValue& icon = true) {
    return {{u"subWindowIsMore"_s, true},         {u"rootType"_s, u"badgeCancelConfirm"_s},
            {u"keyCode"_s, u"badgeCancelConfirm_3"_s}, {u"windowId"_s, u"-1"_s},
            {u"index"_s, 3},                      {u"clientIdx"_s, 0},
            {u"interruptType"_s, type},           {u"showRemindIcon"_s, icon},
            {u"remindText"_s, u"Disconnect Ann's Desktop?"_s}};
  }
  // The base set-up comes first, then the listener is added. It records each payload in toMain and
  // answers null, so the sender's await completes.
  void SetUp() override {
    ConnectGroupTest::SetUp();
    AppMainWindowsListenerManager::share().addMethodListener(
        u"connectGroupCancelConfirmClick"_s, syncWindowMethod([this](const QCborMap& payload) -> QCborValue {
          toMain << std::make_pair(u"connectGroupCancelConfirmClick"_s, payload);
          return QCborValue(QCborValue::Null);
        }));
  }
  // Keeps the calls in the order the host recorded them; an empty list means nothing was sent to
  // that window.
  QList<FakeMultiWindow::Call> callsTo(qint64 target) const {
    QList<FakeMultiWindow::Call> found;
    for (const FakeMultiWindow::Call& call : host.calls) {
      if (call.target == target) found << call;
    }
    return found;
  }
};

TEST_F(CancelConfirmTest, TheStartDataReadsLenientlyAndWritesInItsOrder) {
  // The icon is given as the text "1", which has to read as true just like a real boolean.
  UbwBadgeCancelConfirmModel model = UbwBadgeCancelConfirmModel::fromFullJson(start(1, u"1"_s));
  EXPECT_EQ(model.index, 3);
  EXPECT_EQ(model.interruptType, 1);
  EXPECT_TRUE(model.showRemindIcon);
  // The keys are compared as a list, so a changed writing order fails here even when all the
  // values are right.
  EXPECT_EQ(model.toJsonFullMap().keys(),
            (QList<QCborValue>{u"subWindowIsMore"_s, u"rootType"_s, u"keyCode"_s, u"windowId"_s, u"index"_s,
                               u"clientIdx"_s, u"interruptType"_s, u"showRemindIcon"_s, u"remindText"_s}));
  struct Case {
    QCborValue icon;
    bool shown;
  };
  // A non-zero number such as 2 and the text "true" show the icon; 0, other text such as "yes" and
  // an undefined value hide it.
  for (const Case& c : {Case{true, true}, Case{2, true}, Case{u"true"_s, true}, Case{0, false}, Case{u"yes"_s, false},
                        Case{QCborValue(), false}}) {
    EXPECT_EQ(UbwBadgeCancelConfirmModel::fromFullJson(start(0, c.icon)).showRemindIcon, c.shown);
  }
  // Missing values read empty or 0; an interrupt kind out of range reads as voice.
  const UbwBadgeCancelConfirmModel empty = UbwBadgeCancelConfirmModel::fromFullJson({});
  // This flag is the exception among the defaults: with no start data at all it reads true, while
  // the others read false, 0 or empty.
  EXPECT_TRUE(empty.subWindowIsMore);
  EXPECT_FALSE(empty.clearBackgroundColor);
  EXPECT_EQ(empty.index, 0);
  EXPECT_TRUE(empty.remindText.isEmpty());
  EXPECT_EQ(UbwBadgeCancelConfirmModel::fromFullJson(start(5)).interruptType, 0);
  // A number sent as text is still parsed, so "12" gives index 12.
  EXPECT_EQ(UbwBadgeCancelConfirmModel::fromFullJson({{u"index"_s, u"12"_s}}).index, 12);
}

TEST_F(CancelConfirmTest, ConfirmTellsTheMainWindowThenTheConnectionGroupAndCloses) {
  // The group window has to be known in two places: registered with the main window manager under
  // id 21 here, and listed as open by the host below.
  AppMainWindowManager::share().addOrUpdateMainWindowData(
      AppWindowBaseModel(true, u"badgeConnectGroup"_s, u"badgeConnectGroup"_s, u"21"_s).toJsonFullMap());
  host.openIds.append(21);
  UbwBadgeCancelConfirmWidget confirm(start(1), 9);
  confirm.show();
  EXPECT_EQ(confirm.questionText(), u"Disconnect Ann's Desktop?"_s);
  ASSERT_NE(confirm.remindIcon(), nullptr);
  // The value is in ARGB order: alpha FF, red FF, green 7D, blue 00, an opaque orange.
  EXPECT_EQ(confirm.remindIcon()->options().color, QColor::fromRgba(0xFFFF7D00));
  EXPECT_EQ(confirm.buttons()->leftLabel(), u"Cancel"_s);
  EXPECT_EQ(confirm.buttons()->rightLabel(), u"Confirm"_s);
  bool done = false;
  // The model and the flag are passed as parameters, not captured: a coroutine keeps its
  // parameters in its frame, whereas captures would die with the temporary lambda at the end of
  // this statement.
  [](UBWBadgeCancelConfirmVM& model, bool& flag) -> QCoro::Task<> {
    co_await model._confirm();
    flag = true;
  }(confirm.viewModel(), done);
  ASSERT_TRUE(waitUntil([&] { return done; }));
  ASSERT_EQ(toMain.size(), 1);
  // Index 3 from the start data travels as newsCppIndex and the interrupt type 1 as enumIndex.
  EXPECT_EQ(toMain.first().second, (QCborMap{{u"newsCppIndex"_s, 3}, {u"enumIndex"_s, 1}}));
  const QList<FakeMultiWindow::Call> toGroup = callsTo(21);
  ASSERT_EQ(toGroup.size(), 1);
  EXPECT_EQ(toGroup.first().method, u"connectGroupCancelConfirmClick"_s);
  // The window closes once, whatever is clicked after.
  ASSERT_TRUE(waitUntil([&] {
    return std::any_of(host.operations.begin(), host.operations.end(),
                       [](const FakeMultiWindow::Operation& op) { return op.operation == u"close"_s; });
  }));
}

// No window is registered or open under id 21 here, so the main window has to get its answer
// without the group's copy.
TEST_F(CancelConfirmTest, ConfirmWithoutAConnectionGroupWindowStillReachesTheMainWindow) {
  UbwBadgeCancelConfirmWidget confirm(start(0, false), 9);
  // With the icon switched off there is no icon widget at all, so callers of remindIcon() have to
  // expect null.
  EXPECT_EQ(confirm.remindIcon(), nullptr);
  bool done = false;
  [](UBWBadgeCancelConfirmVM& model, bool& flag) -> QCoro::Task<> {
    co_await model._confirm();
    flag = true;
  }(confirm.viewModel(), done);
  ASSERT_TRUE(waitUntil([&] { return done; }));
  ASSERT_EQ(toMain.size(), 1);
  EXPECT_EQ(toMain.first().second.value(u"enumIndex"_s).toInteger(), 0) << "a voice call's window sends 0";
  EXPECT_TRUE(callsTo(21).isEmpty());
}

TEST_F(CancelConfirmTest, CancelClosesWithoutAnAnswerAndConfirmAnswersThroughItsButton) {
  // Counts over the host's whole record, so the second window's close shows up as a total of 2,
  // not 1.
  const auto closes = [this] {
    return std::count_if(host.operations.begin(), host.operations.end(),
                         [](const FakeMultiWindow::Operation& op) { return op.operation == u"close"_s; });
  };
  {
    UbwBadgeCancelConfirmWidget confirm(start(1), 9);
    confirm.resize(400, 120);
    confirm.show();
    QWidget* cancel = confirm.buttons()->footer()->cancelButton();
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
    ASSERT_TRUE(waitUntil([&] { return closes() == 1; }));
    // A missing message can't be waited for, so this leaves time for a late one to arrive before
    // the list is checked.
    settle(100);
    EXPECT_TRUE(toMain.isEmpty());
  }
  UbwBadgeCancelConfirmWidget confirm(start(1), 9);
  confirm.resize(400, 120);
  confirm.show();
  QWidget* sure = confirm.buttons()->footer()->sureButton();
  ASSERT_NE(sure, nullptr);
  QTest::mouseClick(sure, Qt::LeftButton, {}, sure->rect().center());
  // Waits for the answer and the second close together; their order is not checked.
  ASSERT_TRUE(waitUntil([&] { return toMain.size() == 1 && closes() == 2; }));
  EXPECT_EQ(toMain.first().second.value(u"newsCppIndex"_s).toInteger(), 3);
}

}  // namespace
