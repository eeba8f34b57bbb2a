#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QProcess>

#include "store_test_fixture.h"

using namespace Qt::Literals::StringLiterals;

// Named, not in an anonymous namespace: the unity build would give the test classes a base of
// internal linkage.
class WriteLimitTest : public StoreTest {
 protected:
  struct Run {
    int exitCode = -1;
    QString output;
  };

  // Runs the helper over "configFile" in the test folder with the given file-size limit.
  Run runHelper(qint64 limit, qint64 valueSize) {
    QProcess helper;
    helper.setProcessChannelMode(QProcess::MergedChannels);
    helper.start(QCoreApplication::applicationDirPath() + u"/vn_store_write_limit_helper"_s,
                 {dirPath(), u"configFile"_s, QString::number(limit), QString::number(valueSize)});
    const bool finished = helper.waitForFinished(30000);
    EXPECT_TRUE(finished) << helper.errorString().toStdString();
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    return {helper.exitCode(), QString::fromUtf8(helper.readAll())};
  }
};

TEST_F(WriteLimitTest, AWriteThatCannotCompleteLeavesThePreviousFileByteForByte) {
  const QByteArray previous = R"({"a":"x","b":"keep me"})";
  writeFile(u"configFile"_s, previous);

  const Run run = runHelper(4096, 64 * 1024);
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_EQ(readFile(u"configFile"_s), previous);
  EXPECT_TRUE(run.output.contains(u"[p_file_store] [set] could not write configFile"_s))
      << run.output.toStdString();
  // No temporary file is left beside it.
  EXPECT_EQ(QDir(dirPath()).entryList(QDir::Files), QStringList{u"configFile"_s});
}

// A small file is written in one buffered block and failed only when commit flushed it, which
// used to rename the cut-short file over the old one.
TEST_F(WriteLimitTest, ASmallWriteThatCannotCompleteLeavesThePreviousFileToo) {
  const QByteArray previous = R"({"a":"x","b":"keep me"})";
  writeFile(u"configFile"_s, previous);
  const Run run = runHelper(100, 200);
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_EQ(readFile(u"configFile"_s), previous);
  EXPECT_EQ(QDir(dirPath()).entryList(QDir::Files), QStringList{u"configFile"_s});
}

TEST_F(WriteLimitTest, TheSameWriteUnderAHighLimitReplacesTheFile) {
  writeFile(u"configFile"_s, R"({"a":"x"})");
  const Run run = runHelper(1024 * 1024, 64 * 1024);
  EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
  EXPECT_GT(readFile(u"configFile"_s).size(), 64 * 1024);
}
