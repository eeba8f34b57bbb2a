// The template dialog on its real owners: the user-configuration calls over HTTPS to the stand-in
// back end (signed writes under the installation's key), read back with its control commands.
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "app_localizations.h"
#include "backend_standin_process.h"
#include "base_option.h"
#include "button/pexa_button.h"
#include "http_connection_client.h"
#include "icon/pexa_icon_fonts.h"
#include "l10n.h"
#include "pexa_http.h"
#include "remote_tpl_dialog.h"
#include "remote_tpl_item_widget.h"
#include "remote_tpl_pages.h"
#include "remote_tpl_presets.h"
#include "routed_kit_test.h"
#include "select/pexa_select_input.h"
#include "input/pexa_input.h"
#include "switch/custom_brivell_switch.h"
#include "switch/pexa_switch.h"
#include "toast/toast_widget.h"
#include "vn_http_config.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class RemoteTplE2eTest : public vn::kit::test::RoutedKitTest {
 protected:
  static void SetUpTestSuite() {
    dir = std::make_unique<QTemporaryDir>();
    // Both sides sign with the same installation key.
    QFile settings(dir->filePath(u"install-settings.ini"_s));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[user_config]\nsigning_key=remote-tpl-test-key\n");
    settings.close();
    qputenv("VN_INSTALL_SETTINGS", settings.fileName().toUtf8());
    standin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                   dir->path(), QStringList{u"std=https"_s});
  }
  static void TearDownTestSuite() {
    // The process goes first because it was given the directory's path, and resetting `dir`
    // deletes that directory.
    standin.reset();
    dir.reset();
  }
  void SetUp() override {
    RoutedKitTest::SetUp();
    PexaIconFonts::ensureLoaded();
    standin->reset();
    // The tests compare exact numbers of calls, so requests of an earlier test must not be left in
    // the log.
    standin->clearLog();
    QFile ca(standin->caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    const auto roots = QSslCertificate::fromData(ca.readAll());
    HttpClientFactoryRegistry::install([roots](const std::optional<QSslConfiguration>&) {
      QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
      tls.setCaCertificates(roots);
      return std::make_shared<HttpConnectionClient>(tls);
    });
    PexaHttp::share().setBaseOption(BaseOption::defaults());
    VNHttpConfig::setBaseUrl(HostType::stdApi, standin->authority(u"std"_s));
    root()->resize(1000, 760);
    root()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root()));
    QApplication::setActiveWindow(root());
    router->resize(1000, 760);
  }
  void TearDown() override {
    // Both settings are process-wide, so they are undone here to keep them out of later tests.
    HttpClientFactoryRegistry::install(nullptr);
    VNHttpConfig::resetHosts();
    RoutedKitTest::TearDown();
  }

  static QJsonObject stored() {
    return standin->command({{u"cmd"_s, u"configs.get"_s}, {u"module"_s, u"remote-template"_s}, {u"account"_s, u""_s}});
  }
  static int calls(const QString& method) {
    int count = 0;
    for (const QJsonObject& call : standin->calls()) {
      // The condition adds 1 for a match and 0 otherwise, so requests to other paths or with
      // another method are not counted.
      count += call.value(u"path"_s).toString() == u"/configs/v2"_s && call.value(u"method"_s).toString() == method;
    }
    return count;
  }
  static void settle() {
    // Deferred deletions are sent explicitly because processEvents() alone does not deliver them
    // outside a running event loop. Several rounds are made since handling one event can post
    // another.
    for (int i = 0; i < 4; ++i) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
    }
  }
  // The dialog with the app's own services; waits for its load to answer.
  void open(bool expectLoaded = true) {
    outcome = show([](QWidget* where) { return RemoteTplDialog::buildCard(where); });
    passLock();
    ASSERT_TRUE(vn::test::waitUntil([&] { return router->findChild<RemoteTplDialog*>() != nullptr; }, 3000));
    dialog = router->findChild<RemoteTplDialog*>();
    // After a failed read canSave() stays false, so a test that expects the failure passes false
    // here and waits on the call log instead.
    if (expectLoaded) {
      ASSERT_TRUE(vn::test::waitUntil([&] { return dialog->viewModel()->canSave(); }, 10000));
    }
    settle();
  }
  void close() {
    vn::kit::popKitRoute(dialog);
    // Waits until the route has really finished before the pointer is dropped, so the next open()
    // does not find the old dialog.
    ASSERT_TRUE(settles(outcome));
    dialog = nullptr;
    settle();
  }
  RemoteTplItemWidget* row(int index) const { return dialog->page()->rows().value(index); }
  static QString shown(const RemoteTplItemWidget* item) { return item->select()->field()->text(); }
  bool toastShows(const QString& text) const {
    // Polls for up to ten seconds, because the toast appears only after the HTTPS answer has
    // arrived.
    return vn::test::waitUntil(
        [&] {
          for (const ToastWidget* toast : root()->findChildren<ToastWidget*>()) {
            if (toast->options().message == text) return true;
          }
          return false;
        },
        10000);
  }

  std::shared_ptr<vn::kit::test::Outcome> outcome;
  RemoteTplDialog* dialog = nullptr;
  static inline std::unique_ptr<QTemporaryDir> dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> standin;
};

TEST_F(RemoteTplE2eTest, AFirstSaveStoresTheBalanceTemplateAndTheNextOpeningShowsIt) {
  const AppLocalizations& t = l10n();
  standin->command({{u"cmd"_s, u"configs.clear"_s}});
  open();
  EXPECT_EQ(shown(row(4)), t.rdMenuDeskTopPerformanceModeBalance());
  EXPECT_EQ(shown(row(5)), t.rdMenuClarityHD());
  // The balance values are on screen, yet nothing has been written: opening the dialog alone does
  // not store a template.
  EXPECT_TRUE(stored().value(u"config_data"_s).isNull());

  click(dialog->saveButton());
  ASSERT_TRUE(toastShows(t.remoteTplSaveSuccess()));
  const QJsonObject answer = stored();
  // Exactly the defaults with the balance row, keys in the order of the template's fields, without
  // the cloud-storage keys.
  EXPECT_EQ(answer.value(u"config_text"_s).toString().toStdString(),
            "{\"fitMode\":\"auto\",\"performanceMode\":\"balance\",\"clarity\":\"hd\",\"fps\":\"fps30\","
            "\"fpsLock\":false,\"desktopMode\":\"game\",\"renderMode\":\"intellect\",\"enableHardDecode\":true,"
            "\"enableDesktopBackground\":true,\"forwardChannel\":false,\"resolutionWithControl\":0,"
            "\"remoteMouse\":false,\"gameMouse\":false,\"isImmerseMode\":false,\"folderShare\":false,"
            "\"storageMapping\":false,\"enablePrivacyScreen\":false,\"privacyModeEnum\":\"working\","
            "\"automaticRcMute\":false,\"playRemoteVoice\":false,\"sendClipboardContent\":true,"
            "\"acceptClipboardContent\":true,\"rcMobileFitMode\":\"auto\",\"rcMobilePerformanceMode\":\"speed\","
            "\"rcMobileEnablePrivacyScreen\":false,\"rcMobileForwardChannel\":false,\"screenRotation\":\"zero\","
            "\"mouseRotation\":\"zero\",\"isFullScreen\":false,\"enableScreenFlowRemotedMouse\":true,"
            "\"enableTouchScreenMode\":false,\"splitScreenEnable\":false}");
  const QJsonObject data = answer.value(u"config_data"_s).toObject();
  EXPECT_EQ(data.value(u"resolutionWithControl"_s), QJsonValue(0));
  EXPECT_TRUE(data.contains(u"enableScreenFlowRemotedMouse"_s));
  EXPECT_FALSE(data.contains(u"enableCloudStorage"_s));
  EXPECT_FALSE(data.contains(u"cloudStoragePermission"_s));
  EXPECT_EQ(data.value(u"performanceMode"_s).toString(), u"balance"_s);
  EXPECT_EQ(data.value(u"fps"_s).toString(), u"fps30"_s);

  // An edit closed without saving leaves the stored one.
  click(row(7)->switchWidget()->switchWidget());
  settle();
  close();
  open();
  EXPECT_FALSE(row(7)->switchWidget()->options().enabled);
  // The single write is the save from the first opening; neither the edit nor the reopening added
  // one.
  EXPECT_EQ(calls(u"POST"_s), 1);
  close();
}

// Covers a refused read, an unreadable read and a refused write in one test. The call log keeps
// growing throughout, so later counts include earlier steps.
TEST_F(RemoteTplE2eTest, FailuresOfTheBackEnd) {
  const AppLocalizations& t = l10n();
  standin->command({{u"cmd"_s, u"configs.clear"_s}});
  // A refused read: save stays off and nothing is sent.
  standin->script({{u"method"_s, u"GET"_s}, {u"path"_s, u"/configs/v2"_s}, {u"status"_s, 500}, {u"times"_s, 1}});
  open(false);
  // The request itself is the signal to wait for, since save never becomes available here.
  ASSERT_TRUE(vn::test::waitUntil([&] { return calls(u"GET"_s) == 1; }, 10000));
  settle();
  EXPECT_TRUE(dialog->saveButton()->options().disabled);
  // Clicking the disabled button must not reach the back end, which the count of zero POST calls
  // confirms.
  click(dialog->saveButton());
  settle();
  EXPECT_EQ(calls(u"POST"_s), 0);
  close();

  // A read answered 200 with a body that is no payload counts as failed too.
  standin->script({{u"method"_s, u"GET"_s}, {u"path"_s, u"/configs/v2"_s}, {u"status"_s, 200},
                   {u"body"_s, QJsonObject{{u"configurations"_s, u"nope"_s}}}, {u"times"_s, 1}});
  open(false);
  // Two reads by now: the one refused with 500 and this one.
  ASSERT_TRUE(vn::test::waitUntil([&] { return calls(u"GET"_s) == 2; }, 10000));
  settle();
  EXPECT_TRUE(dialog->saveButton()->options().disabled);
  close();

  // A refused write keeps the edits; the second save stores them.
  open();
  standin->script({{u"method"_s, u"POST"_s}, {u"path"_s, u"/configs/v2"_s}, {u"status"_s, 500}, {u"times"_s, 1}});
  click(row(10)->switchWidget()->switchWidget());  // hardware decoding off
  settle();
  click(dialog->saveButton());
  ASSERT_TRUE(toastShows(t.remoteTplSaveFail()));
  // The refused write left nothing behind in the back end, while the row still shows hardware
  // decoding off.
  EXPECT_TRUE(stored().value(u"config_data"_s).isNull());
  EXPECT_FALSE(row(10)->switchWidget()->options().enabled);
  click(dialog->saveButton());
  // Waits for the stored data itself, so the checks below do not run before the second write has
  // arrived.
  ASSERT_TRUE(vn::test::waitUntil([&] { return !stored().value(u"config_data"_s).isNull(); }, 10000));
  const QJsonObject data = stored().value(u"config_data"_s).toObject();
  EXPECT_EQ(data.value(u"enableHardDecode"_s), QJsonValue(false));
  // Hardware decoding belongs to the presets, so changing it moved the template from balance to
  // custom.
  EXPECT_EQ(data.value(u"performanceMode"_s).toString(), u"custom"_s);
  close();
}

}  // namespace
