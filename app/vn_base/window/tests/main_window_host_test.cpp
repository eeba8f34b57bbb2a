#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include "await_task.h"
#include "main_window_host.h"
#include "window_identity.h"
#include "multi_window_hub.h"
#include "window_manager_listener.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;

TEST_F(WindowMessagingTest, MainWindowHostServesTheRegistryOverTheHub) {
  QWidget mainWindow;
  bool registered = false;
  QString error;
  ASSERT_TRUE(startMainWindowHost(&mainWindow, [&registered] { registered = true; }, &error))
      << error.toStdString();
  EXPECT_TRUE(registered);
  EXPECT_TRUE(AppWindowManager::share().isInit());
  ASSERT_NE(mainWindowHub(), nullptr);
  EXPECT_EQ(vn::toolkit::MultiWindow::instance(), mainWindowHub());
  EXPECT_TRUE(QFileInfo::exists(mainWindowHub()->address()));
  // Window 0 is served by this process: the registry answers through the hub's receiver.
  AppMainWindowManager::share().addOrUpdateMainWindowData(cborMap(u"keyCode"_s, u"K"_s));
  const QCborValue map = vn::test::awaitTask(
      mainWindowHub()->invokeAs(3, 0, u"getMainWindowMap"_s, QCborMap()));
  EXPECT_TRUE(map.toMap().contains(u"K"_s));
  stopMainWindowHost();
  EXPECT_EQ(mainWindowHub(), nullptr);
  EXPECT_EQ(vn::toolkit::MultiWindow::instance(), nullptr);
}

TEST_F(WindowMessagingTest, WindowBlurTakesTheFocusFromTheInput) {
  QWidget window;
  auto* input = new QLineEdit(&window);
  window.show();
  input->setFocus();
  ASSERT_EQ(window.focusWidget(), input);
  WindowManagerListener listener(&window);
  listener.onWindowBlur();
  EXPECT_NE(window.focusWidget(), input);
}

TEST_F(WindowMessagingTest, FocusLossReportedByWindowManagementReachesTheListener) {
  QWidget window;
  auto* input = new QLineEdit(&window);
  window.show();
  QApplication::setActiveWindow(&window);
  input->setFocus();
  ASSERT_EQ(window.focusWidget(), input);
  WindowManagerListener listener(&window);
  EXPECT_EQ(vn::toolkit::WindowManagement::instance().window(), &window);
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  EXPECT_NE(window.focusWidget(), input);
}

TEST(MainWindowHostCreation, ASessionWindowStartsOnlyTheSplitScreenWindowsOfItsOwnSession) {
  WindowIdentity& identity = WindowIdentity::share();
  identity.clear();
  identity.assign(4, u"remote"_s);
  identity.assign(6, u"badgeKMRemotePermissionOption"_s);
  const QString own = u"remoteScreen?remoteId=100000017&pluginType=0"_s;
  const auto start = [](const QString& keyCode, const QString& extra) {
    return uR"({"rootType":"remote","keyCode":"%1","extraData":%2})"_s.arg(keyCode, extra);
  };
  const QString splitKey = u"remoteScreen?remoteId=100000017&pluginType=0&screenIndex=1&splitScreenMainWindowId=4"_s;
  const QString split = uR"({"isSplitScreen":true,"screenIndex":1,"splitScreenMainWindowId":"4"})"_s;
  struct Row {
    qint64 creator;
    QString startJson;
    bool allowed;
  };
  for (const Row& row : QList<Row>{
           // The session's own split-screen window, its main window named as text or number.
           {4, start(splitKey, split), true},
           {4, start(splitKey, uR"({"isSplitScreen":true,"splitScreenMainWindowId":4})"_s), true},
           // Another host's, one naming another main window, and a plain session: refused.
           {4, start(u"remoteScreen?remoteId=999&pluginType=0&screenIndex=1"_s, split), false},
           {4, start(splitKey, uR"({"isSplitScreen":true,"splitScreenMainWindowId":"5"})"_s), false},
           {4, start(u"remoteScreen?remoteId=100000017&pluginType=0"_s, u"null"_s), false},
           {4, start(splitKey, uR"({"isSplitScreen":"true","splitScreenMainWindowId":"4"})"_s), false},
           // A window that is no session may start no session window at all.
           {6, start(splitKey, uR"({"isSplitScreen":true,"splitScreenMainWindowId":"6"})"_s), false},
           // The main window may; any window may start a window that is no session.
           {0, start(splitKey, split), true},
           {6, uR"({"rootType":"badgeCancelConfirm"})"_s, true},
       }) {
    EXPECT_EQ(mayStartWindow(row.creator, row.creator == 4 ? QStringList{u"remoteScreen?remoteId=5&pluginType=0"_s, own}
                                                           : QStringList{},
                             row.startJson),
              row.allowed)
        << row.creator << " " << row.startJson.toStdString();
  }
  identity.clear();
}
