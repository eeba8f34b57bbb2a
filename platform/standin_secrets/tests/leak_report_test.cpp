// The leak report every test process checks at its end, seen through one stand-in program.

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace {

class LeakReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QFile list(dir.filePath(u"secrets.txt"_s));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("# comment\nleaky-1\nk9\n");
    program = dir.filePath(u"measure"_s);
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(VN_MEASURE_STANDIN_PATH), program));
  }
  // Runs the stand-in with `arguments` under a list of its own; the report it left.
  QByteArray run(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"VN_TEST_SECRETS_FILE"_s, dir.filePath(u"secrets.txt"_s));
    env.insert(u"VN_TEST_SECRET_LEAKS"_s, dir.filePath(u"leaks.txt"_s));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(10000));
    QFile leaks(dir.filePath(u"leaks.txt"_s));
    return leaks.open(QIODevice::ReadOnly) ? leaks.readAll() : QByteArray();
  }
  QTemporaryDir dir;
  QString program;
};

TEST_F(LeakReportTest, ASecretLeftInClearIsReportedAndAMaskedOneIsNot) {
  EXPECT_TRUE(run({u"--token=leaky-1"_s, u"-t"_s, u"k9"_s}).isEmpty());
  // Inside a longer word it is no leak: "k9x" is not "k9".
  EXPECT_TRUE(run({u"--user=k9x"_s}).isEmpty());
  const QByteArray report = run({u"--user=leaky-1"_s, u"k9"_s});
  EXPECT_TRUE(report.contains("measure.calls.jsonl: leaky-1\n")) << report.toStdString();
  EXPECT_TRUE(report.contains("measure.calls.jsonl: k9\n")) << report.toStdString();
}

}  // namespace
