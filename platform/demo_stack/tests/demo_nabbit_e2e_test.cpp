// The companion agent on the demo stack as a user opens it: signed in under a virtual display, the
// rail's agent entry installs the agent the stack publishes (the stand-in's package, its digest
// and signature checked), starts it, links it and tells it who is signed in; the agent's request for its tool server is
// answered, and the agent calls that server with the token of the app's "nabbit_toolsvr.json",
// which the demo stack wrote, compared in the app without asking the back end. Signing out stops
// them all.

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtNetwork/QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <signal.h>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoNabbitE2eTest : public vn::test::DemoAppTest {
 protected:
  void SetUp() override {
    DemoAppTest::SetUp();
    // The agent keeps its data (and the stand-in its log and control socket) under APPDATA.
    environment.insert(u"APPDATA"_s, filePath(u"appdata"_s));
  }
  // The app's user app-support folder: where the demo stack left the app's tool-server files.
  QString appSupport() const {
    QDirIterator files(filePath(u"data"_s), {u"nabbit_toolsvr.json"_s}, QDir::Files, QDirIterator::Subdirectories);
    return files.hasNext() ? QFileInfo(files.next()).absolutePath() : QString();
  }
  // The agent's data folder: under APPDATA, or under the data home where APPDATA is not set.
  QString agentData() const {
    return environment.contains(u"APPDATA"_s) ? environment.value(u"APPDATA"_s) + u"/nabbit"_s : filePath(u"data/nabbit"_s);
  }
  // Every log the agent wrote anywhere in the test's folders.
  QStringList agentLogs() const {
    QStringList logs;
    QDirIterator files(filePath(QString()), {u"nabbit-standin.jsonl"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) logs << files.next();
    return logs;
  }
  QList<QJsonObject> agentLines(const QString& key) const {
    QList<QJsonObject> found;
    QFile file(agentData() + u"/nabbit-standin.jsonl"_s);
    if (!file.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QJsonObject entry = QJsonDocument::fromJson(line).object();
      if (entry.contains(key)) found << entry;
    }
    return found;
  }
  QList<QJsonObject> received(const QString& action) const {
    QList<QJsonObject> found;
    for (const QJsonObject& line : agentLines(u"received"_s)) {
      const QJsonObject message = line.value(u"received"_s).toObject();
      if (message.value(u"action"_s).toString() == action) found << message;
    }
    return found;
  }
  QJsonObject agentCtl(const QJsonObject& command) const {
    QProcess tool;
    tool.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-nabbit-ctl"_s,
               {u"--socket"_s, agentData() + u"/ctl.sock"_s,
                QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    tool.waitForFinished(60000);
    return QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
  }
  std::optional<ShownText> railEntry() const {
    std::optional<ShownText> entry;
    vn::test::waitUntil(
        [&] {
          entry = find(shownTexts(), u"PexaNabbit"_s);
          return entry.has_value();
        },
        30000);
    return entry;
  }
  // A click on the shown text that reads exactly one of `wanted`.
  bool clickText(const QStringList& wanted) const {
    std::optional<ShownText> found;
    const bool shown = vn::test::waitUntil(
        [&] {
          const QList<ShownText> texts = shownTexts();
          for (const QString& text : wanted) {
            for (const ShownText& item : texts) {
              if (item.text == text) found = item;
            }
          }
          return found.has_value();
        },
        30000);
    if (shown) click(found->area.center());
    return shown;
  }
  // Whether a shown text reads exactly `wanted`.
  bool shownExactly(const QStringList& wanted) const {
    const QList<ShownText> texts = shownTexts();
    return std::any_of(texts.begin(), texts.end(), [&](const ShownText& item) { return wanted.contains(item.text); });
  }
  // A question's confirm button (a painted text) is the filled primary-blue one right of the
  // window's middle; photographed as `photo`.
  bool clickConfirm(const QString& photo) const {
    QPoint confirm;
    QImage asked;
    const bool found = vn::test::waitUntil(
        [&] {
          asked = mainWindow().second;
          if (asked.isNull()) return false;
          const auto blue = [&](int x, int y) {
            const QRgb p = asked.pixel(x, y);
            return qBlue(p) > 200 && qRed(p) < 110 && qGreen(p) > 80 && qGreen(p) < 160;
          };
          for (int y = asked.height() * 2 / 5; y < asked.height() * 4 / 5 && confirm.isNull(); y += 2) {
            int first = -1, last = -1;
            for (int x = asked.width() / 2; x < asked.width() * 4 / 5; ++x) {
              if (!blue(x, y)) continue;
              if (first < 0) first = x;
              last = x;
            }
            if (first >= 0 && last - first > 40 && blue((first + last) / 2, y + 8)) confirm = QPoint((first + last) / 2, y + 8);
          }
          return !confirm.isNull();
        },
        20000);
    vn::test::saveScreen(asked, photo);
    if (found) click(confirm);
    return found;
  }
  // One command of the back end's control tool.
  void backendCtl(const QJsonObject& command) const {
    QProcess ctl;
    ctl.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-backend-ctl"_s,
              {u"--socket"_s, stackState().value(u"backend"_s).toObject().value(u"control"_s).toString(),
               QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(ctl.waitForFinished(20000));
    ASSERT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();
  }
  // Signed in on a fresh stack, the agent installed from the rail and linked; `beforeOpening`
  // runs on the started stack before the app opens.
  void installFromTheRail(QString* support, const std::function<void()>& beforeOpening = {}) {
    const QString password = startStack();
    ASSERT_FALSE(password.isEmpty());
    if (beforeOpening) beforeOpening();
    *support = appSupport();
    ASSERT_FALSE(support->isEmpty());
    openApp();
    ASSERT_NO_FATAL_FAILURE(signIn(password));
    std::optional<ShownText> entry = railEntry();
    ASSERT_TRUE(entry.has_value()) << joined(shownTexts()).toStdString();
    click(entry->area.center());
    ASSERT_TRUE(vn::test::waitUntil([&] { return !received(u"setup::identity"_s).isEmpty(); }, 90000))
        << consoleTail().toStdString();
  }
};

TEST_F(DemoNabbitE2eTest, TheRailsEntryInstallsAndRunsTheAgentWhichIsToldWhoIsSignedInAndCallsItsToolServer) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  // The stack's file for the agent tool server: only a token, so the app compares it locally.
  const QString support = appSupport();
  ASSERT_FALSE(support.isEmpty()) << "the demo stack wrote no nabbit_toolsvr.json";
  QFile config(support + u"/nabbit_toolsvr.json"_s);
  ASSERT_TRUE(config.open(QIODevice::ReadOnly));
  const QJsonObject configured = QJsonDocument::fromJson(config.readAll()).object();
  EXPECT_EQ(configured.keys(), QStringList{u"api_token"_s});
  EXPECT_FALSE(configured.value(u"api_token"_s).toString().isEmpty());
  EXPECT_EQ(QFileInfo(config).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
  config.close();

  // A fresh installation: no agent yet.
  const QString programs = support + u"/plugins/Nabbit"_s;
  ASSERT_FALSE(QFileInfo::exists(programs + u"/Nabbit/Nabbit.exe"_s));

  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));

  std::optional<ShownText> entry = railEntry();
  ASSERT_TRUE(entry.has_value()) << joined(shownTexts()).toStdString();
  click(entry->area.center());
  // Installed from the stack's publication (asked as a fresh installation), with the download
  // dialog on screen until the unpacking is done.
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged("/softwares/VN_WINDOWS_NABBIT/publish"); }, 30000))
      << consoleTail().toStdString();
  bool askedFresh = false;
  {
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    for (const QByteArray& line : calls.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"path"_s).toString() != u"/softwares/VN_WINDOWS_NABBIT/publish"_s) continue;
      const QString query = call.value(u"query"_s).toString();
      askedFresh = query.contains(u"version=0.0.0"_s) && query.contains(u"versiontype=stable"_s) &&
                   QRegularExpression(u"fastcode=k\\d"_s).match(query).hasMatch();
      EXPECT_TRUE(askedFresh) << query.toStdString();
    }
  }
  EXPECT_TRUE(askedFresh);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !received(u"setup::identity"_s).isEmpty(); }, 90000))
      << "the agent was not told who is signed in; " << consoleTail().toStdString();
  EXPECT_TRUE(consoleHas("[nabbit_manager] [_extractZip] Extraction completed"));
  EXPECT_TRUE(QFileInfo(programs + u"/Nabbit/Nabbit.exe"_s).isExecutable());
  vn::test::saveScreen(mainWindow().second, u"DemoNabbitE2eTest_installed"_s);
  EXPECT_TRUE(consoleHas("[nabbit_manager] [_runNabbitWithWebSocket] Connected to Nabbit successfully, will send Identity"));

  // Started from its program folder with the signed-in account's facts and a fresh token.
  const QList<QJsonObject> starts = agentLines(u"argv"_s);
  ASSERT_EQ(starts.size(), 1);
  const QJsonObject start = starts.first();
  EXPECT_EQ(QDir(start.value(u"cwd"_s).toString()).canonicalPath(), QDir(programs + u"/Nabbit"_s).canonicalPath());
  const QJsonObject options = start.value(u"options"_s).toObject();
  // The token is in a file of the user's private runtime folder that only the user may read; the
  // command line names the file, and neither it nor the environment, which every local user can
  // read in /proc, holds the token.
  static const QRegularExpression uuid4(u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_s);
  const QString tokenFile = options.value(u"auth-token"_s).toString();
  EXPECT_EQ(QFileInfo(tokenFile).canonicalPath(), QFileInfo(runtimeDir()).canonicalFilePath()) << tokenFile.toStdString();
  QFile tokenText(tokenFile);
  ASSERT_TRUE(tokenText.open(QIODevice::ReadOnly)) << tokenFile.toStdString();
  const QByteArray token = tokenText.readAll();
  EXPECT_TRUE(uuid4.match(QString::fromLatin1(token)).hasMatch()) << token.toStdString();
  EXPECT_EQ(QFileInfo(tokenFile).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  {
    const QString proc = u"/proc/"_s + QString::number(start.value(u"pid"_s).toInteger());
    QFile cmdline(proc + u"/cmdline"_s);
    QFile environ(proc + u"/environ"_s);
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly) && environ.open(QIODevice::ReadOnly));
    const QByteArray argv = cmdline.readAll();
    EXPECT_TRUE(argv.contains(tokenFile.toUtf8()));
    EXPECT_FALSE(argv.contains(token));
    EXPECT_FALSE(environ.readAll().contains(token));
  }
  const QJsonObject data = start.value(u"data"_s).toObject();
  EXPECT_EQ(data.keys(), (QStringList{u"client_api"_s, u"client_id"_s, u"llmgw_base_url"_s, u"user_agent"_s, u"user_id"_s}));
  EXPECT_FALSE(data.value(u"user_id"_s).toString().isEmpty());
  EXPECT_FALSE(data.value(u"client_id"_s).toString().isEmpty());
  EXPECT_FALSE(data.value(u"user_agent"_s).toString().isEmpty());
  const QJsonObject identity = received(u"setup::identity"_s).first().value(u"payload"_s).toObject();
  EXPECT_EQ(identity.value(u"userid"_s).toString(), data.value(u"user_id"_s).toString());
  EXPECT_EQ(identity.value(u"client_id"_s).toString(), data.value(u"client_id"_s).toString());
  EXPECT_EQ(identity.value(u"account"_s).toString(), u"demo"_s);
  EXPECT_FALSE(identity.value(u"token"_s).toString().isEmpty());

  // The agent asks for its tool server and calls it with the file's token: answered in the app,
  // without a token check at the back end.
  const QJsonObject started = agentCtl({{u"cmd"_s, u"toolsvr-start"_s}, {u"config"_s, QString(support + u"/nabbit_toolsvr.json"_s)}});
  const QJsonObject answer = started.value(u"answer"_s).toObject();
  EXPECT_GE(answer.value(u"http_port"_s).toInt(), 15000) << QJsonDocument(started).toJson().toStdString();
  EXPECT_LE(answer.value(u"http_port"_s).toInt(), 24999);
  EXPECT_TRUE(answer.value(u"cli_path"_s).toString().endsWith(u"/mcp/tarvel-mcp-server.exe"_s))
      << answer.value(u"cli_path"_s).toString().toStdString();
  EXPECT_EQ(started.value(u"hello_status"_s).toInt(), 200) << QJsonDocument(started).toJson().toStdString();
  EXPECT_TRUE(started.value(u"hello_body"_s).toString().contains(u"Hello from Modular Controller!"_s));
  EXPECT_TRUE(vn::test::waitUntil([&] { return consoleHas("[nabbit_toolsvr_service] [_processRequestOnMain] HTTP: GET /hello"); }));
  EXPECT_FALSE(backendLogged("\"route\":\"keyguard/tokenverify\""));
  // Asked again: the same port.
  EXPECT_EQ(agentCtl(QJsonObject{{u"cmd"_s, u"toolsvr-start"_s}}).value(u"answer"_s).toObject().value(u"http_port"_s),
            answer.value(u"http_port"_s));

  // Opened again while it runs linked: the agent shows its window, nothing is started anew.
  entry = railEntry();
  ASSERT_TRUE(entry.has_value());
  click(entry->area.center());
  EXPECT_TRUE(vn::test::waitUntil([&] { return received(u"window::show"_s).size() == 1; }, 30000))
      << consoleTail().toStdString();
  EXPECT_TRUE(vn::test::waitUntil([&] {
    const QList<QJsonObject> windows = agentLines(u"window"_s);
    return std::any_of(windows.begin(), windows.end(), [](const QJsonObject& line) { return line.value(u"window"_s) == u"shown"_s; });
  }));
  EXPECT_EQ(agentLines(u"argv"_s).size(), 1);

  // Signing out from the settings' account section stops the agent, its link and its tool server.
  const qint64 agentPid = start.value(u"pid"_s).toInteger();
  ASSERT_GT(agentPid, 0);
  ASSERT_TRUE(QFileInfo::exists(u"/proc/"_s + QString::number(agentPid)));
  ASSERT_TRUE(clickText({u"设置"_s, u"Settings"_s})) << joined(shownTexts()).toStdString();
  ASSERT_TRUE(clickText({u"账号管理"_s, u"Account"_s})) << joined(shownTexts()).toStdString();
  ASSERT_TRUE(clickText({u"退出登录"_s, u"Logout"_s})) << joined(shownTexts()).toStdString();
  ASSERT_TRUE(clickConfirm(u"DemoNabbitE2eTest_signOut"_s));
  EXPECT_TRUE(vn::test::waitUntil([&] { return !QFileInfo::exists(u"/proc/"_s + QString::number(agentPid)); }, 30000))
      << "the agent still runs after the sign-out; " << consoleTail().toStdString();
  const int toolPort = answer.value(u"http_port"_s).toInt();
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        QTcpSocket probe;
        probe.connectToHost(u"127.0.0.1"_s, static_cast<quint16>(toolPort));
        return !probe.waitForConnected(500);
      },
      20000))
      << "the agent tool server still listens after the sign-out";
}

// Uninstalled from the assistant settings: the question, then the agent stopped and its program,
// backup and data folders gone; the completed view closes by itself.
TEST_F(DemoNabbitE2eTest, TheAssistantSettingsUninstallTheAgentAfterAQuestion) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  QString support;
  ASSERT_NO_FATAL_FAILURE(installFromTheRail(&support));
  const qint64 agentPid = agentLines(u"argv"_s).first().value(u"pid"_s).toInteger();
  ASSERT_TRUE(clickText({u"设置"_s, u"Settings"_s})) << joined(shownTexts()).toStdString();
  ASSERT_TRUE(clickText({u"小Z助手"_s, u"Assistant Z"_s})) << joined(shownTexts()).toStdString();
  ASSERT_TRUE(clickText({u"卸载"_s, u"Uninstall"_s})) << joined(shownTexts()).toStdString();
  ASSERT_TRUE(clickConfirm(u"DemoNabbitE2eTest_uninstallConfirm"_s));
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleHas("[nabbit_manager] [uninstallNabbit] Nabbit uninstall completed"); }, 30000))
      << consoleTail().toStdString();
  EXPECT_FALSE(QFileInfo::exists(u"/proc/"_s + QString::number(agentPid)));
  EXPECT_FALSE(QFileInfo::exists(support + u"/plugins/Nabbit/Nabbit"_s));
  EXPECT_FALSE(QFileInfo::exists(agentData()));
  EXPECT_TRUE(vn::test::waitUntil([&] { return find(shownTexts(), u"PexaNabbit已卸载"_s).has_value() ||
                                                find(shownTexts(), u"PexaNabbit has been uninstalled"_s).has_value(); }, 5000))
      << joined(shownTexts()).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoNabbitE2eTest_uninstalled"_s);
  EXPECT_TRUE(vn::test::waitUntil([&] { return !find(shownTexts(), u"PexaNabbit已卸载"_s).has_value() &&
                                                !find(shownTexts(), u"PexaNabbit has been uninstalled"_s).has_value(); }, 10000));
}

// A package sent without its length still installs (its progress stays at 0 % until the end).
TEST_F(DemoNabbitE2eTest, APackageSentWithoutItsLengthStillInstalls) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  QString support;
  ASSERT_NO_FATAL_FAILURE(installFromTheRail(&support, [&] {
    // The stack's package and signature, now sent without a length.
    backendCtl({{u"cmd"_s, u"software"_s}, {u"key"_s, u"VN_WINDOWS_NABBIT"_s}, {u"update"_s, true}, {u"nolength"_s, true}});
  }));
  EXPECT_TRUE(consoleHas("[nabbit_manager] [_extractZip] Extraction completed"));
  EXPECT_TRUE(QFileInfo(support + u"/plugins/Nabbit/Nabbit/Nabbit.exe"_s).isExecutable());
  // The package really came without a length.
  QProcess curl;
  curl.start(u"curl"_s, {u"-sk"_s, u"-o"_s, u"/dev/null"_s, u"-D"_s, u"-"_s,
                         u"https://"_s + stackState().value(u"backend"_s).toObject().value(u"authority"_s).toString() +
                             u"/downloads/softwares/VN_WINDOWS_NABBIT"_s});
  ASSERT_TRUE(curl.waitForFinished(20000));
  const QByteArray headers = curl.readAllStandardOutput().toLower();
  EXPECT_TRUE(headers.contains("transfer-encoding: chunked")) << headers.toStdString();
  EXPECT_FALSE(headers.contains("content-length")) << headers.toStdString();
}

// The install as the user follows it: a package that fails its check keeps the download dialog
// open on its failure, with nothing installed, until the user closes it; asked again with a sound
// package, the dialog gives way to the agent's own window.
TEST_F(DemoNabbitE2eTest, TheInstallShowsItsFailureInItsDialogAndOtherwiseOpensTheAgent) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  backendCtl({{u"cmd"_s, u"software"_s}, {u"key"_s, u"VN_WINDOWS_NABBIT"_s}, {u"update"_s, true},
              {u"md5"_s, u"0123456789abcdef0123456789abcdef"_s}});
  const QString support = appSupport();
  ASSERT_FALSE(support.isEmpty());
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  std::optional<ShownText> entry = railEntry();
  ASSERT_TRUE(entry.has_value()) << joined(shownTexts()).toStdString();
  click(entry->area.center());

  const QStringList failed{u"下载失败"_s, u"Download failed"_s};
  ASSERT_TRUE(vn::test::waitUntil([&] { return shownExactly(failed); }, 30000))
      << joined(shownTexts()).toStdString() << consoleTail().toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoNabbitE2eTest_installFailed"_s);
  EXPECT_TRUE(shownExactly({u"0%"_s}));
  EXPECT_TRUE(consoleHas("[nabbit_manager] [_downloadAndUpdate] Update failed: Download failed: MD5 verification failed"));
  EXPECT_FALSE(QFileInfo::exists(support + u"/plugins/Nabbit/Nabbit"_s));
  EXPECT_TRUE(agentLines(u"argv"_s).isEmpty());
  // It stays until the user closes it.
  QThread::sleep(3);
  EXPECT_TRUE(shownExactly(failed));
  ASSERT_TRUE(clickText({u"✕"_s}));
  EXPECT_TRUE(vn::test::waitUntil([&] { return !shownExactly(failed); }, 10000)) << joined(shownTexts()).toStdString();

  // The package as published: installed, and the agent opens for the user.
  backendCtl({{u"cmd"_s, u"software"_s}, {u"key"_s, u"VN_WINDOWS_NABBIT"_s}, {u"update"_s, true}, {u"md5"_s, QString()}});
  entry = railEntry();
  ASSERT_TRUE(entry.has_value());
  click(entry->area.center());
  EXPECT_TRUE(vn::test::waitUntil([&] { return !display.findWindows(u"Nabbit"_s).isEmpty(); }, 60000))
      << "no window of the agent after its install; " << consoleTail().toStdString();
  EXPECT_TRUE(QFileInfo(support + u"/plugins/Nabbit/Nabbit/Nabbit.exe"_s).isExecutable());
  EXPECT_EQ(agentLines(u"argv"_s).size(), 1);
  // The dialog closed by itself once the agent was unpacked.
  EXPECT_TRUE(vn::test::waitUntil([&] { return !shownExactly({u"后台运行"_s, u"Run in Background"_s}); }, 10000))
      << joined(shownTexts()).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoNabbitE2eTest_installedMainWindow"_s);
  const QList<quint32> agentWindows = display.findWindows(u"Nabbit"_s);
  if (!agentWindows.isEmpty()) vn::test::saveScreen(display.grabWindow(agentWindows.first()), u"DemoNabbitE2eTest_installedAgentWindow"_s);
}

// Without APPDATA (as on this platform) the agent keeps its data in the user's data folder; the
// uninstall leaves none of it anywhere, and the section then offers the install, which brings the
// agent back.
TEST_F(DemoNabbitE2eTest, AnUninstallLeavesNoAgentDataAndTheSectionThenOffersTheInstall) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  environment.remove(u"APPDATA"_s);
  QString support;
  ASSERT_NO_FATAL_FAILURE(installFromTheRail(&support));
  ASSERT_EQ(agentLogs(), QStringList{agentData() + u"/nabbit-standin.jsonl"_s});
  ASSERT_TRUE(clickText({u"设置"_s, u"Settings"_s})) << joined(shownTexts()).toStdString();
  ASSERT_TRUE(clickText({u"小Z助手"_s, u"Assistant Z"_s})) << joined(shownTexts()).toStdString();
  const QStringList install{u"安装"_s, u"Install"_s};
  const QStringList uninstall{u"卸载"_s, u"Uninstall"_s};
  EXPECT_FALSE(shownExactly(install));
  ASSERT_TRUE(clickText(uninstall)) << joined(shownTexts()).toStdString();
  ASSERT_TRUE(clickConfirm(u"DemoNabbitE2eTest_uninstallWithoutAppData"_s));
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleHas("[nabbit_manager] [uninstallNabbit] Nabbit uninstall completed"); }, 30000))
      << consoleTail().toStdString();
  EXPECT_FALSE(QFileInfo::exists(agentData()));
  EXPECT_EQ(agentLogs(), QStringList()) << "the agent's data outlived its uninstall";
  EXPECT_TRUE(consoleHas("[nabbit_manager] [_clearPlatformSpecificNabbitDirs] Deleted Windows directory: "));

  // Once the completed view has closed, the section offers the install and no longer the uninstall.
  const QStringList completed{u"PexaNabbit已卸载"_s, u"PexaNabbit has been uninstalled"_s};
  ASSERT_TRUE(vn::test::waitUntil([&] { return shownExactly(completed); }, 10000)) << joined(shownTexts()).toStdString();
  ASSERT_TRUE(vn::test::waitUntil([&] { return !shownExactly(completed); }, 10000)) << joined(shownTexts()).toStdString();
  EXPECT_TRUE(vn::test::waitUntil([&] { return shownExactly(install) && !shownExactly(uninstall); }, 15000))
      << joined(shownTexts()).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoNabbitE2eTest_offersInstall"_s);
  ASSERT_TRUE(clickText(install)) << joined(shownTexts()).toStdString();
  EXPECT_TRUE(vn::test::waitUntil([&] { return !received(u"setup::identity"_s).isEmpty(); }, 90000))
      << "the section's install did not bring the agent back; " << consoleTail().toStdString();
  EXPECT_TRUE(QFileInfo(support + u"/plugins/Nabbit/Nabbit/Nabbit.exe"_s).isExecutable());
  EXPECT_TRUE(vn::test::waitUntil([&] { return shownExactly(uninstall) && !shownExactly(install); }, 15000))
      << joined(shownTexts()).toStdString();
}

// The agent killed as it starts: each end is told on the window and the agent comes back by
// itself, three times; killed a fourth time it stays stopped, and the user is told so. The next
// click starts the installed 1.0.0 again without offering that same version as a new one.
TEST_F(DemoNabbitE2eTest, AnAgentKilledAsItStartsIsToldRestartedAndNotOfferedItsOwnVersion) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  QString support;
  ASSERT_NO_FATAL_FAILURE(installFromTheRail(&support));
  const QStringList restarting{u"PexaNabbit意外退出，正在重新启动"_s, u"PexaNabbit quit unexpectedly and is being restarted"_s};
  const QStringList gaveUp{u"启动失败，请稍后重试"_s, u"Launch failed, please try again later"_s};
  const auto shownAny = [&](const QStringList& wanted) {
    const QList<ShownText> texts = shownTexts();
    return std::any_of(wanted.begin(), wanted.end(), [&](const QString& text) { return find(texts, text).has_value(); });
  };
  for (int end = 1; end <= 4; ++end) {
    // Killed as soon as it has started (the first one once it was installed and linked).
    ASSERT_TRUE(vn::test::waitUntil([&] { return agentLines(u"argv"_s).size() == end; }, 30000))
        << "no start " << end << "; " << consoleTail().toStdString();
    const qint64 pid = agentLines(u"argv"_s).at(end - 1).value(u"pid"_s).toInteger();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0) << "start " << end;
    const QStringList& told = end < 4 ? restarting : gaveUp;
    EXPECT_TRUE(vn::test::waitUntil([&] { return shownAny(told); }, 10000))
        << "end " << end << " not told; " << joined(shownTexts()).toStdString();
    if (end == 1) vn::test::saveScreen(mainWindow().second, u"DemoNabbitE2eTest_agentEndedTold"_s);
  }
  EXPECT_TRUE(consoleHas("[nabbit_process_manager] [restartUnasked] Nabbit ended by itself 4 times"));
  // Stopped for good: no fifth start by itself.
  QThread::sleep(9);
  EXPECT_EQ(agentLines(u"argv"_s).size(), 4);

  // Opened again: the same version is no update; the agent runs and is linked.
  const qsizetype identities = received(u"setup::identity"_s).size();
  std::optional<ShownText> entry = railEntry();
  ASSERT_TRUE(entry.has_value()) << joined(shownTexts()).toStdString();
  click(entry->area.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return received(u"setup::identity"_s).size() > identities; }, 60000))
      << consoleTail().toStdString();
  EXPECT_EQ(agentLines(u"argv"_s).size(), 5);
  EXPECT_FALSE(shownAny({u"PexaNabbit有新版本"_s, u"PexaNabbit New Version Available"_s})) << joined(shownTexts()).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoNabbitE2eTest_reopenedWithoutUpdate"_s);
  bool askedInstalled = false;
  QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
  ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
  for (const QByteArray& line : calls.readAll().split('\n')) {
    const QJsonObject call = QJsonDocument::fromJson(line).object();
    if (call.value(u"path"_s).toString() == u"/softwares/VN_WINDOWS_NABBIT/publish"_s &&
        call.value(u"query"_s).toString().contains(u"version=1.0.0"_s)) {
      askedInstalled = true;
    }
  }
  EXPECT_TRUE(askedInstalled) << "the installed version was not what the update check asked about";
}

}  // namespace
