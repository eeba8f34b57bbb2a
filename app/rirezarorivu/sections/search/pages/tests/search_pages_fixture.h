/*
 * Installs lambdas in SearchPageServices that write into plain members, so a test drives the panel
 * and then reads counters and lists. SetUp points storage and the key file at the test's folder
 * before it fills the hooks, since a reset after that would drop them. Store work and widget
 * deletion finish later than the call that starts them, so the helpers that drive the panel end in
 * settle(). TearDown destroys the window, and with it a panel still open, before it resets the
 * hooks and the event bus.
 */
#pragma once

// The search screens over a provider of the test's making: every outside call recorded, the
// checks answering as the test says, the preferences in a folder of the test.

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "await_task.h"
#include "box_store.h"
#include "device_search_list_widget.h"
#include "hardware_keyboard.h"
#include "input/pexa_input.h"
#include "localization_scope.h"
#include "search_fixture.h"
#include "search_page_services.h"
#include "secret_protector.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "vn_event_bus.h"
#include "vn_host.h"

namespace search_pages_test {

using namespace Qt::Literals::StringLiterals;

struct Opened {
  QString fastcode;
  QString remoteId;
  PluginType type;
  std::optional<QString> visitCode;
};

class SearchPagesTest : public search_test::SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    storeDir = filePath(u"store"_s);
    QDir().mkpath(storeDir);
    // The lambda owns a copy of the path, so the installed provider does not depend on this
    // fixture's lifetime.
    StoreFolderProvider::set([dir = storeDir] { return dir; });
    BoxStore::share().setBaseFolder(storeDir);
    SharedPreferencesUtils::setStoreEnabled(true);
    SecretProtector::setKeyFilePath(filePath(u"keys/secret.key"_s));
    VNEventBus::resetForTest();
    SearchPageServices::reset();
    auto& s = SearchPageServices::hooks();
    s.provider = [this] { return provider.get(); };
    // This hook and its neighbours read the member at each call, so a test may change signedIn,
    // userId or navigation between two panels without installing anything again.
    s.isSignedIn = [this] { return signedIn; };
    s.userId = [this] { return userId; };
    s.navigationType = [this] { return navigation; };
    s.changeTab = [this](QWidget*, DestinationHandlerType type) { tabs.append(type); };
    s.track = [this](const QString& page, const QString& action, const QString& value) {
      events.append(QStringList{page, action, value}.join(u'|'));
    };
    s.requestLogin = [this](QWidget*) { ++loginRequests; };
    s.ownFastcode = [] { return u"111 222 333"_s; };
    s.checkPlatforms = [](SystemType) { return true; };
    s.checkPlugin = [](PluginType) { return true; };
    s.checkMobileNetwork = [](QWidget*) -> QCoro::Task<bool> { co_return true; };
    s.singlePointCheck = [this](QWidget*) -> QCoro::Task<bool> {
      ++singlePointChecks;
      co_return singlePointAllows;
    };
    s.showConnectSelfAlert = [this](QWidget*) { ++selfAlerts; };
    s.openSession = [this](std::shared_ptr<VNHost> host, PluginType type, std::optional<QString> code) {
      opened.append({host->fastcode(), host->remoteId(), type, code});
    };
    s.changeInputMethod = [](bool) {};
    s.openDevicePage = [this](QWidget*) { ++devicePageOpens; };
    s.hostManagerVm = [] { return nullptr; };
    window = std::make_unique<QWidget>();
    window->resize(1280, 800);
  }
  void TearDown() override {
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SearchPageServices::reset();
    VNEventBus::resetForTest();
    vn::test::awaitTask(SharedPreferencesUtils::deleteAllData());
    SearchTest::TearDown();
  }

  // Opens the panel over the window, as the top bar does.
  DeviceSearchListWidget* openPanel() {
    // The count starts again for each panel, so a test reads closes as the closings of the panel
    // it opened last.
    closes = 0;
    panel = new DeviceSearchListWidget(false, [this] {
      ++closes;
      // Deletion is deferred because the callback may run inside one of the panel's own handlers.
      // The QPointer turns null once settle() has carried the deletion out.
      if (panel) panel->deleteLater();
    }, window.get());
    window->show();
    settle();
    return panel;
  }
  void closePanel() {
    // Deleting a null pointer does nothing, so this may also follow a panel that has already
    // closed itself.
    delete panel.data();
    settle();
  }
  // One round waits for the store queue, runs the events and then sends the deferred deletes,
  // which processEvents() leaves waiting here. A result of one stage can start work in another,
  // hence several rounds; a chain longer than `rounds` is not finished on return.
  void settle(int rounds = 8) {
    for (int i = 0; i < rounds; ++i) {
      StoreIoQueue::share().waitForIdle();
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  void release(int key) {
    // The release goes straight to the dispatcher, past Qt's focus handling, so the line edit does
    // not see it.
    HardwareKeyboard::instance().dispatch(KeyReleaseEvent{0, key, Qt::NoModifier});
    settle();
  }
  // Types into the panel's field as the user does.
  void typeInField(const QString& text) {
    // Backspace on the selection empties the field in one edit. An empty `text` then adds no keys
    // and simply leaves the field empty.
    QLineEdit* edit = panel->field()->lineEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    settle();
  }
  void type(const QString& text) {
    // Sets the provider's text without any key, so this needs no focus in the field.
    provider->updateInputString(text);
    settle();
  }
  // Writes the history as the panel's clicks do, newest last in `texts`.
  void remember(const QStringList& texts) {
    for (const QString& t : texts) {
      provider->updateInputString(t);
      // Each write is awaited before the next text is set, which keeps the entries in the order of
      // `texts`.
      vn::test::awaitTask(provider->writeSearchToFile());
    }
    // With the text left in place, a panel opened next would show results and not the history.
    provider->updateInputString(QString());
    StoreIoQueue::share().waitForIdle();
  }
  // Every byte of every file under the store folder, to look for a secret in it.
  QByteArray storeBytes() const {
    StoreIoQueue::share().waitForIdle();
    QByteArray all;
    QDirIterator it(storeDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile f(it.next());
      if (f.open(QIODevice::ReadOnly)) all += f.readAll();
    }
    return all;
  }

  // The tests compare visible labels in English, so the locale is held for the fixture's whole
  // life.
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  QString storeDir;
  bool signedIn = true;
  QString userId = u"u1"_s;
  PexaNavigationType navigation = PexaNavigationType::drawer;
  QList<DestinationHandlerType> tabs;
  QStringList events;
  int loginRequests = 0;
  int singlePointChecks = 0;
  bool singlePointAllows = true;
  int selfAlerts = 0;
  int devicePageOpens = 0;
  int closes = 0;
  QList<Opened> opened;
  std::unique_ptr<QWidget> window;
  QPointer<DeviceSearchListWidget> panel;
};

}  // namespace search_pages_test
