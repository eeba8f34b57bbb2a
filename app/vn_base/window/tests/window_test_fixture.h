/*
 * Shared ground for window messaging tests: SetUp empties the singletons the tests work through,
 * puts a fake window host in place and captures debug lines, and TearDown takes the host and the
 * printer out again. A test then picks its role with becomeMainWindow or becomeSubWindow before it
 * sends or receives.
 */
#pragma once

#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include "app_main_window_core.h"
#include "app_main_window_manager.h"
#include "app_main_windows_listener_manager.h"
#include "app_sub_window_core.h"
#include "app_sub_window_manger.h"
#include "app_sub_windows_listener_manager.h"
#include "app_window_manager.h"
#include "fake_multi_window.h"
#include "sub_window_will_close.h"
#include "window_identity.h"
#include "window_message_rules.h"
#include "window_payload.h"
#include "qstring_print.h"

// Fresh engine state around a fake window host, with the debug console captured.
class WindowMessagingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The singletons outlive each test, so listeners, identities and rules left by the previous
    // one must go first.
    AppWindowManager::share().resetForTest();
    AppMainWindowManager::share().clear();
    AppMainWindowsListenerManager::share().clear();
    AppSubWindowsListenerManager::share().clear();
    AppSubWindowManger::share().clear();
    WindowIdentity::share().clear();
    WindowMessageRules::share().clear();
    vn::toolkit::MultiWindow::setInstance(&host);
    setWindowDebugPrinter([this](const QString& line) { printed.append(line); });
  }
  void TearDown() override {
    // The printer captures `this` and the host is a member, so both must be unhooked before the
    // fixture is destroyed.
    setWindowDebugPrinter({});
    vn::toolkit::MultiWindow::setInstance(nullptr);
  }
  // This engine as a sub-window with id `windowId`.
  void becomeSubWindow(const QString& windowId = QStringLiteral("4")) {
    AppWindowManager::share().markSubWindow();
    AppSubWindowManger::share().initData(AppWindowBaseModel(true, QStringLiteral("unknown"),
                                                            QStringLiteral("own")),
                                         windowId);
    AppSubWindowCore::share().install();
  }
  void becomeMainWindow() { AppWindowManager::share().init({}); }

  FakeMultiWindow host;
  QStringList printed;
};
