/*
 * Gives the device-view tests their shared base: real view models over an in-memory host cache,
 * with the service and hook calls answered by local recorders. A test puts hosts into the cache,
 * calls listChanged() so that the device list reads them, builds a widget under the kit's root and
 * then compares the recorded strings. The hooks, the host-list services and the logger are
 * process-wide, so each is installed for one test and taken back afterwards. Hook lambdas hold a
 * pointer to the running test, which is why they must not outlive it.
 */
#pragma once

// The device list's view models over a host cache of the test's hosts, English texts, the kit's
// themed root on a manual clock, and recorders in every hook of the single-host view.

#include <QtCore/QCoreApplication>
#include <QtCore/QVariant>

#include <gtest/gtest.h>

#include "await_task.h"
#include "device_list_view_model.h"
#include "group_view_model.h"
#include "host_list_fixture.h"
#include "host_list_services.h"
#include "host_manager_vm.h"
#include "i_logger.h"
#include "kit_test_support.h"
#include "localization_scope.h"
#include "l10n_locale.h"
#include "single_device_services.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"

namespace single_device_test {

using namespace Qt::Literals::StringLiterals;

// The show-type preference and the clock the device list reads; nothing else leaves the test.
class QuietHostListServices final : public HostListServices {
 public:
  QCoro::Task<std::optional<bool>> deviceListIsListStyle() override { co_return listStyle; }
  QCoro::Task<> setDeviceListIsListStyle(bool value) override {
    listStyle = value;
    ++stores;
    co_return;
  }
  void track(const QString&, const QString&, const QString&) override {}
  bool pushChannelConnected() override { return true; }
  // The fixed clock is in milliseconds, while accountHost() counts from the same moment in
  // seconds, so host ages come out the same on every run.
  qint64 nowMs() override { return 1'700'000'000'000; }
  QCoro::Task<> loadDetail(std::shared_ptr<VNHost>) override { co_return; }

  std::optional<bool> listStyle;
  int stores = 0;
};

// Every log line of the test.
class LogLines final : public ILogger {
 public:
  // Remembers the logger that was active and puts it back on destruction. Two recorders in nested
  // scopes must therefore end in reverse order, which local variables do by themselves.
  LogLines() : _previous(&VnLogger::impl()) { VnLogger::setImpl(this); }
  ~LogLines() override { VnLogger::setImpl(_previous); }
  void logInfo(const QString& t) override { lines << t; }
  void logDebug(const QString& t) override { lines << t; }
  void logWarning(const QString& t) override { lines << t; }
  void logError(const QString& t, const std::optional<QString>&) override { lines << t; }
  void logRaw(const QString& t) override { lines << t; }
  int count(const QString& line) const { return static_cast<int>(lines.count(line)); }

  QStringList lines;

 private:
  ILogger* _previous;
};

inline PluginItemModel item(PluginItemType type, const QString& title) {
  PluginItemModel model;
  model.type = type;
  model.title = title;
  return model;
}

// An account host; `os` is its platform text, `createdHoursAgo` orders the switcher's menu.
inline std::shared_ptr<VNHost> accountHost(const QString& id, const QString& name, bool online = true,
                                           const QString& os = u"windows"_s, int createdHoursAgo = 0) {
  hostlist_test::HostFixture fixture(id, name, online, os);
  auto host = hostlist_test::host(fixture);
  // A larger age gives a smaller stamp: createdHoursAgo 2 yields 1700000000 - 7200 = 1699992800,
  // so that host sorts behind one created 0 hours ago.
  host->createTime = QString::number(1'700'000'000 - createdHoursAgo * 3600);
  return host;
}

class SingleDeviceTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    showRoot();
    root()->resize(1200, 1000);
    services->listStyle = false;
    HostListServices::install(services);
    auto& hooks = SingleDeviceServices::hooks();
    hooks.track = [this](const QString& page, const QString& action, const QString& value) {
      // Joins the parts with bars and leaves the last bar out for an empty value, so "page|action"
      // and "page|action|value" are told apart in the comparisons.
      tracks << (value.isEmpty() ? QString(page + u'|' + action) : QString(page + u'|' + action + u'|' + value));
    };
    hooks.pluginList = [](const VNHost& host, bool withControl) {
      QList<PluginItemModel> items;
      // control depends on the caller's flag and watch on the host being online, so an online host
      // gets up to two desktop tiles and an offline one at most one.
      if (withControl) items << item(PluginItemType::control, u"Remote Desktop"_s);
      if (host.isOnline()) items << item(PluginItemType::watch, u"Desktop Watching"_s);
      return items;
    };
    hooks.supportPluginList = [this](const VNHost&) { return features; };
    hooks.pluginItemConnect = [this](QWidget*, std::shared_ptr<VNHost> host, PluginItemModel model,
                                     std::function<bool()> gate) -> QCoro::Task<> {
      // The gate is run here exactly as a real connect would ask it. A refusal is still recorded,
      // with " gated" at the end, so a test can tell "not asked" from "asked and refused".
      const bool go = gate ? gate() : true;
      connects << toString(model.type) + u' ' + host->remoteId() + (go ? u""_s : u" gated"_s);
      co_return;
    };
    hooks.showAddDevice = [this](QWidget*, QStringList tabs, int tab) -> QCoro::Task<QVariant> {
      pages << u"/addDevice "_s + tabs.join(u',') + u" tab " + QString::number(tab);
      co_return addedAnswer;
    };
    hooks.hideDesktopWallpaper = [this] { return hideWallpaper; };
    hooks.showTypeIcon = [](QWidget* parent) {
      auto* icon = new QWidget(parent);
      icon->setObjectName(u"showTypeIconSlot"_s);
      icon->setFixedSize(32, 32);
      return icon;
    };
  }
  void TearDown() override {
    // Emptied before the base tears down the widgets' surroundings, since the lambdas capture this
    // test.
    SingleDeviceServices::hooks() = {};
    HostListServices::install(nullptr);
    KitTest::TearDown();
  }

  std::shared_ptr<VNHost> put(std::shared_ptr<VNHost> host) {
    mgr.addRemoteHost(host);
    return host;
  }
  // The device list after the cache changed, in the single form.
  void listChanged() {
    services->listStyle = false;
    vn::test::awaitTask(devices.hostMgrRemotesDidChanged());
  }
  static void settle() {
    // Several passes, because handling one posted event may post another, such as a rebuild that
    // queues a layout.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::shared_ptr<QuietHostListServices> services = std::make_shared<QuietHostListServices>();
  // The view models below refer to this cache and to one another, so the declaration order is also
  // the construction order: cache, groups, vm, devices. Moving one up would bind a reference to an
  // object not yet built.
  VNHostMgr mgr;
  GroupViewModel groups{mgr};
  HostManagerVm vm{mgr, groups, [](const QString&, const QString&) {}};
  DeviceListViewModel devices{mgr, &vm};
  QList<PluginItemModel> features;
  QStringList tracks;
  QStringList connects;
  QStringList pages;
  QVariant addedAnswer;
  bool hideWallpaper = false;
};

}  // namespace single_device_test
