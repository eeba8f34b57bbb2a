#include "sub_window_utils.h"
#include "wait_until.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SubWindowUtilsTest : public WindowMessagingTest {};

}  // namespace

TEST_F(SubWindowUtilsTest, EveryRegisteredWindowIsToldWithoutWaiting) {
  becomeMainWindow();
  host.openIds = {3, 5};
  for (const QString& id : {u"3"_s, u"5"_s}) {
    AppMainWindowManager::share().addOrUpdateMainWindowData(
        cborMap(u"keyCode"_s, u"window"_s + id, u"windowId"_s, id, u"rootType"_s, u"badgeChat"_s));
  }
  // Window 5 is gone: its failure reaches nobody and window 3 is still told.
  host.answer = [](const FakeMultiWindow::Call& call) -> QCborValue {
    if (call.target == 5) throw vn::toolkit::MultiWindowError(u"window 5 is gone"_s);
    return QCborValue(QCborValue::Null);
  };
  const QCborMap payload = cborMap(u"currentLocale"_s, u"zh_TW"_s);
  SubWindowUtils::sendInfoToSubWindow(payload, u"changeLocale"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return host.calls.size() == 2; }, 5000));
  QList<qint64> targets;
  for (const FakeMultiWindow::Call& call : host.calls) {
    targets << call.target;
    EXPECT_EQ(call.method, u"changeLocale"_s);
    EXPECT_EQ(call.arguments.toMap().value(u"currentLocale"_s).toString(), u"zh_TW"_s);
  }
  EXPECT_EQ(targets, (QList<qint64>{3, 5}));
}

TEST_F(SubWindowUtilsTest, NoWindowsNoMessages) {
  becomeMainWindow();
  SubWindowUtils::sendInfoToSubWindow(cborMap(u"themeMode"_s, u"dark"_s), u"changeThemeMode"_s);
  vn::test::waitUntil([] { return false; }, 50);
  EXPECT_TRUE(host.calls.isEmpty());
}
