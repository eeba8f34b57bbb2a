#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include "search_fixture.h"

namespace search_test {

// Named, not in an anonymous namespace: the unity build would give the test classes a base of
// internal linkage.
class HistoryWriteLimitTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    path = *provider->getFilePath(account);
    QByteArray content = "[";
    for (int i = 0; i < 3; ++i) {
      if (i > 0) content += ',';
      content += R"({"index":0,"inputString":")" + QByteArray(120, char('a' + i)) + R"("})";
    }
    content += ']';
    previous = content;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(previous);
  }

  int run(qint64 limit, const QString& operation, const QString& argument) {
    QProcess helper;
    helper.setProcessChannelMode(QProcess::MergedChannels);
    helper.start(QCoreApplication::applicationDirPath() + u"/vn_search_write_limit_helper"_s,
                 {filePath(u"roaming"_s), account, QString::number(limit), operation, argument});
    EXPECT_TRUE(helper.waitForFinished(30000)) << helper.errorString().toStdString();
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    output = QString::fromUtf8(helper.readAll());
    return helper.exitCode();
  }

  QByteArray current() const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  QString path;
  QByteArray previous;
  QString output;
};

TEST_F(HistoryWriteLimitTest, ASaveCutShortLeavesTheOldFileByteForByte) {
  EXPECT_EQ(run(200, u"save"_s, QString(150, u'n')), 0) << output.toStdString();
  EXPECT_EQ(current(), previous);
  EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{u"searchHistory"_s})
      << "no temporary file is left beside it";
}

TEST_F(HistoryWriteLimitTest, ARemovalCutShortLeavesTheOldFileByteForByte) {
  EXPECT_EQ(run(200, u"remove"_s, u"0"_s), 0) << output.toStdString();
  EXPECT_EQ(current(), previous);
}

TEST_F(HistoryWriteLimitTest, UnderAHighLimitBothReplaceTheFile) {
  EXPECT_EQ(run(1 << 20, u"remove"_s, u"0"_s), 0) << output.toStdString();
  EXPECT_FALSE(current().contains(QByteArray(120, 'a')));
  EXPECT_TRUE(current().contains(QByteArray(120, 'b')));
  EXPECT_EQ(run(1 << 20, u"save"_s, u"new text"_s), 0) << output.toStdString();
  EXPECT_TRUE(current().startsWith(R"([{"index":0,"inputString":"new text"},)"));
}

}  // namespace search_test
