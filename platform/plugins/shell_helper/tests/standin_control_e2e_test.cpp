// vn-shellhelper-ctl scripting the stand-in of this process through its control socket, the
// socket refusing what is not a control request, and the package information file.

#include <QtCore/QCborMap>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtNetwork/QLocalSocket>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <optional>

#include "await_task.h"
#include "cbor_frame.h"
#include "engine_method_channel.h"
#include "channel_exceptions.h"
#include "event_channel.h"
#include "method_channel.h"
#include "shell_helper_actions.h"
#include "shell_helper_standin.h"
#include "standin_control.h"
#include "temp_dir_test.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
namespace standin = vn::plugins::shell_helper;
using vn::test::awaitTask;

namespace {

// The outcome of one tool run. Both streams are trimmed, so a reply compares without its trailing
// newline.
struct CtlRun {
  int exitCode = -1;
  QString out;
  QString err;
};

class StandinControlTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    qputenv("VN_SHELL_HELPER_TEST_SEAM", "1");
    standin::install();
    // Scripts left by another test would change the unscripted replies that the tests take as
    // their starting point.
    standin::clearAnswers();
  }
  void TearDown() override {
    standin::uninstall();
    qunsetenv("VN_SHELL_HELPER_TEST_SEAM");
  }
  // Runs the tool while this process keeps serving its socket.
  static CtlRun ctl(const QStringList& args) {
    QProcess process;
    process.start(QString::fromUtf8(VN_SHELLHELPER_CTL_PATH), args);
    // QProcess::waitForFinished would block the event loop that has to answer the tool, and both
    // sides would wait for each other until the timeout.
    vn::test::waitUntil([&process] { return process.state() == QProcess::NotRunning; }, 20000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(process.readAllStandardError()).trimmed()};
  }
  // Sends an empty argument map and waits for the reply. A failure comes out as a thrown
  // PlatformException, not as a return value.
  static QVariant call(const QString& method, const QString& channel = u"shell_helper"_s) {
    return awaitTask(vn::toolkit::MethodChannel(channel).invokeMethod(method, QVariantMap{}));
  }
};

TEST_F(StandinControlTest, AnswersNothingAndFailuresAreScriptedAndCleared) {
  // The unscripted reply is false, so the true further down can only come from the script.
  EXPECT_EQ(call(u"isPexaUIShell"_s), QVariant(false));
  CtlRun run = ctl({u"answer"_s, u"isPexaUIShell"_s, u"true"_s});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, u"true"_s);
  EXPECT_EQ(call(u"isPexaUIShell"_s), QVariant(true));

  // The answer is parsed as JSON: the array becomes a list, the object a map, and the number 3 a
  // qint64, which the comparison below spells out.
  ASSERT_EQ(ctl({u"answer"_s, u"getMonitorInfo"_s, uR"([{"index":3,"primary":true}])"_s}).exitCode, 0);
  EXPECT_EQ(call(u"getMonitorInfo"_s),
            QVariant(QVariantList{QVariantMap{{u"index"_s, qint64(3)}, {u"primary"_s, true}}}));
  // A scripted "none" gives an invalid QVariant, which differs from the unscripted reply of true
  // seen at the end of this test.
  ASSERT_EQ(ctl({u"none"_s, u"uacCheck"_s}).exitCode, 0);
  EXPECT_FALSE(call(u"uacCheck"_s).isValid());

  // The operands after the channel are the method, the error code and the message. Without
  // --channel the script goes to shell_helper, as in the calls above.
  ASSERT_EQ(
      ctl({u"fail"_s, u"--channel"_s, u"vnMethodChannel"_s, u"alipay"_s, u"no_app"_s, u"gone"_s}).exitCode,
      0);
  try {
    call(u"alipay"_s, u"vnMethodChannel"_s);
    FAIL() << "no failure";
  } catch (const vn::toolkit::PlatformException& error) {
    EXPECT_EQ(error.code(), u"no_app"_s);
    EXPECT_EQ(error.message(), u"gone"_s);
  }
  // With a method named, clear drops that script. The bare clear below drops the remaining ones,
  // so isPexaUIShell goes from true to false and uacCheck from no value to true.
  ASSERT_EQ(ctl({u"clear"_s, u"--channel"_s, u"vnMethodChannel"_s, u"alipay"_s}).exitCode, 0);
  EXPECT_EQ(call(u"alipay"_s, u"vnMethodChannel"_s), QVariant(QString()));
  ASSERT_EQ(ctl({u"clear"_s}).exitCode, 0);
  EXPECT_EQ(call(u"isPexaUIShell"_s), QVariant(false));
  EXPECT_EQ(call(u"uacCheck"_s), QVariant(true));
}

TEST_F(StandinControlTest, AWallpaperEventReachesTheListener) {
  // The tool prints whether the event found a listener.
  EXPECT_EQ(ctl({u"wallpaper"_s}).out, u"false"_s) << "nobody listens yet";
  auto subscription = vn::toolkit::EventChannel(u"shell_helper/wallpaper_changes"_s).listen();
  int events = 0;
  QObject::connect(subscription.get(), &vn::toolkit::EventSubscription::eventReceived,
                   [&events] { ++events; });
  // The subscription may not be in place at once, so the event is raised again until one is
  // delivered. Waiting stops at that first success, which makes exactly one event, and the tool's
  // event below makes the expected two.
  ASSERT_TRUE(vn::test::waitUntil([] { return standin::raiseWallpaperChange(); }, 5000));
  EXPECT_EQ(ctl({u"wallpaper"_s}).out, u"true"_s);
  EXPECT_TRUE(vn::test::waitUntil([&events] { return events == 2; }));
}

TEST_F(StandinControlTest, TheMessengerResultReachesTheAppsEndWithItsCode) {
  QVariantList heard;
  QObject context;
  vn::toolkit::EngineMethodChannel(u"vnMethodChannel"_s)
      .setMethodCallHandler(
          [&heard](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
            // Method and arguments are stored as one nested list entry, so a single comparison
            // checks both.
            heard << QVariant(QVariantList{call.method, call.arguments});
            result.success(u"finish"_s);
          },
          &context);
  // This run must send nothing: the first call heard below has to be the one carrying c-9.
  EXPECT_EQ(ctl({u"wechat"_s}).exitCode, 2) << "a code is needed";
  ASSERT_EQ(ctl({u"wechat"_s, u"c-9"_s}).exitCode, 0);
  // The handler runs on this process's event loop, so the test waits for it and does not count on
  // the tool's exit.
  ASSERT_TRUE(vn::test::waitUntil([&heard] { return !heard.isEmpty(); }, 5000));
  EXPECT_EQ(heard.front(), QVariant(QVariantList{u"wechatLoginResult"_s, QVariantMap{{u"code"_s, u"c-9"_s}}}));
  // The handler refers to the local list, so it is taken off the channel before that list goes
  // away.
  vn::toolkit::EngineMethodChannel(u"vnMethodChannel"_s).setMethodCallHandler({});
}

TEST_F(StandinControlTest, BadRequestsGetAClearErrorAndChangeNothing) {
  // In turn: a value that is not JSON, a missing value, an unknown operation, and a failure
  // without its code.
  for (const QStringList& args :
       {QStringList{u"answer"_s, u"x"_s, u"{not json"_s}, QStringList{u"answer"_s, u"x"_s},
        QStringList{u"frobnicate"_s}, QStringList{u"fail"_s, u"x"_s}}) {
    const CtlRun run = ctl(args);
    EXPECT_NE(run.exitCode, 0) << args.join(u' ').toStdString();
    EXPECT_FALSE(run.err.isEmpty());
  }
  EXPECT_EQ(ctl({u"--help"_s}).exitCode, 0);
  EXPECT_EQ(call(u"isPexaUIShell"_s), QVariant(false));

  // Bytes that are no control request close that connection only.
  QLocalSocket junk;
  junk.connectToServer(standin::controlSocketPath());
  ASSERT_TRUE(junk.waitForConnected(5000));
  // A four-byte length of 3 and then three bytes, 7 in all. The size is given because the leading
  // zero bytes would otherwise end the string at once.
  junk.write(QByteArray("\x00\x00\x00\x03xyz", 7));
  // This frame is well-formed CBOR, but its "k" is not "ctl".
  junk.write(vn::toolkit::encodeCborFrame(QCborMap{{u"k"_s, u"other"_s}}));
  EXPECT_TRUE(vn::test::waitUntil([&junk] { return junk.state() != QLocalSocket::ConnectedState; }));
  // A new connection is still served after the bad one was closed.
  EXPECT_EQ(ctl({u"answer"_s, u"isPexaUIShell"_s, u"true"_s}).exitCode, 0);
  EXPECT_EQ(call(u"isPexaUIShell"_s), QVariant(true));

  // Arguments of the wrong kind are refused by name.
  try {
    // The url is a number where text is expected, and the error has to name that argument.
    awaitTask(
        vn::toolkit::MethodChannel(u"shell_helper"_s).invokeMethod(u"openUrl"_s, QVariantMap{{u"url"_s, 5}}));
    FAIL() << "accepted";
  } catch (const vn::toolkit::PlatformException& error) {
    EXPECT_EQ(error.code(), u"bad_args"_s);
    EXPECT_TRUE(error.message().contains(u"url"_s));
  }
}

TEST_F(StandinControlTest, DriverInstallsAreRememberedInTheRuntimeFolderAndFailuresStayScripted) {
  // The variable belongs to the whole process, so its old value is kept and put back at the end.
  // An empty value counts as unset there.
  const QByteArray before = qgetenv("VN_RUNTIME_DIR");
  qputenv("VN_RUNTIME_DIR", QFile::encodeName(dirPath() + u"/run"_s));
  const auto install = [](const QString& method, bool on) {
    return awaitTask(vn::toolkit::MethodChannel(u"shell_helper"_s)
                         .invokeMethod(method, QVariantMap{{u"isInstall"_s, on}, {u"theme"_s, u"1"_s}}));
  };
  EXPECT_EQ(call(u"isGameDriverInstall"_s), QVariant(false));
  EXPECT_EQ(install(u"gameDriverInstall"_s, true), QVariant(true));
  EXPECT_EQ(call(u"isGameDriverInstall"_s), QVariant(true));
  // The two drivers are remembered apart: installing the first leaves the second uninstalled, and
  // removing the first later leaves the second installed.
  EXPECT_EQ(call(u"isRemotePrintInstall"_s), QVariant(false));
  EXPECT_EQ(install(u"remotePrintInstall"_s, true), QVariant(true));
  EXPECT_EQ(install(u"gameDriverInstall"_s, false), QVariant(true));
  EXPECT_EQ(call(u"isGameDriverInstall"_s), QVariant(false));
  EXPECT_EQ(call(u"isRemotePrintInstall"_s), QVariant(true));
  EXPECT_TRUE(QFileInfo::exists(dirPath() + u"/run/shell-helper-drivers.json"_s));

  // A scripted failure installs nothing; clearing it brings the remembered state back.
  // (The control socket stays in the folder it was opened in, so the scripts go in directly.)
  standin::setAnswer(u"shell_helper"_s, u"gameDriverInstall"_s, standin::ScriptedAnswer::of(false));
  // The scripted false takes the place of the installation, so the remembered state is still false
  // although an install was asked for.
  EXPECT_EQ(install(u"gameDriverInstall"_s, true), QVariant(false));
  EXPECT_EQ(call(u"isGameDriverInstall"_s), QVariant(false));
  standin::setAnswer(u"shell_helper"_s, u"remotePrintInstall"_s, standin::ScriptedAnswer::failure(u"denied"_s));
  // The refused call was a removal, so the driver must still be reported as installed.
  EXPECT_THROW(install(u"remotePrintInstall"_s, false), vn::toolkit::PlatformException);
  EXPECT_EQ(call(u"isRemotePrintInstall"_s), QVariant(true));
  standin::clearAnswers();
  // With the scripts gone the same removal goes through and changes the remembered state.
  EXPECT_EQ(install(u"remotePrintInstall"_s, false), QVariant(true));
  EXPECT_EQ(call(u"isRemotePrintInstall"_s), QVariant(false));
  if (before.isEmpty()) {
    qunsetenv("VN_RUNTIME_DIR");
  } else {
    qputenv("VN_RUNTIME_DIR", before);
  }
}

TEST_F(StandinControlTest, PackageInformationTakesOnlyItsTwoFields) {
  // An absent file, broken JSON and a top-level array all give no value at all.
  EXPECT_FALSE(standin::actions::packageInfoFile(filePath(u"missing.json"_s)).isValid());
  EXPECT_FALSE(standin::actions::packageInfoFile(writeFile(u"bad.json"_s, "[1,2")).isValid());
  EXPECT_FALSE(standin::actions::packageInfoFile(writeFile(u"list.json"_s, "[1,2]")).isValid());
  const QString info = writeFile(u"p.json"_s, R"({"packageID":12,"channelName":"web","extra":1,"x":"y"})");
  EXPECT_EQ(standin::actions::packageInfoFile(info),
            QVariant(QVariantMap{{u"packageID"_s, qint64(12)}, {u"channelName"_s, u"web"_s}}));
  // Fields of the wrong type are dropped, not converted: "12" does not become 12. The file is
  // still a readable object, so the result is a valid empty map, unlike the invalid value above.
  const QString wrong = writeFile(u"w.json"_s, R"({"packageID":"12","channelName":3})");
  EXPECT_EQ(standin::actions::packageInfoFile(wrong), QVariant(QVariantMap{}));
}

// Each engine of the app installs the shell helper; the control socket must stay with the process
// that serves it (the main window's) and pass only from one that died.
TEST_F(StandinControlTest, ALiveProcessKeepsTheSocketAndOneLeftByADeadProcessIsTakenOver) {
  // This path is separate from the control socket that SetUp opened.
  const QString path = dirPath() + u"/ctl.sock"_s;
  // The request blocks, so it runs beside the event loop that serves it.
  const auto ask = [&path]() -> QString {
    std::future<QString> answer = std::async(std::launch::async, [path] {
      QString error;
      const std::optional<QCborValue> reply =
          standin::StandinControl::request(path, QCborMap{{u"k"_s, u"ctl"_s}, {u"o"_s, u"who"_s}}, &error);
      return reply ? reply->toString() : u"error: "_s + error;
    });
    // Polling with a zero wait lets the event loop serve the request. Calling get() straight away
    // would block the thread that has to answer.
    vn::test::waitUntil([&answer] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000);
    return answer.get();
  };

  // Held by pointer so that it can be destroyed halfway through the test.
  auto first = std::make_unique<standin::StandinControl>(path, [](const QCborMap&) { return QCborValue(u"first"_s); });
  ASSERT_TRUE(first->isListening());
  standin::StandinControl second(path, [](const QCborMap&) { return QCborValue(u"second"_s); });
  EXPECT_FALSE(second.isListening());
  // The reply shows that the second object's attempt neither removed nor replaced the live socket.
  EXPECT_EQ(ask(), u"first"_s);
  // Destroying the server must also free the path, since the bind below fails if a file is still
  // there.
  first.reset();

  // A socket file whose process went: bound, never served, never removed.
  const int leftover = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(leftover, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray native = QFile::encodeName(path);
  // Strictly less, so that the zeroed address keeps a terminating zero after the path.
  ASSERT_LT(size_t(native.size()), sizeof(address.sun_path));
  std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
  // Binding creates the socket file and closing the descriptor leaves it behind. As nothing ever
  // listened on it, a connection attempt is refused, which is how a dead owner looks.
  ASSERT_EQ(::bind(leftover, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  ::close(leftover);
  ASSERT_TRUE(QFileInfo::exists(path));
  standin::StandinControl third(path, [](const QCborMap&) { return QCborValue(u"third"_s); });
  EXPECT_TRUE(third.isListening());
  EXPECT_EQ(ask(), u"third"_s);
}

}  // namespace
