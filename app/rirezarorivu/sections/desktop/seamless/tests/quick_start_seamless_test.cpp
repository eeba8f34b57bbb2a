// The main window's seamless bookkeeping: the start limit, the taskbar and tray marks, desktop
// shortcuts with their icon download, and starting an app from a shortcut; the shell helper is
// its stand-in and the icon comes from a loopback server.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

#include "await_task.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "quick_start_seamless.h"
#include "http_test_support.h"
#include "shell_helper_standin.h"
#include "vn_host.h"
#include "vn_host_quick_app.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

class QuickStartSeamlessTest : public StandinHttpTest {
 protected:
  void SetUp() override {
    StandinHttpTest::SetUp();
    VnLogger::setImpl(&log);
    english = std::make_unique<LocalizationScope>(vn::l10n::Locale(u"en"));
    // The shell helper writes its desktop entries into the user's folders: this test's own.
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      savedEnvironment.append({name, qgetenv(name)});
    }
    qputenv("HOME", QDir(folder.path()).filePath(u"home"_s).toUtf8());
    qputenv("XDG_DATA_HOME", QDir(folder.path()).filePath(u"home/.local/share"_s).toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(folder.path()).filePath(u"home/.config"_s).toUtf8());
    vn::plugins::shell_helper::install();
    vn::plugins::shell_helper::clearCalls();
    seamless().reset();
    QuickStartSeamlessServices services;
    services.track = [this](const QString& page, const QString& action, const QString& value) {
      tracks << page + u"/"_s + action + u"/"_s + value;
    };
    services.showTips = [this](const QString& title, const QString& text) { tips << title + u" | "_s + text; };
    services.trayMenuDelSeamless = [this]() -> QCoro::Task<> {
      ++trayDrops;
      co_return;
    };
    services.accountName = [this] { return account; };
    services.temporaryFolder = [this] { return folder.path(); };
    services.httpClient = [] { return trustingClient(); };
    services.loadHostDetail = [this](std::shared_ptr<VNHost> host) -> QCoro::Task<QList<bool>> {
      const QList<bool> answer = {knownHosts.contains(host->remoteId())};
      co_return answer;
    };
    services.loadQuickApps = [this](std::shared_ptr<VNHost> host) -> QCoro::Task<bool> {
      QCborArray apps;
      for (const QString& key : hostApps) apps.append(QCborMap{{u"app_key"_s, key}, {u"app_name"_s, key}});
      host->quickApps = apps;
      co_return true;
    };
    services.pluginConnect = [this](std::shared_ptr<VNHost> host, const QString& path) {
      opened << host->remoteId() + u" "_s + path;
    };
    seamless().setServices(std::move(services));
  }
  void TearDown() override {
    seamless().reset();
    vn::plugins::shell_helper::uninstall();
    for (const auto& [name, value] : savedEnvironment) {
      if (value.isNull()) {
        qunsetenv(name);
      } else {
        qputenv(name, value);
      }
    }
    english.reset();
    VnLogger::setImpl(nullptr);
    StandinHttpTest::TearDown();
  }
  static QuickStartSeamless& seamless() { return QuickStartSeamless::_instance(); }
  // The shell helper calls of `method`, their arguments as JSON objects.
  static QList<QJsonObject> shellCalls(const QString& method) {
    QList<QJsonObject> found;
    for (const QString& call : vn::plugins::shell_helper::calls()) {
      if (call == method || call.startsWith(method + u" "_s)) {
        found << QJsonDocument::fromJson(call.mid(method.size() + 1).toUtf8()).object();
      }
    }
    return found;
  }

  std::unique_ptr<LocalizationScope> english;
  QTemporaryDir folder;
  QList<std::pair<const char*, QByteArray>> savedEnvironment;
  QStringList tracks;
  QStringList tips;
  QStringList opened;
  int trayDrops = 0;
  QString account = u"alice@example.com"_s;
  QStringList knownHosts;
  QStringList hostApps;
};

TEST_F(QuickStartSeamlessTest, FiveHostsMayRunAppsASixthGetsTheLimitTipAndACountedHostStaysAllowed) {
  for (const QString& id : {u"1"_s, u"2"_s, u"3"_s, u"4"_s}) {
    ASSERT_TRUE(seamless().checkStartSeamlessCount(id));
    seamless().statisticsStartSeamlessCount(false, id);
  }
  // A host may appear twice; the list, not the distinct hosts, is what is counted.
  ASSERT_TRUE(seamless().checkStartSeamlessCount(u"5"_s));
  seamless().statisticsStartSeamlessCount(false, u"5"_s);
  EXPECT_TRUE(seamless().hasSeamlessMark);
  EXPECT_TRUE(log.contains(u"[quick_start_seamless] [statisticsStartSeamlessCount] current seamless start count list: [1, 2, 3, 4]"_s));
  EXPECT_TRUE(tips.isEmpty());
  EXPECT_FALSE(seamless().checkStartSeamlessCount(u"6"_s));
  EXPECT_EQ(tips, QStringList{u"App Limit | Supports opening up to 5 apps on remote devices simultaneously"_s});
  EXPECT_EQ(tracks, QStringList{u"设备_超级桌面/触发应用数量限制/好的"_s});
  EXPECT_TRUE(seamless().checkStartSeamlessCount(u"3"_s));
  EXPECT_TRUE(seamless().isStartingSeamless(u"3"_s));
  EXPECT_FALSE(seamless().isStartingSeamless(u"6"_s));
  EXPECT_TRUE(seamless().isExistStartSeamless());
  seamless().statisticsStartSeamlessCount(true);
  EXPECT_FALSE(seamless().isExistStartSeamless());
}

TEST_F(QuickStartSeamlessTest, TheTaskbarEntriesAreAddedOncePerPeriodAndClearingDropsTrayAndList) {
  awaitTask(seamless().addSeamlessmark());
  awaitTask(seamless().addSeamlessmark());
  const QList<QJsonObject> added = shellCalls(u"addSeamlessTaskBar"_s);
  ASSERT_EQ(added.size(), 1) << vn::plugins::shell_helper::calls().join(u'\n').toStdString();
  EXPECT_EQ(added[0], (QJsonObject{{u"quit"_s, u"Exit App Fusion Mode, Open Desktop"_s},
                                   {u"close"_s, u"Exit Doruv Ezovudi"_s},
                                   {u"seg"_s, u"Tasks"_s}}));
  seamless().statisticsStartSeamlessCount(false, u"7"_s);
  awaitTask(seamless().clearCurrentSeamlessmark());
  EXPECT_EQ(shellCalls(u"delSeamlessTaskBar"_s).size(), 1);
  EXPECT_EQ(trayDrops, 1);
  EXPECT_FALSE(seamless().hasSeamlessMark);
  EXPECT_FALSE(seamless().isTaskBarMarkAdded);
  EXPECT_FALSE(seamless().isExistStartSeamless());
  // A new period adds them again.
  awaitTask(seamless().addSeamlessmark());
  EXPECT_EQ(shellCalls(u"addSeamlessTaskBar"_s).size(), 2);
}

TEST_F(QuickStartSeamlessTest, AShortcutSavesItsIconInTheTemporaryFolderAndIsMadeEvenWhenTheIconIsMissing) {
  struct Row {
    int status;
    QString path;
    QString file;
    bool saved;
  };
  const QList<Row> rows = {{200, u"/a/icon"_s, u"icon_quick.png"_s, true},
                           {404, u"/a/gone"_s, u"gone_quick.png"_s, false},
                           {200, u"/a/..%2Fx"_s, u"..%2Fx_quick.png"_s, true}};
  for (const Row& row : rows) {
    vn::plugins::shell_helper::clearCalls();
    standin().clearLog();
    standin().script({{u"path"_s, row.path}, {u"status"_s, row.status}, {u"body"_s, u"PNGDATA"_s}, {u"times"_s, 1}});
    const QString url = u"https://"_s + standin().authority(u"api"_s) + row.path;
    awaitTask(seamless().addQuickStartSeamless(url, u"123"_s, u"C:/apps/word.exe"_s, u"Word"_s));
    const QString expected = QDir(folder.path()).filePath(row.file);
    EXPECT_EQ(QFile::exists(expected), row.saved) << row.path.toStdString();
    QStringList agents;
    for (const QJsonObject& call : standin().calls()) {
      const QJsonObject headers = call.value(u"headers"_s).toObject();
      for (auto it = headers.begin(); it != headers.end(); ++it) {
        if (it.key().compare(u"User-Agent"_s, Qt::CaseInsensitive) == 0) agents << it.value().toString();
      }
    }
    EXPECT_EQ(agents.size(), 1) << log.lines().join(u'\n').toStdString();
    const QList<QJsonObject> made = shellCalls(u"addQuickStartSeamless"_s);
    ASSERT_EQ(made.size(), 1) << vn::plugins::shell_helper::calls().join(u'\n').toStdString();
    EXPECT_EQ(made[0], (QJsonObject{{u"iconPath"_s, expected},
                                    {u"remoteId"_s, u"123"_s},
                                    {u"key"_s, u"C:/apps/word.exe"_s},
                                    {u"name"_s, u"Word"_s},
                                    {u"accountName"_s, account},
                                    {u"isExist"_s, false}}));
  }
  // The shortcut is on the desktop and in the menu, and starts this program for the host's app.
  QFile shortcut(QDir(folder.path()).filePath(u"home/Desktop/Word.desktop"_s));
  ASSERT_TRUE(shortcut.open(QIODevice::ReadOnly)) << shortcut.fileName().toStdString();
  const QString entry = QString::fromUtf8(shortcut.readAll());
  EXPECT_TRUE(entry.contains(u"\nExec="_s + QCoreApplication::applicationFilePath() +
                             u" --remoteId=123 --key=C:/apps/word.exe --quickSeamless --accountName="_s + account + u'\n'))
      << entry.toStdString();
  QDirIterator menu(QDir(folder.path()).filePath(u"home/.local/share/applications"_s), {u"Word.desktop"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
  EXPECT_TRUE(menu.hasNext()) << "no application entry";
  // Nothing left the folder.
  EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(u"../x_quick.png"_s)));
  EXPECT_TRUE(log.contains(u"下载异常: "_s));
}

TEST_F(QuickStartSeamlessTest, AShortcutOpensItsAppOnlyForAKnownHostTheSameAccountAndAListedApp) {
  knownHosts = {u"H1"_s};
  hostApps = {u"C:/apps/word.exe"_s};
  struct Row {
    QString remoteId;
    QString key;
    QString account;
    QString tip;
    QString track;
  };
  const QString hostTip = u"Associated device not found | Device deleted or logged in with a different account"_s;
  const QList<Row> rows = {
      {u"H1"_s, u"C:/apps/word.exe"_s, account, {}, {}},
      {u"H9"_s, u"C:/apps/word.exe"_s, account, hostTip, u"设备_超级桌面/未找到与该应用程序关联的设备/好的"_s},
      {u"H1"_s, u"C:/apps/gone.exe"_s, account,
       u"Application not found | App uninstalled or corrupted. Please reinstall and try again"_s,
       u"设备_超级桌面/未找到该应用程序/好的"_s},
      {u"H1"_s, u"C:/apps/word.exe"_s, u"bob@example.com"_s, hostTip, {}},
  };
  for (const Row& row : rows) {
    tips.clear();
    tracks.clear();
    opened.clear();
    awaitTask(seamless().startQuickRemoteSeamless(row.remoteId, row.key, row.account));
    if (row.tip.isEmpty()) {
      EXPECT_EQ(opened, QStringList{row.remoteId + u" "_s + row.key});
      EXPECT_TRUE(tips.isEmpty()) << tips.join(u'\n').toStdString();
    } else {
      EXPECT_TRUE(opened.isEmpty()) << row.remoteId.toStdString();
      EXPECT_EQ(tips, QStringList{row.tip}) << row.remoteId.toStdString();
      EXPECT_EQ(tracks, row.track.isEmpty() ? QStringList() : QStringList{row.track});
    }
    // Every road ends with the shortcut's values cleared.
    EXPECT_FALSE(seamless().quickHost);
    EXPECT_TRUE(seamless().quickRemoteId.isEmpty());
    EXPECT_TRUE(seamless().quickAccountName.isEmpty());
  }
  EXPECT_TRUE(log.contains(u"[quick_start_seamless] [getQuickHostInfo] failed to load host detail information, result: [false]"_s));
}

TEST_F(QuickStartSeamlessTest, TheAccountsShortcutsAreRestoredHiddenAndRemovedThroughTheShellHelper) {
  awaitTask(seamless().loginStartRemoteSeamless());
  awaitTask(seamless().clearQuickDesktop(account));
  awaitTask(seamless().clearSaveShotCutData(account));
  ASSERT_EQ(shellCalls(u"restoreQuickStartSeamless"_s).size(), 1);
  EXPECT_EQ(shellCalls(u"restoreQuickStartSeamless"_s)[0].value(u"name"_s).toString(), account);
  const QList<QJsonObject> deleted = shellCalls(u"deleteQuickStartSeamless"_s);
  ASSERT_EQ(deleted.size(), 2);
  EXPECT_EQ(deleted[0], (QJsonObject{{u"isClear"_s, false}, {u"accountName"_s, account}}));
  EXPECT_EQ(deleted[1], (QJsonObject{{u"isClear"_s, true}, {u"accountName"_s, account}}));
}

TEST_F(QuickStartSeamlessTest, ASignOutTakesTheShortcutAwayAndTheNextSignInBringsItBack) {
  standin().script({{u"path"_s, u"/a/icon"_s}, {u"status"_s, 200}, {u"body"_s, u"PNGDATA"_s}});
  awaitTask(seamless().addQuickStartSeamless(u"https://"_s + standin().authority(u"api"_s) + u"/a/icon"_s, u"123"_s,
                                             u"word"_s, u"Word"_s));
  const QString desktopFile = QDir(folder.path()).filePath(u"home/Desktop/Word.desktop"_s);
  ASSERT_TRUE(QFile::exists(desktopFile));
  awaitTask(seamless().clearQuickDesktop(account));
  EXPECT_FALSE(QFile::exists(desktopFile));
  awaitTask(seamless().loginStartRemoteSeamless());
  EXPECT_TRUE(QFile::exists(desktopFile));
  awaitTask(seamless().clearSaveShotCutData(account));
  EXPECT_FALSE(QFile::exists(desktopFile));
  awaitTask(seamless().loginStartRemoteSeamless());
  EXPECT_FALSE(QFile::exists(desktopFile)) << "a cleared shortcut is forgotten";
}

}  // namespace
}  // namespace vn::test
