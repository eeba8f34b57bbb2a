// The label add: its view model's load, bind and rename against scripted answers, and the page's
// states driven through its real widgets.
#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <memory>

#include "await_task.h"
#include "button/list_item_button.h"
#include "kit/kit_text.h"
#include "kit_test_support.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "scan_code_add_page.h"
#include "scan_code_add_vm.h"
#include "scan_code_bind_progress_widget.h"
#include "smart_add_recording_services.h"
#include "smart_device_connect_success_page.h"
#include "smart_plug_assets_utils.h"
#include "smart_plug_bind_requests.h"
#include "smart_add_widgets.h"

using namespace Qt::Literals::StringLiterals;
using smart_add_test::RecordingServices;
using smart_add_test::reply;

namespace {

// Feeds scripted back-end answers to a ScanCodeAddVm or a ScanCodeAddPage and compares the
// resulting state, texts and call log with expected values. A test queues its answers on the
// shared RecordingServices first, then starts the load, bind or rename that consumes them, and
// last reads services->calls, where requests, toasts and route changes stand in the order they
// were made. View model tests mostly await the task itself, while page tests pump the event loop
// with settle(); both use advance() to get through the bind's hold.
const QString kSn = u"J7AB00007101"_s;
const QString kImei = u"861234050007101"_s;
const QString kIccid = u"89860012345670007101"_s;

// Builds an is-bind answer. The user id is a raw CBOR value because the tests send it as a number,
// as text and as an empty text, and is_bind goes out as 1 or 0 instead of a boolean. The IMEI is
// fixed to kImei, so the label under test has to carry the same one.
QCborMap isBind(const QString& sn, QCborValue userid, bool bound, const QString& model = u"J7"_s,
                const QString& iccid = kIccid) {
  return QCborMap{{u"code"_s, 0},
                  {u"data"_s, QCborMap{{u"sn"_s, sn},
                                       {u"userid"_s, userid},
                                       {u"is_bind"_s, bound ? 1 : 0},
                                       {u"iccid"_s, iccid},
                                       {u"imei"_s, kImei},
                                       {u"model"_s, model}}}};
}

// Each test gets its own recorder behind SmartAddServices, so queued answers and logged calls do
// not carry over from one test to the next.
class ScanCodeAddTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    SmartAddServices::install(services);
  }
  // Undoes SetUp in reverse: the recorder leaves the static slot first, then the kit is torn down.
  void TearDown() override {
    SmartAddServices::install(nullptr);
    KitTest::TearDown();
  }
  // One pass is not enough, because handling an event can post the next one, such as a resumed
  // load that then updates the page. The passes do not wait for time to go by, so a timed step
  // also needs advance().
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // Collects the kit texts that would show if the page were shown. isVisibleTo(page) looks at
  // explicit hiding between the text and the page, so the result does not depend on the page being
  // on screen.
  static QStringList texts(const QWidget* page) {
    QStringList shown;
    for (const vn::kit::KitText* text : page->findChildren<vn::kit::KitText*>()) {
      if (text->isVisibleTo(page)) shown << text->options().text;
    }
    return shown;
  }

  // The expected strings are English, so the locale is pinned for as long as the fixture lives.
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
};

// Runs one load per row on a new view model and checks the state, the failure, the pending SIM
// page and the exact requests. A row without a SIM value is one where the load must stop after
// is-bind.
TEST_F(ScanCodeAddTest, TheLoadReadsWhoHoldsTheDeviceAndItsCardIntoThePageState) {
  struct Case {
    const char* what;
    // Either a response or an error, because the same refusal can arrive in a 200 body or in the
    // body carried by an error.
    std::variant<PHttpResponse, PHttpError> answer;
    std::optional<bool> simActive;  // none: the status query is not asked
    ScanCodeAddPageState state;
    std::optional<ScanCodeAddLoadFailure> failure;
    bool autoOpen;
  };
  // The holder 300002 is not the signed-in 300001, so the load ends in otherAccountBound even
  // though the card is active.
  const QCborMap other = isBind(kSn, 300002, true);
  // The rows fix several rules. The owner matches whether its id comes as text or as a number. The
  // "too many requests" message counts in either letter case and with spaces around it, under code
  // 5 as well as 429. Missing data, unreadable JSON or an SN that differs in letter case is a
  // hardware mismatch, while a plain HTTP 500 is loadFailed. JSON delivered as text is parsed like
  // a map.
  const Case cases[] = {
      {"free device", reply(200, isBind(kSn, 0, false)), false, ScanCodeAddPageState::readyToBind, std::nullopt, false},
      {"mine, SIM active", reply(200, isBind(kSn, u"300001"_s, true)), true, ScanCodeAddPageState::boundGoDetail,
       std::nullopt, false},
      {"mine, SIM inactive", reply(200, isBind(kSn, 300001, true)), false, ScanCodeAddPageState::boundSimActivate,
       std::nullopt, true},
      {"another account's", reply(200, other), true, ScanCodeAddPageState::otherAccountBound, std::nullopt, false},
      {"too many", reply(200, QCborMap{{u"code"_s, 5}, {u"message"_s, u" too_many_requests "_s}}), std::nullopt,
       ScanCodeAddPageState::loadError, ScanCodeAddLoadFailure::tooManyRequests, false},
      {"too many in an error body",
       PHttpError(429, u"busy"_s, reply(429, QCborMap{{u"code"_s, 429}, {u"message"_s, u"TOO_MANY_REQUESTS"_s}})),
       std::nullopt, ScanCodeAddPageState::loadError, ScanCodeAddLoadFailure::tooManyRequests, false},
      {"no data", reply(200, QCborMap{{u"code"_s, 0}}), std::nullopt, ScanCodeAddPageState::loadError,
       ScanCodeAddLoadFailure::hardwareInfoMismatch, false},
      {"SN in another case", reply(200, isBind(kSn.toLower(), 0, false)), std::nullopt, ScanCodeAddPageState::loadError,
       ScanCodeAddLoadFailure::hardwareInfoMismatch, false},
      {"JSON text", reply(200, QString::fromUtf8(QJsonDocument(isBind(kSn, 0, false).toJsonObject()).toJson())), false,
       ScanCodeAddPageState::readyToBind, std::nullopt, false},
      {"invalid JSON", reply(200, u"{not json"_s), std::nullopt, ScanCodeAddPageState::loadError,
       ScanCodeAddLoadFailure::hardwareInfoMismatch, false},
      {"HTTP 500", PHttpError(500, u"server"_s, reply(500, QCborValue())), std::nullopt, ScanCodeAddPageState::loadError,
       ScanCodeAddLoadFailure::loadFailed, false},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.what);
    services->calls.clear();
    services->http.enqueue(item.answer);
    if (item.simActive) services->statuses.enqueue(SimActivateStatusEntity{*item.simActive});
    // The SN is padded with spaces on purpose: the back end answers with the bare SN and the
    // comparison is exact, so the load succeeds only if the view model trims its input.
    ScanCodeAddVm vm(u" "_s + kSn + u" "_s, kImei, kIccid, u"J7"_s);
    vn::test::awaitTask(vm.loadInitial());
    EXPECT_EQ(vm.phase(), ScanCodeAddFlowPhase::ready);
    EXPECT_EQ(toString(vm.pageState()), toString(item.state));
    EXPECT_EQ(vm.loadFailure(), item.failure);
    EXPECT_EQ(vm.autoOpenSimPending(), item.autoOpen);
    // The whole log is compared, so an additional status query after a failed is-bind would fail
    // the row. For the free device the list is the is-bind call followed by "simStatus" with the
    // ICCID.
    QStringList expected{u"fire /smart-plug/is-bind"_s};
    if (item.simActive) expected << u"simStatus "_s + kIccid;
    EXPECT_EQ(services->calls, expected);
    // The failure is told once.
    EXPECT_EQ(vm.takeLoadFailureToast(), item.failure);
    // Taking the failure clears it for the toast but not for loadFailure(), which was read above
    // and is separate state.
    EXPECT_EQ(vm.takeLoadFailureToast(), std::nullopt);
  }
}

// Covers two loads on one view model: the first ends with another account's device, the second
// must not keep anything of it when the card query fails.
TEST_F(ScanCodeAddTest, ASignedOutUserNeverOwnsTheDeviceAndAFailedCardQueryFailsTheLoad) {
  services->userId.clear();
  // The answer's user id and the signed-in id are both empty here. A plain comparison would call
  // them equal and make the device this user's; the expected state shows that an empty id owns
  // nothing.
  services->http.enqueue(reply(200, isBind(kSn, QCborValue(QString()), true)));
  services->statuses.enqueue(SimActivateStatusEntity{true});
  ScanCodeAddVm vm(kSn, kImei, kIccid, QString());
  vn::test::awaitTask(vm.loadInitial());
  EXPECT_EQ(vm.pageState(), ScanCodeAddPageState::otherAccountBound);
  EXPECT_EQ(vm.effectivePlugType(), u"J7"_s) << "the back end's model stands in for an empty plug type";

  services->userId = u"300001"_s;
  // The is-bind part succeeds and names this account, and only the card query after it fails. The
  // load is still a failure as a whole, and the bind info stays empty instead of holding the half
  // that was read.
  services->http.enqueue(reply(200, isBind(kSn, 300001, true)));
  services->statuses.enqueue(PHttpError(500, u"server"_s, reply(500, QCborValue())));
  vn::test::awaitTask(vm.reloadInitial());
  EXPECT_EQ(vm.pageState(), ScanCodeAddPageState::loadError);
  EXPECT_EQ(vm.loadFailure(), ScanCodeAddLoadFailure::loadFailed);
  EXPECT_TRUE(vm.bindInfo() == ScanCodeAddBindInfo{}) << "the reload starts from the empty value";
}

// The ICCID becomes part of the status query's path, so "../x" or "8986?y" would change which
// address is asked. The label and the answer carry the same string, so the mismatch comes from its
// form and not from a difference between the two. The log must end after is-bind.
TEST_F(ScanCodeAddTest, ALabelIccidThatIsNoNumberNeverReachesTheStatusAddress) {
  for (const QString& iccid : {u"../x"_s, u"8986?y"_s, u".."_s}) {
    services->calls.clear();
    services->http.enqueue(reply(200, isBind(kSn, 0, false, u"J7"_s, iccid)));
    ScanCodeAddVm vm(kSn, kImei, iccid, u"J7"_s);
    vn::test::awaitTask(vm.loadInitial());
    EXPECT_EQ(vm.loadFailure(), ScanCodeAddLoadFailure::hardwareInfoMismatch) << iccid.toStdString();
    EXPECT_EQ(services->calls, QStringList{u"fire /smart-plug/is-bind"_s}) << iccid.toStdString();
  }
}

// Follows one view model through a refused bind and then an accepted one, which also shows that a
// refusal leaves it able to bind again.
TEST_F(ScanCodeAddTest, TheBindSendsTheSignedAddAndHoldsTheProgressFiveSecondsAndARefusalReturnsToReady) {
  ScanCodeAddVm vm(kSn, kImei, kIccid, u"J7"_s);
  // The model is empty in this answer, so the J7 read from bindInfo() at the end cannot have come
  // from it.
  services->http.enqueue(reply(200, isBind(kSn, 0, false, QString())));
  services->statuses.enqueue(SimActivateStatusEntity{false});
  vn::test::awaitTask(vm.loadInitial());
  services->calls.clear();
  // The HTTP status is 200, but code 3 is a refusal: startBindDevice throws, and the state goes
  // back to readyToBind without the clock being advanced.
  services->http.enqueue(reply(200, QCborMap{{u"code"_s, 3}, {u"message"_s, u"sign"_s}}));
  EXPECT_ANY_THROW(vn::test::awaitTask(vm.startBindDevice(u"Smart socketJ7"_s)));
  EXPECT_EQ(vm.pageState(), ScanCodeAddPageState::readyToBind);
  // The expected text has its keys in alphabetical order and is_scan_code as the text "1". The
  // signature is computed from the SN by the same helper the app uses, so this checks that it is
  // sent, not how it is made.
  const QString add = u"fire /smart-plug/add {\"_format\":\"json\",\"iccid\":\""_s + kIccid +
                      u"\",\"is_scan_code\":\"1\",\"name\":\"Smart socketJ7\",\"sign\":\""_s + smartPlugBindSign(kSn) +
                      u"\",\"sn\":\""_s + kSn + u"\"}"_s;
  EXPECT_EQ(services->calls, QStringList{add});

  services->http.enqueue(reply(200, QCborMap{{u"code"_s, 0}, {u"datas"_s, QCborMap{{u"model"_s, u"J7"_s}}}}));
  bool done = false;
  // Starts the bind without blocking, so the test can look at it half way. QCoro tasks start at
  // once and run on after the Task object is dropped. The lambda captures nothing and takes
  // references as parameters, because captures would die with the temporary lambda while the
  // coroutine is still suspended; the name lives in the coroutine's frame for the same reason.
  [](ScanCodeAddVm& model, bool& flag) -> QCoro::Task<> {
    const QString name = u"Smart socketJ7"_s;
    QCoro::Task<> binding = model.startBindDevice(name);
    co_await std::move(binding);
    flag = true;
  }(vm, done);
  settle();
  EXPECT_EQ(vm.pageState(), ScanCodeAddPageState::binding);
  // The answer has already arrived, yet 4999 ms is still too early; the one further millisecond
  // completes 5000 and lets the task finish.
  advance(4999);
  EXPECT_FALSE(done);
  advance(1);
  EXPECT_TRUE(done);
  EXPECT_EQ(vm.pageState(), ScanCodeAddPageState::bindSuccess);
  EXPECT_EQ(vm.bindInfo().model, u"J7"_s);
  EXPECT_TRUE(vm.bindInfo().isBoundToMe);
  // The card was reported inactive during the load, so a successful bind does not make the SIM
  // ready.
  EXPECT_FALSE(vm.bindInfo().simReadyAfterBind);
}

// Success needs both a 200 answer and an explicit code 0. Code 5, a body without a code and an
// HTTP error all give false, and the error does not escape as an exception.
TEST_F(ScanCodeAddTest, TheRenameCountsOnlyACodeZeroOfATwoHundredAnswer) {
  ScanCodeAddVm vm(kSn, kImei, kIccid, u"J7"_s);
  services->http.enqueue(reply(200, QCborMap{{u"code"_s, 0}}));
  EXPECT_TRUE(vn::test::awaitTask(vm.renameDevice(u"Desk"_s)));
  EXPECT_EQ(services->calls.last(), u"fire /smart-plug/rename {\"_format\":\"json\",\"name\":\"Desk\",\"sn\":\""_s + kSn + u"\"}"_s);
  services->http.enqueue(reply(200, QCborMap{{u"code"_s, 5}}));
  EXPECT_FALSE(vn::test::awaitTask(vm.renameDevice(u"Desk"_s)));
  services->http.enqueue(reply(200, QCborMap()));
  EXPECT_FALSE(vn::test::awaitTask(vm.renameDevice(u"Desk"_s)));
  services->http.enqueue(PHttpError(500, u"server"_s, reply(500, QCborValue())));
  EXPECT_FALSE(vn::test::awaitTask(vm.renameDevice(u"Desk"_s)));
}

// Loads each picture through the real widget, so a renamed or unshipped asset fails here by name.
TEST_F(ScanCodeAddTest, EveryPictureTheAddingPagesNameShipsForBothFamilies) {
  // The second argument is a macro set by the build. It goes into the environment before the first
  // picture is built.
  qputenv("VN_ASSETS_DIR", VN_ASSETS_DIR);
  QStringList assets{u"assets/images/scan_code_add_prodects.png"_s, u"assets/images/sim_active_fail.png"_s,
                     QString::fromLatin1(ConfigureSuccessDialog::kDefaultImage)};
  for (const QString& model : {u"J7"_s, u"H6"_s}) {
    assets << SmartPlugAssetsUtils::hardwareIsBoundAsset(model) << SmartPlugAssetsUtils::bindMethodBleIllustration(model)
           << SmartPlugAssetsUtils::bindMethodScanIllustration(model) << SmartPlugAssetsUtils::activatingStepAssets(model);
  }
  // Guards against a list that silently got shorter: 3 fixed pictures, 3 single pictures for each
  // of 2 models, and 6 activating steps over both models make 15.
  EXPECT_EQ(assets.size(), 15);
  for (const QString& asset : assets) {
    SmartAddPicture picture(asset, QSize(290, 195));
    EXPECT_TRUE(picture.isLoaded()) << asset.toStdString();
  }
}

// The names carry the type as a prefix, as in "ScanCodeAddPageState.boundSimActivate". The labels
// depend on the page state, and loadError must not be tappable.
TEST_F(ScanCodeAddTest, TheEnumerationsReadAsTheirNames) {
  EXPECT_EQ(toString(ScanCodeAddFlowPhase::bindSuccess), u"ScanCodeAddFlowPhase.bindSuccess"_s);
  EXPECT_EQ(toString(ScanCodeAddPageState::boundSimActivate), u"ScanCodeAddPageState.boundSimActivate"_s);
  EXPECT_EQ(toString(ScanCodeAddLoadFailure::hardwareInfoMismatch), u"ScanCodeAddLoadFailure.hardwareInfoMismatch"_s);
  const AppLocalizations& t = english.localizations();
  EXPECT_EQ(scan_code_add::primaryActionLabel(ScanCodeAddPageState::readyToBind, t), u"Add to this account"_s);
  EXPECT_EQ(scan_code_add::primaryActionLabel(ScanCodeAddPageState::boundGoDetail, t), u"Open hardware details"_s);
  EXPECT_EQ(scan_code_add::primaryActionLabel(ScanCodeAddPageState::boundSimActivate, t), u"SIM activation"_s);
  EXPECT_FALSE(scan_code_add::canTapPrimaryAction(ScanCodeAddPageState::loadError, t));
}

// Walks the page from load to finish. The button has to be fetched again after each change of
// state, since primaryButton() is null while binding.
TEST_F(ScanCodeAddTest, ThePageBindsNamesAndOpensTheSimPageThenClosesWithoutTheDialog) {
  // Both answers are queued before the page exists, because the page starts its load without being
  // asked.
  services->http.enqueue(reply(200, isBind(kSn, 0, false)));
  services->statuses.enqueue(SimActivateStatusEntity{false});
  ScanCodeAddPage page(kSn, kImei, kIccid, u"J7"_s, root());
  page.resize(420, 760);
  settle();
  QStringList shown = texts(&page);
  EXPECT_TRUE(shown.contains(u"Add Hardware"_s));
  ASSERT_NE(page.primaryButton(), nullptr);
  EXPECT_EQ(page.primaryButton()->options().text, u"Add to this account"_s);

  services->http.enqueue(reply(200, QCborMap{{u"code"_s, 0}, {u"datas"_s, QCborMap{{u"model"_s, u"J7"_s}}}}));
  page.primaryButton()->options().onTap();
  settle();
  EXPECT_NE(page.findChild<ScanCodeBindProgressWidget*>(), nullptr);
  EXPECT_EQ(page.primaryButton(), nullptr) << "no second bind while binding";
  advance(5000);
  settle();
  SmartDeviceConnectSuccessPage* success = page.successPage();
  ASSERT_NE(success, nullptr);
  EXPECT_TRUE(success->isVisibleTo(&page));
  EXPECT_TRUE(texts(success).contains(u"SN:J7AB00007101"_s));

  services->calls.clear();
  // The rename's answer must be code 0. The name was not typed, so the suggested "Smart socketJ7"
  // is sent. With an inactive card the finish goes rename, refresh, SIM page, pop, in that order,
  // and no dialog is left open.
  services->http.enqueue(reply(200, QCborMap{{u"code"_s, 0}}));
  vn::test::awaitTask(success->onFinishTap());
  EXPECT_EQ(services->calls,
            (QStringList{u"fire /smart-plug/rename {\"_format\":\"json\",\"name\":\"Smart socketJ7\",\"sn\":\""_s + kSn + u"\"}"_s,
                         u"refresh"_s,
                         u"push /activeSimActivating {\"iccid\":\""_s + kIccid + u"\",\"model\":\"J7\",\"sn\":\""_s + kSn + u"\"}"_s,
                         u"pop"_s}));
  EXPECT_FALSE(success->dialogShowing());
}

// The same SN is loaded twice with a different holder: 300002 gives the reset hint, and after the
// tap 300001 gives the bound view.
TEST_F(ScanCodeAddTest, AnotherAccountsDeviceShowsTheResetHintAndResetCompleteLoadsAgain) {
  services->http.enqueue(reply(200, isBind(u"H6SC00007103"_s, 300002, true, u"H6"_s)));
  services->statuses.enqueue(SimActivateStatusEntity{true});
  ScanCodeAddPage page(u"H6SC00007103"_s, kImei, kIccid, u"H6"_s, root());
  page.resize(420, 760);
  settle();
  const QStringList shown = texts(&page);
  EXPECT_TRUE(shown.contains(u"Hardware is bound"_s));
  EXPECT_TRUE(shown.contains(u"Hold power button 5s to reset\nFlashing red = resetting\nLight off = reset complete"_s));
  ASSERT_NE(page.primaryButton(), nullptr);
  EXPECT_EQ(page.primaryButton()->options().text, u"Reset complete"_s);
  // After the reset the device is free, and this account's with an inactive card opens its SIM
  // page by itself once.
  services->calls.clear();
  services->http.enqueue(reply(200, isBind(u"H6SC00007103"_s, 300001, true, u"H6"_s)));
  services->statuses.enqueue(SimActivateStatusEntity{false});
  page.primaryButton()->options().onTap();
  settle();
  // The push stands in the log although the test did not tap for it. The flag is checked as
  // cleared below, so a later update of the page does not push again.
  EXPECT_EQ(services->calls,
            (QStringList{u"fire /smart-plug/is-bind"_s, u"simStatus "_s + kIccid,
                         u"push /activeSimActivating {\"iccid\":\""_s + kIccid + u"\",\"model\":\"H6\",\"sn\":\"H6SC00007103\"}"_s}));
  EXPECT_EQ(page.primaryButton()->options().text, u"SIM activation"_s);
  EXPECT_FALSE(page.viewModel()->autoOpenSimPending());
}

TEST_F(ScanCodeAddTest, ALoadFailureIsToastedOnceAndLeavesNoButton) {
  services->http.enqueue(reply(200, QCborMap{{u"code"_s, 5}, {u"message"_s, u"TOO_MANY_REQUESTS"_s}}));
  ScanCodeAddPage page(kSn, kImei, kIccid, u"J7"_s, root());
  settle();
  EXPECT_EQ(page.primaryButton(), nullptr);
  EXPECT_EQ(services->calls.filter(u"toast"_s), QStringList{u"toast Too many requests, try later"_s});
  // Announces a change although nothing changed, which makes the page run its update again. The
  // failure was already taken, so the toast count stays at one.
  page.viewModel()->changed();
  settle();
  EXPECT_EQ(services->calls.filter(u"toast"_s).size(), 1);
}

}  // namespace
