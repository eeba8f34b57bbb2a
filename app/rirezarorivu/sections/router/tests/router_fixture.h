#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "app_prefs_folder.h"
#include "await_task.h"
#include "navigator_notifier.h"
#include "navigator_utils.h"
#include "pexa_normal_page.h"
#include "pexa_router_delegate.h"
#include "provider_scope.h"
#include "shared_preferences_utils.h"
#include "temp_dir_test.h"
#include "vn_event_bus.h"
#include "wait_until.h"

// A main window in small: the provider scope with the navigator notifier, the app preferences
// in a fresh folder, and an index-page child delegate holding every destination page.
class RouterFixture : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    vn::test::TempDirTest::SetUp();
    openAppPrefsIn(dirPath());
    VNEventBus::resetForTest();
    NavigatorNotifier::resetServices();
    NavigatorUtils::resetServices();
    PexaRouterDelegate::clearEngineCallbacks();
    scope = std::make_unique<ProviderScope>(
        QList<ProviderEntry>{ProviderEntry::of<NavigatorNotifier>(QStringLiteral("NavigatorNotifier"), true)});
    context = std::make_unique<QWidget>();
  }

  void TearDown() override {
    NavigatorNotifier::setChildDelegate(nullptr);
    delegate.reset();
    context.reset();
    scope.reset();
    VNEventBus::resetForTest();
    NavigatorNotifier::resetServices();
    NavigatorUtils::resetServices();
    PexaRouterDelegate::clearEngineCallbacks();
    closeAppPrefs();
  }

  // The child delegate with one stack per route, "/home" first, as the index page makes it.
  void makeChildDelegate() {
    QList<PexaPagePtr> pages;
    for (const char* route : {"/home", "/appSetup", "/webLogin", "/pexaActivityVorn", "/device", "/projection",
                              "/tarvelMCP", "/toolkit", "/pcMessageCenter", "/mybenefits", "/hardware", "/info"}) {
      pages << std::make_shared<PexaNormalPage>([](QWidget* parent) { return new QWidget(parent); },
                                                QString::fromLatin1(route));
    }
    delegate = std::make_unique<PexaRouterDelegate>(pages, QStringLiteral("childDelegate"));
    NavigatorNotifier::setChildDelegate(delegate.get());
  }

  NavigatorNotifier& notifier() { return ProviderScope::read<NavigatorNotifier>(); }
  QString currentRoute() const {
    const QList<PexaPagePtr> pages = delegate->getPages();
    return pages.isEmpty() ? QString() : pages.last()->name();
  }
  static void drainBus() {
    vn::test::waitUntil([] { return VNEventBus::pendingCount() == 0; }, 2000);
    QCoreApplication::processEvents();
  }

  std::unique_ptr<ProviderScope> scope;
  std::unique_ptr<QWidget> context;
  std::unique_ptr<PexaRouterDelegate> delegate;
};
