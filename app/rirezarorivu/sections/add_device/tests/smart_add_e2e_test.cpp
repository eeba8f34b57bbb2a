// The label add and the SIM pages on the real owners against the stand-in back end started with
// the demo seed: the J7 label is queried, bound with its signature, named, its card activated
// and listed. Only the router and the toasts are recorded.
#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrlQuery>
#include <QtTest/QTest>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>

#include <gtest/gtest.h>

#include <memory>

#include "active_sim_activating_page.h"
#include "aes_utils.h"
#include "active_sim_list_page.h"
#include "await_task.h"
#include "backend_standin_process.h"
#include "base_option.h"
#include "http_connection_client.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "scan_code_add_page.h"
#include "scan_code_add_vm.h"
#include "smart_add_services.h"
#include "smart_device_connect_success_page.h"
#include "p_http_response.h"
#include "smart_plug_bind_requests.h"
#include "time_source.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the add and SIM pages over real HTTPS requests to a back-end process that is shared by the
// whole suite. SetUp resets that process, creates an account with this id, points the app's HTTP
// layer at it with the account's token, and installs the router recorder. The tests then read two
// logs: callsTo() gives what the back end received, and services->calls gives what the pages asked
// of the router. Network answers take real time, so the tests wait for a condition before they
// read a state, while the bind's hold runs on a manual clock.
const QString kUserId = u"300009"_s;

// The real back-end owners; the router, the toasts and the hardware tab are recorded.
class RouterRecorder final : public SmartAddServices {
 public:
  QStringList calls;
  // Has to be the id that SetUp gives the back-end account. The page compares it with a device's
  // holder, and the device password is decrypted with it.
  QString signedInUserId() override { return kUserId; }
  QCoro::Task<> updateHardwareList() override {
    calls << u"refresh"_s;
    co_return;
  }
  QCoro::Task<> navigateToHardwareDetailBySn(QWidget*, QString sn) override {
    calls << u"detail "_s + sn;
    co_return;
  }
  QCoro::Task<QVariant> pushNamed(const QWidget*, QString name, QVariant arguments) override {
    // Converting through JSON sorts the keys, so the expected strings read iccid, model, sn
    // whatever order the page used.
    calls << u"push "_s + name + u' ' + QString::fromUtf8(QJsonDocument::fromVariant(arguments).toJson(QJsonDocument::Compact));
    // An empty result comes back at once, as if the pushed page had been closed without an answer.
    co_return QVariant();
  }
  void pop(const QWidget*) override { calls << u"pop"_s; }
  void popUntilFirst(const QWidget*) override { calls << u"popUntilFirst"_s; }
  void toast(QWidget*, const QString& text) override { calls << u"toast "_s + text; }
};

class SmartAddE2eTest : public ::testing::Test {
 protected:
  // Starts the process once for the suite; the tests get their clean state from the reset in SetUp
  // instead.
  static void SetUpTestSuite() {
    dir = std::make_unique<QTemporaryDir>();
    // The seed's accounts need their passwords from a file only the owner reads.
    QFile secrets(dir->filePath(u"secrets.json"_s));
    ASSERT_TRUE(secrets.open(QIODevice::WriteOnly));
    secrets.write(R"({"accounts": {"demo": {"password": "pw-demo-labels"}, "lin": {"password": "pw-lin-labels"}}})");
    secrets.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The file must be closed, and with that fully written, before the process below is started
    // and reads it.
    secrets.close();
    standin = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir->filePath(u"backend"_s), QStringList{u"api=https"_s},
        QStringList{u"--seed"_s, QString::fromUtf8(VN_DEMO_SEED), u"--secrets"_s, secrets.fileName()});
  }
  // The process goes first, since its working directory lies inside the temporary directory that
  // is removed next.
  static void TearDownTestSuite() {
    standin.reset();
    dir.reset();
  }
  // The order matters: reset and clear the log, add the account, then issue its token, which needs
  // the account to exist.
  void SetUp() override {
    standin->reset();
    standin->clearLog();
    standin->command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"labels"_s}, {u"password"_s, u"pw-labels"_s},
                      {u"userid"_s, kUserId}});
    const QJsonObject issued = standin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"labels"_s}});
    QFile ca(standin->caPem());
    ca.open(QIODevice::ReadOnly);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
    auto client = std::make_shared<HttpConnectionClient>(tls);
    BaseOption option;
    // The factory hands out the same client each time, so all requests use the TLS settings made
    // above.
    option.connectionClientFactory = [client] { return client; };
    option.defaultHeaders.insert(u"Authorization"_s, QString(u"Bearer "_s + issued.value(u"access_token"_s).toString()));
    VNHttp::share().initBaseOption(std::move(option));
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin->authority(u"api"_s));
    VNHttpConfig::setBaseUrl(HostType::stdApi, standin->authority(u"api"_s));
    SmartAddServices::install(services);
  }
  void TearDown() override {
    SmartAddServices::install(nullptr);
    VNHttpConfig::resetHosts();
  }
  // Returns the logged calls whose path matches exactly, in log order. The query is a separate
  // field, so a path is given without it. The result covers what was logged since the last
  // clearLog().
  QList<QJsonObject> callsTo(const QString& path) const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : standin->calls()) {
      if (call.value(u"path"_s).toString() == path) found << call;
    }
    return found;
  }
  // Reads a card's status the way a user would, through a new list page. The page gets no pair, so
  // it loads without activating anything. The result is -2 if the list does not finish loading in
  // ten seconds, -1 if the card is not in it, and otherwise the card's status.
  int statusOf(const QString& iccid) {
    auto* list = new ActiveSimListPage(QString(), QString());
    std::unique_ptr<ActiveSimListPage> page(list);
    if (!vn::test::waitUntil([&] { return !page->viewModel()->loading(); }, 10000)) return -2;
    for (const SimStatusEntity& card : page->viewModel()->items()) {
      if (card.iccid == iccid) return int(card.activateStatus);
    }
    return -1;
  }

  // Static, because the process and its directory outlive the single test, while the recorder and
  // the locale below are new for each one.
  static inline std::unique_ptr<QTemporaryDir> dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> standin;
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::shared_ptr<RouterRecorder> services = std::make_shared<RouterRecorder>();
};

// One long path on purpose: each step relies on the back-end state left by the one before, from
// the free device to the active card.
TEST_F(SmartAddE2eTest, AJ7LabelIsQueriedBoundNamedAndItsCardActivatedAndListed) {
  const QString sn = u"J7AB00007101"_s;
  const QString iccid = u"89860012345670007101"_s;
  auto page = std::make_unique<ScanCodeAddPage>(sn, u"861234050007101"_s, iccid, u"J7"_s);
  ScanCodeAddVm* vm = page->viewModel();
  ASSERT_TRUE(vn::test::waitUntil([&] { return vm->phase() == ScanCodeAddFlowPhase::ready; }, 10000));
  ASSERT_EQ(vm->pageState(), ScanCodeAddPageState::readyToBind) << toString(vm->pageState()).toStdString();
  const QList<QJsonObject> queried = callsTo(u"/smart-plug/is-bind"_s);
  ASSERT_EQ(queried.size(), 1);
  EXPECT_EQ(queried[0].value(u"method"_s).toString(), u"POST"_s);
  EXPECT_EQ(callsTo(u"/smartplug/sim/"_s + iccid + u"/activate-status"_s).size(), 1);

  // The bind holds its progress five seconds on the app's clock.
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Installed after the load and in force until the test ends. From here the app's time moves only
  // when the test advances this clock.
  vn::toolkit::ScopedTimeSource scope(clock);
  QCoro::Task<> binding = vm->startBindDevice(u"Smart socketJ7"_s);
  // The request travels in real time, so the log has to be polled before its first entry can be
  // read.
  ASSERT_TRUE(vn::test::waitUntil([&] { return !callsTo(u"/smart-plug/add"_s).isEmpty(); }, 10000));
  // Gives the answer real time to come back. The phase is still binding afterwards because the
  // manual clock has not moved, which shows that the hold, and not the network, keeps it there.
  QTest::qWait(300);
  const QUrlQuery add(callsTo(u"/smart-plug/add"_s).first().value(u"query"_s).toString());
  EXPECT_EQ(add.queryItemValue(u"sign"_s), smartPlugBindSign(sn));
  EXPECT_EQ(add.queryItemValue(u"is_scan_code"_s), u"1"_s);
  EXPECT_EQ(add.queryItemValue(u"iccid"_s), iccid);
  EXPECT_EQ(vm->phase(), ScanCodeAddFlowPhase::binding);
  clock->advance(5000);
  // The task is awaited to its end before the state is read, so an error in the bind would surface
  // here.
  vn::test::awaitTask(std::move(binding));
  ASSERT_EQ(vm->pageState(), ScanCodeAddPageState::bindSuccess);

  // The add answers the device's own password encrypted for this account, as the app decrypts it.
  QCoro::Task<PHttpResponse> adding = VNHttp::share().fire(
      std::make_shared<BindDeviceRequest>(iccid, u"Smart socketJ7"_s, smartPlugBindSign(sn), sn, true));
  const std::optional<SmartPlugAddResponse> answer =
      SmartPlugAddResponse::tryParse(vn::test::awaitTask(std::move(adding)).data);
  ASSERT_TRUE(answer && answer->datas);
  // The expected password is "pw" followed by the first 12 hex digits of the SHA-256 of the SN.
  const QString own =
      u"pw"_s + QString::fromLatin1(QCryptographicHash::hash(sn.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
  EXPECT_EQ(AESUtils::decrypt(answer->datas->password, sn, kUserId), std::optional<QString>(own));
  // The user id takes part in the decryption, so 300001 must not give the same text. Both no
  // result and a different text satisfy this check.
  EXPECT_NE(AESUtils::decrypt(answer->datas->password, sn, u"300001"_s), std::optional<QString>(own)) << "another account's IV";
  // Lets the counts below start from zero, without the two adds.
  standin->clearLog();

  // Named: the rename is sent, and the inactive card opens its activating page.
  SmartDeviceConnectSuccessPage* success = page->successPage();
  ASSERT_NE(success, nullptr);
  // Nobody edits the name, so the rename carries the suggested one, and the back end sees it once.
  vn::test::awaitTask(success->onFinishTap());
  ASSERT_EQ(callsTo(u"/smart-plug/rename"_s).size(), 1);
  EXPECT_EQ(QUrlQuery(callsTo(u"/smart-plug/rename"_s).first().value(u"query"_s).toString()).queryItemValue(u"name"_s),
            u"Smart socketJ7"_s);
  EXPECT_EQ(services->calls, (QStringList{u"refresh"_s,
                                          u"push /activeSimActivating {\"iccid\":\""_s + iccid +
                                              u"\",\"model\":\"J7\",\"sn\":\""_s + sn + u"\"}"_s,
                                          u"pop"_s}));

  // The activating page activates the card; it shows "Activating" for ten seconds, then "Activated".
  auto activating = std::make_unique<ActiveSimActivatingPage>(sn, iccid, u"J7"_s);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return activating->viewModel()->phase() != ActiveSimActivatingPhase::activating; }, 10000));
  EXPECT_EQ(activating->viewModel()->phase(), ActiveSimActivatingPhase::guiding);
  const QList<QJsonObject> activated = callsTo(u"/smartplug/sim/activate"_s);
  ASSERT_EQ(activated.size(), 1);
  const QJsonObject body = QJsonDocument::fromJson(activated[0].value(u"body"_s).toString().toUtf8()).object();
  // Compared as objects, so the order of the keys in the body does not matter. An additional or
  // missing key still fails.
  EXPECT_EQ(body, (QJsonObject{{u"sn"_s, sn}, {u"iccid"_s, iccid}, {u"_format"_s, u"json"_s}}));
  EXPECT_EQ(statusOf(iccid), 2);
  // Moves the back end's hardware clock, which is separate from the app's manual one. The status
  // goes from 2 to 1 after these ten seconds, and statusOf() sees it because it builds a new page
  // and loads again.
  standin->command({{u"cmd"_s, u"hardware.clock"_s}, {u"seconds"_s, 10}});
  EXPECT_EQ(statusOf(iccid), 1);
  // Activating it again counts as done: no toast.
  services->calls.clear();
  // The card is active by now, so the back end refuses the request, yet the page has to reach the
  // guide as it did the first time.
  auto again = std::make_unique<ActiveSimActivatingPage>(sn, iccid, u"J7"_s);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return again->viewModel()->phase() != ActiveSimActivatingPhase::activating; }, 10000));
  EXPECT_EQ(again->viewModel()->phase(), ActiveSimActivatingPhase::guiding);
  EXPECT_TRUE(services->calls.filter(u"toast"_s).isEmpty());
  // A wrong pair is told.
  auto wrong = std::make_unique<ActiveSimActivatingPage>(sn, u"89860012345670007102"_s, u"J7"_s);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return wrong->viewModel()->phase() != ActiveSimActivatingPhase::activating; }, 10000));
  EXPECT_EQ(wrong->viewModel()->phase(), ActiveSimActivatingPhase::failed);
  EXPECT_EQ(services->calls.filter(u"toast"_s),
            QStringList{u"toast SIM information is incorrect. Please contact support."_s});
}

// Two pages in turn: one on a device the seed gives to a different account, one on a free device
// while the back end refuses the query.
TEST_F(SmartAddE2eTest, AnotherAccountsLabelShowsTheOtherAccountViewAndABusyBackEndIsTold) {
  auto held = std::make_unique<ScanCodeAddPage>(u"H6SC00007103"_s, u"861234050007103"_s, u"89860012345670007103"_s,
                                                u"H6"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return held->viewModel()->phase() == ScanCodeAddFlowPhase::ready; }, 10000));
  EXPECT_EQ(held->viewModel()->pageState(), ScanCodeAddPageState::otherAccountBound);

  // Sent after the first page has finished loading, so that only the second one meets the scripted
  // refusal.
  standin->command({{u"cmd"_s, u"hardware.is_bind_answer"_s}, {u"code"_s, 429}, {u"message"_s, u"TOO_MANY_REQUESTS"_s}});
  auto busy = std::make_unique<ScanCodeAddPage>(u"J7AB00007101"_s, u"861234050007101"_s, u"89860012345670007101"_s,
                                                u"J7"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return busy->viewModel()->phase() == ScanCodeAddFlowPhase::ready; }, 10000));
  EXPECT_EQ(busy->viewModel()->loadFailure(), ScanCodeAddLoadFailure::tooManyRequests);
  // The toast is waited for separately, because it need not be logged yet at the moment the phase
  // turns ready.
  ASSERT_TRUE(vn::test::waitUntil([&] { return !services->calls.filter(u"toast"_s).isEmpty(); }, 5000));
  EXPECT_EQ(services->calls.filter(u"toast"_s), QStringList{u"toast Too many requests, try later"_s});
}

}  // namespace
