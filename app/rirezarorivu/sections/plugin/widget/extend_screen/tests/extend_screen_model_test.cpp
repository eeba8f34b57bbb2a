// The extended-screen model on recorders of the service link, the back-end check, the host manager
// and the toasts, with time on the kit's manual clock and the real QR writer.

#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QImage>

// Has to stand before the ZXing header: it makes Result::text() return a UTF-8 std::string, which
// decode() hands to QString::fromStdString.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

#include "app_localizations.h"
#include "await_task.h"
#include "extend_screen_model.h"
#include "kit_test_support.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "qrcode_utils.h"
#include "recording_logger.h"
#include "rpc_client_msg_id_type.h"
#include "rpcclient_events.h"
#include "vn_extend_screen_manager.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kStart = static_cast<int>(RpcClientMsgIDType::wmPluginStart);
constexpr int kStop = static_cast<int>(RpcClientMsgIDType::wmPluginStop);

// Builds the host through the same JSON entry point that remote lists use, then sets the fields
// the JSON here does not carry. The defaults describe a host that can be started: the first test
// gets no tip for it, but the version tip for status 0 and the offline tip for online = false.
std::shared_ptr<VNHost> makeHost(const QString& id, const QString& clientId, bool online = true,
                                 qint64 status = 0x4000) {
  QCborMap state;
  state.insert(u"state"_s, online);
  QCborMap info;
  info.insert(u"name"_s, QString(u"host "_s + id));
  QCborMap json;
  json.insert(u"remote_id"_s, id);
  json.insert(u"info"_s, info);
  json.insert(u"state"_s, state);
  auto host = VNHost::fromRemotesJson(json);
  host->clientId = clientId;
  host->pcName = u"PC-"_s + id;
  host->statusCode = status;
  return host;
}

QString decode(const QImage& picture) {
  // Gives four bytes per pixel, which a little-endian machine stores as B, G, R, X, the layout
  // named to ZXing below. The row stride is passed as well, since it need not equal the width
  // times four.
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::BGRX,
                              static_cast<int>(image.bytesPerLine()));
  const ZXing::Result result =
      ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode).setIsPure(true));
  // An unreadable picture gives an empty string, so comparing it with a real QR text fails the
  // test instead of crashing it.
  return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

// A back-end answer that arrives when the manual clock reaches it.
QCoro::Task<std::optional<ExtendScreenApiInfo>> answerAfter(qint64 ms, std::optional<ExtendScreenApiInfo> info) {
  co_await vn::toolkit::sleepFor(ms);
  co_return info;
}

// Only the validity varies between tests. It counts in seconds: 20 leads to the logged time-out of
// 20s. The two times are fixed so that the registration string can be compared literally.
ExtendScreenApiInfo okAnswer(qint64 seedTtl) {
  ExtendScreenApiInfo info;
  info.seed = u"SERVERSEED000001"_s;
  info.nowTime = 1'700'000'000'000;
  info.lastTime = 1'699'999'000'000;
  info.seedTtl = seedTtl;
  return info;
}

// Replaces the services of the shared model with lambdas that record calls into the members below
// and answer from them. A test steers the model by changing a member, moving the manual clock with
// advance() and feeding plug-in messages through post().
class ExtendScreenModelTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    VnLogger::setImpl(&log);
    QrcodeUtils::resetCacheForTest();
    // Model and manager are singletons that outlive a test, so both are reset before and after
    // each one; otherwise a recorded index or a running flow would leak into the next test.
    VNExtendScreenManager::share().resetForTest();
    model().resetForTest();
    ExtendScreenModelServices& s = model().services();
    s.linkConnected = [this] {
      ++linkAsks;
      return linkUp;
    };
    s.isSupportExtendscreen = [this] {
      ++supportAsks;
      return supportAnswer;
    };
    s.registerOtpParams = [this](const QString& seed, qint32 ttl, qint64 last, qint64 now) {
      // Recorded as "seed validity last now". The tests match on this order, and a validity of 0
      // means the seed was made to expire.
      registered << u"%1 %2 %3 %4"_s.arg(seed).arg(ttl).arg(last).arg(now);
    };
    s.rpcClientIndex = [] { return qint64(0); };
    s.checkExtendScreenForApi = [this](QString controlClientId, QString fastcode) {
      checks << controlClientId + u" "_s + fastcode;
      // Delay and answer are copied at the moment of the call. A test may therefore change both
      // members while a request is pending and affect just the next request.
      return answerAfter(answerDelayMs, answer);
    };
    s.setExtendScreenNow = [](const std::shared_ptr<VNHost>& host, bool value) { host->extendScreenNow = value; };
    s.hangUpDisconnectAction = [this](qint64 index) { hangUps << index; };
    s.openResolutionWnd = [this] { ++resolutionWindows; };
    s.toast = [this](QWidget*, const QString& text) { toasts << text; };
    s.qrImageFolder = [this]() -> QCoro::Task<QString> { co_return folder.path(); };
    s.deviceName = []() -> QCoro::Task<QString> { co_return u"STUDIO-PC"_s; };
    s.userId = [this] { return userId; };
    s.clientId = [] { return u"client-42"_s; };
    s.writeQrImage = [this](QString text, QString path) -> QCoro::Task<QString> {
      // The text is noted before the failure check, so qrTexts counts attempts, failed ones
      // included. An empty path is how a failed write is reported.
      qrTexts << text;
      if (failWrites) co_return QString();
      co_return co_await QrcodeUtils::generateExtendScreenQrCodeImageFile(text, path);
    };
    // A fixed seed makes the model's random draws the same in each run.
    model().seedRandom(7);
    // Registers one screen for the whole fixture. It runs the given action as a real screen's
    // state update would, which is why the last test counts two runs after adding a second screen.
    model().setStateForExtendScreen(ExtendScreenStateType::deviceList, [this](std::function<void()> action) {
      if (action) action();
      ++refreshes;
    });
  }
  void TearDown() override {
    model().resetForTest();
    VNExtendScreenManager::share().resetForTest();
    VnLogger::setImpl(nullptr);
    KitTest::TearDown();
  }
  static ExtendScreenModel& model() { return ExtendScreenModel::share(); }
  void post(int id, const QVariantList& values) {
    // Calls the handler directly, so init() and the global event source are not needed for
    // messages to arrive.
    model().callbackVNRPCMsgNotify(id, values, vn::core_link::VNMsgHeaderView(nullptr));
  }
  // A start on `host` that the server accepts with `seedTtl`.
  void startOn(const std::shared_ptr<VNHost>& host, qint64 seedTtl = 20) {
    // The answer must be set before the check is started, because the service lambda copies it
    // when called. A failing ASSERT in here leaves just this helper, and the calling test goes on.
    answer = okAnswer(seedTtl);
    ASSERT_TRUE(model().prepareExtendScreen(root(), host));
    QCoro::Task<> running = model().checkExtendScreenForApi(root(), host, u"123 456 789"_s);
    advance(answerDelayMs);
    ASSERT_TRUE(running.isReady());
  }
  // The map of a QR text: "<host>/tcWtWr?action=extendscreen&params=<b64>".
  static QJsonObject paramsOf(const QString& text, QStringList* keys = nullptr) {
    const QString prefix = ExtendScreenModel::shortLinkHost() + u"/tcWtWr?action=extendscreen&params="_s;
    EXPECT_TRUE(text.startsWith(prefix)) << text.toStdString();
    const QByteArray json = QByteArray::fromBase64(text.mid(prefix.size()).toLatin1());
    if (keys != nullptr) {
      // QJsonObject sorts its keys, so the order in which they were written can only be read from
      // the raw text.
      static const QRegularExpression key(u"\"([a-z_]+)\":"_s);
      for (auto it = key.globalMatch(QString::fromUtf8(json)); it.hasNext();) *keys << it.next().captured(1);
    }
    return QJsonDocument::fromJson(json).object();
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  vn::test::RecordingLogger log;
  QTemporaryDir folder;
  bool linkUp = true;
  int supportAnswer = 1;
  int linkAsks = 0;
  int supportAsks = 0;
  qint64 answerDelayMs = 100;
  std::optional<ExtendScreenApiInfo> answer;
  QString userId = u"u-100"_s;
  bool failWrites = false;
  QStringList registered, checks, toasts, qrTexts;
  QList<qint64> hangUps;
  int resolutionWindows = 0;
  int refreshes = 0;
};

TEST_F(ExtendScreenModelTest, SupportIsAskedOnceTheLinkIsUpAndTheTipsFollowTheirOrder) {
  // Link down: not supported and asked again next time.
  linkUp = false;
  const auto host = makeHost(u"11"_s, u"c7"_s);
  EXPECT_FALSE(model().supportLocalEScreen());
  EXPECT_EQ(model().getExtendScreenTips(*host), u"Requires Win10+ or macOS13+"_s);
  EXPECT_EQ(supportAsks, 0);
  linkUp = true;
  supportAnswer = 0;
  EXPECT_FALSE(model().supportLocalEScreen());
  EXPECT_EQ(supportAsks, 1);
  EXPECT_FALSE(model().supportLocalEScreen());
  EXPECT_EQ(supportAsks, 1) << "a known answer is not asked again";

  // unInit forgets the answer; the next ask finds the feature supported.
  model().unInit();
  supportAnswer = 1;
  struct Case {
    std::shared_ptr<VNHost> host;
    QString tip;
  };
  // One host per outcome: a status without support, an offline host, and a usable one with an
  // empty tip.
  const Case cases[] = {
      {makeHost(u"1"_s, u"c1"_s, true, 0), u"Win/macOS/linux v16+ personal edition only"_s},
      {makeHost(u"2"_s, u"c2"_s, false), u"Device offline, power on first"_s},
      {makeHost(u"3"_s, u"c3"_s), QString()},
  };
  for (const Case& c : cases) EXPECT_EQ(model().getExtendScreenTips(*c.host), c.tip) << c.host->remoteId().toStdString();
  // One question before unInit and one after it: the three hosts share the second answer.
  EXPECT_EQ(supportAsks, 2);
}

TEST_F(ExtendScreenModelTest, TheQrCodeCarriesTheSeedValuesInOrderAndIsRenewedEveryMinute) {
  vn::test::awaitTask(model().generateExtendScreenQrCode());
  const QString path = folder.filePath(u"Pexa/Tarvel/image/ExtendScreenQrCode.png"_s);
  ASSERT_EQ(model().qrCodeImagePath().value_or(QString()), path);
  ASSERT_EQ(qrTexts.size(), 1);
  // Reads the written picture back, which proves that the file holds the same text that was handed
  // to the writer.
  EXPECT_EQ(decode(QImage(path)), qrTexts.first());
  QStringList keys;
  const QJsonObject first = paramsOf(qrTexts.first(), &keys);
  EXPECT_EQ(keys, (QStringList{u"host_name"_s, u"seed"_s, u"user_id"_s, u"client_id"_s, u"now_time"_s, u"seed_ttl"_s,
                               u"last_time"_s, u"fastcode"_s}));
  EXPECT_EQ(first[u"host_name"_s].toString(), u"STUDIO-PC"_s);
  EXPECT_TRUE(QRegularExpression(u"^[0-9A-Za-z]{16}$"_s).match(first[u"seed"_s].toString()).hasMatch());
  EXPECT_EQ(first[u"user_id"_s].toString(), u"u-100"_s);
  EXPECT_EQ(first[u"client_id"_s].toString(), u"client-42"_s);
  // The numbers travel as JSON strings. QJsonValue::toString() returns an empty string for a real
  // number, so the conversion would yield 0 if the format changed.
  const qint64 now = first[u"now_time"_s].toString().toLongLong();
  EXPECT_EQ(now, time->nowMs());
  const int ttl = first[u"seed_ttl"_s].toString().toInt();
  EXPECT_GE(ttl, 30);
  EXPECT_LE(ttl, 60);
  const qint64 offset = now - first[u"last_time"_s].toString().toLongLong();
  EXPECT_GE(offset, 3600);
  EXPECT_LE(offset, 86400);
  EXPECT_EQ(first[u"fastcode"_s].toString(), u"••• ••• •••"_s) << "before the service gave this PC's ID";
  ASSERT_EQ(registered.size(), 1);
  // The service has to know exactly the values the phone scans, so the registration is compared
  // with those taken from the QR text.
  EXPECT_EQ(registered.first(), u"%1 %2 %3 %4"_s.arg(first[u"seed"_s].toString()).arg(ttl).arg(
                                    first[u"last_time"_s].toString(), first[u"now_time"_s].toString()));

  // A minute later: a new seed, the old one expired (validity 0) just before.
  model().services().fastcode = [] { return u"123 456 789"_s; };
  userId = u"u-200"_s;
  advance(ExtendScreenModel::kQrRenewMs);
  // Advancing the clock only fires the renewal timer; the picture is written to a real file, so
  // the test waits for the result. Three registrations are expected: the first seed, its expiry
  // and the new seed.
  ASSERT_TRUE(vn::test::waitUntil([&] { return registered.size() == 3; }));
  const QJsonObject second = paramsOf(qrTexts.last());
  EXPECT_NE(second[u"seed"_s], first[u"seed"_s]);
  EXPECT_EQ(second[u"user_id"_s].toString(), u"u-200"_s);
  EXPECT_EQ(second[u"fastcode"_s].toString(), u"123 456 789"_s);
  EXPECT_TRUE(registered.at(1).startsWith(first[u"seed"_s].toString() + u" 0 "_s)) << registered.at(1).toStdString();
  EXPECT_TRUE(registered.at(2).startsWith(second[u"seed"_s].toString() + u" "_s));
  EXPECT_EQ(decode(QImage(path)), qrTexts.last());

  // A failed write keeps the registered seed valid.
  failWrites = true;
  advance(ExtendScreenModel::kQrRenewMs);
  // The third attempt is visible in qrTexts although it fails. The registrations stay at three:
  // the picture on disk still shows the second seed, which must keep working for a phone that
  // scans it.
  ASSERT_TRUE(vn::test::waitUntil([&] { return qrTexts.size() == 3; }));
  EXPECT_EQ(registered.size(), 3);
  EXPECT_EQ(model().otpParams()->seed, second[u"seed"_s].toString());
}

TEST_F(ExtendScreenModelTest, AStartOnAHostWaitsForThePluginAndThenServes) {
  vn::test::awaitTask(model().generateExtendScreenQrCode());
  // Kept now, because the flow registers the server's seed in place of this one.
  const QString qrSeed = model().otpParams()->seed;
  const auto host = makeHost(u"11"_s, u"c7"_s);
  const auto other = makeHost(u"12"_s, u"c8"_s);
  answer = okAnswer(20);
  ASSERT_TRUE(model().prepareExtendScreen(root(), host));
  EXPECT_TRUE(host->extendScreenStarting);
  EXPECT_TRUE(model().isLoading());
  // The task runs up to the pending back-end answer, so the next checks see the state in between:
  // renewal stopped and the QR seed expired, but no answer yet. It is kept in a variable to be
  // resumed by the clock.
  QCoro::Task<> running = model().checkExtendScreenForApi(root(), host, u"123 456 789"_s);
  EXPECT_FALSE(model().hasQrCodeTimer()) << "the renewal stops during the flow";
  EXPECT_TRUE(registered.last().startsWith(qrSeed + u" 0 "_s)) << "the QR seed expires when the flow starts";
  advance(answerDelayMs);
  EXPECT_EQ(checks, QStringList{u"c7 123 456 789"_s});
  EXPECT_TRUE(log.contains(
      u"[extend_screen_model] [checkExtendScreenForApi] extend screen api check successful, setting loading timeout to 20s"_s));
  EXPECT_EQ(registered.last(), u"SERVERSEED000001 20 1699999000000 1700000000000"_s);
  EXPECT_TRUE(model().isExtendScreenFlowByRemoteId(*host));
  EXPECT_FALSE(model().isExtendScreenFlowByRemoteId(*other));
  // Tips on a different host show that one flow blocks a second start, even before the plug-in has
  // reported.
  EXPECT_EQ(model().getExtendScreenTips(*other), u"Already on, end previous first"_s);

  // The second value is the plug-in's index, found again as 7 in the manager. The third names the
  // feature: 13 is accepted here, while 12 is ignored in a later test.
  post(kStart, {0, 7, 13});
  EXPECT_FALSE(host->extendScreenStarting);
  EXPECT_TRUE(host->extendScreenNow);
  EXPECT_TRUE(model().isExtendScreenNow());
  EXPECT_TRUE(model().isExtendScreenNowByRemoteId(*host));
  EXPECT_FALSE(model().isExtendScreenNowByRemoteId(*other));
  EXPECT_FALSE(model().isLoading());
  EXPECT_EQ(VNExtendScreenManager::share().index(), 7);
  EXPECT_EQ(model().getExtendScreenHostName(), u"PC-11"_s);
  // 30 seconds exceed the 20 of the loading time-out, so a timer left running would have toasted
  // by now.
  advance(30000);
  EXPECT_TRUE(toasts.isEmpty()) << "the loading time-out was cancelled";
  EXPECT_TRUE(host->extendScreenNow);
}

TEST_F(ExtendScreenModelTest, FailedStartsToastTheirTextAndResumeTheQrCode) {
  // An empty client id: nothing is sent.
  const auto unbound = makeHost(u"10"_s, QString());
  // Refused before any flow begins: the caller gets false and the toast comes at once, without a
  // back-end check.
  EXPECT_FALSE(model().prepareExtendScreen(root(), unbound));
  EXPECT_EQ(toasts, QStringList{u"Connection failed, rebind and retry"_s});
  EXPECT_TRUE(log.contains(
      u"[extend_screen_model] [prepareExtendScreen] failed to start extend screen, current host client id is empty"_s));

  struct Case {
    std::optional<ExtendScreenApiInfo> answer;
    QString toast;
  };
  // One error code has a text of its own. Another code and a missing answer both end in the
  // general network text.
  const Case cases[] = {
      {ExtendScreenApiInfo::fromError(150626318), u"Peer using classic version, switch to new"_s},
      {ExtendScreenApiInfo::fromError(500), u"Connection failed, check network"_s},
      {std::nullopt, u"Connection failed, check network"_s},
  };
  for (const Case& c : cases) {
    toasts.clear();
    const auto host = makeHost(u"11"_s, u"c7"_s);
    answer = c.answer;
    ASSERT_TRUE(model().prepareExtendScreen(root(), host));
    QCoro::Task<> running = model().checkExtendScreenForApi(root(), host, u"1"_s);
    advance(answerDelayMs);
    EXPECT_EQ(toasts, QStringList{c.toast});
    // Each failure must undo everything prepareExtendScreen set up and bring the QR renewal back,
    // or the host would stay blocked for the next start.
    EXPECT_FALSE(host->extendScreenStarting);
    EXPECT_FALSE(model().isInFlow());
    EXPECT_FALSE(model().isLoading());
    EXPECT_TRUE(model().hasQrCodeTimer());
  }

  // No plug-in start within the answer's validity.
  toasts.clear();
  const auto host = makeHost(u"11"_s, u"c7"_s);
  startOn(host, 20);
  // The time-out counts from the arrival of the answer, which startOn() has already waited for:
  // nothing at 19 seconds, the toast at 20.
  advance(19000);
  EXPECT_TRUE(toasts.isEmpty());
  advance(1000);
  EXPECT_EQ(toasts, QStringList{u"Connection failed, check network"_s});
  EXPECT_FALSE(host->extendScreenStarting);
  EXPECT_FALSE(model().isInFlow());
  EXPECT_TRUE(model().hasQrCodeTimer());

  // An answer of an older flow is dropped: the second start owns the model.
  toasts.clear();
  const auto first = makeHost(u"21"_s, u"c1"_s);
  const auto second = makeHost(u"22"_s, u"c2"_s);
  answer = ExtendScreenApiInfo::fromError(500);
  ASSERT_TRUE(model().prepareExtendScreen(root(), first));
  QCoro::Task<> older = model().checkExtendScreenForApi(root(), first, u"1"_s);
  // Does not touch the request already under way, which keeps its 100 ms and its error 500. The
  // new one takes 500 ms and succeeds.
  answerDelayMs = 500;
  answer = okAnswer(30);
  ASSERT_TRUE(model().prepareExtendScreen(root(), second));
  QCoro::Task<> newer = model().checkExtendScreenForApi(root(), second, u"1"_s);
  // Passes both answers in turn: the stale error at 100 ms, then the valid one at 500 ms. If the
  // error were applied, it would toast and end the second host's flow.
  advance(500);
  EXPECT_TRUE(toasts.isEmpty()) << "the first flow's error answer came after the second began";
  EXPECT_TRUE(model().isInFlow());
  EXPECT_EQ(model().currentHost(), second);
}

TEST_F(ExtendScreenModelTest, AStopHangsUpThenClosesForTenSecondsOrResetsWithoutAReport) {
  const auto host = makeHost(u"11"_s, u"c7"_s);
  startOn(host);
  post(kStart, {0, 7, 13});
  // Stopping only asks for a hang-up of the recorded index. The state stays "stopping" until the
  // plug-in reports or the time-out strikes.
  model().extendScreenStop();
  EXPECT_EQ(hangUps, QList<qint64>{7});
  EXPECT_TRUE(model().isStopping());
  post(kStop, {0, 7, 13});
  EXPECT_FALSE(model().isStopping());
  EXPECT_TRUE(model().isClosingLast());
  EXPECT_FALSE(host->extendScreenNow);
  EXPECT_FALSE(model().isExtendScreenNow());
  EXPECT_EQ(model().getExtendScreenTips(*host), u"Ending previous session, wait"_s);
  EXPECT_TRUE(model().hasQrCodeTimer()) << "the renewal resumes at once";
  // After the reported stop, the closing state blocks new starts for kCloseMs and then clears the
  // tip by itself.
  advance(ExtendScreenModel::kCloseMs);
  EXPECT_FALSE(model().isClosingLast());
  EXPECT_EQ(model().getExtendScreenTips(*host), QString());

  // No stop report within 10 seconds.
  startOn(host);
  post(kStart, {0, 8, 13});
  model().extendScreenStop();
  // The same span serves as the time-out when no report comes. The model then resets on its own,
  // including the manager's index, which goes back to -1.
  advance(ExtendScreenModel::kCloseMs);
  EXPECT_TRUE(log.contains(
      u"[extend_screen_model] [extendScreenStop] plugin stop callback not received within timeout, resetting state"_s));
  EXPECT_FALSE(model().isStopping());
  EXPECT_FALSE(model().isPluginShowing());
  EXPECT_FALSE(host->extendScreenNow);
  EXPECT_EQ(VNExtendScreenManager::share().index(), -1);
  EXPECT_FALSE(model().isInFlow());

  // No plug-in recorded.
  model().extendScreenStop();
  EXPECT_TRUE(log.contains(
      u"[extend_screen_model] [extendScreenStop] failed to stop extend screen plugin, invalid plugin index: -1"_s));
  EXPECT_EQ(hangUps.size(), 2);
}

TEST_F(ExtendScreenModelTest, APhoneServesWithoutAStartAndAStopOfAnotherIndexEndsIt) {
  vn::test::awaitTask(model().generateExtendScreenQrCode());
  // A start report without prepareExtendScreen is the phone case: the screen counts as running,
  // yet there is no current host and so no host name.
  post(kStart, {0, 3, 13});
  EXPECT_TRUE(model().isExtendScreenNow());
  EXPECT_EQ(model().currentHost(), nullptr);
  EXPECT_EQ(model().getExtendScreenHostName(), QString());
  EXPECT_FALSE(model().hasQrCodeTimer());
  const auto host = makeHost(u"11"_s, u"c7"_s);
  EXPECT_EQ(model().getExtendScreenTips(*host), u"Already on, end previous first"_s);
  model().openResolutionWnd();
  EXPECT_EQ(resolutionWindows, 1);

  // Index 4 does not match the recorded 3. The running state ends and the QR renewal resumes, but
  // the closing wait is left out and the manager keeps its index.
  post(kStop, {0, 4, 13});
  EXPECT_FALSE(model().isExtendScreenNow());
  EXPECT_FALSE(model().isClosingLast()) << "another index shows no closing state";
  EXPECT_EQ(VNExtendScreenManager::share().index(), 3) << "the recorded indexes stay";
  EXPECT_TRUE(model().hasQrCodeTimer());
}

TEST_F(ExtendScreenModelTest, BadMessagesAreLoggedOrIgnored) {
  // Two values are too few, since the feature is read from the third. The message is logged with
  // its length and changes nothing.
  post(kStart, {0, 7});
  EXPECT_TRUE(log.contains(u"[extend_screen_model] [extendScreenChanged] invalid rpc message length: 2"_s));
  post(kStart, {0, 7, 12});
  EXPECT_FALSE(model().isPluginShowing()) << "another feature's plug-in";
  model().extendScreenChanged(kStart, QVariant(u"text"_s));
  EXPECT_TRUE(log.contains(u"[extend_screen_model] [extendScreenChanged] invalid rpc message type: "_s));
  post(1053, {0, 7, 13});
  EXPECT_FALSE(model().isPluginShowing()) << "only plug-in starts and stops count";
  // Index and feature may also arrive as strings; "7" and "13" must count like the numbers.
  post(kStart, {0, u"7"_s, u"13"_s});
  EXPECT_TRUE(model().isPluginShowing());
  EXPECT_EQ(VNExtendScreenManager::share().index(), 7);
}

TEST_F(ExtendScreenModelTest, UnInitCancelsEveryTimerExpiresTheSeedAndStopsListening) {
  // The event source is global and may have other listeners, so the test compares with the count
  // before init() instead of a fixed number.
  const size_t before = gVnRpcClientEvents().listenerCount();
  model().init();
  EXPECT_EQ(gVnRpcClientEvents().listenerCount(), before + 1);
  vn::test::awaitTask(model().generateExtendScreenQrCode());
  const QString seed = model().otpParams()->seed;
  const auto host = makeHost(u"11"_s, u"c7"_s);
  // Leaves a flow open on purpose, so that unInit has a loading state to clear in addition to the
  // listener and the registered seed.
  ASSERT_TRUE(model().prepareExtendScreen(root(), host));
  model().unInit();
  EXPECT_TRUE(registered.last().startsWith(seed + u" 0 "_s));
  EXPECT_FALSE(model().isLoading());
  EXPECT_FALSE(model().hasQrCodeTimer());
  EXPECT_EQ(time->pendingTimerCount(), 0);
  EXPECT_EQ(gVnRpcClientEvents().listenerCount(), before);
  // A minute later nothing may fire, which shows that the abandoned flow cannot toast into a model
  // that was shut down.
  advance(60000);
  EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(ExtendScreenModelTest, RefreshActionsRunOncePerScreenAndNotWithoutOne) {
  int ran = 0;
  model().setStateForExtendScreen(ExtendScreenStateType::appScan, [](std::function<void()> action) {
    if (action) action();
  });
  model().callSetStateForExtendScreen([&] { ++ran; });
  // Two runs: one through the screen registered in SetUp and one through the one added here. With
  // both cleared, the next call finds no screen and the action is dropped, so the count stays at
  // 2.
  EXPECT_EQ(ran, 2);
  model().clearSetStateForExtendScreen(ExtendScreenStateType::appScan);
  model().clearSetStateForExtendScreen(ExtendScreenStateType::deviceList);
  model().callSetStateForExtendScreen([&] { ++ran; });
  EXPECT_EQ(ran, 2);
}

}  // namespace
