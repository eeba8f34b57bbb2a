#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtNetwork/QLocalSocket>

#include <gtest/gtest.h>

#include "qstring_print.h"
#include "temp_dir_test.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class W8BoxProgramsTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"VN_W8_SOCKET"_s, filePath(u"w8.sock"_s));
    environment.insert(u"VN_W8_LOG"_s, filePath(u"calls.jsonl"_s));
    _box.setProcessEnvironment(environment);
    _box.start(QString::fromUtf8(VN_W8_STANDIN_PATH), {});
    ASSERT_TRUE(vn::test::waitUntil([&] { return QFileInfo::exists(filePath(u"w8.sock"_s)); }));
  }
  void TearDown() override {
    _box.terminate();
    _box.waitForFinished(5000);
  }

  // The control tool's exit code and output; the event loop keeps running while it works.
  std::pair<int, QString> ctl(const QStringList& arguments) {
    QProcess tool;
    tool.setProcessEnvironment(_box.processEnvironment());
    tool.start(QString::fromUtf8(VN_W8_CTL_PATH), arguments);
    EXPECT_TRUE(vn::test::waitUntil([&] { return tool.state() == QProcess::NotRunning; }));
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()).trimmed()};
  }

  // One operation as the plug-in's native side sends it.
  QJsonObject call(const QString& method, const QJsonObject& arguments = {}) {
    QLocalSocket socket;
    socket.connectToServer(filePath(u"w8.sock"_s));
    EXPECT_TRUE(socket.waitForConnected(2000));
    socket.write(QJsonDocument(QJsonObject{{u"id"_s, 7}, {u"method"_s, method}, {u"arguments"_s, arguments}})
                     .toJson(QJsonDocument::Compact) + '\n');
    // The whole answer line, however long a loaded machine takes to send it.
    EXPECT_TRUE(vn::test::waitUntil([&] {
      if (!socket.canReadLine()) socket.waitForReadyRead(50);
      return socket.canReadLine();
    }));
    return QJsonDocument::fromJson(socket.readLine()).object();
  }

  QProcess _box;
};

}  // namespace

TEST_F(W8BoxProgramsTest, ControlToolDrivesTheBoxAndEveryOperationIsLogged) {
  EXPECT_EQ(call(u"isVidPidExist"_s).value(u"result"_s), QJsonValue(false));
  EXPECT_EQ(ctl({u"plug"_s}).first, 0);
  EXPECT_EQ(call(u"isVidPidExist"_s).value(u"result"_s), QJsonValue(true));
  EXPECT_EQ(ctl({u"hdmi"_s, u"0"_s}).first, 0);
  const auto [code, state] = ctl({u"state"_s});
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(QJsonDocument::fromJson(state.toUtf8()).object().value(u"hdmi"_s).toBool(true));
  EXPECT_EQ(call(u"open"_s, {{u"quality"_s, u"1080P"_s}}).value(u"result"_s), QJsonValue(true));
  ASSERT_TRUE(vn::test::waitUntil([&] { return readFile(u"calls.jsonl"_s).count('\n') == 3; }));
  const QList<QByteArray> lines = readFile(u"calls.jsonl"_s).trimmed().split('\n');
  EXPECT_EQ(QJsonDocument::fromJson(lines.at(2)).object().value(u"method"_s).toString(), u"open"_s);
  EXPECT_EQ(QJsonDocument::fromJson(lines.at(2)).object().value(u"arguments"_s).toObject().value(u"quality"_s).toString(),
            u"1080P"_s);
}

TEST_F(W8BoxProgramsTest, BadCommandsAreRefused) {
  EXPECT_EQ(ctl({u"hdmi"_s, u"maybe"_s}).first, 2);
  EXPECT_EQ(ctl({u"busy"_s, u"x"_s}).first, 2);
  EXPECT_EQ(ctl({u"next-info"_s, u"{"_s}).first, 2);
  EXPECT_EQ(ctl({u"source"_s, u"camera"_s}).first, 1);  // the box refuses it
  EXPECT_EQ(ctl({u"upgrade-progress"_s, u"6"_s}).first, 2);
  EXPECT_EQ(ctl({u"upgrade-progress"_s, u"a/5"_s}).first, 2);
  EXPECT_EQ(ctl({u"upgrade-version"_s}).first, 2);
  EXPECT_EQ(ctl({u"upgrade-progress"_s, u"-2/-2"_s, u"0/1"_s}).first, 0);
  EXPECT_EQ(ctl({u"upgrade-version"_s, u"1.2.0"_s}).first, 0);
  EXPECT_EQ(ctl({u"--help"_s}).first, 0);
  EXPECT_EQ(call(u"isVidPidExist"_s).value(u"result"_s), QJsonValue(false));
}
