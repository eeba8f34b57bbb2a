// ShellHelper against the stand-in native side in this process: the exact argument maps of every
// operation, the defaults for answers of nothing, failures, and what the stand-in does here.

#include <QtCore/QCryptographicHash>

#include <functional>

#include "await_task.h"
#include "channel_exceptions.h"
#include "shell_helper.h"
#include "shell_helper_fixture.h"
#include "theme_config.h"

using namespace Qt::Literals::StringLiterals;
using namespace shell_test;
using vn::test::awaitTask;

namespace {

template <typename T>
void run(QCoro::Task<T> task) {
  awaitTask(std::move(task));
}

TEST_F(ShellHelperTest, EveryOperationSendsItsExactArgumentMap) {
  // Scripted, so nothing of the system is touched.
  const QStringList methods{u"appMutex"_s,
                            u"runAsAdmin"_s,
                            u"shellExecuteProcess"_s,
                            u"createShortcut"_s,
                            u"startLogin"_s,
                            u"startFastCodeControl"_s,
                            u"getSystemAccountAvailable"_s,
                            u"addQuickStartSeamless"_s,
                            u"deleteQuickStartSeamless"_s,
                            u"restoreQuickStartSeamless"_s,
                            u"addSeamlessTaskBar"_s,
                            u"taskbarSeamlessClick"_s,
                            u"gameDriverInstall"_s,
                            u"remotePrintInstall"_s,
                            u"checkSign"_s,
                            u"moveCloudCache"_s,
                            u"openUrl"_s,
                            u"getWallerpaperPath"_s,
                            u"getLocalAppsInfoPath"_s};
  for (const QString& method : methods)
    standin::setAnswer(u"shell_helper"_s, method, standin::ScriptedAnswer::of(true));

  struct Case {
    QString method;
    std::function<void()> call;
    const char* arguments;
  };
  const QString service = filePath(u"Tarvel.exe"_s);
  const Case cases[] = {
      {u"appMutex"_s, [] { run(ShellHelper::appMutex(false)); },
       R"({"mutexName":"Local\\831C3494-0399-4BC6-B9D8-9702E1F7ED07","release":false})"},
      {u"runAsAdmin"_s, [service] { run(ShellHelper::runAsAdmin(service)); }, nullptr},
      {u"shellExecuteProcess"_s, [] { run(ShellHelper::shellExecuteProcess(u"echo"_s, u"a b"_s)); },
       R"({"path":"echo","args":"a b"})"},
      {u"createShortcut"_s, [] { run(ShellHelper::createShortcut(u"s"_s, u"t"_s, u"w"_s, u"a"_s, u"i"_s)); },
       R"({"shortcutPath":"s","targetPath":"t","workingDir":"w","arguments":"a","iconPath":"i","description":"PEXA Software"})"},
      {u"startLogin"_s,
       [] {
         run(ShellHelper::startLogin({u"a"_s, u"b"_s}));
       },
       R"({"args":"a,b"})"},
      {u"startFastCodeControl"_s, [] { run(ShellHelper::startFastCodeControl({u"--mod=fastcontrol"_s})); },
       R"({"args":"--mod=fastcontrol"})"},
      {u"getSystemAccountAvailable"_s, [] { run(ShellHelper::getSystemAccountAvailable()); },
       R"({"domainname":".","userName":""})"},
      {u"addQuickStartSeamless"_s,
       [] {
         run(ShellHelper::addQuickStartSeamless(u"i.png"_s, u"r1"_s, u"k1"_s, u"App"_s, u"acc"_s, false));
       },
       R"({"iconPath":"i.png","remoteId":"r1","key":"k1","name":"App","accountName":"acc","isExist":false})"},
      {u"deleteQuickStartSeamless"_s, [] { run(ShellHelper::deleteQuickStartSeamless(u"acc"_s, true)); },
       R"({"isClear":true,"accountName":"acc"})"},
      {u"restoreQuickStartSeamless"_s, [] { run(ShellHelper::restoreQuickStartSeamless(std::nullopt)); },
       R"({"name":""})"},
      {u"addSeamlessTaskBar"_s, [] { run(ShellHelper::addSeamlessTaskBar(u"q"_s, u"c"_s, u"s"_s)); },
       R"({"quit":"q","close":"c","seg":"s"})"},
      {u"taskbarSeamlessClick"_s, [] { run(ShellHelper::taskbarSeamlessClick(1)); }, R"({"type":1})"},
      {u"gameDriverInstall"_s, [] { run(ShellHelper::gameDriverInstall(true, PexaThemeMode::dark)); },
       R"({"isInstall":true,"theme":"0"})"},
      {u"remotePrintInstall"_s, [] { run(ShellHelper::remotePrintInstall(false)); },
       R"({"isInstall":false})"},
      {u"checkSign"_s, [] { run(ShellHelper::checkSign(u"/x/p"_s)); }, R"({"filename":"/x/p"})"},
      {u"moveCloudCache"_s, [] { run(ShellHelper::moveCloudCache(u"/a"_s, u"/b"_s, u"T"_s)); },
       R"({"oldPath":"/a","newPath":"/b","title":"T"})"},
      {u"openUrl"_s, [] { run(ShellHelper::openUrl(u"https://x.invalid/"_s)); },
       R"({"url":"https://x.invalid/"})"},
      {u"getWallerpaperPath"_s, [] { run(ShellHelper::getWallerpaperPath(u"r2"_s)); },
       R"({"remoteId":"r2"})"},
      {u"getLocalAppsInfoPath"_s, [] { run(ShellHelper::getLocalAppsInfoPath(u"r3"_s)); },
       R"({"remoteId":"r3"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method.toStdString());
    c.call();
    const QJsonObject expected = c.arguments != nullptr
                                     ? object(c.arguments)
                                     : QJsonObject{{u"path"_s, service},
                                                   {u"args"_s, u"--mod=helper --cmd=service.start"_s},
                                                   {u"wait"_s, false},
                                                   {u"timeoutSec"_s, 60}};
    QJsonObject logged = lastArguments(c.method).toObject();
    // The log writes a value under a name like "key" as its digest, by the stand-ins' shared rule.
    if (logged.contains(u"key"_s)) {
      EXPECT_EQ(logged.value(u"key"_s).toString(),
                u"sha256:"_s +
                    QString::fromLatin1(QCryptographicHash::hash("k1", QCryptographicHash::Sha256).toHex()));
      logged.insert(u"key"_s, u"k1"_s);
    }
    EXPECT_EQ(logged, expected);
  }
  // One argument goes over unchanged; the theme follows the engine's mode unless given.
  // (The stand-in's log keeps the sign-in code as its digest.)
  run(ShellHelper::startLogin({u"x-vn-tarvel-auth://oauth?code=1,2"_s}));
  EXPECT_EQ(lastArguments(u"startLogin"_s).toObject().value(u"args"_s),
            QJsonValue(u"x-vn-tarvel-auth://oauth?code=sha256:"_s +
                       QString::fromLatin1(QCryptographicHash::hash("1", QCryptographicHash::Sha256).toHex()) +
                       u",2"_s));
  const PexaThemeMode before = PexaThemeConfig::currentThemeMode();
  PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
  run(ShellHelper::gameDriverInstall(false));
  EXPECT_EQ(lastArguments(u"gameDriverInstall"_s).toObject(), object(R"({"isInstall":false,"theme":"1"})"));
  PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::dark);
  run(ShellHelper::gameDriverInstall(true));
  EXPECT_EQ(lastArguments(u"gameDriverInstall"_s).toObject().value(u"theme"_s), u"0"_s);
  PexaThemeConfig::setCurrentThemeMode(before);
}

TEST_F(ShellHelperTest, AnswersOfNothingGiveTheDefaults) {
  for (const QString& method : {u"appMutex"_s, u"getMonitorInfo"_s, u"getPackageInfo"_s, u"getIEProxyInfo"_s,
                                u"getWallerpaperPath"_s, u"checkSign"_s, u"runAsAdmin"_s}) {
    standin::setAnswer(u"shell_helper"_s, method, standin::ScriptedAnswer::nothing());
  }
  EXPECT_FALSE(awaitTask(ShellHelper::appMutex(false)));
  EXPECT_TRUE(awaitTask(ShellHelper::getMonitorInfo()).isEmpty());
  EXPECT_TRUE(awaitTask(ShellHelper::getPackageInfo()).isEmpty());
  EXPECT_TRUE(awaitTask(ShellHelper::getIEProxyInfo()).isEmpty());
  EXPECT_EQ(awaitTask(ShellHelper::getWallerpaperPath(u"r"_s)), std::nullopt);
  EXPECT_FALSE(awaitTask(ShellHelper::checkSign(u"/x"_s)));
  EXPECT_FALSE(awaitTask(ShellHelper::runAsAdmin(u"/x"_s)));

  // An answer of the wrong kind counts as nothing, and says so.
  standin::setAnswer(u"shell_helper"_s, u"appMutex"_s, standin::ScriptedAnswer::of(u"yes"_s));
  EXPECT_FALSE(awaitTask(ShellHelper::appMutex(false)));
  EXPECT_TRUE(log.contains(u"[method_channel_shell_helper] [appMutex]"_s));
  standin::setAnswer(u"shell_helper"_s, u"getMonitorInfo"_s,
                     standin::ScriptedAnswer::of(QVariantList{QVariantMap{{u"index"_s, 0}}, u"junk"_s}));
  EXPECT_EQ(awaitTask(ShellHelper::getMonitorInfo()), (QList<QVariantMap>{{{u"index"_s, qint64(0)}}}));
}

TEST_F(ShellHelperTest, AFailedCallReachesTheCaller) {
  standin::setAnswer(u"shell_helper"_s, u"getMonitorInfo"_s,
                     standin::ScriptedAnswer::failure(u"no_display"_s, u"gone"_s));
  try {
    awaitTask(ShellHelper::getMonitorInfo());
    FAIL() << "no failure";
  } catch (const vn::toolkit::PlatformException& error) {
    EXPECT_EQ(error.code(), u"no_display"_s);
  }
  standin::uninstall();
  EXPECT_THROW(awaitTask(ShellHelper::appMutex(false)), vn::toolkit::MissingPluginException);
}

}  // namespace
