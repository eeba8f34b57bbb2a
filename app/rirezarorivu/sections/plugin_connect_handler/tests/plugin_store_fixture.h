/*
 * Sets up a main window engine whose session store handlers run against a fake window host,
 * recorded services and files in a temporary folder. A test calls receive, the fake host passes
 * the message to the registered handler, and the handler reads or writes the host store or asks
 * RecordingServices. Tests change the public fields of the services to choose the answers and read
 * calls to see what was asked. SetUp installs these objects into process-wide singletons and
 * TearDown takes them out again, so a derived fixture that overrides either must call the base
 * version.
 */
#pragma once

#include <QtCore/QCborArray>
#include <QtCore/QStringList>

#include <map>

#include "window_identity.h"
#include "app_main_window_core.h"
#include "app_main_window_manager.h"
#include "app_main_windows_listener_manager.h"
#include "app_sub_window_core.h"
#include "app_sub_window_manger.h"
#include "app_sub_windows_listener_manager.h"
#include "app_window_manager.h"
#include "box_store.h"
#include "fake_multi_window.h"
#include "host_store_fixture.h"
#include "plugin_store_manager.h"
#include "plugin_store_services.h"
#include "store_io_queue.h"
#include "sys_permission.h"
#include "window_payload.h"

namespace plugin_store_test {

using namespace Qt::Literals::StringLiterals;

// Records what the handlers ask of the services that live elsewhere, and answers as set.
class RecordingServices final : public PluginStoreServices {
 public:
  std::optional<bool> settingFlag(VNRcConfigKeys key) override {
    // The sync switch comes from the settings object shared with the host store, so both see the
    // same value. Once settings is set, an entry for this key in flags has no effect.
    if (key == VNRcConfigKeys::remoteControlSettingSyn && settings) return settings->recovery;
    const auto found = flags.find(key);
    // An absent key gives nullopt, not false, which leaves the fallback to the caller.
    return found == flags.end() ? std::nullopt : std::optional<bool>(found->second);
  }
  QString settingText(VNRcConfigKeys key) override {
    const auto found = texts.find(key);
    return found == texts.end() ? QString() : found->second;
  }
  std::map<HotKey, KeyLists> hotKeyMap() override { return hotKeys; }
  std::map<KeyboardMapType, KeyboardMapType> keyboardMap() override { return keyboard; }
  QString creditPublicKey(const QString& remoteId) override { return creditKeys.value(remoteId); }
  QString creditSignature() override { return signature; }
  void saveCreditPublicKey(const QMap<QString, QString>& keys) override {
    for (auto it = keys.constBegin(); it != keys.constEnd(); ++it) {
      // An empty value is a request to delete: saving {A: ""} removes the key of A, and hosts not
      // named in the map keep theirs.
      if (it.value().isEmpty()) {
        creditKeys.remove(it.key());
      } else {
        creditKeys.insert(it.key(), it.value());
      }
    }
    calls << u"saveCreditPublicKey"_s;
  }
  void saveCreditSignature(const QString& value) override { signature = value; }
  QCoro::Task<> deleteCreditApplying(qint64 remoteId, const QString& sid) override {
    calls << u"deleteCreditApplying "_s + QString::number(remoteId) + u" "_s + sid;
    co_return;
  }
  void disconnectPlugin(const QString& id, PluginType type) override {
    // The type is noted as its number, so disconnecting a file session of A is recorded as
    // "disconnect A 3".
    calls << u"disconnect "_s + id + u" "_s + QString::number(int(type));
  }
  void resetFastcodeConnectCounter(const QString& fastCode) override {
    calls << u"resetCounter "_s + fastCode;
  }
  QCoro::Task<> closeMasterChatWindow(const QString& id) override {
    calls << u"closeChat "_s + id;
    co_return;
  }
  QCoro::Task<bool> recordFastcodeControl(const QString& fastCode, qint64 type, const QString&) override {
    calls << u"record "_s + fastCode + u" "_s + QString::number(type);
    // Set recordSucceeds to false to make the handler see a failed record; the call is noted in
    // both cases.
    co_return recordSucceeds;
  }
  QCoro::Task<> releaseBottomRightPlace(const QString& keyCode) override {
    calls << u"release "_s + keyCode;
    co_return;
  }

  std::shared_ptr<host_store_test::FakeSettings> settings;
  std::map<VNRcConfigKeys, bool> flags;
  std::map<VNRcConfigKeys, QString> texts;
  std::map<HotKey, KeyLists> hotKeys;
  std::map<KeyboardMapType, KeyboardMapType> keyboard;
  QMap<QString, QString> creditKeys;
  QString signature;
  bool recordSucceeds = true;
  QStringList calls;
};

// The main engine with the session store handlers registered on a fake window host, over the
// host store in a temporary folder. `receive` delivers a message as the hub does, with a sender.
class PluginStoreTest : public host_store_test::HostStoreTest {
 protected:
  void SetUp() override {
    HostStoreTest::SetUp();
    // The singletons keep their state between tests, so leftovers of an earlier test are cleared
    // before the fake host takes over.
    AppWindowManager::share().resetForTest();
    AppMainWindowManager::share().clear();
    AppMainWindowsListenerManager::share().clear();
    AppSubWindowsListenerManager::share().clear();
    vn::toolkit::MultiWindow::setInstance(&host);
    setWindowDebugPrinter([this](const QString& line) { printed.append(line); });
    // Needs the temporary folder, so it has to follow the base SetUp.
    BoxStore::share().setBaseFolder(filePath(QStringLiteral("boxes")));
    services->settings = settings;
    PluginStoreServices::install(services);
    // Comes last because the handlers are registered here and should find the host and the
    // services already in place.
    AppWindowManager::share().init(
        [] { PluginStoreManager::addHostStoreManagerListener(AppMainWindowsListenerManager::share()); });
  }
  void TearDown() override {
    // The boxes lie in the temporary folder, so they are closed while that folder is still in use
    // and before the base TearDown runs.
    vn::test::awaitTask(BoxStore::share().closeAll());
    SysPermission::setAttributeReaderForTest({});
    PluginStoreServices::install(nullptr);
    setWindowDebugPrinter({});
    AppMainWindowsListenerManager::share().clear();
    AppMainWindowManager::share().clear();
    WindowIdentity::share().clear();
    AppWindowManager::share().resetForTest();
    // The singleton holds a plain pointer to the host member, which is destroyed with the fixture.
    vn::toolkit::MultiWindow::setInstance(nullptr);
    HostStoreTest::TearDown();
  }

  QCborValue receive(const QString& method, const QCborValue& payload = QCborMap(), qint64 from = 0) {
    const QCborValue answer = vn::test::awaitTask(host.receiver(method, payload, from));
    // Handlers may answer before their writes are done. Waiting here lets a test look at the files
    // as soon as receive returns.
    StoreIoQueue::share().waitForIdle();
    return answer;
  }
  // A window the main window started with `rootType`, and its registry entry.
  void registerWindow(const QString& keyCode, qint64 windowId, const QString& rootType) {
    // The identity takes the window id as a number, while the registry entry carries it as text;
    // both must name the same window.
    WindowIdentity::share().assign(windowId, rootType);
    AppMainWindowManager::share().addOrUpdateMainWindowData(
        cborMap(u"keyCode"_s, keyCode, u"windowId"_s, QString::number(windowId), u"rootType"_s, rootType));
  }

  FakeMultiWindow host;
  QStringList printed;
  std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
};

}  // namespace plugin_store_test
