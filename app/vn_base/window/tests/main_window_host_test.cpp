#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include "await_task.h"
#include "main_window_host.h"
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
