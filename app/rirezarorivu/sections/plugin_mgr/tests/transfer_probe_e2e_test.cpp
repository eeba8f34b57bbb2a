// Transfers through the probe's transfer queue and engine over the stand-in core's real file
// moves: a process per case, a folder per host, the core's control socket to throttle and fail.

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QLocalSocket>

#include <sys/mount.h>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

class TransferProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    QDir().mkpath(folder.filePath(u"core"_s));
    QDir().mkpath(folder.filePath(u"local"_s));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"VN_CORE_STANDIN_DIR"_s, folder.filePath(u"core"_s));
    env.insert(u"VN_RUNTIME_DIR"_s, folder.path());
    env.insert(u"VN_CORE_STANDIN_FILES"_s, folder.filePath(u"hosts"_s));
    if (!startRate.isEmpty()) env.insert(u"VN_CORE_STANDIN_FILE_RATE"_s, startRate);
    probe.setProcessEnvironment(env);
    probe.start(QString::fromUtf8(VN_PLUGINMGR_PROBE_PATH),
                {u"--login"_s, uR"({"HttpsAddress":"a:443","session":"standin-session-H1"})"_s});
    ASSERT_TRUE(probe.waitForStarted(5000));
    send(u"connect file {\"remote_id\":\"H1\"}"_s);
    ASSERT_TRUE(waitForLine(u"connect file H1 0"_s));
  }
  void TearDown() override {
    probe.closeWriteChannel();
    if (!probe.waitForFinished(10'000)) probe.kill();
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
  bool waitUntil(const std::function<bool()>& done, int ms = 60'000) {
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
  // The queue as the probe prints it: one JSON object per item.
  QList<QJsonObject> queue() {
    const qsizetype from = out.size();
    send(u"queue H1"_s);
    EXPECT_TRUE(waitUntil([&] { return out.mid(from).contains(u"queue end"_s); }));
    QList<QJsonObject> items;
    for (const QString& line : out.mid(from).split(u'\n', Qt::SkipEmptyParts)) {
      if (line.startsWith(u'{')) items << QJsonDocument::fromJson(line.toUtf8()).object();
    }
    return items;
  }
  QJsonObject itemNamed(const QString& name) {
    for (const QJsonObject& item : queue()) {
      if (item.value(u"name"_s).toString() == name) return item;
    }
    return {};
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
  QList<QJsonObject> coreCalls(const QString& fn) const {
    QList<QJsonObject> calls;
    const QStringList logs = QDir(folder.filePath(u"core"_s)).entryList({u"core-*.log"_s});
    QFile log(folder.filePath(u"core/"_s + logs.value(0)));
    if (!log.open(QIODevice::ReadOnly)) return calls;
    for (const QByteArray& line : log.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"fn"_s).toString() == fn) calls << call;
    }
    return calls;
  }
  QString writeLocal(const QString& name, qint64 size) {
    QFile file(folder.filePath(u"local/"_s + name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray block(1 << 20, '\0');
    for (qint64 at = 0; at < size; at += block.size()) {
      for (int i = 0; i < block.size(); i += 4096) block[i] = char((at + i) / 4096 % 251);
      file.write(block.constData(), std::min<qint64>(block.size(), size - at));
    }
    return file.fileName();
  }
  static QByteArray digest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    return hash.result();
  }
  QString remote(const QString& relative) const { return folder.filePath(u"hosts/H1/"_s + relative); }
  void upload(const QString& source, const QString& folderName = u"C:\\inbox"_s) {
    send(u"transfer H1 up "_s + source + u" "_s + folderName);
  }

  QTemporaryDir folder;
  QProcess probe;
  QString out;
  QString err;
  QString startRate;  // the core's rate from the process's start, as the demo stack sets it
};

// The rate the demo stack gives the core when the process starts.
class StartRateTransferProbeTest : public TransferProbeTest {
 protected:
  void SetUp() override {
    startRate = u"65536"_s;
    TransferProbeTest::SetUp();
  }
};

TEST_F(TransferProbeTest, ABigUploadShowsRisingProgressAndLandsByteForByte) {
  const QString source = writeLocal(u"big.bin"_s, 50'000'000);
  control({{u"cmd"_s, u"file"_s}, {u"rate"_s, 20'000'000}});
  upload(source);
  ASSERT_TRUE(waitForLine(u"transfer big.bin true"_s));
  ASSERT_TRUE(waitForLine(u"report done big.bin"_s)) << out.toStdString();
  static const QRegularExpression kPoll(
      uR"(\[transfer_engine\] \[pollTransferStatus\] transferState: RFileTransferringInfo\(transferred: (\d+), total: 50000000\))"_s);
  QList<qint64> done;
  for (auto it = kPoll.globalMatch(err); it.hasNext();) done << it.next().captured(1).toLongLong();
  ASSERT_GE(done.size(), 2) << err.toStdString();
  EXPECT_TRUE(std::is_sorted(done.cbegin(), done.cend()));
  EXPECT_LT(done.first(), done.last());
  EXPECT_EQ(digest(remote(u"C/inbox/big.bin"_s)), digest(source));
  EXPECT_FALSE(QFile::exists(remote(u"C/inbox/big.bin.###"_s)));
  EXPECT_EQ(itemNamed(u"big.bin"_s).value(u"state"_s).toInt(), 3);
  EXPECT_TRUE(waitUntil([&] { return out.contains(u"record H1 {"_s); }));
}

TEST_F(StartRateTransferProbeTest, TheStartRateThrottlesUntilTheControlSocketLiftsIt) {
  const QString source = writeLocal(u"slow.bin"_s, 4'000'000);
  upload(source);
  ASSERT_TRUE(waitForLine(u"transfer slow.bin true"_s));
  // Under way for a while, neither done nor landed, at 64 KB a second of 4 MB.
  ASSERT_TRUE(waitUntil([&] { return itemNamed(u"slow.bin"_s).value(u"transferred"_s).toInteger() > 0; }));
  const QJsonObject underWay = itemNamed(u"slow.bin"_s);
  EXPECT_LT(underWay.value(u"transferred"_s).toInteger(), 4'000'000);
  EXPECT_FALSE(QFile::exists(remote(u"C/inbox/slow.bin"_s)));
  control({{u"cmd"_s, u"file"_s}, {u"rate"_s, 0}});
  ASSERT_TRUE(waitForLine(u"report done slow.bin"_s));
  EXPECT_EQ(digest(remote(u"C/inbox/slow.bin"_s)), digest(source));
}

TEST_F(TransferProbeTest, ARefusedStartFailsItsItemAndTheNextOneTransfers) {
  const QString first = writeLocal(u"a.bin"_s, 10'000);
  const QString second = writeLocal(u"b.bin"_s, 10'000);
  control({{u"cmd"_s, u"file"_s}, {u"fail"_s, u"refuse"_s}});
  upload(first);
  ASSERT_TRUE(waitForLine(u"transfer a.bin false"_s));
  EXPECT_TRUE(lines().contains(u"report fail a.bin"_s));
  upload(second);
  ASSERT_TRUE(waitForLine(u"report done b.bin"_s));
  EXPECT_EQ(itemNamed(u"a.bin"_s).value(u"state"_s).toInt(), 5);
  EXPECT_EQ(itemNamed(u"b.bin"_s).value(u"state"_s).toInt(), 3);
  EXPECT_EQ(coreCalls(u"file_transfer_refused"_s).size(), 1);
}

TEST_F(TransferProbeTest, AFailureMidwayKeepsThePartWhichTheNextTransferResumes) {
  const QString source = writeLocal(u"half.bin"_s, 8'000'000);
  control({{u"cmd"_s, u"file"_s}, {u"fail"_s, u"midway"_s}});
  upload(source);
  ASSERT_TRUE(waitForLine(u"report fail half.bin"_s));
  const QString part = remote(u"C/inbox/half.bin.###"_s);
  ASSERT_TRUE(QFile::exists(part));
  const qint64 kept = QFileInfo(part).size();
  EXPECT_GE(kept, 4'000'000);
  EXPECT_LT(kept, 8'000'000);
  // What the part holds is not copied again: marking it shows the resume starts at its end.
  QFile marked(part);
  ASSERT_TRUE(marked.open(QIODevice::ReadWrite));
  marked.write("MARK");
  marked.close();
  out.clear();
  upload(source);
  ASSERT_TRUE(waitForLine(u"report done half.bin"_s));
  EXPECT_FALSE(QFile::exists(part));
  QFile landed(remote(u"C/inbox/half.bin"_s));
  ASSERT_TRUE(landed.open(QIODevice::ReadOnly));
  EXPECT_EQ(landed.size(), 8'000'000);
  EXPECT_EQ(landed.read(4), "MARK");
  QFile original(source);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  landed.seek(kept);
  original.seek(kept);
  EXPECT_EQ(landed.readAll(), original.readAll());
}

// An upload into a disk of the host too small for it (a tmpfs; needs the right to mount) fails,
// and its part file, which no resume could finish there, goes with it.
TEST_F(TransferProbeTest, AnUploadIntoAFullDiskFailsAndLeavesNoPartFile) {
  const QString full = remote(u"C/full"_s);
  QDir().mkpath(full);
  const QByteArray target = QFile::encodeName(full);
  if (::mount("tmpfs", target.constData(), "tmpfs", 0, "size=1m") != 0) {
    GTEST_SKIP() << "no right to mount a small disk here";
  }
  const QString source = writeLocal(u"big.bin"_s, 4'000'000);
  upload(source, u"C:\\full"_s);
  const bool failed = waitForLine(u"report fail big.bin"_s);
  const QStringList left = QDir(full).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  ::umount2(target.constData(), MNT_DETACH);
  ASSERT_TRUE(failed);
  EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
  // The core reports the failure before it logs why, and on another stream: wait for the line.
  EXPECT_TRUE(waitUntil([&] { return err.contains(u"no space left on the target's disk"_s); }, 10'000))
      << err.toStdString();
}

TEST_F(TransferProbeTest, AVanishedSourceFailsAndPollingStops) {
  const QString source = writeLocal(u"gone.bin"_s, 100'000);
  control({{u"cmd"_s, u"file"_s}, {u"fail"_s, u"vanish"_s}});
  upload(source);
  ASSERT_TRUE(waitForLine(u"report fail gone.bin"_s));
  EXPECT_EQ(itemNamed(u"gone.bin"_s).value(u"state"_s).toInt(), 5);
  // The next poll finds nothing transferring and stops; no further state reads follow.
  ASSERT_TRUE(waitUntil([&] { return !coreCalls(u"control_file_get_file_transferstate"_s).isEmpty(); }, 5000));
  const qsizetype reads = coreCalls(u"control_file_get_file_transferstate"_s).size();
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 2500) pump();
  EXPECT_EQ(coreCalls(u"control_file_get_file_transferstate"_s).size(), reads);
}

TEST_F(TransferProbeTest, CancelAllEndsTransferringWaitingAndPausedItemsWithOneQueueCall) {
  control({{u"cmd"_s, u"file"_s}, {u"rate"_s, 200'000}});
  for (const QString& name : {u"one.bin"_s, u"two.bin"_s, u"three.bin"_s}) {
    upload(writeLocal(name, 2'000'000));
    ASSERT_TRUE(waitForLine(u"transfer "_s + name + u" true"_s));
  }
  send(u"pause H1 three.bin"_s);
  ASSERT_TRUE(waitForLine(u"pause three.bin true"_s));
  EXPECT_EQ(itemNamed(u"three.bin"_s).value(u"state"_s).toInt(), 2);
  send(u"cancel H1 all"_s);
  ASSERT_TRUE(waitForLine(u"cancel all true"_s));
  for (const QString& name : {u"one.bin"_s, u"two.bin"_s, u"three.bin"_s}) {
    EXPECT_EQ(itemNamed(name).value(u"state"_s).toInt(), 4) << name.toStdString();
    EXPECT_TRUE(waitForLine(u"report cancel "_s + name));
  }
  int cancelAll = 0;
  for (const QJsonObject& call : coreCalls(u"control_file_operate_queue"_s)) {
    if (call.value(u"args"_s).toArray().at(1).toInt() == 4) ++cancelAll;
  }
  EXPECT_EQ(cancelAll, 1);
  // The file that was moving loses its part.
  EXPECT_TRUE(waitUntil([&] { return !QFile::exists(remote(u"C/inbox/one.bin.###"_s)); }, 5000));
}

TEST_F(TransferProbeTest, PauseResumeAndCancelOfOneItemAndOfTheQueue) {
  control({{u"cmd"_s, u"file"_s}, {u"rate"_s, 400'000}});
  const QString first = writeLocal(u"p1.bin"_s, 1'000'000);
  const QString second = writeLocal(u"p2.bin"_s, 1'000'000);
  const QString third = writeLocal(u"p3.bin"_s, 1'000'000);
  // One at a time: additions made together may reach the core in another order than the queue's,
  // and then the core moves another file than the one the queue shows as current.
  for (const QString& source : {first, second, third}) {
    upload(source);
    ASSERT_TRUE(waitForLine(u"transfer "_s + QFileInfo(source).fileName() + u" true"_s));
  }
  send(u"cancel H1 p3.bin"_s);  // waiting: out of the core's queue at once
  ASSERT_TRUE(waitForLine(u"cancel p3.bin true"_s));
  EXPECT_EQ(itemNamed(u"p3.bin"_s).value(u"state"_s).toInt(), 4);
  send(u"pause H1 p1.bin"_s);  // the moving one: the next takes over, its part stays
  ASSERT_TRUE(waitForLine(u"pause p1.bin true"_s));
  EXPECT_EQ(itemNamed(u"p1.bin"_s).value(u"state"_s).toInt(), 2);
  EXPECT_TRUE(itemNamed(u"p2.bin"_s).value(u"current"_s).toBool());
  send(u"pause H1 all"_s);
  ASSERT_TRUE(waitForLine(u"pause all true"_s));
  EXPECT_EQ(itemNamed(u"p2.bin"_s).value(u"state"_s).toInt(), 2);
  control({{u"cmd"_s, u"file"_s}, {u"rate"_s, 0}});
  send(u"resume H1 all"_s);
  ASSERT_TRUE(waitForLine(u"resume all true"_s));
  send(u"resume H1 p1.bin"_s);
  ASSERT_TRUE(waitForLine(u"report done p2.bin"_s));
  ASSERT_TRUE(waitForLine(u"report done p1.bin"_s));
  EXPECT_EQ(digest(remote(u"C/inbox/p1.bin"_s)), digest(first));
  EXPECT_EQ(digest(remote(u"C/inbox/p2.bin"_s)), digest(second));
  EXPECT_FALSE(QFile::exists(remote(u"C/inbox/p3.bin"_s)));
}

TEST_F(TransferProbeTest, APathLeavingTheHostsFolderIsRefused) {
  const QString source = writeLocal(u"x.bin"_s, 10);
  upload(source, u"C:\\..\\..\\escape"_s);
  ASSERT_TRUE(waitForLine(u"transfer x.bin false"_s));
  EXPECT_FALSE(QDir(folder.filePath(u"escape"_s)).exists());
  ASSERT_EQ(coreCalls(u"file_transfer_refused"_s).size(), 1);
  QDir().mkpath(remote(u"C"_s));
  ASSERT_TRUE(QFile::link(folder.filePath(u"local"_s), remote(u"C/out"_s)));
  out.clear();
  upload(source, u"C:\\out"_s);
  ASSERT_TRUE(waitForLine(u"transfer x.bin false"_s));
  EXPECT_EQ(coreCalls(u"file_transfer_refused"_s).size(), 2);
}

// The control socket posts the file feature's events by their listener names, with their texts (a
// header argument from two integers, the first of them its low half).
TEST_F(TransferProbeTest, FileEventsArePostedByTheirListenerNames) {
  send(u"engine H1"_s);
  ASSERT_TRUE(waitForLine(u"engine H1"_s));
  const QList<QJsonObject> made = coreCalls(u"get_next_plugin_idx"_s);
  ASSERT_EQ(made.size(), 1);
  const qint64 pid = made[0].value(u"ret"_s).toInteger();
  control({{u"cmd"_s, u"event"_s}, {u"feature"_s, u"file"_s}, {u"name"_s, u"onRenameRemoteFile"_s}, {u"id"_s, pid},
           {u"args"_s, QJsonArray{1, 0}}, {u"texts"_s, QJsonArray{u"C:/a"_s, u"C:/b"_s}}});
  EXPECT_TRUE(waitForLine(u"engine onRenameRemoteFile C:/a C:/b true"_s));
  control({{u"cmd"_s, u"event"_s}, {u"feature"_s, u"file"_s}, {u"name"_s, u"onFileTransfered"_s}, {u"id"_s, pid},
           {u"args"_s, QJsonArray{12, 0, 3, 0x0101}}, {u"text"_s, u"C:/a"_s}});
  EXPECT_TRUE(waitForLine(u"engine onFileTransfered C:/a 12 3 true true false"_s)) << out.toStdString();
}

}  // namespace
