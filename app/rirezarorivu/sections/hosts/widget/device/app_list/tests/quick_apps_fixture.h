#pragma once

// The quick-app views against the stand-in back end, inside a themed window, with recorders in
// place of the seamless helper, the connector, the browser and the analytics.

#include <QtCore/QJsonArray>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <memory>

#include "app_list_guide.h"
#include "host_panels_fixture.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "pop_menu/pexa_second_tap_menus.h"
#include "quick_app_services.h"
#include "theme_utils.h"
#include "vn_host.h"

namespace quick_apps_test {

using namespace Qt::Literals::StringLiterals;

class QuickAppsTest : public hosts_test::HostPanelsTest {
 protected:
  void SetUp() override {
    HostPanelsTest::SetUp();
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    brightness = std::make_unique<vn::platform::PlatformBrightness>(u"unix:path=/nonexistent"_s);
    root = std::make_unique<QWidget>();
    root->resize(1000, 640);
    theme = new PexaTheme(root.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light,
                          true, brightness.get());
    QuickAppServices& hooks = QuickAppServices::hooks();
    hooks.track = [this](const QString& page, const QString& action, const QString& value) {
      calls << u"track "_s + page + u' ' + action + (value.isEmpty() ? QString() : u' ' + value);
    };
    hooks.seamlessInit = [this] { calls << u"init"_s; };
    hooks.checkStartSeamlessCount = [this](QWidget*, const QString& remoteId) {
      calls << u"check "_s + remoteId;
      return allowStart;
    };
    hooks.pluginConnect = [this](QWidget*, std::shared_ptr<VNHost> host, const QString& path) {
      calls << u"connect desktop "_s + host->remoteId() + u" seamlessPath \""_s + path + u'"';
    };
    hooks.addQuickStartSeamless = [this](const QString& icon, const QString& id, const QString& key,
                                         const QString& name) {
      calls << u"shortcut "_s + name + u' ' + icon + u' ' + id + u' ' + key;
    };
    hooks.showClientApplicationList = [this] { return showLists; };
    hooks.popRoute = [this](QWidget*) { calls << u"pop"_s; };
    hooks.openBrowser = [this](const QString& url) { calls << u"browser "_s + url; };
  }
  void TearDown() override {
    QuickAppServices::hooks() = {};
    AppListMixin::deviceAppsGuideDialogHook() = {};
    AppSecondTapMenusMgr::share().menus.dismiss();
    root.reset();
    brightness.reset();
    qunsetenv("VN_ASSETS_DIR");
    HostPanelsTest::TearDown();
  }

  void showRoot() {
    root->show();
    QApplication::setActiveWindow(root.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
  }

  // A host of `platform` with `statusCode` and, when given, these apps on its record.
  static std::shared_ptr<VNHost> appHost(const QString& remoteId, const QString& platform = u"windows"_s,
                                         qint64 statusCode = 0x10000) {
    auto host = hosts_test::hardwareHost(remoteId, platform);
    host->statusCode = statusCode;
    host->ownerId = VNHost::localOwnerId();
    return host;
  }
  static QJsonArray appsJson(const QStringList& names, const QString& iconBase = {}) {
    QJsonArray apps;
    for (const QString& name : names) {
      QJsonObject app{{u"app_key"_s, QString(u"k_"_s + name)}, {u"app_name"_s, name}};
      if (!iconBase.isEmpty()) app.insert(u"icon"_s, QString(iconBase + name + u".png"_s));
      apps.append(app);
    }
    return apps;
  }
  static void putApps(VNHost& host, const QStringList& names) {
    QCborArray list;
    for (const QJsonValue& app : appsJson(names)) list.append(QCborValue::fromJsonValue(app));
    host._updateHostQuickApps(list);
  }
  void scriptApps(const QString& remoteId, const QStringList& names, const QString& iconBase = {}) {
    script(remoteId, {{u"apps"_s, appsJson(names, iconBase)}});
  }
  qsizetype appCalls(const QString& remoteId) const { return callCount(u"/ram/apps/"_s + remoteId); }

  std::unique_ptr<vn::platform::PlatformBrightness> brightness;
  std::unique_ptr<QWidget> root;
  PexaTheme* theme = nullptr;
  QStringList calls;
  bool allowStart = true;
  bool showLists = true;
};

}  // namespace quick_apps_test
