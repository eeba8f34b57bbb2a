#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <stdexcept>

#include "auth_dialog.h"
#include "localization_scope.h"
#include "await_task.h"
#include "no_pass_login_sdk_downloader.h"
#include "button/pexa_button.h"
#include "recording_logger.h"
#include "scoped_env.h"
#include "sdk_bridge.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The plug-in as the bridge sees it: "initialize" answers as scripted, posted events are kept.
class FakePlatform final : public PasslessBridgePlatform {
 public:
  QCoro::Task<std::optional<qint64>> initialize() override {
    ++initializeCalls;
    if (throwOnInitialize) throw std::runtime_error("plug-in missing");
    co_return initializeAnswer;
  }
  QCoro::Task<std::optional<qint64>> postEvent(qint64 eventId, QString payload) override {
    posted << QString::number(eventId) + u' ' + payload;
    co_return 0;
  }
  QCoro::Task<std::optional<qint64>> shutdown() override {
    ++shutdownCalls;
    co_return 0;
  }
  void listen() override { listening = true; }
  void cancelListening() override { listening = false; }

  void raise(qint64 event) {
    const QString json = u"{\"data\":{\"received_event\":"_s + QString::number(event) + u"}}"_s;
    Q_EMIT eventReceived({{u"resultJson"_s, json}});
  }

  std::optional<qint64> initializeAnswer = 0;
  bool throwOnInitialize = false;
  int initializeCalls = 0;
  int shutdownCalls = 0;
  bool listening = false;
  QStringList posted;
};

class SdkBridgeTest : public ::testing::Test {
 protected:
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  void SetUp() override {
    previousLogger = &VnLogger::impl();
    VnLogger::setImpl(&log);
    auto fake = std::make_unique<FakePlatform>();
    platform = fake.get();
    PasslessBridgePlatform::setInstance(std::move(fake));
    SdkBridge::instance().resetForTest();
    SdkBridgeServices::reset();
    SdkBridgeServices& s = SdkBridgeServices::get();
    s.signedInAccount = [this] { return account; };
    s.appVersion = [] { return u"16.8.0.1"_s; };
    s.accountApiHost = [] { return u"account.vornic.test"_s; };
    s.bringWindowToFront = [this] { calls << u"front"_s; };
    s.showAuthDialog = [this](std::function<void()> onAgree, std::function<void()> onCancel) -> QWidget* {
      auto* dialog = new AuthDialog(std::move(onAgree), std::move(onCancel));
      dialogs << dialog;
      dialog->show();
      return dialog;
    };
  }
  void TearDown() override {
    SdkBridge::instance().resetForTest();
    SdkBridgeServices::reset();
    PasslessBridgePlatform::setInstance(nullptr);
    VnLogger::setImpl(previousLogger);
  }
  void signIn(const QString& name, const QString& token) {
    account = SdkBridgeAccount{name, token, u"1234"_s, QString()};
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QStringList eventsNumbered(const QString& number) const { return platform->posted.filter(number + u' '); }
  static PexaButton* button(QWidget* dialog, const QString& name) { return dialog->findChild<PexaButton*>(name); }

  ILogger* previousLogger = nullptr;
  vn::test::RecordingLogger log;
  FakePlatform* platform = nullptr;
  std::optional<SdkBridgeAccount> account;
  QStringList calls;
  QList<QPointer<AuthDialog>> dialogs;
};

const QString kLogin =
    uR"(1001 {"success":true,"data":{"payload":{"client_name":"client_tarvel","client_version":"16.8.0.1","userid":1234,"account":"a","auth_provider":"pexa","auth_uri":"https://account.vornic.test/oauth2/authorize","avatar":""},"received_event":1001}})"_s;

TEST_F(SdkBridgeTest, InitLoadsOnlyOnAZeroAnswerAndSurvivesAFailingPlugIn) {
  SdkBridge& bridge = SdkBridge::instance();
  platform->initializeAnswer = 1;
  EXPECT_FALSE(vn::test::awaitTask(bridge.init()));
  platform->initializeAnswer = std::nullopt;
  EXPECT_FALSE(vn::test::awaitTask(bridge.init()));
  platform->throwOnInitialize = true;
  EXPECT_FALSE(vn::test::awaitTask(bridge.init()));
  EXPECT_TRUE(log.contains(u"[sdk_bridge][init] LocalAuthServer initialize error: plug-in missing"_s));
  EXPECT_FALSE(bridge.isLoaded());
  // Unloaded, nothing is sent.
  signIn(u"a"_s, u"t1"_s);
  bridge.sendLogin();
  bridge.sendLogout();
  EXPECT_TRUE(platform->posted.isEmpty());

  platform->throwOnInitialize = false;
  platform->initializeAnswer = 0;
  EXPECT_TRUE(vn::test::awaitTask(bridge.init()));
  EXPECT_TRUE(vn::test::awaitTask(bridge.init()));
  EXPECT_EQ(platform->initializeCalls, 4);
  EXPECT_TRUE(platform->listening);
  EXPECT_TRUE(log.contains(u"[sdk_bridge][init] LocalAuthServer result:true"_s));
  bridge.unload();
  settle();
  EXPECT_FALSE(platform->listening);
  EXPECT_EQ(platform->shutdownCalls, 1);
}

TEST_F(SdkBridgeTest, TheSignedInAccountIsToldOncePerNameAndToken) {
  SdkBridge& bridge = SdkBridge::instance();
  signIn(u"a"_s, u"t1"_s);
  EXPECT_TRUE(vn::test::awaitTask(bridge.ensureAndSendLoginWhenLoggedIn()));
  settle();
  EXPECT_EQ(platform->posted, QStringList{kLogin});
  platform->raise(1000);
  platform->raise(1000);
  settle();
  EXPECT_EQ(platform->posted.size(), 1);
  signIn(u"a"_s, u"t2"_s);
  platform->raise(1000);
  settle();
  EXPECT_EQ(eventsNumbered(u"1001"_s).size(), 2);
  EXPECT_FALSE(log.contains(u"accountname:a"_s + u"\n"_s));

  bridge.sendLogout();
  settle();
  EXPECT_EQ(platform->posted.last(), u"1004 {}"_s);
  // After a sign-out the same account is told again.
  platform->raise(1000);
  settle();
  EXPECT_EQ(eventsNumbered(u"1001"_s).size(), 3);

  // Unknown events and payloads that are not JSON are ignored.
  Q_EMIT platform->eventReceived({{u"resultJson"_s, u"not json"_s}});
  platform->raise(1234);
  settle();
  EXPECT_EQ(platform->posted.size(), 4);
}

TEST_F(SdkBridgeTest, TheConsentDialogAnswersWithTheDecision) {
  SdkBridge& bridge = SdkBridge::instance();
  signIn(u"a"_s, u"tok"_s);
  ASSERT_TRUE(vn::test::awaitTask(bridge.init()));
  const QString refused =
      uR"(1003 {"success":true,"data":{"payload":{"confirm":false,"auth_provider":"pexa","auth_uri":"https://account.vornic.test/oauth2/authorize","access_token":""},"received_event":1003}})"_s;

  struct Row {
    const char* name;
    QString control;
    QString expected;
  };
  const QList<Row> rows{
      {"cancel", u"authDialogCancel"_s, refused},
      {"cross", u"authDialogClose"_s, refused},
      {"agree", u"authDialogAgree"_s,
       uR"(1003 {"success":true,"data":{"payload":{"confirm":true,"auth_provider":"pexa","auth_uri":"https://account.vornic.test/oauth2/authorize","access_token":"tok"},"received_event":1003}})"_s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    platform->posted.clear();
    platform->raise(1002);
    settle();
    ASSERT_FALSE(dialogs.isEmpty());
    AuthDialog* dialog = dialogs.last();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(bridge.isDialogShowing());
    QWidget* control = dialog->findChild<QWidget*>(row.control);
    ASSERT_NE(control, nullptr);
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    settle();
    EXPECT_EQ(platform->posted, QStringList{row.expected});
    EXPECT_FALSE(bridge.isDialogShowing());
    EXPECT_TRUE(dialogs.last().isNull());
  }
  EXPECT_EQ(calls.count(u"front"_s), 3);
}

TEST_F(SdkBridgeTest, ASecondRequestReplacesTheShownDialogWithoutAnAnswer) {
  SdkBridge& bridge = SdkBridge::instance();
  signIn(u"a"_s, u"tok"_s);
  ASSERT_TRUE(vn::test::awaitTask(bridge.init()));
  platform->raise(1002);
  settle();
  platform->raise(1002);
  settle();
  ASSERT_EQ(dialogs.size(), 2);
  EXPECT_TRUE(dialogs[0].isNull());
  EXPECT_FALSE(dialogs[1].isNull());
  EXPECT_TRUE(eventsNumbered(u"1003"_s).isEmpty());
  QWidget* cancel = dialogs[1]->findChild<QWidget*>(u"authDialogCancel"_s);
  QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
  settle();
  EXPECT_EQ(eventsNumbered(u"1003"_s).size(), 1);
}

TEST_F(SdkBridgeTest, TheCardShowsItsTitleAndButtons) {
  AuthDialog dialog({}, {});
  dialog.show();
  EXPECT_EQ(dialog.size(), QSize(360, 440));
  const QLabel* title = dialog.findChild<QLabel*>(u"authDialogTitle"_s);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), u"Vornic Remote Control Authorization Login"_s);
  EXPECT_EQ(button(&dialog, u"authDialogAgree"_s)->options().text, u"Agree"_s);
  EXPECT_EQ(button(&dialog, u"authDialogCancel"_s)->options().text, u"Cancel"_s);
  const QRect cross = dialog.findChild<QToolButton*>(u"authDialogClose"_s)->geometry();
  EXPECT_GT(cross.left(), 360 / 2);
  EXPECT_LT(cross.top(), 440 / 4);
  const QImage picture = dialog.grab().toImage();
  const QString folder = QString::fromUtf8(VN_SCREENS_DIR);
  QDir().mkpath(folder);
  picture.save(folder + u"/sdk_bridge_auth_dialog.png"_s);
  // Not blank: the card, the icon and the primary button each paint their own colours.
  QSet<QRgb> colours;
  for (int y = 0; y < picture.height(); y += 8) {
    for (int x = 0; x < picture.width(); x += 8) colours.insert(picture.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 3);
}

class DownloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousLogger = &VnLogger::impl();
    VnLogger::setImpl(&log);
    NoPassLoginSdkDownloader::instance().resetForTest();
    NoPassLoginSdkDownloader::Link& link = NoPassLoginSdkDownloader::link();
    link.isConnected = [this] { return connected; };
    link.onState = [this](std::function<void(int)> onState) -> std::function<void()> {
      stateListener = std::move(onState);
      return [this] { stateListener = nullptr; };
    };
    link.onMessage = [this](std::function<void(int, const QVariantList&)> onMessage) -> std::function<void()> {
      messageListener = std::move(onMessage);
      return [this] { messageListener = nullptr; };
    };
    link.downloadBinaryFile = [this](QString name, QString version, QString folder, bool flag) {
      calls << name + u' ' + version + u' ' + folder + u' ' + (flag ? u"true"_s : u"false"_s);
    };
    link.afterDownload = [this] { calls << u"bridge"_s; };
  }
  void TearDown() override {
    NoPassLoginSdkDownloader::instance().resetForTest();
    NoPassLoginSdkDownloader::resetLink();
    VnLogger::setImpl(previousLogger);
  }

  QTemporaryDir programData;
  vn::test::ScopedEnv env{"VN_PROGRAMDATA_DIR", programData.path().toUtf8()};
  ILogger* previousLogger = nullptr;
  vn::test::RecordingLogger log;
  bool connected = false;
  std::function<void(int)> stateListener;
  std::function<void(int, const QVariantList&)> messageListener;
  QStringList calls;
};

TEST_F(DownloaderTest, AMissingLibraryIsDownloadedOnceTheLinkConnects) {
  NoPassLoginSdkDownloader& downloader = NoPassLoginSdkDownloader::instance();
  downloader.start();
  EXPECT_TRUE(calls.isEmpty());
  ASSERT_TRUE(stateListener);
  stateListener(0);
  EXPECT_TRUE(calls.isEmpty());
  stateListener(1);
  const QString folder = programData.path() + u"/Pexa/Tarvel/authlocal"_s;
  EXPECT_EQ(calls, QStringList{u"AuthLocalServerSDK.dll 1.0.0 "_s + folder + u" false"_s});
  EXPECT_FALSE(stateListener);
  downloader.start();
  EXPECT_EQ(calls.size(), 1);

  ASSERT_TRUE(messageListener);
  messageListener(1099, {0, 0, 7});
  messageListener(1098, {0, 0, 8});
  messageListener(1099, {0, 0});
  EXPECT_TRUE(messageListener);
  messageListener(1099, {0, 0, 8});
  EXPECT_EQ(calls.last(), u"bridge"_s);
  EXPECT_TRUE(log.contains(u"[NoPassLoginSdkDownloader] download AuthLocalServerSDK.dll success"_s));
  EXPECT_FALSE(messageListener);
}

TEST_F(DownloaderTest, AFailedDownloadStartsNothingAndAPresentLibrarySkipsTheDownload) {
  connected = true;
  NoPassLoginSdkDownloader::instance().start();
  ASSERT_TRUE(messageListener);
  messageListener(1099, {0, 1, 8});
  EXPECT_EQ(calls.size(), 1);
  EXPECT_FALSE(messageListener);

  NoPassLoginSdkDownloader::instance().resetForTest();
  calls.clear();
  ASSERT_TRUE(QDir().mkpath(NoPassLoginSdkDownloader::kDstPath()));
  QFile library(NoPassLoginSdkDownloader::libraryPath());
  ASSERT_TRUE(library.open(QIODevice::WriteOnly));
  library.close();
  NoPassLoginSdkDownloader::instance().start();
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_TRUE(log.contains(u"[NoPassLoginSdkDownloader] AuthLocalServerSDK.dll already exists, skip download"_s));
}

}  // namespace
