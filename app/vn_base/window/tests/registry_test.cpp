/*
 * Checks the registry of window data: how entries are added, replaced, removed and cleared, when
 * change listeners are told, and how another engine reads them. The registry tests write straight
 * into the shared AppMainWindowManager, while the model's parsing is tested on its own. The last
 * test runs as a sub-window, where the fake host's answer takes the place of the local registry.
 */
#include "await_task.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

QCborMap entry(const QString& keyCode, const QCborValue& windowId) {
  return cborMap(u"keyCode"_s, keyCode, u"windowId"_s, windowId, u"rootType"_s, u"badgeChat"_s);
}

}  // namespace

TEST_F(WindowMessagingTest, RegistryKeepsFirstPositionAndLatestValues) {
  AppMainWindowManager& registry = AppMainWindowManager::share();
  int changes = 0;
  // The same owner registers twice, yet changes ends at 3 and not 6, so a second registration
  // under one owner adds no second call. Of the five updates below, the two with a missing or
  // empty key code are ignored and tell nobody.
  registry.registerWindowDataListChangedListener(this, [&changes] { ++changes; });
  registry.registerWindowDataListChangedListener(this, [&changes] { ++changes; });
  registry.addOrUpdateMainWindowData(entry(u"A"_s, u"1"_s));
  registry.addOrUpdateMainWindowData(entry(u"B"_s, u"2"_s));
  registry.addOrUpdateMainWindowData(entry(u"A"_s, u"3"_s));
  registry.addOrUpdateMainWindowData(cborMap(u"windowId"_s, u"9"_s));  // no key code
  registry.addOrUpdateMainWindowData(entry(u""_s, u"9"_s));
  EXPECT_EQ(changes, 3);
  const QCborMap data = registry.getMainWindowData();
  // A was written last and still comes first, now with window id 3 instead of 1: an update
  // replaces the values and keeps the position.
  EXPECT_EQ(data.keys(), (QList<QCborValue>{u"A"_s, u"B"_s}));
  EXPECT_EQ(data.value(u"A"_s).toMap().value(u"windowId"_s).toString(), u"3"_s);
  EXPECT_EQ(data.value(u"A"_s).toMap().keys(),
            (QList<QCborValue>{u"subWindowIsMore"_s, u"rootType"_s, u"keyCode"_s, u"windowId"_s,
                               u"clearBackgroundColor"_s}));
}

TEST_F(WindowMessagingTest, RemovalsTellListenersEvenWhenNothingWasThere) {
  AppMainWindowManager& registry = AppMainWindowManager::share();
  registry.addOrUpdateMainWindowData(entry(u"A"_s, u"1"_s));
  registry.addOrUpdateMainWindowData(entry(u"B"_s, u"1"_s));
  int changes = 0;
  registry.registerWindowDataListChangedListener(this, [&changes] { ++changes; });
  // One call takes out both entries of window 1 and gives one notice. Removing the unknown key
  // code gives another, which makes 2.
  registry.removeMainWindowDataByWindowId(u"1"_s);
  registry.removeMainWindowDataByKeyCode(u"none"_s);
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(registry.getMainWindowData().isEmpty());
}

TEST_F(WindowMessagingTest, ThrowingListenerDoesNotStopTheOthers) {
  AppMainWindowManager& registry = AppMainWindowManager::share();
  int later = 0;
  // The address of later serves as a second owner, distinct from this, so that both listeners stay
  // registered. The exception must not leave addOrUpdateMainWindowData either, or the test would
  // fail at that call.
  registry.registerWindowDataListChangedListener(&later, [] { throw std::runtime_error("x"); });
  registry.registerWindowDataListChangedListener(this, [&later] { ++later; });
  registry.addOrUpdateMainWindowData(entry(u"A"_s, u"1"_s));
  EXPECT_EQ(later, 1);
}

TEST_F(WindowMessagingTest, ClearingInvalidEntriesKeepsOpenWindows) {
  AppMainWindowManager& registry = AppMainWindowManager::share();
  // Two of the six ids will be open later. The others cover -1, an empty id, a number that is not
  // open and a text that is no number.
  for (const auto& [key, id] : std::initializer_list<std::pair<QString, QString>>{
           {u"open3"_s, u"3"_s}, {u"open5"_s, u"5"_s}, {u"pending"_s, u"-1"_s},
           {u"empty"_s, u""_s}, {u"gone"_s, u"7"_s}, {u"text"_s, u"abc"_s}}) {
    registry.addOrUpdateMainWindowData(entry(key, id));
  }
  host.openIds = {};
  awaitTask(registry.clearMainWindowInvalidData());
  EXPECT_EQ(registry.getMainWindowData().size(), 6);  // no open window: nothing is judged
  host.openIds = {3, 5};
  awaitTask(registry.clearMainWindowInvalidData());
  // With 3 and 5 open the four others go, including pending with its -1.
  EXPECT_EQ(registry.getMainWindowData().keys(), (QList<QCborValue>{u"open3"_s, u"open5"_s}));
}

TEST_F(WindowMessagingTest, FromFullJsonReadsTextFormsAndRefusesNonBooleanFlags) {
  const AppWindowBaseModel fromInteger = AppWindowBaseModel::fromFullJson(cborMap(u"windowId"_s, 4));
  EXPECT_EQ(fromInteger.windowId, u"4"_s);
  const AppWindowBaseModel absent = AppWindowBaseModel::fromFullJson(QCborValue());
  EXPECT_EQ(absent.windowId, u"-1"_s);
  EXPECT_FALSE(absent.subWindowIsMore);
  EXPECT_EQ(AppWindowBaseModel::fromFullJson(QCborMap()).windowId, u"-1"_s);
  // Flags are not converted: the text "true" and the integer 1 both throw, unlike an integer
  // window id, which is turned into text. Code that parses foreign data has to expect the
  // exception.
  EXPECT_THROW(AppWindowBaseModel::fromFullJson(cborMap(u"subWindowIsMore"_s, u"true"_s)),
               std::invalid_argument);
  EXPECT_THROW(AppWindowBaseModel::fromFullJson(cborMap(u"clearBackgroundColor"_s, 1)),
               std::invalid_argument);
  EXPECT_EQ(AppWindowBaseModel(true, u"remote"_s, u"K"_s, u"3"_s).toString(),
            u"AppWindowBaseModel(subWindowId: 3, rootType: remote, keyCode: K)"_s);
}

TEST_F(WindowMessagingTest, OtherEnginesReadACopyOfTheRegistry) {
  becomeSubWindow();
  // K is well formed, bad has a number where a boolean flag belongs, and notAMap is no map at all.
  // Only K comes through; the single printed line is about bad, so notAMap is dropped without one.
  host.answer = [](const FakeMultiWindow::Call& call) -> QCborValue {
    if (call.method != u"getMainWindowMap"_s) return QCborValue(QCborValue::Null);
    return cborMap(u"K"_s, entry(u"K"_s, u"6"_s), u"bad"_s,
                   cborMap(u"keyCode"_s, u"bad"_s, u"subWindowIsMore"_s, 3), u"notAMap"_s, 1);
  };
  const WindowDataList data = awaitTask(AppWindowManager::share().getMainWindowsData());
  ASSERT_EQ(data.size(), 1);
  EXPECT_EQ(data.first().second.windowId, u"6"_s);
  ASSERT_EQ(printed.size(), 1);
  EXPECT_TRUE(printed.first().startsWith(u"解析窗口数据失败 key:bad, error:"_s));
  // The lookup by key code works on the same remote answer, and an unknown key code gives the text
  // -1 rather than an empty one.
  EXPECT_EQ(awaitTask(AppWindowManager::share().getWindowId(u"K"_s)), u"6"_s);
  EXPECT_EQ(awaitTask(AppWindowManager::share().getWindowId(u"unknown"_s)), u"-1"_s);
}
