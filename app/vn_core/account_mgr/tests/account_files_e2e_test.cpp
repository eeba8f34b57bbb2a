// The path layout, the base file and the host store as separate processes see them: probes with
// their own XDG data folder, a probe installed in a folder of the test's, saves ended midway by
// the file-size limit, and two processes writing one host.

#include <QtCore/QCborMap>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <memory>

#include "ordered_json.h"
#include "qstring_print.h"
#include "temp_dir_test.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kProbe = QString::fromUtf8(VN_ACCOUNT_PROBE_PATH);

class AccountFilesProbeTest : public vn::test::TempDirTest {
 protected:
  struct Run {
    QList<QJsonObject> answers;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = -1;
    QString errors;
  };

  QProcess* start(const QStringList& lines, const QString& program = kProbe, const QString& workDir = {}) {
    auto* probe = new QProcess();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, filePath(u"D"_s));
    environment.insert(u"VN_PROGRAMDATA_DIR"_s, filePath(u"pd"_s));
    probe->setProcessEnvironment(environment);
    probe->setProgram(program);
    if (!workDir.isEmpty()) probe->setWorkingDirectory(workDir);
    probe->start();
    EXPECT_TRUE(probe->waitForStarted(10'000));
    probe->write((lines.join(u'\n') + u'\n').toUtf8());
    probe->closeWriteChannel();
    return probe;
  }
  static Run finish(QProcess* probe) {
    std::unique_ptr<QProcess> owned(probe);
    EXPECT_TRUE(probe->waitForFinished(120'000));
    Run run;
    run.status = probe->exitStatus();
    run.exitCode = probe->exitCode();
    run.errors = QString::fromUtf8(probe->readAllStandardError());
    for (const QByteArray& line : probe->readAllStandardOutput().split('\n')) {
      if (!line.trimmed().isEmpty()) run.answers.append(QJsonDocument::fromJson(line).object());
    }
    return run;
  }
  Run runProbe(const QStringList& lines, const QString& program = kProbe, const QString& workDir = {}) {
    Run run = finish(start(lines, program, workDir));
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.answers.size(), lines.size()) << run.errors.toStdString();
    return run;
  }

  // The probe and the stand-in core, linked into "install/bin" of the test folder: an
  // installation whose parent folder the test controls.
  QString installedProbe() {
    const QString bin = filePath(u"install/bin"_s);
    EXPECT_TRUE(QDir().mkpath(bin));
    const QString probe = bin + u"/vn_account_probe"_s;
    const QString core = QFileInfo(kProbe).absolutePath() + u"/libvn_core_link_plugin.so"_s;
    const std::pair<QString, QString> links[] = {{kProbe, probe}, {core, bin + u"/libvn_core_link_plugin.so"_s}};
    for (const auto& [from, to] : links) {
      // A hard link: the running program then names this folder as its own.
      if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        EXPECT_TRUE(QFile::copy(from, to));
      }
    }
    QFile::setPermissions(probe, QFile::permissions(kProbe));
    return probe;
  }

  QString tarvel(const QString& rest) const { return filePath(u"D/Pexa/Tarvel/"_s + rest); }
  static QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static QString sha256(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
  }
};

TEST_F(AccountFilesProbeTest, TheLayoutOfAProbeProcess) {
  const Run run = runProbe({u"path hostLogin 123 a"_s, u"path account .."_s, u"path hostLogin a\\b a"_s,
                            u"path searchHistory a"_s, u"path account -"_s, u"path programData Tarvel"_s,
                            u"soft remote"_s, u"path files"_s});
  EXPECT_EQ(run.answers[0].value(u"path"_s).toString(), tarvel(u"accounts/a/hosts/123/remote"_s));
  EXPECT_TRUE(QFileInfo(tarvel(u"accounts/a/hosts/123"_s)).isDir());
  EXPECT_FALSE(QFileInfo::exists(tarvel(u"accounts/a/hosts/123/remote"_s)));
  EXPECT_TRUE(run.answers[1].value(u"path"_s).isNull());
  EXPECT_TRUE(run.answers[2].value(u"path"_s).isNull());
  EXPECT_EQ(QFileInfo(tarvel(u"accounts/a/searchHistory"_s)).size(), 0);
  EXPECT_TRUE(run.answers[4].value(u"path"_s).isNull());
  EXPECT_TRUE(run.errors.contains(u"[pexa_path_define] [getAccountDir] name is empty"_s));
  EXPECT_EQ(run.answers[5].value(u"path"_s).toString(), filePath(u"pd/Pexa/Tarvel"_s));
  EXPECT_EQ(run.answers[7].value(u"path"_s).toString(), filePath(u"D/Pexa/TarvelRemote/TarvelRemote Files"_s));
}

TEST_F(AccountFilesProbeTest, TheInstallationsParentHoldsTheLogsAndConfigIniNotTheWorkingFolders) {
  const QString probe = installedProbe();
  QDir().mkpath(filePath(u"work/logs"_s));
  QDir().mkpath(filePath(u"work/here"_s));
  QFile ini(filePath(u"install/config.ini"_s));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Other]\naccount=x\n[BASE]\n; c\naccount = y\nmacaddress=\n");
  ini.close();
  // A config.ini beside the working folder is not the installation's either.
  QFile elsewhere(filePath(u"work/config.ini"_s));
  ASSERT_TRUE(elsewhere.open(QIODevice::WriteOnly));
  elsewhere.write("[base]\naccount=wrong\n");
  elsewhere.close();

  Run run = runProbe({u"path log"_s, u"path userConfig"_s, u"installconfig account"_s, u"installconfig macaddress"_s},
                     probe, filePath(u"work/here"_s));
  EXPECT_EQ(run.answers[0].value(u"path"_s).toString(), tarvel(u"log"_s));
  EXPECT_EQ(run.answers[1].value(u"path"_s).toString(), filePath(u"install"_s));
  EXPECT_EQ(run.answers[2].value(u"value"_s).toString(), u"y"_s);
  EXPECT_TRUE(run.answers[3].value(u"value"_s).isNull());

  ASSERT_TRUE(QDir().mkpath(filePath(u"install/logs"_s)));
  run = runProbe({u"path log"_s}, probe, filePath(u"work/here"_s));
  EXPECT_EQ(run.answers[0].value(u"path"_s).toString(), filePath(u"install/logs"_s));
}

TEST_F(AccountFilesProbeTest, ABaseFileSavedByOneProcessSignsInAnother) {
  const QString access = u"eyJhbGciOiJIUzI1NiJ9.eyJ1aWQiOiI0MiIsImlzYSI6MTcwMDAwMDAwMCwiZXhwIjoxNzAwMDAzNjAwfQ.sig"_s;
  const QString token = uR"({"access_token":")"_s + access + uR"(","refresh_token":"refresh-zz9","refresh_ttl":"2592000"})"_s;
  Run run = runProbe({uR"(accountsave {"name":"a","loginType":"password","localHostName":"pc","token":)"_s + token + u'}'});
  EXPECT_TRUE(run.answers[0].value(u"ok"_s).toBool()) << run.errors.toStdString();
  const QByteArray base = read(tarvel(u"accounts/a/base"_s));
  EXPECT_TRUE(base.contains(R"("auth":{"format":"enc_v1","token":")")) << base.constData();
  EXPECT_FALSE(base.contains(access.toUtf8()));
  EXPECT_FALSE(base.contains("refresh-zz9"));

  QFile handOver(tarvel(u"accounts/finalLoginName"_s));
  ASSERT_TRUE(handOver.open(QIODevice::WriteOnly));
  handOver.write(R"({"finalLoginName":"a","isAutoLogin":true})");
  handOver.close();
  run = runProbe({u"accountload a"_s, u"history"_s, u"finalname"_s, u"accountclear a logout_clear_auth"_s,
                  u"accountload a"_s, u"accountremove a"_s, u"accountload a"_s});
  EXPECT_EQ(run.answers[0].value(u"kind"_s).toString(), u"_AccountType.auth"_s);
  EXPECT_EQ(run.answers[0].value(u"token"_s).toObject().value(u"uid"_s).toString(), u"42"_s);
  EXPECT_EQ(run.answers[0].value(u"localHostName"_s).toString(), u"pc"_s);
  EXPECT_EQ(run.answers[1].value(u"accounts"_s).toArray().size(), 1);
  EXPECT_EQ(run.answers[2].value(u"name"_s).toString(), u"a"_s);
  EXPECT_FALSE(run.answers[4].value(u"hasToken"_s).toBool());
  EXPECT_EQ(run.answers[4].value(u"loginType"_s).toString(), u"password"_s);
  EXPECT_TRUE(run.answers[6].value(u"account"_s).isNull());
  // The removal took the folder; the lookup of the last load names it again, empty.
  EXPECT_FALSE(QFileInfo::exists(tarvel(u"accounts/a/base"_s)));
  EXPECT_FALSE(run.errors.contains(u"refresh-zz9"_s));
}

TEST_F(AccountFilesProbeTest, ASaveEndedMidwayLeavesThePreviousFilesByteForByte) {
  Run run = runProbe({uR"(accountsave {"name":"a","loginType":"before"})"_s, u"signin a"_s,
                      uR"(hostset 1 {"sysName":"before","sysPwd":"p"})"_s, u"serverline a 1 2"_s});
  const QStringList files{tarvel(u"accounts/a/base"_s), tarvel(u"accounts/a/hosts/1/remote"_s),
                          tarvel(u"accounts/a/hostConfig"_s)};
  QList<QByteArray> before;
  for (const QString& file : files) {
    before << read(file);
    ASSERT_FALSE(before.last().isEmpty()) << file.toStdString();
  }
  const QString big(256 * 1024, u'x');
  const QStringList saves{uR"(accountsave {"name":"a","localHostName":")"_s + big + u"\"}"_s,
                          uR"(hostset 1 {"sysName":")"_s + big + u"\"}"_s, u"userproperty a "_s + big};
  for (const QString& save : saves) {
    SCOPED_TRACE(save.left(20).toStdString());
    run = finish(start({u"signin a"_s, u"fsizelimit 65536"_s, save}));
    // The kernel ends the process for writing past the limit, as a crash would.
    EXPECT_EQ(run.status, QProcess::CrashExit) << run.errors.toStdString();
    EXPECT_EQ(run.exitCode, SIGXFSZ);
    for (qsizetype i = 0; i < files.size(); ++i) EXPECT_EQ(read(files[i]), before[i]) << files[i].toStdString();
  }
  // The files still read and take the next write.
  run = runProbe({u"signin a"_s, u"hostget 1"_s, uR"(hostset 1 {"sysName":"after"})"_s, u"hostget 1"_s});
  EXPECT_EQ(run.answers[1].value(u"sysName"_s).toString(), u"before"_s);
  EXPECT_EQ(run.answers[3].value(u"sysName"_s).toString(), u"after"_s);
}

TEST_F(AccountFilesProbeTest, TwoProcessesWritingOneHostNeverUndoEachOthersWrites) {
  // One process writes the host's records, the other its personal key; each reads its writes back.
  QProcess* records = start({u"signin a"_s, u"hostloop 55 200 p1 records"_s});
  QProcess* keys = start({u"signin a"_s, u"hostloop 55 200 p2 keys"_s});
  const Run one = finish(records);
  const Run two = finish(keys);
  ASSERT_EQ(one.answers.size(), 2) << one.errors.toStdString();
  ASSERT_EQ(two.answers.size(), 2) << two.errors.toStdString();
  EXPECT_EQ(one.answers[1].value(u"written"_s).toInt(), 200);
  EXPECT_EQ(two.answers[1].value(u"written"_s).toInt(), 200);
  EXPECT_EQ(one.answers[1].value(u"undone"_s).toInt(), 0);
  EXPECT_EQ(two.answers[1].value(u"undone"_s).toInt(), 0);

  const auto parsed = vn::tool::parseOrderedJson(read(tarvel(u"accounts/a/hosts/55/remote"_s)));
  ASSERT_TRUE(parsed && parsed->isMap());
  EXPECT_EQ(parsed->toMap().value(u"sysName"_s).toString(), u"p1-199"_s);
  const Run key = runProbe({u"keyget a 55"_s});
  EXPECT_EQ(key.answers[0].value(u"sha256"_s).toString(), sha256(u"p2-key-199"_s));
  EXPECT_FALSE(QFileInfo::exists(tarvel(u"accounts/a/hosts/55/remote.tmp"_s)));
}

TEST_F(AccountFilesProbeTest, AnotherProcessHoldingTheAccountsLockHoldsTheWriteBack) {
  runProbe({u"signin a"_s, uR"(hostset 55 {"sysName":"before"})"_s});
  const QString lockFile = tarvel(u"accounts/a/hosts/.host_store.lock"_s);
  ASSERT_TRUE(QFileInfo::exists(lockFile));
  const int held = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  QProcess* writer = start({u"signin a"_s, uR"(hostset 55 {"sysName":"after"})"_s});
  writer->waitForFinished(500);
  EXPECT_EQ(writer->state(), QProcess::Running);
  EXPECT_TRUE(read(tarvel(u"accounts/a/hosts/55/remote"_s)).contains("before"));
  ::flock(held, LOCK_UN);
  ::close(held);
  const Run run = finish(writer);
  ASSERT_EQ(run.answers.size(), 2) << run.errors.toStdString();
  EXPECT_TRUE(run.answers[1].value(u"ok"_s).toBool());
  EXPECT_TRUE(read(tarvel(u"accounts/a/hosts/55/remote"_s)).contains("after"));
}

}  // namespace
