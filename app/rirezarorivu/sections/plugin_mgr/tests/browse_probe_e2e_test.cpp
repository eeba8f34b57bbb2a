// Browsing and sending through the probe's file session over the stand-in core's host folders:
// drives and going up on Windows and Linux hosts, failed opens, new folders with the core's
// event, renames, conflict dialogs, and listings that must not be trusted.

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QLocalSocket>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

class BrowseProbeTest : public ::testing::Test {
 protected:
  // A probe connected to host H1 whose handshake names `platform` (none: unknown, so Windows).
  void start(const QString& platform = {}, bool needHide = false) {
    ASSERT_TRUE(folder.isValid());
    QDir().mkpath(folder.filePath(u"core"_s));
    QDir().mkpath(hostPath(QString()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"VN_CORE_STANDIN_DIR"_s, folder.filePath(u"core"_s));
    env.insert(u"VN_RUNTIME_DIR"_s, folder.path());
    env.insert(u"VN_CORE_STANDIN_FILES"_s, folder.filePath(u"hosts"_s));
    probe.setProcessEnvironment(env);
    QJsonObject login{{u"HttpsAddress"_s, u"a:443"_s}, {u"session"_s, u"standin-session-H1"_s}};
    if (!platform.isEmpty()) {
      login.insert(u"osinfo"_s, QString::fromUtf8(QJsonDocument(QJsonObject{{u"platform"_s, platform}}).toJson(
                                    QJsonDocument::Compact)));
      login.insert(u"target"_s, platform);
    }
    if (needHide) login.insert(u"needhidehiddenfile"_s, true);
    probe.start(QString::fromUtf8(VN_PLUGINMGR_PROBE_PATH),
                {u"--login"_s, QString::fromUtf8(QJsonDocument(login).toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(probe.waitForStarted(5000));
    send(u"connect file {\"remote_id\":\"H1\"}"_s);
    ASSERT_TRUE(waitForLine(u"connect file H1 0"_s));
  }
  void TearDown() override {
    probe.closeWriteChannel();
    if (!probe.waitForFinished(10'000)) probe.kill();
  }

  QString hostPath(const QString& relative) const {
    return folder.filePath(u"hosts/H1"_s) + (relative.isEmpty() ? QString() : u'/' + relative);
  }
  void writeFile(const QString& path, const QByteArray& content = "data") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  void send(const QString& line) {
    probe.write(line.toUtf8() + '\n');
    probe.waitForBytesWritten(1000);
  }
  void pump() {
    probe.waitForReadyRead(20);
    out += QString::fromUtf8(probe.readAllStandardOutput());
    err += QString::fromUtf8(probe.readAllStandardError());
  }
  QStringList lines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
  bool waitUntil(const std::function<bool()>& done, int ms = 20'000) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
      if (waited.elapsed() > ms) return false;
      pump();
    }
    return true;
  }
  ::testing::AssertionResult waitForLine(const QString& line) {
    if (waitUntil([&] { return lines().contains(line); })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no line \"" << line.toStdString() << "\"; the probe printed:\n"
                                         << out.toStdString();
  }
  // Sends `line` and waits for `done` among the lines printed after it; those lines.
  QStringList run(const QString& line, const QString& done) {
    const qsizetype from = lines().size();
    send(line);
    EXPECT_TRUE(waitUntil([&] { return lines().mid(from).contains(done); }))
        << "no line \"" << done.toStdString() << "\" after " << line.toStdString() << "; the probe printed:\n"
        << out.toStdString();
    return lines().mid(from);
  }
  // The last workspace line of a side.
  QJsonObject workspace(const QString& side) const {
    const QStringList all = lines();
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
      if (!it->startsWith(u"workspace "_s)) continue;
      const QJsonObject state = QJsonDocument::fromJson(it->mid(10).toUtf8()).object();
      if (state.value(u"side"_s).toString() == side) return state;
    }
    return {};
  }
  static QStringList names(const QJsonValue& list) {
    QStringList result;
    for (const QJsonValue& name : list.toArray()) result << name.toString();
    return result;
  }
  void control(const QJsonObject& command) {
    const QStringList sockets = QDir(folder.filePath(u"core"_s)).entryList({u"core-*.sock"_s}, QDir::System);
    ASSERT_EQ(sockets.size(), 1);
    QLocalSocket socket;
    socket.connectToServer(folder.filePath(u"core/"_s + sockets.first()));
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    ASSERT_TRUE(socket.waitForReadyRead(2000));
    EXPECT_EQ(socket.readLine().trimmed(), "{\"ok\":true}");
  }
  QList<QJsonArray> coreArgs(const QString& fn) const {
    QList<QJsonArray> calls;
    const QStringList logs = QDir(folder.filePath(u"core"_s)).entryList({u"core-*.log"_s});
    QFile log(folder.filePath(u"core/"_s + logs.value(0)));
    if (!log.open(QIODevice::ReadOnly)) return calls;
    for (const QByteArray& line : log.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"fn"_s).toString() == fn) calls << call.value(u"args"_s).toArray();
    }
    return calls;
  }

  QTemporaryDir folder;
  QProcess probe;
  QString out;
  QString err;
};

TEST_F(BrowseProbeTest, WindowsDrivesAndGoingUpToThem) {
  start();
  writeFile(hostPath(u"C/Users/demo/notes.txt"_s));
  for (const QString& asked : {u""_s, u"#DRIVES"_s}) {
    run(u"browse H1 remote open "_s + asked, u"browse open #drives"_s);
    const QJsonObject drives = workspace(u"remote"_s);
    EXPECT_EQ(names(drives.value(u"entries"_s)).mid(0, 2), (QStringList{u"C:"_s, u"D:"_s})) << asked.toStdString();
    EXPECT_EQ(drives.value(u"dropdown"_s), drives.value(u"entries"_s));
  }
  run(u"browse H1 remote open C:/Users/demo"_s, u"browse open C:\\Users\\demo"_s);
  EXPECT_TRUE(names(workspace(u"remote"_s).value(u"entries"_s)).contains(u"notes.txt"_s));
  for (const QString& expected : {u"C:\\Users"_s, u"C:"_s, u"#drives"_s}) {
    send(u"browse H1 remote back"_s);
    EXPECT_TRUE(waitUntil([&] { return workspace(u"remote"_s).value(u"path"_s).toString() == expected; }))
        << expected.toStdString() << "\n" << out.toStdString();
  }
}

TEST_F(BrowseProbeTest, LinuxRootLeadsTheDropdownAndGoingUpStopsAtHome) {
  start(u"linux"_s);
  writeFile(hostPath(u"home/u/todo.md"_s));
  run(u"browse H1 remote open #drives"_s, u"browse open /"_s);
  EXPECT_EQ(names(workspace(u"remote"_s).value(u"dropdown"_s)).value(0), u"/"_s);
  run(u"browse H1 remote open /home/u"_s, u"browse open /home/u"_s);
  send(u"browse H1 remote back"_s);
  EXPECT_TRUE(waitUntil([&] { return workspace(u"remote"_s).value(u"path"_s).toString() == u"/home"_s; }));
  out.clear();
  send(u"browse H1 remote back"_s);
  ASSERT_TRUE(waitUntil([&] { return !workspace(u"remote"_s).isEmpty(); }));
  EXPECT_EQ(workspace(u"remote"_s).value(u"path"_s).toString(), u"/home"_s);

  // A failed open after a success falls back once (here the fallback fails too); the next failure
  // in a row does not fall back again.
  const qsizetype before = coreArgs(u"control_file_enum_remotefile"_s).size();
  control(QJsonObject{{u"cmd"_s, u"answer"_s},
                      {u"fn"_s, u"control_file_enum_remotefile"_s},
                      {u"results"_s, QJsonArray{QJsonValue::Null, QJsonValue::Null}}});
  const QStringList printed = run(u"browse H1 remote open /nope"_s, u"browse open null"_s);
  EXPECT_TRUE(printed.contains(u"error pathIsNotValid Invalid path"_s));
  ASSERT_TRUE(waitUntil([&] { return coreArgs(u"control_file_enum_remotefile"_s).size() == before + 2; }));
  run(u"browse H1 remote open /home/none"_s, u"browse open null"_s);
  run(u"browse H1 remote open /home"_s, u"browse open /home"_s);
  const QList<QJsonArray> listings = coreArgs(u"control_file_enum_remotefile"_s).mid(before);
  QStringList asked;
  for (const QJsonArray& args : listings) asked << args.at(1).toString();
  EXPECT_EQ(asked, (QStringList{u"/nope"_s, u"/"_s, u"/home/none"_s, u"/home"_s}));
}

TEST_F(BrowseProbeTest, NewFoldersRenamesAndTheCoresEvents) {
  start();
  QDir().mkpath(hostPath(u"D/work/New Folder"_s));
  writeFile(hostPath(u"D/work/Report.txt"_s));
  run(u"browse H1 remote open D:\\work"_s, u"browse open D:\\work"_s);
  const QStringList printed = run(u"browse H1 remote mkdir New Folder"_s, u"browse mkdir D:\\work\\New Folder（1）"_s);
  EXPECT_TRUE(printed.contains(u"placeholder New Folder（1）"_s));
  // The core's creation event refreshes the pane with the real folder; the core logs its call
  // once the folder is made, which under load can come after the refresh.
  ASSERT_TRUE(waitUntil([&] {
    return QFileInfo(hostPath(u"D/work/New Folder（1）"_s)).isDir() &&
           !coreArgs(u"control_file_operate_file"_s).isEmpty() &&
           coreArgs(u"control_file_enum_remotefile"_s).last().at(1).toString() == u"D:\\work"_s &&
           lines().last().startsWith(u"workspace "_s);
  })) << out.toStdString();
  const QList<QJsonArray> creates = coreArgs(u"control_file_operate_file"_s);
  ASSERT_EQ(creates.size(), 1);
  EXPECT_EQ(creates.first().at(1).toInt(), 3);
  EXPECT_EQ(creates.first().at(3).toString(), u"D:\\work\\New Folder（1）"_s);

  // An existing folder answers 1 and nothing reaches the core.
  run(u"browse H1 remote mkdir D:\\work\\New Folder"_s, u"browse mkdir 1"_s);
  EXPECT_EQ(coreArgs(u"control_file_operate_file"_s).size(), creates.size());

  // A rename in letter case only asks first; skipped, nothing is renamed.
  send(u"answer H1 skip"_s);
  const QStringList renamed =
      run(u"browse H1 remote rename D:\\work\\Report.txt D:\\work\\REPORT.txt"_s, u"browse rename submitted"_s);
  EXPECT_TRUE(renamed.contains(u"confirm isNameExist -> skip"_s));
  EXPECT_EQ(coreArgs(u"control_file_operate_file"_s).size(), creates.size());
  // A local rename to the same name calls nothing.
  run(u"browse H1 local open "_s + folder.path(), u"browse open "_s + folder.path());
  const QString hosts = folder.filePath(u"hosts"_s);
  const QStringList dropped = run(u"browse H1 local rename "_s + hosts + u" "_s + hosts, u"browse rename dropped"_s);
  EXPECT_FALSE(dropped.contains(u"confirm isNameExist -> close"_s));
  EXPECT_EQ(coreArgs(u"control_file_operate_file"_s).size(), creates.size());
}

TEST_F(BrowseProbeTest, ConflictsAreAskedInOrderBeforeTheRestIsQueued) {
  start();
  writeFile(hostPath(u"D/in/a.txt"_s), "old");
  writeFile(hostPath(u"D/in/b.txt.###"_s), "par");
  const QString local = folder.filePath(u"local"_s);
  for (const QString& name : {u"a.txt"_s, u"b.txt"_s, u"c.txt"_s}) writeFile(local + u'/' + name, "new content");
  run(u"browse H1 remote open D:\\in"_s, u"browse open D:\\in"_s);
  run(u"browse H1 local open "_s + local, u"browse open "_s + local);
  send(u"answer H1 sure sure"_s);
  const QStringList printed =
      run(u"send H1 up "_s + local + u"/a.txt "_s + local + u"/b.txt "_s + local + u"/c.txt"_s, u"send up true"_s);
  QStringList dialogs;
  for (const QString& line : printed) {
    if (line.startsWith(u"dialog "_s)) dialogs << line;
  }
  EXPECT_EQ(dialogs, (QStringList{u"dialog Already exists | a.txt Already exists | Skip | Overwrite -> sure"_s,
                                  u"dialog Remote File | b.txt was not fully transferred last time, resume? | Skip | "
                                  "Resume -> sure"_s}));
  const QList<QJsonArray> uploads = coreArgs(u"control_file_add_update_file"_s);
  ASSERT_EQ(uploads.size(), 3);
  EXPECT_TRUE(uploads.last().at(1).toString().endsWith(u"c.txt"_s)) << "c.txt only after both answers";
  EXPECT_TRUE(waitUntil([&] {
    QFile c(hostPath(u"D/in/c.txt"_s));
    return c.open(QIODevice::ReadOnly) && c.readAll() == "new content";
  }));
}

TEST_F(BrowseProbeTest, UntrustedListingsNeitherCrashNorDeleteOutsideTheFolder) {
  start();
  const QString local = folder.filePath(u"work/in"_s);
  QDir().mkpath(local);
  writeFile(folder.filePath(u"work/victim.###/keep.txt"_s), "precious");
  control(QJsonObject{{u"cmd"_s, u"answer"_s},
                      {u"fn"_s, u"control_file_enum_remotefile"_s},
                      {u"results"_s, QJsonArray{u"{not json"_s}}});
  QStringList printed = run(u"browse H1 remote open D:\\x"_s, u"browse open null"_s);
  EXPECT_TRUE(printed.contains(u"error pathIsNotValid Invalid path"_s));
  // The fallback to the drives list lands before the next listing is scripted.
  ASSERT_TRUE(waitUntil([&] { return workspace(u"remote"_s).value(u"path"_s).toString() == u"#drives"_s; }));

  // Slow enough to be cancelled midway.
  writeFile(hostPath(u"D/plain/big.bin"_s), QByteArray(4096, 'x'));
  const QJsonObject evil{{u"file_name"_s, u"D:"_s}, {u"full_path"_s, u"D:"_s}, {u"is_dir"_s, true},
                         {u"is_exist"_s, true},
                         {u"items"_s, QJsonArray{QJsonObject{{u"file_name"_s, u"../victim"_s},
                                                             {u"full_path"_s, u"D:\\plain"_s},
                                                             {u"is_dir"_s, true},
                                                             {u"is_exist"_s, true}}}}};
  control(QJsonObject{{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"control_file_enum_remotefile"_s}, {u"results"_s, QJsonArray{evil}}});
  run(u"browse H1 remote open D:"_s, u"browse open D:"_s);
  run(u"browse H1 local open "_s + local, u"browse open "_s + local);
  control(QJsonObject{{u"cmd"_s, u"file"_s}, {u"rate"_s, 1}});
  run(u"send H1 down D:\\plain"_s, u"send down true"_s);
  run(u"send H1 cancel ../victim"_s, u"send cancel ../victim true"_s);
  EXPECT_TRUE(QFileInfo::exists(folder.filePath(u"work/victim.###/keep.txt"_s)));
  EXPECT_TRUE(waitUntil([&] { return err.contains(u"[_deleteTmpFile] not deleted"_s); })) << err.toStdString();
}

}  // namespace
