// Remote-access authorisation on the real app: the app on the demo stack under a virtual display,
// signed in to the demo account through its sign-in page, and the owner's phone (scripts/demo-stack
// phone) pushing through the stack's push server what it pushes: a controller's requests, keys
// issued for hosts, closed authorisations, prohibitions and notices to open the authorisation; and
// the first sign-in of a PC whose service is not signed in yet, which opens the first-authorisation
// dialog. What the app did is read from its console, its window registry, its account files and
// its screen.

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>

// The reader's results as UTF-8 text.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoCreditE2eTest : public vn::test::DemoAppTest {
 protected:
  ScriptRun phone(const QStringList& arguments) const {
    return script(u"demo-stack"_s, QStringList{u"phone"_s} + arguments);
  }
  qsizetype consoleCount(const QByteArray& text) const {
    QFile console(runtimeDir() + u"/app-console.log"_s);
    return console.open(QIODevice::ReadOnly) ? console.readAll().count(text) : 0;
  }
  // The console's lines from the `count`th on that hold `text`, the last one first.
  QString lastConsoleLine(const QByteArray& text) const {
    QFile console(runtimeDir() + u"/app-console.log"_s);
    if (!console.open(QIODevice::ReadOnly)) return {};
    const QList<QByteArray> lines = console.readAll().split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
      if (it->contains(text)) return QString::fromUtf8(*it);
    }
    return {};
  }
  QJsonObject windowRegistry() const {
    return QJsonDocument::fromJson(ctl({u"invoke"_s, u"0"_s, u"getMainWindowMap"_s}).out.toUtf8()).object();
  }
  // Every file of the test's folders that holds `needle`, with whether it also holds `other`.
  QStringList filesHolding(const QByteArray& needle) const {
    QStringList found;
    for (QDirIterator it(dirPath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
      QFile file(it.next());
      if (file.size() < 4 * 1024 * 1024 && file.open(QIODevice::ReadOnly) && file.readAll().contains(needle)) {
        found << file.fileName();
      }
    }
    return found;
  }
  void signedInOnTheStack() {
    const QString password = startStack();
    ASSERT_FALSE(password.isEmpty());
    openApp();
    signIn(password);
  }
};

// What the save line shows of the kept keys: each host with its key hidden.
constexpr auto kSaveLine = "[credit_app_auth_model] [saveCreditPublicKey] save public key: ";

TEST_F(DemoCreditE2eTest, ThePhonesPushesDriveTheAuthorisationOfTheSignedInApp) {
  ASSERT_NO_FATAL_FAILURE(signedInOnTheStack());
  // The first sign-in of a fresh installation withdraws what an earlier one left on the back end.
  EXPECT_TRUE(vn::test::waitUntil(
      [&] { return backendLogged("\"method\":\"DELETE\",\"path\":\"/app-credit/credit-clients\""); }, 30000));

  // A controller's request: the push server takes it once the app's push channel is open.
  ASSERT_TRUE(vn::test::waitUntil([&] { return phone({u"request"_s, u"12345678"_s}).code == 0; }, 60000))
      << consoleTail().toStdString();
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return consoleHas("[credit_app_auth_manager] [handleApply] Handling credit apply request"); }, 30000))
      << consoleTail().toStdString();
  EXPECT_TRUE(consoleHas("[credit_long_connect_mgr] calling _applyFunc, remoteId=***5678\n"));
  // The request's window is made after the request is handled, a moment later on a busy machine.
  EXPECT_TRUE(vn::test::waitUntil([&] { return consoleHas("Creating new window with keyCode: creditApply_1"); }, 30000))
      << consoleTail().toStdString();
  qint64 requestWindow = -1;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        requestWindow =
            windowRegistry().value(u"creditApply_1"_s).toObject().value(u"windowId"_s).toVariant().toLongLong();
        return requestWindow > 0;
      },
      30000))
      << QJsonDocument(windowRegistry()).toJson().toStdString();
  const QString openWindows = ctl({u"list"_s}).out;

  // A second request refreshes that window and opens no other; a short remote id is masked whole.
  ASSERT_EQ(phone({u"request"_s, u"1234"_s}).code, 0);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return consoleHas("Refreshing window data for keyCode: creditApply_1"); }, 30000))
      << consoleTail().toStdString();
  EXPECT_TRUE(consoleHas("calling _applyFunc, remoteId=***\n"));
  EXPECT_EQ(consoleCount("Creating new window with keyCode: creditApply_"), 1);
  EXPECT_EQ(ctl({u"list"_s}).out, openWindows);
  EXPECT_EQ(windowRegistry().value(u"creditApply_1"_s).toObject().value(u"windowId"_s).toVariant().toLongLong(),
            requestWindow);

  // A request for another account reaches no handler.
  ASSERT_EQ(phone({u"request"_s, u"12345678"_s, u"--user"_s, u"999"_s}).code, 0);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return consoleHas("[credit_long_connect_mgr] receive long connect with different user id"); }, 30000));
  EXPECT_EQ(consoleCount("[handleApply] Handling credit apply request"), 2);

  // Keys issued for two hosts back to back: both are kept, hidden in the log, sealed in the file.
  ASSERT_EQ(phone({u"keys"_s, u"100000002"_s, u"--key"_s, u"demo-key-one"_s}).code, 0);
  ASSERT_EQ(phone({u"keys"_s, u"100000003"_s, u"--key"_s, u"demo-key-two"_s}).code, 0);
  const QString bothKept = QString::fromLatin1(kSaveLine) + uR"({"100000002":"[HIDDEN]","100000003":"[HIDDEN]"})"_s;
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleHas(bothKept.toUtf8().constData()); }, 30000))
      << lastConsoleLine(kSaveLine).toStdString();
  EXPECT_FALSE(consoleHas("demo-key-one"));
  ASSERT_TRUE(vn::test::waitUntil([&] { return !filesHolding("localCreditPublicKey").isEmpty(); }, 30000));
  EXPECT_EQ(filesHolding("demo-key-one"), QStringList());
  EXPECT_EQ(filesHolding("demo-key-two"), QStringList());

  // A close whose status is not exactly "close" keeps the host's key; "close" drops it.
  ASSERT_EQ(phone({u"close"_s, u"100000002"_s, u"--status"_s, u"Close"_s}).code, 0);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        return consoleHas(
            "[credit_app_auth_manager] [handleClose] Credit status is not close, cannot clear credit public key");
      },
      30000));
  ASSERT_EQ(phone({u"close"_s, u"100000002"_s}).code, 0);
  const QString oneKept = QString::fromLatin1(kSaveLine) + uR"({"100000003":"[HIDDEN]"})"_s;
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleHas(oneKept.toUtf8().constData()); }, 30000))
      << lastConsoleLine(kSaveLine).toStdString();

  // A prohibition with the status "open" keeps the keys; any other deletes them.
  ASSERT_EQ(phone({u"prohibit"_s, u"--status"_s, u"open"_s}).code, 0);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return consoleHas("[_handleCreditAuthProhibit] receive credit prohibit with open status"); }, 30000));
  EXPECT_FALSE(consoleHas("Credit signature deleted due to prohibition"));
  ASSERT_EQ(phone({u"prohibit"_s}).code, 0);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return consoleHas("[credit_app_auth_manager] [handleProhibit] Credit signature deleted due to prohibition"); },
      30000));
  // The deleted keys leave the next key alone in the map.
  ASSERT_EQ(phone({u"keys"_s, u"100000004"_s, u"--key"_s, u"demo-key-three"_s}).code, 0);
  const QString afterProhibit = QString::fromLatin1(kSaveLine) + uR"({"100000004":"[HIDDEN]"})"_s;
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleHas(afterProhibit.toUtf8().constData()); }, 30000))
      << lastConsoleLine(kSaveLine).toStdString();

  // Apply-open notices: Base64 with blanks for "+" decodes; another account's is dropped; the same
  // notice twice is queued once, so the tenth distinct one fills the queue and the eleventh is
  // dropped (the shown one stays queued until its page closes).
  const ScriptRun notice = phone({u"apply-open"_s, u"--host-name"_s, u"Demo-PC 卧室"_s, u"--blanks"_s});
  ASSERT_EQ(notice.code, 0) << notice.err.toStdString();
  ASSERT_TRUE(notice.out.contains(u"\"params\":\""_s));
  EXPECT_TRUE(notice.out.section(u"\"params\":\""_s, 1).section(u'"', 0, 0).contains(u' ')) << notice.out.toStdString();
  // The first opens the owner's approval page over the main window; the others wait behind it.
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return find(shownTexts(), u"申请免密远控"_s).has_value(); }, 30000))
      << joined(shownTexts()).toStdString();
  ASSERT_EQ(phone({u"apply-open"_s, u"--host-name"_s, u"Demo-PC 卧室"_s, u"--blanks"_s}).code, 0);
  ASSERT_EQ(phone({u"apply-open"_s, u"--user"_s, u"999"_s}).code, 0);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return consoleHas("[credit_apply_open_notify] account mismatch, ignore"); }, 30000));
  EXPECT_FALSE(consoleHas("[credit_apply_open_notify] invalid payload, ignore"));
  for (int host = 2; host <= 10; ++host) {
    ASSERT_EQ(phone({u"apply-open"_s, QString::number(100000000 + host)}).code, 0);
  }
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleCount("receive credit apply open notify info") == 12; }, 30000));
  EXPECT_FALSE(consoleHas("[credit_apply_open_notify] pending queue full, ignore"));
  ASSERT_EQ(phone({u"apply-open"_s, u"100000011"_s}).code, 0);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return consoleHas("[credit_apply_open_notify] pending queue full, ignore"); }, 30000))
      << consoleTail().toStdString();
  EXPECT_FALSE(consoleHas("[credit_apply_open_notify] invalid payload, ignore"));
}

// The owner's phone asks to open password-free remote control of this PC: the approval page
// (in the app's Chinese) opens with the host's name, tells the back end it was seen (with this device's push token), and
// "Agree and Save" checks and binds the request and keeps the issued key in the host's file,
// enciphered.
TEST_F(DemoCreditE2eTest, TheOwnerAgreesToAnApplyOpenNoticeAndTheKeyIsKept) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  // The shell helper stand-in answers this device's push token from the stack's settings.
  ASSERT_NO_FATAL_FAILURE(signedInOnTheStack());

  const ScriptRun notice = phone({u"apply-open"_s, u"100000001"_s, u"--host-name"_s, u"Demo-PC 卧室"_s});
  ASSERT_EQ(notice.code, 0) << notice.err.toStdString();
  std::optional<ShownText> agree;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<ShownText> texts = shownTexts();
        agree = find(texts, u"同意并保存"_s);
        return agree && find(texts, u"申请免密远控"_s) && find(texts, u"拒绝 ("_s) && find(texts, u"Demo-PC 卧室"_s);
      },
      30000))
      << joined(shownTexts()).toStdString();
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged("/app-credit/qrcode-status-notify"); }, 30000))
      << consoleTail().toStdString();
  // The call log keeps a token as its digest.
  const QByteArray tokenDigest =
      "sha256:" + QCryptographicHash::hash("demo-push-token", QCryptographicHash::Sha256).toHex();
  EXPECT_TRUE(backendLogged(R"("device_token":")" + tokenDigest + '"')) << "the notice lacks the trimmed push token";
  EXPECT_TRUE(backendLogged(R"("remote_id":100000001)") || backendLogged(R"("remote_id":"100000001")"));
  EXPECT_FALSE(consoleHas("[credit_qr_result] deviceToken is empty"));
  const auto [window, waiting] = mainWindow();
  ASSERT_NE(window, 0u);
  EXPECT_FALSE(vn::test::saveScreen(waiting, u"DemoCreditE2eTest_approvalWaiting"_s).isEmpty());

  click(agree->area.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return find(shownTexts(), u"授权成功"_s).has_value(); }, 30000))
      << joined(shownTexts()).toStdString() << consoleTail().toStdString();
  EXPECT_TRUE(find(shownTexts(), u"可在【设置-安全-主控设备授权】取消授权"_s));
  EXPECT_TRUE(backendLogged(R"("action":"check")"));
  EXPECT_TRUE(backendLogged(R"("action":"bind")"));
  // The bind is logged with the host and the digest of the key it bound.
  const QByteArray keyDigest =
      "sha256:" + QCryptographicHash::hash("standin-key-100000001", QCryptographicHash::Sha256).toHex();
  EXPECT_TRUE(backendLogged(R"("credit_key":")" + keyDigest + '"')) << "the bind does not record the host's key";
  EXPECT_TRUE(backendLogged(R"("remote_id":"100000001")"));
  // The issued key sits in the host's file under the account, never in the clear.
  ASSERT_TRUE(vn::test::waitUntil([&] { return !filesHolding("personalCreditKey").isEmpty(); }, 30000));
  const QStringList clear = filesHolding("standin-key-100000001");
  for (const QString& file : clear) EXPECT_TRUE(file.endsWith(u"calls.jsonl"_s)) << file.toStdString();
  const auto [shownWindow, success] = mainWindow();
  EXPECT_FALSE(vn::test::saveScreen(success, u"DemoCreditE2eTest_approvalSuccess"_s).isEmpty());
  EXPECT_GT(vn::test::countPixels(success, [](QRgb p) { return qGreen(p) > 150 && qRed(p) < 80 && qBlue(p) < 140; }),
            400)
      << "the success badge is not drawn";
}

// A session window's "HostStoreOpenCreditControlAuthPage" brings the main window forward onto the
// device tab with the controller-grant page asked for: the device tab shows the web console's grant
// page, which reports itself to the stand-in back end. A session window's "isDesktopControlled"
// reads the service.
TEST_F(DemoCreditE2eTest, TheGrantPageOpensOnTheDeviceTabAndTheDesktopQuestionReadsTheService) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  ASSERT_NO_FATAL_FAILURE(signedInOnTheStack());
  ASSERT_NE(mainWindow().first, 0u);
  // Signed in, the app shows its home page, not the host table.
  EXPECT_FALSE(find(shownTexts(), u"400800-18"_s)) << joined(shownTexts()).toStdString();

  const ScriptRun opened = ctl({u"invoke"_s, u"0"_s, u"HostStoreOpenCreditControlAuthPage"_s, u"{}"_s});
  ASSERT_EQ(opened.code, 0) << opened.out.toStdString() << opened.err.toStdString();
  // The grant page on the device tab, loaded from the back end and reporting itself there.
  const auto grantPageReported = [this] {
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"route"_s) == u"webtest"_s && call.value(u"page"_s) == u"remote"_s) return true;
    }
    return false;
  };
  QImage page;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const auto [window, picture] = mainWindow();
        page = picture;
        return window != 0 && grantPageReported();
      },
      60000))
      << joined(shownTexts()).toStdString();
  EXPECT_FALSE(consoleHas("[credit_app_auth_model] openCreditControlAuthPage: "));
  const QString saved = vn::test::saveScreen(page, u"DemoCreditE2eTest_controllerGrantDeviceTab"_s);
  EXPECT_FALSE(saved.isEmpty());
  // Whether a controller has a desktop session here comes from the service's property 5.
  struct Case {
    const char* sessions;
    const char* answer;
  };
  const Case cases[] = {
      {R"([{"plugin":"rdp"}])", "true"},
      {R"([{"plugin":"file"},{"plugin":"camera"}])", "false"},
      {"null", "false"},
      {"not a list", "false"},
      {R"([{"plugin":"desktop"}])", "true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sessions);
    const QJsonObject property{{u"cmd"_s, u"property"_s}, {u"id"_s, 5}, {u"type"_s, 6},
                               {u"value"_s, QString::fromUtf8(c.sessions)}};
    QProcess serviceCtl;
    serviceCtl.setProcessEnvironment(environment);
    serviceCtl.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-service-ctl"_s,
                     {QString::fromUtf8(QJsonDocument(property).toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(serviceCtl.waitForFinished(20000));
    ASSERT_EQ(serviceCtl.exitCode(), 0) << serviceCtl.readAllStandardError().toStdString();
    const ScriptRun answer = ctl({u"invoke"_s, u"0"_s, u"isDesktopControlled"_s, u"{}"_s});
    EXPECT_EQ(answer.code, 0) << answer.err.toStdString();
    EXPECT_EQ(answer.out.trimmed(), QString::fromUtf8(c.answer)) << answer.err.toStdString();
  }
  EXPECT_TRUE(consoleHas("[credit_app_auth_model] [isControlledDesktop] error: "));

  // Not a blank or cut window: the whole main window, with more than one colour in it.
  EXPECT_GE(page.width(), 600);
  const QRgb background = vn::test::dominantColor(page);
  EXPECT_GT(vn::test::countPixels(page, [&](QRgb pixel) { return !vn::test::nearColor(pixel, background, 24); }),
            page.width() * page.height() / 50);
}

// The back end signs this client out (a forced sign-out): everything this PC keeps for the
// account's remote control goes, here and on the back end, and the sign-out completes.
TEST_F(DemoCreditE2eTest, AForcedSignOutClearsTheAccountsRemoteControlData) {
  ASSERT_NO_FATAL_FAILURE(signedInOnTheStack());
  // Wait for the push channel, which the phone's pushes reach once it is open.
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return phone({u"keys"_s, u"100000002"_s, u"--key"_s, u"demo-key-four"_s}).code == 0; }, 60000));
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleHas(kSaveLine); }, 30000));

  const QJsonObject logout{{u"cmd"_s, u"push"_s},
                           {u"description"_s, u"message/LogoutClient"_s},
                           {u"message"_s, QJsonObject{{u"type"_s, u"connection.LogoutClient"_s},
                                                      {u"json"_s, QJsonObject{{u"code"_s, 3}}}}}};
  QProcess pushCtl;
  pushCtl.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-push-ctl"_s,
                {u"--socket"_s, stackState().value(u"push"_s).toObject().value(u"control"_s).toString(),
                 QString::fromUtf8(QJsonDocument(logout).toJson(QJsonDocument::Compact))});
  ASSERT_TRUE(pushCtl.waitForFinished(20000));
  ASSERT_EQ(pushCtl.exitCode(), 0) << pushCtl.readAllStandardOutput().toStdString();

  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        return consoleHas("[credit_app_auth_manager] [clearAccountControlInfo] Successfully cleared all data for account: d***");
      },
      30000))
      << consoleTail().toStdString();
  EXPECT_TRUE(consoleHas("[credit_app_auth_manager] [clearAccountControlInfo] Clearing data for account: d***"));
  EXPECT_TRUE(backendLogged("\"method\":\"DELETE\",\"path\":\"/app-credit/credit-client/"));
  // The account's connection history in the service's configuration is an empty text now.
  const QJsonObject question{{u"cmd"_s, u"config"_s}, {u"section"_s, u"history_record_info"_s}, {u"key"_s, u"demo"_s}};
  QProcess serviceCtl;
  serviceCtl.setProcessEnvironment(environment);
  serviceCtl.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-service-ctl"_s,
                   {QString::fromUtf8(QJsonDocument(question).toJson(QJsonDocument::Compact))});
  ASSERT_TRUE(serviceCtl.waitForFinished(20000));
  const QJsonObject answer = QJsonDocument::fromJson(serviceCtl.readAllStandardOutput()).object();
  EXPECT_TRUE(answer.value(u"value"_s).isString()) << QJsonDocument(answer).toJson().toStdString();
  EXPECT_EQ(answer.value(u"value"_s).toString(), QString());

  // The file log names the signed-in account only masked, in every line that names it.
  const auto fileLog = [&] {
    QString text;
    for (const QFileInfo& info :
         QDir(filePath(u"data/Pexa/Tarvel/log"_s)).entryInfoList({u"shell*.log"_s}, QDir::Files)) {
      QFile file(info.filePath());
      if (file.open(QIODevice::ReadOnly)) text += QString::fromUtf8(file.readAll());
    }
    return text;
  };
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return fileLog().contains(u"Successfully cleared all data for account: d***"_s); }, 30000));
  const QRegularExpressionMatch whole =
      QRegularExpression(u"[^\\n]*account\\W{1,3}demo\\b[^\\n]*"_s).match(fileLog());
  EXPECT_FALSE(whole.hasMatch()) << whole.captured().toStdString();
}


// The owner's phone approves password-free access: the service switches it on in its
// configuration and tells the app, which publishes the switch; a refresh notice only logs.
TEST_F(DemoCreditE2eTest, ThePhonesApprovalReachesTheAppThroughTheService) {
  ASSERT_NO_FATAL_FAILURE(signedInOnTheStack());
  ASSERT_TRUE(vn::test::waitUntil([&] { return phone({u"approve"_s}).code == 0; }, 60000)) << consoleTail().toStdString();
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return consoleHas("[credit_app_auth_model] [creditOpenMethod] credit open: 1"); }, 30000))
      << consoleTail().toStdString();
  EXPECT_TRUE(consoleHas("[credit_app_auth_model] [creditOpenMethod] credit open method open: 1, isRefresh: 0"));
  const QJsonObject question{{u"cmd"_s, u"config"_s}, {u"section"_s, u"Security"_s}, {u"key"_s, u"useappauthorization"_s}};
  QProcess serviceCtl;
  serviceCtl.setProcessEnvironment(environment);
  serviceCtl.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-service-ctl"_s,
                   {QString::fromUtf8(QJsonDocument(question).toJson(QJsonDocument::Compact))});
  ASSERT_TRUE(serviceCtl.waitForFinished(20000));
  const QJsonObject answer = QJsonDocument::fromJson(serviceCtl.readAllStandardOutput()).object();
  EXPECT_EQ(answer.value(u"value"_s).toString(), u"1"_s) << QJsonDocument(answer).toJson().toStdString();
}

// What a phone's reader makes of a picture: the decoded text, "" when it finds no QR code.
QString decodeQr(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::BGRX,
                              static_cast<int>(image.bytesPerLine()));
  const ZXing::Result result =
      ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode).setIsPure(true));
  return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

// The first sign-in of an installation whose service is not signed in yet: the bind signs the
// service in (the stand-in scripted to leave the seed's sign-in record and tell the app its new
// status, as the real service does after its own sign-in), and with neither the access password nor
// app authorisation on, the first-authorisation dialog opens once, over the main window, with the
// service writing the code picture the phone scans.
class DemoFirstAuthE2eTest : public DemoCreditE2eTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    DemoCreditE2eTest::SetUp();
    // The service's and the app's shared data folder, where the code picture goes.
    environment.insert(u"VN_PROGRAMDATA_DIR"_s, filePath(u"programdata"_s));
  }
  QJsonObject serviceCtl(const QJsonObject& command) const {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-service-ctl"_s,
                  {QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    process.waitForFinished(20000);
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
  }
  // The service's call log lines of `fn`, by their arguments.
  QList<QJsonArray> serviceCalls(const QString& fn) const {
    QList<QJsonArray> calls;
    QFile log(runtimeDir() + u"/service.log"_s);
    if (!log.open(QIODevice::ReadOnly)) return calls;
    for (const QByteArray& line : log.readAll().split('\n')) {
      const QJsonObject entry = QJsonDocument::fromJson(line).object();
      if (entry.value("fn"_L1).toString() == fn) calls << entry.value("args"_L1).toArray();
    }
    return calls;
  }
  QString preference(const QString& key) const {
    const QJsonObject request{{u"shared_preferences_key"_s, key}, {u"shared_preferences_default_value"_s, u"unset"_s}};
    return ctl({u"invoke"_s, u"0"_s, u"shared_preferences_get_data"_s,
                QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact))})
        .out.trimmed();
  }
  std::optional<ShownText> shown(std::initializer_list<QString> texts) const {
    const QList<ShownText> all = shownTexts();
    for (const QString& text : texts) {
      if (auto found = find(all, text)) return found;
    }
    return std::nullopt;
  }
  // The filled blue (primary) button inside `area` of the main window, as the box of its blue; the
  // buttons paint their own texts, which the test seam does not list.
  // Rows with fewer than 30 blue pixels (a numbered step's disc, a link) are no button's.
  std::optional<QRect> primaryButton(const QRect& area, qint64 least = 400) const {
    const QImage picture = mainWindow().second;
    QRect box;
    qint64 count = 0;
    const QRect inside = area.intersected(picture.rect());
    for (int row = inside.top(); row <= inside.bottom(); ++row) {
      int first = -1;
      int last = -1;
      int inRow = 0;
      for (int column = inside.left(); column <= inside.right(); ++column) {
        const QRgb p = picture.pixel(column, row);
        if (qBlue(p) > 200 && qRed(p) < 110 && qGreen(p) > 90 && qGreen(p) < 160) {
          if (first < 0) first = column;
          last = column;
          ++inRow;
        }
      }
      if (inRow < 30) continue;
      box |= QRect(first, row, last - first + 1, 1);
      count += inRow;
    }
    if (count < least) return std::nullopt;
    return box;
  }
  // A confirmation over the dialog (the kit's modal, which paints its own texts): its filled
  // "Confirm" button in the middle of the window, where the dialog itself has no such block.
  std::optional<QRect> modalConfirm() const {
    const QSize size = mainWindow().second.size();
    const QRect middle(size.width() / 2 - 210, size.height() / 2 - 130, 420, 260);
    return primaryButton(middle, 1200);
  }
  // Its other button, left of "Confirm": inside the first edge met going left from it.
  std::optional<QPoint> modalCancel(const QRect& confirm) const {
    const QImage picture = mainWindow().second;
    const int row = confirm.center().y();
    const int start = confirm.left() - 3;
    const QRgb background = picture.pixel(start, row);
    for (int column = start; column > confirm.left() - 200 && column > 0; --column) {
      if (std::abs(qGray(picture.pixel(column, row)) - qGray(background)) > 12) return QPoint(column - 12, row);
    }
    return std::nullopt;
  }
  // The dialog's "Done": the primary button in the right half of its footer, below the lowest text
  // of the dialog's column (whose title is `title`), wherever the methods card ends.
  std::optional<QPoint> doneButton(const ShownText& title) const {
    int lowest = title.area.bottom();
    for (const ShownText& text : shownTexts()) {
      if (text.area.left() >= title.area.left() && text.area.left() < title.area.left() + 560 &&
          text.area.top() > title.area.top() && text.area.height() < 60) {
        lowest = std::max(lowest, text.area.bottom());
      }
    }
    const std::optional<QRect> button = primaryButton(QRect(title.area.left() + 280, lowest + 4, 280, 90));
    return button ? std::optional<QPoint>(button->center()) : std::nullopt;
  }
  // Clicks at `point` until `shows` holds, as a user clicks again when the first click came too
  // soon after a dialog opened (the router takes no second dialog in its first 300 ms).
  bool clickUntil(QPoint point, const std::function<bool()>& shows) const {
    for (int attempt = 0; attempt < 5; ++attempt) {
      click(point);
      if (vn::test::waitUntil(shows, 3000)) return true;
    }
    return false;
  }
  // The look the test runs in, chosen as a user chooses it in the settings; the choice answers
  // true only when it changed something, so the other look comes first.
  bool setLook() const {
    const auto choose = [this](const QString& mode) {
      const ScriptRun answer =
          ctl({u"invoke"_s, u"0"_s, u"testSeamThemeMode"_s, uR"({"themeMode":")"_s + mode + uR"("})"_s});
      return answer.code == 0 && answer.out.trimmed() == u"true"_s;
    };
    const QString mode = QString::fromLatin1(GetParam());
    choose(mode == u"dark"_s ? u"light"_s : u"dark"_s);
    return choose(mode);
  }
  // Whether the confirmation whose "Confirm" is `confirm` is drawn in the test's look: a light card
  // in the light one, a dark card in the dark one (the part left of its buttons, below its text).
  bool confirmationInLook(const QRect& confirm) const {
    const int lightness =
        qGray(vn::test::dominantColor(mainWindow().second, QRect(confirm.left() - 280, confirm.top() - 4, 180, 8)));
    return QString::fromLatin1(GetParam()) == u"dark"_s ? lightness < 90 : lightness > 200;
  }
  QString photo(const QString& state) const {
    return vn::test::saveScreen(mainWindow().second,
                                u"DemoFirstAuthE2eTest_"_s + state + u'_' + QString::fromLatin1(GetParam()));
  }
  // The shown text that is exactly one of `texts` (a button's or a link's).
  std::optional<ShownText> exact(std::initializer_list<QString> texts) const {
    for (const ShownText& text : shownTexts()) {
      for (const QString& wanted : texts) {
        if (text.text == wanted) return text;
      }
    }
    return std::nullopt;
  }
  // The text saying exactly one of `texts` once it stays where it is between two looks: the
  // methods card opens and the dialog grows and centres itself again, moving every row below.
  std::optional<ShownText> settled(std::initializer_list<QString> texts, int timeoutMs) const {
    std::optional<ShownText> last;
    bool still = false;
    vn::test::waitUntil(
        [&] {
          const std::optional<ShownText> now = exact(texts);
          still = now && last && now->area == last->area;
          last = now;
          return still;
        },
        timeoutMs);
    return still ? last : std::nullopt;
  }
  // Flips the switch at `point` until `shows` holds. A second click flips it back, so it comes
  // only when the first was plainly lost, not while a loaded machine is still drawing its effect.
  bool toggleUntil(QPoint point, const std::function<bool()>& shows) const {
    for (int attempt = 0; attempt < 3; ++attempt) {
      click(point);
      if (vn::test::waitUntil(shows, 10000)) return true;
    }
    return false;
  }
  // The stack up with its service not signed in, scripted to sign in with the seed's record when
  // the app's bind asks it to.
  void stackWithAServiceNotSignedIn(QString* password) {
    *password = startStack();
    ASSERT_FALSE(password->isEmpty());
    QFile record(runtimeDir() + u"/login-info.json"_s);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    device = QJsonDocument::fromJson(record.readAll()).object();
    ASSERT_FALSE(device.value("account"_L1).toString().isEmpty());
    QJsonObject signedOut = device;
    signedOut.insert(u"account"_s, u""_s);
    signedOut.insert(u"userid"_s, u""_s);
    signedOut.insert(u"remoteid"_s, u""_s);
    ASSERT_TRUE(serviceCtl({{u"cmd"_s, u"set"_s}, {u"login_info"_s, signedOut}}).value("ok"_L1).toBool());
    const QJsonArray statusPost{QJsonObject{{u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, 1027},
                                            {u"items"_s, QJsonArray{u"1"_s, u"1"_s}}}};
    ASSERT_TRUE(serviceCtl({{u"cmd"_s, u"on_call"_s},
                            {u"fn"_s, u"login_with_config"_s},
                            {u"set"_s, QJsonObject{{u"login_info"_s, device}}},
                            {u"posts"_s, statusPost}})
                    .value("ok"_L1)
                    .toBool());
  }

  // This PC's sign-in record in the seed, as the service holds it once signed in.
  QJsonObject device;
};

TEST_P(DemoFirstAuthE2eTest, TheFirstSignInOpensTheDialogOnceAndTheServiceWritesTheCode) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  QString password;
  ASSERT_NO_FATAL_FAILURE(stackWithAServiceNotSignedIn(&password));
  ASSERT_NO_FATAL_FAILURE(openApp());
  ASSERT_TRUE(vn::test::waitUntil([&] { return setLook(); }, 90000)) << consoleTail().toStdString();
  ASSERT_NO_FATAL_FAILURE(signIn(password));

  // The bind's status notice opens the dialog once, marked as shown for the account.
  ASSERT_TRUE(vn::test::waitUntil([&] { return shown({u"Allow remote access"_s, u"允许远程访问"_s}).has_value(); },
                                  60000))
      << joined(shownTexts()).toStdString() << consoleTail().toStdString();
  EXPECT_TRUE(consoleHas("[credit_app_auth_model] [CreditFirstDeviceRequest] tempBind"));
  EXPECT_FALSE(consoleHas("[syncCreditFirstShowAccount]"));
  EXPECT_EQ(preference(u"creditFirstShow_demo"_s), u"false"_s);
  EXPECT_EQ(serviceCalls(u"login_with_config"_s).size(), 1);

  // The service is asked to keep the code fresh and writes it as a picture a phone reads.
  ASSERT_TRUE(vn::test::waitUntil([&] { return serviceCalls(u"notify_refresh_credit_qrcode"_s).size() == 1; }, 30000));
  EXPECT_EQ(serviceCalls(u"notify_refresh_credit_qrcode"_s).first(), QJsonArray{1});
  const QString picture = filePath(u"programdata/Pexa/Tarvel/image/CreditQrCode.bmp"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return QFile::exists(picture); }, 30000)) << picture.toStdString();
  const QString content = decodeQr(QImage(picture));
  EXPECT_TRUE(content.startsWith(u"https://"_s) && content.contains(u"/credit?params="_s)) << content.toStdString();
  // What the phone reads: this PC's sign-in as the service holds it after the bind.
  const QJsonObject params =
      QJsonDocument::fromJson(QByteArray::fromBase64(content.section(u"params="_s, 1).toLatin1())).object();
  EXPECT_EQ(params.value("user_id"_L1).toString(), device.value("userid"_L1).toVariant().toString());
  EXPECT_EQ(params.value("remote_id"_L1).toString(), device.value("remoteid"_L1).toVariant().toString());
  EXPECT_EQ(params.value("fastcode"_L1).toString(), device.value("fastcode"_L1).toString());
  const auto [window, dialog] = mainWindow();
  ASSERT_NE(window, 0u);
  EXPECT_FALSE(photo(u"dialog"_s).isEmpty());
  const std::optional<ShownText> title = shown({u"Allow remote access"_s, u"允许远程访问"_s});
  ASSERT_TRUE(title.has_value());
  // The first steps for a phone not authorised yet, with the code beside them.
  EXPECT_TRUE(shown({u"Authorize phone first"_s, u"请先授权手机"_s})) << joined(shownTexts()).toStdString();
  EXPECT_GT(vn::test::countPixels(dialog, [](QRgb p) { return qGray(p) < 40; },
                                  QRect(title->area.left(), title->area.bottom(), 200, 260)),
            2000)
      << "no code modules under the title";

  // "Done" with no verification method on asks first, in the main window's own dialog; "Back to
  // setup" returns to the dialog with nothing written.
  const std::optional<ShownText> methods = shown({u"Other methods"_s, u"其他验证方式"_s});
  ASSERT_TRUE(methods.has_value());
  std::optional<QPoint> done = doneButton(*title);
  ASSERT_TRUE(done.has_value()) << "no Done button below the methods";
  ASSERT_FALSE(modalConfirm().has_value()) << "a confirmation before Done";
  std::optional<QRect> confirm;
  ASSERT_TRUE(clickUntil(*done, [&] { return (confirm = modalConfirm()).has_value(); }));
  EXPECT_FALSE(photo(u"noMethodConfirmation"_s).isEmpty());
  EXPECT_TRUE(confirmationInLook(*confirm)) << "the confirmation is not drawn in the " << GetParam() << " look";
  const std::optional<QPoint> back = modalCancel(*confirm);
  ASSERT_TRUE(back.has_value());
  // The settings the dialog writes; the app's own update check writes "showupdatetip" whenever it
  // answers, which is no write of the dialog's.
  const auto dialogWrites = [this] {
    qsizetype writes = 0;
    for (const QJsonArray& call : serviceCalls(u"set_config"_s)) {
      if (!QJsonDocument(call).toJson().contains("showupdatetip")) ++writes;
    }
    return writes;
  };
  const qsizetype writesBefore = dialogWrites();
  ASSERT_TRUE(clickUntil(*back, [&] { return !modalConfirm().has_value(); }));
  EXPECT_TRUE(shown({u"Allow remote access"_s, u"允许远程访问"_s}));
  EXPECT_EQ(dialogWrites(), writesBefore);

  // With ID access switched off as well (in the opened methods card) the question is the blocking one.
  // A click on a row that has not settled yet lands on the row that moved under it (the
  // access password's switch, say), so the card's count must say exactly what the click did.
  click(methods->area.center());
  const std::optional<ShownText> idRow = settled({u"ID remote access"_s, u"识别码远控"_s}, 30000);
  ASSERT_TRUE(idRow.has_value()) << joined(shownTexts()).toStdString();
  const std::optional<ShownText> countBefore = shown({u"1 enabled"_s, u"已开启1项"_s});
  ASSERT_TRUE(countBefore.has_value()) << joined(shownTexts()).toStdString();
  ASSERT_TRUE(toggleUntil(QPoint(title->area.left() + 560 - 16 - 18, idRow->area.center().y()),
                          [&] { return shown({u"0 enabled"_s, u"已开启0项"_s}).has_value(); }))
      << joined(shownTexts()).toStdString();
  // The card settles after the switch (and a loaded machine may still show its toast) before
  // the lowest text is the one above the button.
  ASSERT_TRUE(vn::test::waitUntil([&] { return (done = doneButton(*title)).has_value(); }, 10000))
      << joined(shownTexts()).toStdString();
  ASSERT_TRUE(clickUntil(*done, [&] { return (confirm = modalConfirm()).has_value(); }));
  EXPECT_FALSE(photo(u"blockingConfirmation"_s).isEmpty());
  EXPECT_TRUE(confirmationInLook(*confirm)) << "the confirmation is not drawn in the " << GetParam() << " look";
  const std::optional<QPoint> backAgain = modalCancel(*confirm);
  ASSERT_TRUE(backAgain.has_value());
  ASSERT_TRUE(clickUntil(*backAgain, [&] { return !modalConfirm().has_value(); }));
  EXPECT_EQ(dialogWrites(), writesBefore);
  ASSERT_TRUE(toggleUntil(QPoint(title->area.left() + 560 - 16 - 18, idRow->area.center().y()),
                          [&] { return shown({u"1 enabled"_s, u"已开启1项"_s}).has_value(); }));

  // An access password typed too short: "Done" says what is wrong with it and asks nothing, as
  // the user did set a password; switching the password off again leaves the ID access alone.
  const std::optional<ShownText> accessRow = settled({u"Access Password"_s, u"访问密码"_s}, 10000);
  ASSERT_TRUE(accessRow.has_value()) << joined(shownTexts()).toStdString();
  ASSERT_TRUE(toggleUntil(QPoint(title->area.left() + 560 - 16 - 18, accessRow->area.center().y()),
                         [&] { return shown({u"2 enabled"_s, u"已开启2项"_s}).has_value(); }))
      << joined(shownTexts()).toStdString();
  const QStringList tooShort{u"Enter 6+ character password"_s, u"请输入至少6位密码"_s};
  const auto timesShown = [&] {
    int times = 0;
    for (const ShownText& text : shownTexts()) times += tooShort.contains(text.text) ? 1 : 0;
    return times;
  };
  // The dialog grows with the password fields and centres itself again: the row is read anew.
  std::optional<ShownText> settledRow;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const std::optional<ShownText> row = exact({u"Access Password"_s, u"访问密码"_s});
        const bool still = row && settledRow && row->area == settledRow->area;
        settledRow = row;
        return still;
      },
      10000));
  click(QPoint(settledRow->area.left() + 120, settledRow->area.center().y() + 68));
  xdotool({u"type"_s, u"--delay"_s, u"80"_s, u"ab1"_s});
  const bool typed = vn::test::waitUntil([&] { return timesShown() == 1; }, 10000);
  EXPECT_FALSE(photo(u"shortPasswordTyped"_s).isEmpty());
  ASSERT_TRUE(typed) << joined(shownTexts()).toStdString();
  // "Done" at the foot of the grown dialog, right of the focused password field.
  std::optional<QRect> doneBox;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        return (doneBox = primaryButton(QRect(title->area.left() + 420, settledRow->area.bottom() + 100, 140, 200))).has_value();
      },
      10000))
      << joined(shownTexts()).toStdString();
  click(doneBox->center());
  EXPECT_TRUE(vn::test::waitUntil([&] { return timesShown() == 2; }, 5000))
      << "Done did not say what is wrong: " << joined(shownTexts()).toStdString();
  EXPECT_FALSE(photo(u"shortPassword"_s).isEmpty());
  EXPECT_FALSE(modalConfirm().has_value()) << "asked to go on with ID access only";
  EXPECT_TRUE(shown({u"Allow remote access"_s, u"允许远程访问"_s}));
  EXPECT_EQ(dialogWrites(), writesBefore);
  ASSERT_TRUE(toggleUntil(QPoint(title->area.left() + 560 - 16 - 18, settledRow->area.center().y()),
                          [&] { return shown({u"1 enabled"_s, u"已开启1项"_s}).has_value(); }))
      << joined(shownTexts()).toStdString();

  // The phone approves: the dialog turns to the authorised card.
  ASSERT_EQ(phone({u"approve"_s}).code, 0);
  // The completion toast stays 3 s, so it is looked for with the card that comes with it.
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        return shown({u"Password-free access enabled"_s, u"已开启免密授权"_s}) &&
               shown({u"This device can remote this device password-free"_s, u"该设备已可免密远控本机"_s});
      },
      30000))
      << joined(shownTexts()).toStdString() << consoleTail().toStdString();
  EXPECT_TRUE(consoleHas("[credit_app_auth_model] [creditOpenMethod] credit open: 1"));
  EXPECT_FALSE(photo(u"authorised"_s).isEmpty());

  // Its switch (at the right end of the card's first row) asks before turning password-free access
  // off; "Cancel" keeps it on.
  const std::optional<ShownText> rowTitle = exact({u"Password-free access"_s, u"免密授权"_s});
  ASSERT_TRUE(rowTitle.has_value()) << joined(shownTexts()).toStdString();
  ASSERT_TRUE(clickUntil(QPoint(title->area.left() + 560 - 16 - 18, rowTitle->area.center().y()),
                         [&] { return (confirm = modalConfirm()).has_value(); }))
      << joined(shownTexts()).toStdString();
  EXPECT_TRUE(shown({u"Turn off password-free remote?"_s, u"确定关闭免密远控？"_s})) << joined(shownTexts()).toStdString();
  EXPECT_TRUE(shown({u"After off, only access password/system password can remote this device."_s,
                     u"关闭后，仅可通过访问密码/系统密码远控本机。"_s}));
  EXPECT_FALSE(photo(u"disableConfirmation"_s).isEmpty());
  EXPECT_TRUE(confirmationInLook(*confirm)) << "the confirmation is not drawn in the " << GetParam() << " look";
  const std::optional<QPoint> cancel = modalCancel(*confirm);
  ASSERT_TRUE(cancel.has_value());
  ASSERT_TRUE(clickUntil(*cancel, [&] { return !modalConfirm().has_value(); }));
  EXPECT_EQ(serviceCtl({{u"cmd"_s, u"config"_s}, {u"section"_s, u"Security"_s}, {u"key"_s, u"useappauthorization"_s}})
                .value("value"_L1)
                .toString(),
            u"1"_s);

  // "Done" closes the dialog and tells the service to stop refreshing the code.
  done = doneButton(*title);
  ASSERT_TRUE(done.has_value());
  click(*done);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        return !shown({u"Allow remote access"_s, u"允许远程访问"_s}) && shown({u"Auth setup saved"_s, u"验证设置已保存"_s});
      },
      30000))
      << joined(shownTexts()).toStdString();
  ASSERT_TRUE(vn::test::waitUntil([&] { return serviceCalls(u"notify_refresh_credit_qrcode"_s).size() == 2; }, 30000));
  EXPECT_EQ(serviceCalls(u"notify_refresh_credit_qrcode"_s).last(), QJsonArray{0});

  // Another bound status later finds the dialog shown for this account.
  ASSERT_TRUE(serviceCtl({{u"cmd"_s, u"config"_s}, {u"section"_s, u"Security"_s}, {u"key"_s, u"useappauthorization"_s},
                          {u"value"_s, u"0"_s}})
                  .value("ok"_L1)
                  .toBool());
  ASSERT_GE(serviceCtl({{u"cmd"_s, u"post"_s}, {u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, 1027},
                        {u"items"_s, QJsonArray{u"1"_s, u"1"_s}}})
                .value("delivered"_L1)
                .toInt(),
            1);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return consoleHas("[credit_app_auth_model] [CreditFirstDeviceRequest] bind show already"); }, 30000))
      << consoleTail().toStdString();
  EXPECT_FALSE(shown({u"Allow remote access"_s, u"允许远程访问"_s}));
  EXPECT_EQ(serviceCalls(u"notify_refresh_credit_qrcode"_s).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Looks, DemoFirstAuthE2eTest, ::testing::Values("dark", "light"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
