#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <optional>

#include "await_task.h"
#include "download_cancel_token.h"
#include "download_helper.h"
#include "http_test_support.h"
#include "upgrade_setup_services.h"
#include "upgrade_setup_view_model.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "vn_logger.h"
#include "vn_upgrade_mgr.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray kPackage = QByteArray("installer bytes ").repeated(4096);

QString md5Of(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

qint64 localMs(const QString& text) {
  return QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss"_s).toMSecsSinceEpoch();
}

// The update view model over the stand-in publish service, with the app's stores, dialogs and
// local service recorded.
class UpgradeSetupViewModelTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    StandinHttpTest::SetUp();
    VnLogger::setImpl(&log);
    VNHttpConfig::resetHosts();
    VNHttpConfig::setBaseUrl(HostType::clientVornicPexaApi, standin().authority(u"api"_s));
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    VNUpgradeMgr::share().reset();
    VNUpgradeMgr::share().setSources({.account = [] { return u"alice"_s; },
                                      .fastcode = [] { return QString(); },
                                      .clientId = [] { return u"c1"_s; },
                                      .language = []() -> QCoro::Task<QString> { co_return u"en"_s; }});
    ASSERT_TRUE(folder.isValid());

    UpgradeSetupServices s = UpgradeSetupServices::defaults();
    s.appVersion = [this]() -> QCoro::Task<QString> {
      const QString value = running;
      co_return value;
    };
    s.updateMode = [this] { return method; };
    s.betaPushEnabled = [] { return false; };
    s.setBaseConfig = [this](QString key, QString value) { baseConfig.append(key + u"="_s + value); };
    s.upgradeRemindTime = [this]() -> QCoro::Task<std::optional<QString>> {
      const std::optional<QString> value = remindTime;
      co_return value;
    };
    s.setUpgradeRemindTime = [this](QString value) -> QCoro::Task<> {
      remindTime = value;
      co_return;
    };
    s.upgradeDescriptionInfo = [this]() -> QCoro::Task<QVariant> {
      const QVariant value = description;
      co_return value;
    };
    s.setUpgradeDescriptionInfo = [this](QString value) -> QCoro::Task<> {
      description = value;
      co_return;
    };
    s.removeUpgradeDescriptionInfo = [this]() -> QCoro::Task<> {
      description = QVariant();
      co_return;
    };
    s.packageFolder = [this] { return folder.path(); };
    s.download = [client](QString url, QString path, QString md5, UpgradeSetupServices::Progress progress,
                          std::shared_ptr<DownloadCancelToken> cancel) -> QCoro::Task<> {
      DownloadHelper helper(std::move(progress), {}, client);
      helper.setCancelToken(std::move(cancel));
      QCoro::Task<> running = helper.download(std::move(url), std::move(path), std::move(md5));
      co_await std::move(running);
    };
    s.checkSign = [](QString path) -> QCoro::Task<bool> {
      QFile sig(path + u".sig"_s);
      QFile file(path);
      if (!sig.open(QIODevice::ReadOnly) || !file.open(QIODevice::ReadOnly)) co_return false;
      co_return sig.readAll() == "signed:" + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex();
    };
    s.uiUpdateInstall = [this](QString path) {
      installed.append(path);
      return true;
    };
    s.nowMs = [this] { return nowMs; };
    s.openRemindDialog = [this](QWidget* context, std::function<void()> cancel, std::function<void()>) {
      reminders.append(remindTime.value_or(QString()));
      remindCancel = std::move(cancel);
      return openDialog(context);
    };
    s.openProgressDialog = [this](QWidget* context) {
      progress = openDialog(context);
      return progress.data();
    };
    s.openDescriptionDialog = [this](QWidget* context, QStringList notes) {
      shownNotes.append(notes);
      return openDialog(context);
    };
    s.showDownloadFailed = [this](QWidget*, UpgradeFailure step) {
      ++failures;
      failedSteps.append(step);
    };
    s.appContext = [this] { return &window; };
    UpgradeSetupServices::set(std::move(s));
    vm = std::make_unique<UpgradeSetupViewModel>();
  }
  void TearDown() override {
    vm.reset();
    UpgradeSetupServices::resetForTest();
    VNUpgradeMgr::share().reset();
    VNUpgradeMgr::share().setSources(VNUpgradeMgr::defaultSources());
    VNHttp::share().initBaseOption(BaseOption::defaults());
    VNHttpConfig::resetHosts();
    VnLogger::setImpl(nullptr);
    StandinHttpTest::TearDown();
  }
  QDialog* openDialog(QWidget* context) {
    auto* dialog = new QDialog(context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
  }
  // Publishes the app's next version at the stand-in.
  void publish(QString versionno = u"5.2.0"_s, QJsonObject extra = {}) {
    QJsonObject command{{u"cmd"_s, u"software"_s},
                        {u"key"_s, u"VORNIC_X_WINDOWS"_s},
                        {u"content"_s, QString::fromLatin1(kPackage)},
                        {u"versionno"_s, versionno},
                        {u"logs"_s, u"<ul><li>V5.2</li><li>Faster start</li><li>vista support</li></ul>"_s},
                        {u"signature"_s, QString::fromLatin1(QByteArray(QByteArray("signed:") + md5Of(kPackage).toLatin1()).toBase64())}};
    for (auto it = extra.begin(); it != extra.end(); ++it) command.insert(it.key(), it.value());
    standin().command(command);
  }
  bool check(bool force = false, bool autoCheck = false) {
    std::optional<bool> result;
    vm->checkAppUpgrade(&window, force, autoCheck, [&result](bool found) { result = found; });
    EXPECT_TRUE(vn::test::waitUntil([&] { return result.has_value(); }));
    QCoreApplication::processEvents();
    return result.value_or(false);
  }
  bool update() {
    vn::test::awaitTask(vm->upgradePublishApp(&window));
    return !installed.isEmpty();
  }

  QWidget window;
  QTemporaryDir folder;
  std::unique_ptr<UpgradeSetupViewModel> vm;
  QString running = u"5.1.0.7"_s;
  AppUpdateMethod method = AppUpdateMethod::remind;
  QStringList baseConfig;
  std::optional<QString> remindTime;
  QVariant description;
  QStringList installed;
  QStringList reminders;
  std::function<void()> remindCancel;
  QPointer<QDialog> progress;
  QList<QStringList> shownNotes;
  int failures = 0;
  QList<UpgradeFailure> failedSteps;
  qint64 nowMs = localMs(u"2024-03-05 23:59:00"_s);
};

TEST_F(UpgradeSetupViewModelTest, TheReminderShowsOncePerCalendarDayAndAtOnceWhenAsked) {
  publish();
  EXPECT_TRUE(check());
  ASSERT_TRUE(vn::test::waitUntil([&] { return reminders.size() == 1; }));
  EXPECT_EQ(remindTime, u"2024-03-05 23:59:00.000000"_s);
  EXPECT_TRUE(vm->hasPublish());
  EXPECT_TRUE(vm->isEntryLocked()) << "the open reminder locks the entries";
  remindCancel();
  EXPECT_FALSE(vm->isEntryLocked());

  nowMs = localMs(u"2024-03-05 23:59:30"_s);
  EXPECT_TRUE(check());
  nowMs = localMs(u"2024-03-06 00:01:00"_s);
  EXPECT_TRUE(check());
  ASSERT_TRUE(vn::test::waitUntil([&] { return reminders.size() == 2; })) << "the next calendar day";
  remindCancel();

  EXPECT_TRUE(check(/*force=*/true));
  EXPECT_EQ(reminders.size(), 3) << "a user's check shows it at once, the same day too";
  remindCancel();

  for (AppUpdateMethod quiet : {AppUpdateMethod::auto_, AppUpdateMethod::no}) {
    method = quiet;
    remindTime.reset();
    EXPECT_TRUE(check());
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(reminders.size(), 3) << "auto and no show nothing";
  EXPECT_TRUE(installed.isEmpty()) << "and download nothing";
  EXPECT_EQ(baseConfig.last(), u"showupdatetip=1"_s);

  running = u"5.2.0"_s;
  EXPECT_FALSE(check()) << "the running build is the published one";
  EXPECT_EQ(baseConfig.last(), u"showupdatetip=0"_s);
  EXPECT_TRUE(vm->hasPublish()) << "a check that finds nothing keeps the earlier finding";
}

TEST_F(UpgradeSetupViewModelTest, AnUnreadableReminderTimeShowsNothing) {
  publish();
  remindTime = u"yesterday"_s;
  EXPECT_TRUE(check());
  QCoreApplication::processEvents();
  EXPECT_TRUE(reminders.isEmpty());
  EXPECT_EQ(log.matching(u"failed to parse last upgrade reminder time"_s).size(), 1);
}

TEST_F(UpgradeSetupViewModelTest, UpdateNowInstallsTheVerifiedPackageFromThePrivateFolder) {
  publish();
  ASSERT_TRUE(check(true));
  remindCancel();
  QList<int> seen;
  QObject::connect(vm.get(), &UpgradeSetupViewModel::changed, vm.get(), [&] { seen.append(vm->downlodProgress()); });
  ASSERT_TRUE(update());
  EXPECT_EQ(installed, QStringList{folder.filePath(u"VORNIC_X_WINDOWS"_s)});
  EXPECT_EQ(vm->downlodProgress(), 100);
  EXPECT_TRUE(progress) << "the progress dialog stays open for the installation";
  EXPECT_EQ(failures, 0);
  EXPECT_FALSE(vm->isUpgrading());
  progress->reject();

  // Present with its digest (in capitals) and signature: not fetched again, no progress dialog.
  installed.clear();
  standin().clearLog();
  standin().command({{u"cmd"_s, u"software"_s}, {u"key"_s, u"VORNIC_X_WINDOWS"_s},
                     {u"content"_s, QString::fromLatin1(kPackage)}, {u"versionno"_s, u"5.2.0"_s},
                     {u"md5"_s, md5Of(kPackage).toUpper()}});
  ASSERT_TRUE(check());
  QCoreApplication::processEvents();
  ASSERT_TRUE(update());
  EXPECT_FALSE(progress);
  for (const QJsonObject& call : standin().calls()) {
    EXPECT_FALSE(call.value(u"path"_s).toString().startsWith(u"/downloads/"_s));
  }
}

// A service that refuses the package, or takes it and never ends the app to install it, leaves
// the progress dialog at its full bar no longer: it closes and the failure is shown.
TEST_F(UpgradeSetupViewModelTest, AnInstallationThatDoesNotGoThroughEndsInTheFailure) {
  for (const bool accepted : {false, true}) {
    SCOPED_TRACE(accepted ? "accepted, never installed" : "refused");
    failures = 0;
    installed.clear();
    UpgradeSetupServices::get().installTimeoutMs = [] { return qint64(300); };
    UpgradeSetupServices::get().uiUpdateInstall = [this, accepted](QString path) {
      installed.append(path);
      return accepted;
    };
    publish();
    VNUpgradeMgr::share().reset();
    ASSERT_TRUE(check(true));
    if (remindCancel) remindCancel();
    QDir(folder.path()).removeRecursively();
    QDir().mkpath(folder.path());
    ASSERT_TRUE(update());
    if (accepted) {
      EXPECT_TRUE(progress) << "the installation is given its time";
      EXPECT_EQ(failures, 0);
    }
    ASSERT_TRUE(vn::test::waitUntil([&] { return failures == 1; }, 5000));
    EXPECT_EQ(failedSteps.last(), UpgradeFailure::install) << "a package on disk is no failed download";
    EXPECT_EQ(vm->downlodProgress(), 100);
    EXPECT_TRUE(vn::test::waitUntil([&] { return progress.isNull(); }, 2000)) << "the progress dialog stays";
    EXPECT_FALSE(vm->isEntryLocked());
  }
  EXPECT_EQ(log.matching(u"[upgrade_setup_view_model] [upgradePublishApp] the service refused the installation"_s).size(), 1);
  EXPECT_EQ(log.matching(u"did not install the package within"_s).size(), 1);
}

TEST_F(UpgradeSetupViewModelTest, AnUnverifiedPackageIsNeverHandedToTheService) {
  struct Row {
    const char* name;
    QJsonObject extra;
    UpgradeFailure told;
  };
  const QString base = u"https://"_s + standin().authority(u"api"_s) + u"/downloads/softwares/"_s;
  for (const Row& row : {Row{"md5 mismatch", {{u"md5"_s, md5Of("other")}}, UpgradeFailure::verification},
                         Row{"no signature", {{u"signature"_s, u""_s}}, UpgradeFailure::verification},
                         Row{"bad signature", {{u"signature"_s, QString::fromLatin1(QByteArray("forged").toBase64())}},
                             UpgradeFailure::verification},
                         Row{"empty url", {{u"downloadurl"_s, u"-"_s}}, UpgradeFailure::unavailable},
                         Row{"dot-dot url", {{u"downloadurl"_s, QString(base + u".."_s)}}, UpgradeFailure::unavailable}}) {
    SCOPED_TRACE(row.name);
    QDir(folder.path()).removeRecursively();
    QDir().mkpath(folder.path());
    failures = 0;
    publish(u"5.2.0"_s, row.extra);
    if (row.extra.value(u"downloadurl"_s) == u"-"_s) {
      standin().script({{u"path"_s, u"/softwares/VORNIC_X_WINDOWS/publish"_s},
                        {u"body"_s, QJsonObject{{u"versionno"_s, u"5.2.0"_s},
                                                {u"version"_s, QJsonObject{{u"versionno"_s, u"5.2.0"_s},
                                                                           {u"md5"_s, md5Of(kPackage)},
                                                                           {u"downloadurl"_s, u""_s}}}}}});
    }
    VNUpgradeMgr::share().reset();
    ASSERT_TRUE(check());
    QCoreApplication::processEvents();
    if (remindCancel) remindCancel();
    EXPECT_FALSE(update());
    EXPECT_EQ(failures, 1);
    if (!failedSteps.isEmpty()) {
      EXPECT_EQ(failedSteps.last(), row.told) << "the failure names another step";
    }
    EXPECT_FALSE(vm->isUpgrading());
    EXPECT_FALSE(QFile::exists(folder.filePath(u"VORNIC_X_WINDOWS"_s))) << "nothing unverified stays";
  }
  EXPECT_EQ(log.matching(u"[upgrade_setup_view_model] [upgradePublishApp] download failed, skip notifying service to install"_s).size(), 5);
}

// A package the disk does not take, or no folder to put it in, is told as the disk, not the
// network; the transfer that fails is the one told as the network.
TEST_F(UpgradeSetupViewModelTest, EachFailedStepIsToldAsItselfAndOnlyTheTransferAsTheNetwork) {
  publish();
  ASSERT_TRUE(check());
  QCoreApplication::processEvents();
  if (remindCancel) remindCancel();
  const auto failedAs = [this]() -> std::optional<UpgradeFailure> {
    failures = 0;
    failedSteps.clear();
    EXPECT_FALSE(update());
    if (failedSteps.size() != 1) return std::nullopt;
    return failedSteps.first();
  };
  // Where the download would be written lies a folder: nothing can be written there.
  ASSERT_TRUE(QDir().mkpath(folder.filePath(u"VORNIC_X_WINDOWS.downloading"_s)));
  EXPECT_EQ(failedAs(), UpgradeFailure::disk);
  QDir(folder.filePath(u"VORNIC_X_WINDOWS.downloading"_s)).removeRecursively();

  UpgradeSetupServices::get().packageFolder = [] { return QString(); };
  EXPECT_EQ(failedAs(), UpgradeFailure::disk) << "no folder of the user's own for the package";
  UpgradeSetupServices::get().packageFolder = [this] { return folder.path(); };

  standin().script({{u"path"_s, u"/downloads/softwares/VORNIC_X_WINDOWS"_s}, {u"status"_s, 503}, {u"body"_s, u"busy"_s}});
  EXPECT_EQ(failedAs(), UpgradeFailure::network);
  EXPECT_TRUE(installed.isEmpty());
}

TEST_F(UpgradeSetupViewModelTest, ClosingTheProgressDialogCancelsWithoutAFailure) {
  publish();
  standin().script({{u"path"_s, u"/downloads/softwares/VORNIC_X_WINDOWS"_s}, {u"delayMs"_s, 3000},
                    {u"body"_s, QString::fromLatin1(kPackage)}});
  ASSERT_TRUE(check());
  QCoreApplication::processEvents();
  if (remindCancel) remindCancel();
  QCoro::Task<> updating = vm->upgradePublishApp(&window);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !progress.isNull(); }));
  EXPECT_TRUE(vm->isEntryLocked());
  progress->reject();
  vn::test::awaitTask(std::move(updating));
  EXPECT_TRUE(installed.isEmpty());
  EXPECT_EQ(failures, 0);
  EXPECT_FALSE(vm->isEntryLocked());
  EXPECT_EQ(log.matching(u"cancelled: download_progress_dialog_closed"_s).size(), 1);
}

TEST_F(UpgradeSetupViewModelTest, AResetDuringATrackedCheckFreesTheEntries) {
  publish();
  standin().script({{u"path"_s, u"/softwares/VORNIC_X_WINDOWS/publish"_s}, {u"delayMs"_s, 300}, {u"body"_s, QJsonObject{}}});
  std::optional<bool> result;
  vm->checkAppUpgrade(&window, false, /*autoUpgradeCheck=*/true, [&](bool found) { result = found; });
  ASSERT_TRUE(vn::test::waitUntil([&] { return vm->isEntryLocked(); }));
  vm->reset();
  EXPECT_FALSE(vm->isEntryLocked());
  ASSERT_TRUE(vn::test::waitUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(vm->isEntryLocked());
}

TEST_F(UpgradeSetupViewModelTest, TheNotesShowOnceAfterAnAutomaticUpdate) {
  publish();
  method = AppUpdateMethod::auto_;
  ASSERT_TRUE(check());
  EXPECT_EQ(description.toString(), u"{\"appLogs\":[\"Faster start\",\"vista support\"],\"versionno\":\"5.2.0\"}"_s);

  running = u"v5.2.0.0"_s;
  vm->checkAppUpgrade(&window);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !shownNotes.isEmpty(); }));
  ASSERT_TRUE(vn::test::waitUntil([&] { return !description.isValid(); }));
  EXPECT_EQ(log.matching(u"new version check result"_s).size(), 1) << "the check after the notes is skipped";
  ASSERT_EQ(shownNotes, (QList<QStringList>{{u"Faster start"_s, u"vista support"_s}}));
  EXPECT_FALSE(description.isValid()) << "shown, then deleted";

  // In remind mode the saved notes go unseen.
  description = u"{\"appLogs\":[\"x\"],\"versionno\":\"5.2.0\"}"_s;
  method = AppUpdateMethod::remind;
  EXPECT_FALSE(check());
  EXPECT_FALSE(description.isValid());
  EXPECT_EQ(shownNotes.size(), 1);
}

TEST(UpgradeSetupViewModelRules, PlainFileNamesAndCalendarDays) {
  for (const QString& bad : {u""_s, u"."_s, u".."_s, u"a\\b"_s, u"a/b"_s, u"a\nb"_s, QString(QChar(0x7f))}) {
    EXPECT_FALSE(UpgradeSetupViewModel::isPlainFileName(bad)) << bad.toStdString();
  }
  EXPECT_TRUE(UpgradeSetupViewModel::isPlainFileName(u"Vornic_5.2.0.run"_s));
  const QDateTime late = QDateTime::fromString(u"2024-03-05 23:59:00"_s, u"yyyy-MM-dd HH:mm:ss"_s);
  EXPECT_TRUE(UpgradeSetupViewModel::isSameDay(late, late.addSecs(59)));
  EXPECT_FALSE(UpgradeSetupViewModel::isSameDay(late, late.addSecs(61)));
  EXPECT_FALSE(UpgradeSetupViewModel::isSameDay(late, late.addYears(1)));
}

}  // namespace
