// The update section, page, about cell and dialogs through their real widgets, over the update
// view model and the stand-in publish service; the photographs go to the screens folder
// (UpgradeScreenTest.* under a display, UpgradeWidgetTest.* offscreen).
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <set>

#include "await_task.h"
#include "box_store.h"
#include "button/pexa_button.h"
#include "checkbox/pexa_checkbox.h"
#include "dialog/pexa_alert_dialog.h"
#include "fake_service_config_port.h"
#include "hive_key_store_impl.h"
#include "http_test_support.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "vn_rc_config_keys.h"
#include "popup_menu/pexa_popup_menu.h"
#include "config_rpc/service_config_port.h"
#include "setup_cells.h"
#include "shared_preferences_utils.h"
#include "software_update_widget.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "upgrade_dialogs.h"
#include "upgrade_setup_services.h"
#include "upgrade_setup_view_model.h"
#include "vn_user_config_mgr.h"
#include "vn_config.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "vn_logger.h"
#include "vn_rc_config.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "vn_upgrade_mgr.h"
#include "vnrc_config_model.h"
#include "kit/kit_text.h"
#include "kit/kit_theme.h"
#include "pexa_theme_extension.h"
#include "toast/base_toast.h"
#include "toast/toast_widget.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// 8 bytes repeated 2048 times give a package body of 16384 bytes. It is plain ASCII, so the
// Latin-1 conversion in publish() passes it on unchanged.
const QByteArray kWidgetPackage = QByteArray("package ").repeated(2048);

class UpgradeWidgetTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    StandinHttpTest::SetUp();
    VnLogger::setImpl(&log);
    // A fatal failure here leaves SetUp early and gtest skips the test body, but TearDown still
    // runs. It then meets a null host, vm and model, which delete and reset() accept.
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path();
    // The path is captured by value, so the provider does not depend on this local variable or on
    // the fixture.
    StoreFolderProvider::set([path] { return path; });
    BoxStore::share().setBaseFolder(path);
    SharedPreferencesUtils::setStoreEnabled(true);
    // The test keeps its own share of the port, so it can read back with get() what the widgets
    // stored and seed values with set().
    port = std::make_shared<FakeServiceConfigPort>();
    installServiceConfigPort(port);
    VNHttpConfig::resetHosts();
    VNHttpConfig::setBaseUrl(HostType::clientVornicPexaApi, standin().authority(u"api"_s));
    const auto client = trustingClient();
    BaseOption option;
    // The factory hands out the same client on every call. The lambda's copy keeps it available
    // after SetUp has returned.
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    VNUpgradeMgr::share().reset();
    // Fixed answers for account, client and language keep the check from depending on a signed-in
    // user or on the machine's locale.
    VNUpgradeMgr::share().setSources({.account = [] { return u"alice"_s; },
                                      .fastcode = [] { return QString(); },
                                      .clientId = [] { return u"c1"_s; },
                                      .language = []() -> QCoro::Task<QString> { co_return u"en"_s; }});
    // config and model are built on the same rpc, so a change announced through
    // rpc.notifyListeners() in a test reaches the model that the services below read.
    config = VNRcConfig::create(rpc);
    model = std::make_unique<VNRcConfigModel>(config, rpc, VNUserConfigMgr::share());

    UpgradeSetupServices s = UpgradeSetupServices::defaults();
    s.appVersion = []() -> QCoro::Task<QString> { co_return u"5.1.0.7"_s; };
    // The mode and the beta flag are read from the model at call time, so a choice made through
    // the section counts for the next check.
    s.updateMode = [this] { return model->updateMode(); };
    s.betaPushEnabled = [this] { return model->betaPushEnabled(); };
    s.setBaseConfig = [](QString, QString) {};
    s.packageFolder = [path] { return path; };
    // Reports success after only noting the file name, so no installer is ever started from a
    // test.
    s.uiUpdateInstall = [this](QString file) {
      installed.append(file);
      return true;
    };
    s.appContext = [this] { return &window; };
    UpgradeSetupServices::set(std::move(s));
    installUpgradeDialogs();
    // Events are flattened to page/action/value. With an empty value the last slash is dropped
    // too, giving page/action, so expected strings must follow the same form.
    UpgradeDialogServices::get().track = [this](QString page, QString action, QString value) {
      tracked.append(page + u"/"_s + action + (value.isEmpty() ? QString() : u"/"_s + value));
    };
    // Counting replaces the real exit, which lets the test process live on to check how often it
    // was asked to end.
    UpgradeDialogServices::get().versionClosureExit = [this] { ++exits; };
    // Created only once the services and dialogs are installed, so nothing it takes from them can
    // be the defaults.
    vm = std::make_unique<UpgradeSetupViewModel>();

    window.resize(900, 640);
    // The page's background, as the settings content paints it.
    QPalette background = window.palette();
    background.setColor(QPalette::Window, vn::kit::theme(&window).bg2);
    window.setPalette(background);
    window.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(32, 24, 32, 24);
    // Widgets under test go into this inner host rather than straight into the window, so TearDown
    // can delete them all at once while the window itself stays a plain member.
    host = new QWidget(&window);
    hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(host);
    // The stretch takes the spare height, so the widget under test stays at the top at its natural
    // size instead of being spread over the window.
    layout->addStretch(1);
    window.show();
    // Clicks, grabs and visibility checks need a window that is really on the display, so no test
    // goes on without one.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // The order goes from users to what they use: dialogs and widgets, then the view model and
  // config model they refer to, then the services, and last the stores and the log.
  void TearDown() override {
    closeDialogs();
    // The widgets hold references to *vm and *model, so they must be gone before those are reset.
    // Deleting host also takes it off the window's child list, so the window does not delete it
    // again.
    delete host;
    vm.reset();
    model.reset();
    // The installed lambdas capture this fixture and reach into model and window, so they must not
    // stay behind for the next test.
    UpgradeSetupServices::resetForTest();
    VNUpgradeMgr::share().reset();
    VNUpgradeMgr::share().setSources(VNUpgradeMgr::defaultSources());
    VNHttp::share().initBaseOption(BaseOption::defaults());
    VNHttpConfig::resetHosts();
    installServiceConfigPort(nullptr);
    // The closes are awaited, and the store queue is drained below, because dir removes its folder
    // when the fixture is destroyed and a late write would land in a deleted path.
    vn::test::awaitTask(VNConfig::share().close());
    vn::test::awaitTask(BoxStore::share().closeAll());
    HiveKeyStoreImpl::share().forget();
    StoreIoQueue::share().waitForIdle();
    VnLogger::setImpl(nullptr);
    StandinHttpTest::TearDown();
  }
  // Dialogs are separate top-level widgets, so deleting host would not close them. They are
  // rejected rather than deleted so that their own finishing signals fire.
  static void closeDialogs() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QDialog*>(top)) dialog->reject();
    }
    QCoreApplication::processEvents();
  }
  // Dialogs may appear some event-loop turns after the call that asks for them, so this polls for
  // up to 3 seconds. It returns nullptr on timeout, so callers must check. If several of the type
  // are visible, the last one in the list wins.
  template <class T>
  static T* openDialog() {
    T* found = nullptr;
    vn::test::waitUntil([&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<T*>(top); dialog != nullptr && dialog->isVisible()) found = dialog;
      }
      return found != nullptr;
    }, 3000);
    return found;
  }
  // The counterpart of openDialog() for dialogs told apart by object name rather than by class. It
  // has the same 3 second limit and nullptr result.
  static QDialog* openNamed(const QString& name) {
    QDialog* found = nullptr;
    vn::test::waitUntil([&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible() && dialog->objectName() == name) {
          found = dialog;
        }
      }
      return found != nullptr;
    }, 3000);
    return found;
  }
  static QStringList texts(QWidget* root) {
    QStringList all;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
      // Visibility is judged relative to root, so labels hidden inside it are left out even when
      // root itself is not on screen.
      if (label->isVisibleTo(root)) all << label->text();
    }
    return all;
  }
  void publish() {
    standin().command({{u"cmd"_s, u"software"_s},
                       {u"key"_s, u"VORNIC_X_WINDOWS"_s},
                       {u"content"_s, QString::fromLatin1(kWidgetPackage)},
                       {u"versionno"_s, u"5.2.0"_s},
                       {u"logs"_s, u"<ul><li>V5.2</li><li>Faster start</li><li>vista support</li></ul>"_s}});
  }
  // Turns the callback-style check into a plain call: it runs the event loop until the callback
  // has delivered its answer. A timeout is recorded as a failure and returned as false, the same
  // value as no update found.
  bool check(bool force = false) {
    std::optional<bool> result;
    vm->checkAppUpgrade(&window, force, false, [&result](bool found) { result = found; });
    EXPECT_TRUE(vn::test::waitUntil([&] { return result.has_value(); }));
    QCoreApplication::processEvents();
    return result.value_or(false);
  }
  // Grabs `what` (a window or a dialog), keeps it as a photograph and checks it is drawn.
  void photograph(QWidget* what, const QString& name) {
    // The short wait runs the event loop, so pending layout and paint work is done before the
    // grab.
    QTest::qWait(60);
    const QImage image = what->grab().toImage();
    // The platform name picks the file prefix. Under xcb the pictures get the UpgradeScreenTest.
    // names that the test running these cases under the virtual display opens afterwards, so both
    // places must agree on prefix and picture names.
    const QString suite = QGuiApplication::platformName() == u"xcb"_s ? u"UpgradeScreenTest."_s : u"UpgradeWidgetTest."_s;
    QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
    image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/"_s + suite + name + u".png"_s);
    std::set<QRgb> colours;
    // Looking at every second pixel of every second row covers about a quarter of the picture. At
    // least 7 different colours must turn up, which a plain filled area cannot give.
    for (int y = 0; y < image.height(); y += 2) {
      for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 6u) << name.toStdString() << " looks blank";
  }
  // A dialog over the window, photographed together; its card must be whole and inside.
  void photographOver(QDialog* dialog, const QString& name) {
    // A failed assertion leaves only this helper, not the calling test, so callers that go on to
    // use the dialog check the pointer themselves.
    ASSERT_NE(dialog, nullptr) << name.toStdString();
    auto* card = dialog->findChild<PexaAlertDialog*>();
    ASSERT_NE(card, nullptr);
    QTest::qWait(60);
    QImage image = window.grab().toImage();
    {
      // Grabbing the window does not include a separate top-level dialog, so the dialog is painted
      // on at its offset. With the window at (50, 40) and the dialog at (150, 120) on screen, it
      // lands at (100, 80). The block ends the painter before the image is saved.
      QPainter painter(&image);
      painter.drawImage(dialog->mapToGlobal(QPoint()) - window.mapToGlobal(QPoint()), dialog->grab().toImage());
    }
    const QString suite = QGuiApplication::platformName() == u"xcb"_s ? u"UpgradeScreenTest."_s : u"UpgradeWidgetTest."_s;
    QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
    image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/"_s + suite + name + u".png"_s);
    // cardRect() is in the card's own coordinates, so its corner is mapped into the dialog before
    // it is compared with the dialog's rect.
    const QRect box(card->mapTo(dialog, card->cardRect().topLeft()), card->cardRect().size());
    EXPECT_GE(box.width(), 300) << name.toStdString() << " is cut";
    EXPECT_GE(box.height(), 120) << name.toStdString() << " is cut";
    EXPECT_TRUE(dialog->rect().contains(box)) << name.toStdString() << " runs off the window";
    std::set<QRgb> colours;
    // Only the card's pixels are counted here. The window behind has colours enough to let a blank
    // card pass.
    const QImage cardImage = card->grab().toImage();
    for (int y = 0; y < cardImage.height(); y += 2) {
      for (int x = 0; x < cardImage.width(); x += 2) colours.insert(cardImage.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 6u) << name.toStdString() << " looks blank";
  }

  // Set up before SetUp runs and kept for the fixture's whole life, because the expected texts
  // below are the English ones.
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  QTemporaryDir dir;
  std::shared_ptr<FakeServiceConfigPort> port;
  // Declared ahead of config and model, which use it. Members are destroyed in reverse order, so
  // it outlives both.
  VNRcConfigRpc rpc;
  std::shared_ptr<VNRcConfig> config;
  std::unique_ptr<VNRcConfigModel> model;
  std::unique_ptr<UpgradeSetupViewModel> vm;
  QWidget window;
  QWidget* host = nullptr;
  QVBoxLayout* hostLayout = nullptr;
  QStringList installed;
  QStringList tracked;
  int exits = 0;
};

TEST_F(UpgradeWidgetTest, TheSectionShowsTheMethodAndWritesTheChosenOne) {
  auto* section = new SoftwareUpdateWidget(*model, *vm, host);
  hostLayout->addWidget(section);
  QCoreApplication::processEvents();
  EXPECT_EQ(section->fieldText(), u"Update Reminder"_s) << "an absent UpdateMode is the reminder";
  photograph(&window, u"section"_s);

  publish();
  // Empties the call log after publishing, so the count of 1 below covers nothing but the requests
  // of the check.
  standin().clearLog();
  section->choose(AppUpdateMethod::auto_);
  EXPECT_EQ(port->get(u"base"_s, u"UpdateMode"_s), u"0"_s);
  EXPECT_EQ(section->fieldText(), u"Auto Update"_s);
  // The wait is first for a request to arrive and then for the check to end. Asking only for the
  // end could succeed before the check has begun.
  ASSERT_TRUE(vn::test::waitUntil([&] { return !standin().calls().isEmpty(); })) << "auto starts a check";
  ASSERT_TRUE(vn::test::waitUntil([&] { return !vm->isChecking(); }));
  EXPECT_EQ(standin().calls().size(), 1);
  section->choose(AppUpdateMethod::remind);
  EXPECT_EQ(port->get(u"base"_s, u"UpdateMode"_s), u"1"_s);
  // Nothing signals that no request was made, so a short run of the event loop gives an unwanted
  // one time to show up.
  QTest::qWait(50);
  EXPECT_EQ(standin().calls().size(), 1) << "the reminder starts none";
  EXPECT_EQ(tracked, (QStringList{u"设置_常规/软件更新/自动更新"_s, u"设置_常规/软件更新/更新提醒"_s}));
}

TEST_F(UpgradeWidgetTest, LeavingTheBetaProgramAsksFirstAndCancelKeepsTheBox) {
  port->set(u"base"_s, u"beta_push_enabled"_s, u"1"_s);
  // Writing to the port sets the stored value, and the notification tells listeners about it. The
  // assertion on model->betaPushEnabled() below confirms that the model has it before the section
  // is judged.
  rpc.notifyListeners(VNRcConfigKeys::betaPushEnabled, true);
  auto* section = new SoftwareUpdateWidget(*model, *vm, host);
  hostLayout->addWidget(section);
  ASSERT_NE(section->betaCell(), nullptr);
  ASSERT_TRUE(model->betaPushEnabled());
  EXPECT_TRUE(section->betaCell()->options().value);
  section->tapBeta();
  QDialog* confirm = openNamed(u"leaveBetaDialog"_s);
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->findChild<PexaAlertDialog*>()->options().title, u"Leave Beta Program"_s);
  photographOver(confirm, u"leaveBeta"_s);
  // Calls the cancel handler directly, so the case does not depend on where the button lies. Both
  // the box and the stored value must then be unchanged.
  confirm->findChild<PexaAlertDialog*>()->options().cancelCallback();
  QCoreApplication::processEvents();
  EXPECT_TRUE(section->betaCell()->options().value);
  EXPECT_EQ(port->get(u"base"_s, u"beta_push_enabled"_s), u"1"_s);
}

TEST_F(UpgradeWidgetTest, ThePageShowsLatestThenTheVersionWithItsNotesAndTheDialogsDraw) {
  auto* page = new UpgradeInfoWodget(*vm, host);
  hostLayout->addWidget(page);
  QCoreApplication::processEvents();
  ASSERT_NE(page->latestLabel(), nullptr);
  EXPECT_EQ(page->latestLabel()->text(), u"Already the latest version"_s);
  // Without a found version there is no notes box at all, rather than an empty one. The same page
  // object gains it after the check below, without being built again.
  EXPECT_EQ(page->notesBox(), nullptr);
  photograph(&window, u"pageLatest"_s);

  publish();
  ASSERT_TRUE(check(/*force=*/true));
  auto* reminder = openDialog<UpgradeRemindDialogWidget>();
  ASSERT_NE(reminder, nullptr);
  EXPECT_TRUE(texts(reminder).contains(u"Faster start"_s));
  EXPECT_FALSE(texts(reminder).contains(u"V5.2"_s));
  photographOver(reminder, u"reminder"_s);
  reminder->card()->options().cancelCallback();
  QCoreApplication::processEvents();
  // Closing the reminder must leave the entry unlocked, since a lock left behind would make the
  // update button below dead.
  EXPECT_FALSE(vm->isEntryLocked());

  ASSERT_NE(page->updateButton(), nullptr);
  EXPECT_EQ(page->updateButton()->options().text, u"Update Now"_s);
  ASSERT_NE(page->notesBox(), nullptr);
  EXPECT_TRUE(texts(page->notesBox()).contains(u"vista support"_s));
  photograph(&window, u"pageWithVersion"_s);

  // Progress: 3 % shows 0, 100 % shows 96.
  vm->progressDialog().show(&window);
  auto* progress = openDialog<DownloadProgressDialogWidget>();
  ASSERT_NE(progress, nullptr);
  vm->setDownlodProgress(3);
  EXPECT_EQ(progress->progressText(), u"Updating 0%"_s);
  photographOver(progress, u"progress0"_s);
  vm->setDownlodProgress(100);
  EXPECT_EQ(progress->progressText(), u"Updating 96%"_s);
  photographOver(progress, u"progress96"_s);
  EXPECT_TRUE(vm->isEntryLocked());
  // While locked the button does nothing.
  standin().clearLog();
  QTest::mouseClick(page->updateButton(), Qt::LeftButton);
  QTest::qWait(50);
  EXPECT_TRUE(standin().calls().isEmpty());
  // Closing through the card's handler must release the lock that the open progress dialog held.
  progress->card()->options().closeCallback();
  QCoreApplication::processEvents();
  EXPECT_FALSE(vm->isEntryLocked());
  EXPECT_EQ(exits, 0) << "only a version-closure update ends the app";

  vm->descriptionDialog().showRemindDialog(&window, {u"Faster start"_s, u"vista support"_s});
  auto* notes = openDialog<UpgradeDescriptionDialog>();
  ASSERT_NE(notes, nullptr);
  EXPECT_TRUE(texts(notes).contains(u"Update Info"_s));
  photographOver(notes, u"notes"_s);
  notes->reject();

  UpgradeSetupServices::get().showDownloadFailed(&window, UpgradeFailure::network);
  QDialog* failed = openNamed(u"upgradeDownloadFailedDialog"_s);
  ASSERT_NE(failed, nullptr);
  // This is a reference into the card's own options, so it is read before the dialog is rejected.
  const PexaAlertDialog::Options& failure = failed->findChild<PexaAlertDialog*>()->options();
  EXPECT_EQ(failure.title, u"Download failed"_s);
  EXPECT_EQ(failure.content, u"Failed to download installer. Please check your network and try again."_s);
  EXPECT_FALSE(failure.showCloseButton);
  EXPECT_FALSE(failure.showCancelBtn);
  photographOver(failed, u"downloadFailed"_s);
  // The cases below open dialogs with the same object name, so this one must be hidden first or
  // openNamed() could return it again.
  failed->reject();

  // Every other step names itself, and none of them the network.
  const struct {
    UpgradeFailure step;
    QString content;
  } steps[] = {
      {UpgradeFailure::install, u"The installer was downloaded, but the installation did not complete. Please try again later."_s},
      {UpgradeFailure::verification,
       u"The downloaded installer failed its integrity or signature check and was removed. Please try again."_s},
      {UpgradeFailure::disk, u"The installer could not be saved. Please check the free space of the disk and try again."_s},
      {UpgradeFailure::unavailable, u"The update package is not available right now. Please try again later."_s},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.content.toStdString());
    UpgradeSetupServices::get().showDownloadFailed(&window, step.step);
    QDialog* told = openNamed(u"upgradeDownloadFailedDialog"_s);
    ASSERT_NE(told, nullptr);
    const PexaAlertDialog::Options& shown = told->findChild<PexaAlertDialog*>()->options();
    EXPECT_EQ(shown.title, u"Update failed"_s);
    EXPECT_EQ(shown.content, step.content);
    EXPECT_FALSE(shown.content->contains(u"network"_s));
    if (step.step == UpgradeFailure::install) photographOver(told, u"installFailed"_s);
    // Rejected on each pass, so the next lookup by name finds the new dialog and not this one.
    told->reject();
  }
}

TEST_F(UpgradeWidgetTest, ClosingTheProgressAfterAVersionClosureUpdateEndsTheApp) {
  // This flag is the one difference from the progress dialog closed in the previous test, where
  // exits stayed at 0.
  vm->setIsVersionClosure(true);
  vm->progressDialog().show(&window);
  auto* progress = openDialog<DownloadProgressDialogWidget>();
  ASSERT_NE(progress, nullptr);
  progress->card()->options().closeCallback();
  QCoreApplication::processEvents();
  EXPECT_EQ(exits, 1);
  // Exactly one log line shows that the exit path was taken once and not repeated by the events
  // that follow the close.
  EXPECT_EQ(log.matching(u"[download_progress_dialog_widget] [closeCallback] version closure exit"_s).size(), 1);
}

TEST_F(UpgradeWidgetTest, TheAboutCellToastsWhenNothingIsNewerAndIsDeadWhileLocked) {
  auto* cell = new CheckNewVersionWidget(*vm, host);
  hostLayout->addWidget(cell);
  standin().command({{u"cmd"_s, u"software"_s}, {u"key"_s, u"VORNIC_X_WINDOWS"_s},
                     {u"content"_s, u"x"_s}, {u"versionno"_s, u"5.1.0.7"_s}});
  QTest::mouseClick(cell, Qt::LeftButton);
  // Waiting for the busy text first proves that the click started a check. Otherwise the wait for
  // isChecking() to turn false could pass at once.
  ASSERT_TRUE(vn::test::waitUntil([&] { return cell->valueText() == u"Checking..."_s; }));
  ASSERT_TRUE(vn::test::waitUntil([&] { return !vm->isChecking(); }));
  EXPECT_TRUE(vn::test::waitUntil([&] {
    ToastWidget* toast = BaseToast::toastWidget();
    return toast != nullptr && toast->text() != nullptr && toast->text()->options().text == u"Already the latest version"_s;
  }, 3000)) << "the toast";
  // The busy text must be cleared when the check ends without an update, leaving the cell empty
  // again.
  EXPECT_EQ(cell->valueText(), QString());

  // Opening the progress dialog is what locks the entry here, with no download running. A click on
  // the cell must then send no request.
  vm->progressDialog().show(&window);
  ASSERT_TRUE(vm->isEntryLocked());
  standin().clearLog();
  QTest::mouseClick(cell, Qt::LeftButton);
  QTest::qWait(50);
  EXPECT_TRUE(standin().calls().isEmpty());
}

}  // namespace
