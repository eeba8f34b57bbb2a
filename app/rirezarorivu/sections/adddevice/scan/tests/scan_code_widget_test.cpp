// The scanner page and its code dispatch, driven through the real router with its dialogs; the
// calls that leave the scanner (requests, pushes, toasts, the browser) are recorded.
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

#include "app_page_config.h"
#include "await_task.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/unified_alert_dialog.h"
#include "extend_screen.pb.h"
#include "kit_test_support.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_navigator.h"
#include "pexa_router.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "qr_scan_gate.h"
#include "qr_scan_nav.h"
#include "qrcode_utils.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "scan_code_controller.h"
#include "scan_code_help_widget.h"
#include "scan_code_services.h"
#include "scan_code_widget.h"
#include "scan_test_helpers.h"
#include "sim_qr_scan_gate.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Writes the outgoing calls into one list as text, in the order they are made, so a test compares
// a whole sequence at once. Fixed answers such as webKey() are not written down; they show up in
// the arguments of the page that is pushed.
class ScanRecordingServices final : public ScanCodeServices {
 public:
  QCoro::Task<bool> postQrcodeId(QString id) override {
    calls << u"postQrcodeId "_s + id;
    co_return answer;
  }
  QString webKey() override { return u"k-web"_s; }
  QCoro::Task<bool> postQrcodeVnid(QString id) override {
    calls << u"postQrcodeVnid "_s + id;
    co_return answer;
  }
  QString vnidPlatform() override { return u"WINDOWS"_s; }
  QString vnidAuthCode() override { return u"ac-1"_s; }
  QCoro::Task<> postAuthCodeReceived(QString authCode) override {
    calls << u"received "_s + authCode;
    co_return;
  }
  QString signedInUserId() override { return userId; }
  // The order in the text is fastcode, pcname, seedttl, nowtime: a message with 902218364, "Desk",
  // 60 and 17 becomes "extendScreen 902218364 Desk 60 17".
  void handleExtendScreenSend(const pexa::vornic::extendscreen::dto::ScreenExtendSend& message) override {
    calls << u"extendScreen "_s + QString::fromStdString(message.fastcode()) + u' ' +
                 QString::fromStdString(message.pcname()) + u' ' + QString::number(message.seedttl()) + u' ' +
                 QString::number(message.nowtime());
  }
  QCoro::Task<QVariant> pushNamed(const QWidget*, QString name, QVariant arguments) override {
    // JSON objects made from a variant map have their keys in sorted order, so the expected
    // strings list authCode before platform whatever order the caller filled them in.
    calls << u"push "_s + name + u' ' + QString::fromUtf8(QJsonDocument::fromVariant(arguments).toJson(QJsonDocument::Compact));
    // Completes at once with an invalid QVariant, so code awaiting the push carries on as if the
    // page had closed without a result.
    co_return QVariant();
  }
  void replaceScanner(const QWidget* context, QString name, QVariant arguments) override {
    calls << u"replace "_s + name + u' ' + QString::fromUtf8(QJsonDocument::fromVariant(arguments).toJson(QJsonDocument::Compact));
    // No new page is put up here, but the base class's step back to "/info" still runs, so a test
    // can check both the recorded call and that the scanner has gone.
    ScanCodeServices::popUntilInfo(context);
  }
  void toast(QWidget*, const QString& text) override { calls << u"toast "_s + text; }
  QCoro::Task<bool> canLaunch(QUrl url) override {
    calls << u"canLaunch "_s + url.toString();
    // Answers yes for whatever it is asked, so a missing "open" entry means the scanner's own code
    // turned the address down.
    co_return true;
  }
  QCoro::Task<bool> openBrowser(QUrl url) override {
    calls << u"open "_s + url.toString();
    co_return true;
  }
  void copy(const QString& text) override { calls << u"copy "_s + text; }
  std::optional<QString> pickPicture(QWidget*) override { return picked; }
  // With no frame source, no camera frame can interfere; detections enter through takeDetection()
  // or a picked picture.
  QrFrameSource* createFrameSource(QObject*) override { return nullptr; }

  QStringList calls;
  // The result of both code requests; false plays a back end that refuses the code.
  bool answer = true;
  QString userId = u"u-1"_s;
  // Empty means the user closed the picture chooser without choosing.
  std::optional<QString> picked;
};

// Fills both fields of the barcode with the same text.
ScannedBarcode code(const QString& text) { return {text, text}; }

using scan_test::base64;

class ScanCodeWidgetTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // The services are in place before a scanner is built, so the page never reaches the real ones
    // during a test.
    ScanCodeServices::install(services);
    // Cleared here and again in TearDown(), so callbacks left by one test do not carry over into
    // the next.
    PexaRouterDelegate::clearEngineCallbacks();
    RouterKitBridge::install();
    root()->resize(900, 640);
    auto* layout = new QVBoxLayout(root());
    layout->setContentsMargins(0, 0, 0, 0);
    delegate = new PexaRouterDelegate({router_test::page(u"/info"_s)}, u"scanTest"_s, root());
    layout->addWidget(delegate->build(root()));
    PexaRootRouter::install(root(), delegate);
    showRoot();
    passLock();
  }
  void TearDown() override {
    // The installed services and the route table are process-wide, so both are put back to nothing
    // after each test.
    ScanCodeServices::install(nullptr);
    PexaRoutersList::setRouters({});
    PexaRouterDelegate::clearEngineCallbacks();
    KitTest::TearDown();
  }
  void passLock() {
    // One millisecond past kOpenLockMs, so the next push or pop does not fall inside the lock
    // time. Tests call this after opening or closing a page and before they touch the router
    // again.
    advance(PexaRouterDelegate::kOpenLockMs + 1);
    router_test::settle();
  }
  // The scanner pushed over "/info", as the account page opens it.
  ScanCodeWidget* openScanner(ScanCodeBeforeHandler handler = {}) {
    // The task is kept in a member because it stays unfinished while the scanner is open. Opening
    // another scanner with emplace() destroys the previous task first.
    scanning.emplace(QrScanNav::pushVornicQrScan(delegate->context(), std::move(handler)));
    router_test::settle();
    passLock();
    return scanner();
  }
  // Returns null when no scanner is in the widget tree, which is why tests assert on it before
  // use.
  ScanCodeWidget* scanner() const { return root()->findChild<ScanCodeWidget*>(); }
  QStringList pageNames() const {
    QStringList names;
    for (const PexaPagePtr& page : delegate->getPages()) names << page->name();
    return names;
  }
  // One detection, then the router settled.
  void scan(const QList<ScannedBarcode>& barcodes) {
    // Needs an open scanner. The barcodes go in as one detection, so the page's throttle sees a
    // single event however many there are.
    scanner()->takeDetection(barcodes);
    router_test::settle();
  }
  template <typename T>
  T* shown(const QString& name) const {
    // Several widgets may carry the same name, for example one from a page that is closing, so the
    // first visible one is chosen and null is returned if there is none.
    for (T* widget : root()->findChildren<T*>(name)) {
      if (widget->isVisible()) return widget;
    }
    return nullptr;
  }
  PexaButton* buttonOf(QWidget* within, const QString& text) const {
    for (PexaButton* button : within->findChildren<PexaButton*>()) {
      // Matches the exact caption in the button's options, so callers pass the English text that
      // the fixture's locale produces.
      if (button->options().text == text) return button;
    }
    return nullptr;
  }

  // Members are built in this order and destroyed in reverse, so English is in force before the
  // services exist and until after they are gone.
  const LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  // The same object is installed in SetUp() and read by the tests, so clearing calls or changing
  // answer takes effect on the running scanner.
  std::shared_ptr<ScanRecordingServices> services = std::make_shared<ScanRecordingServices>();
  PexaRouterDelegate* delegate = nullptr;
  std::optional<QCoro::Task<QVariant>> scanning;
};

TEST_F(ScanCodeWidgetTest, ThePageShowsTheTitleHintAndButtonsAndRunsTheScanLine) {
  ScanCodeWidget* page = openScanner();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(pageNames(), (QStringList{u"/info"_s, u"/scanCodeWidget"_s}));
  EXPECT_EQ(page->titleLabel()->text(), u"Scan QR Code"_s);
  EXPECT_EQ(page->hintLabel()->text(), u"Place QR code in the frame to scan automatically"_s);
  // The hint is placed relative to the page: its top edge is 100 pixels below the middle.
  EXPECT_EQ(page->hintLabel()->y(), page->height() / 2 + 100);
  EXPECT_LT(page->photoButton()->x(), page->width() / 2);
  EXPECT_GT(page->helpButton()->x(), page->width() / 2);
  EXPECT_GT(page->photoButton()->y(), page->height() / 2);
  EXPECT_TRUE(page->scanLineRunning());
  EXPECT_TRUE(page->controller()->running());
  EXPECT_DOUBLE_EQ(page->scanLineRect().height(), 10);
  // The line is moving, so its top and opacity are checked against bounds; only its height of 10
  // is fixed.
  EXPECT_GE(page->scanLineRect().top(), 50);
  EXPECT_LE(page->scanLineOpacity(), 1.0);
  EXPECT_GE(page->scanLineOpacity(), 0.0);
  click(page->backButton());
  router_test::settle();
  EXPECT_EQ(pageNames(), QStringList{u"/info"_s});
}

TEST_F(ScanCodeWidgetTest, AClientCodeIsFetchedToldReceivedAndConfirmedAndAHeldCodeIsTakenEvery500Ms) {
  openScanner();
  // The id is what follows "#vnid.", here q-1. The request must succeed before the received notice
  // and the confirmation page follow, both carrying the services' own authorisation code ac-1.
  scan({code(u"https://127.0.0.1:18443/s/x#vnid.q-1"_s)});
  EXPECT_EQ(services->calls, (QStringList{u"postQrcodeVnid q-1"_s, u"received ac-1"_s,
                                          u"push /authLogin {\"authCode\":\"ac-1\",\"platform\":\"WINDOWS\"}"_s}));
  // Held in front of the camera: only every 500 ms.
  services->calls.clear();
  // 200 ms after the accepted code the next is dropped; 300 ms more makes 500, and the same text
  // is then taken. The limit itself therefore counts as late enough.
  advance(200);
  scan({code(u"#vnid.q-2"_s)});
  EXPECT_TRUE(services->calls.isEmpty());
  advance(300);
  scan({code(u"#vnid.q-2"_s)});
  // value(0) gives an empty string for an empty list, so a code that was not taken fails the
  // comparison without ending the run.
  EXPECT_EQ(services->calls.value(0), u"postQrcodeVnid q-2"_s);
  // "vnid" without the client's mark is ignored, scanning goes on.
  services->calls.clear();
  advance(500);
  scan({code(u"vnid.q-3"_s)});
  EXPECT_TRUE(services->calls.isEmpty());
  // handling must be off again, since a flag left set would keep later codes from being handled.
  EXPECT_FALSE(scanner()->throttleState()->handling);
}

TEST_F(ScanCodeWidgetTest, WebAndScanLoginCodesOpenTheConfirmationAndAFailedRequestRestartsTheCamera) {
  ScanCodeWidget* page = openScanner();
  // A web code yields a key instead of an authorisation code, so the page receives key and
  // platform "Web", and no received notice is sent.
  scan({code(u"https://127.0.0.1:18443/qrcode/w-1"_s)});
  EXPECT_EQ(services->calls, (QStringList{u"postQrcodeId w-1"_s, u"push /authLogin {\"key\":\"k-web\",\"platform\":\"Web\"}"_s}));
  services->calls.clear();
  advance(500);
  // The part after "scan_login." is Base64 of JSON that already holds the authorisation code, so
  // there is no request, only the notice and the page.
  scan({code(u"x scan_login."_s + base64(R"({"auth_code":"a-9","platform":"ANDROID"})"))});
  EXPECT_EQ(services->calls, (QStringList{u"received a-9"_s, u"push /authLogin {\"authCode\":\"a-9\",\"platform\":\"ANDROID\"}"_s}));
  // A refused code: the camera runs again, nothing else happens.
  services->calls.clear();
  services->answer = false;
  advance(500);
  // Stopped by hand first; otherwise running() would be true afterwards even if the failure path
  // never restarted the camera.
  page->controller()->stop();
  scan({code(u"#vnid.gone"_s)});
  EXPECT_EQ(services->calls, QStringList{u"postQrcodeVnid gone"_s});
  EXPECT_TRUE(page->controller()->running());
  // The inputs break at different stages: text that is not Base64, Base64 that is not JSON, JSON
  // that is an array instead of an object, and objects whose text field holds a number.
  EXPECT_FALSE(page->throttleState()->handling);
  // Payloads that are not Base64 of JSON, or carry a number for a text: reset, no crash.
  for (const QString& bad : QStringList{u"scan_login.%%%"_s, u"scan_login."_s + base64(R"({"auth_code":5})"),
                                        u"https://www.localhost/tcWtWr?action=credit&params="_s + base64("not json"),
                                        u"https://www.localhost/tcWtWr?action=credit&params="_s + base64("[1]"),
                                        u"https://h/x?action=extendscreen&params=@@"_s,
                                        u"https://h/x?action=extendscreen&params="_s + base64(R"({"user_id":7})")}) {
    services->calls.clear();
    // Without this step the throttle would drop the code, and the list of calls would be empty for
    // the wrong reason.
    advance(500);
    page->controller()->stop();
    scan({code(bad)});
    EXPECT_TRUE(services->calls.isEmpty()) << bad.toStdString();
    EXPECT_TRUE(page->controller()->running()) << bad.toStdString();
  }
}

TEST_F(ScanCodeWidgetTest, AnAuthorisationCodeReplacesTheScannerAndAnExtendedScreenCodeIsHandedOn) {
  openScanner();
  // A plus sign in a form-encoded query is read as a space, so the Base64 is sent in that shape
  // and the gate must still decode it.
  const QString params = base64(R"({"id":"c-1","fastcode":"639104725"})").replace(u'+', u' ');
  scan({code(u"https://www.localhost/tcWtWr?action=credit&params="_s + params)});
  // The keys come out sorted, fastcode before id, although the payload names id first.
  EXPECT_EQ(services->calls, QStringList{u"replace /creditQrResult {\"fastcode\":\"639104725\",\"id\":\"c-1\"}"_s});
  EXPECT_EQ(pageNames(), QStringList{u"/info"_s});

  services->calls.clear();
  openScanner();
  // user_id equals the signed-in "u-1", which is what lets the message through. now_time is the
  // text "17" and seed_ttl the number 60, and both arrive as numbers.
  const QString mine = base64(
      R"({"user_id":"u-1","host_name":"Desk","seed":"s","client_id":"c","fastcode":"902218364","now_time":"17","seed_ttl":60,"last_time":"x"})");
  scan({code(u"https://127.0.0.1:18443/tcWtWr?action=extendscreen&params="_s + mine)});
  EXPECT_EQ(services->calls, QStringList{u"extendScreen 902218364 Desk 60 17"_s});
  router_test::settle();
  EXPECT_EQ(pageNames(), QStringList{u"/info"_s}) << "the scanner closes";
}

TEST_F(ScanCodeWidgetTest, AnotherAccountsExtendedScreenAndAnAdCodeShowTheUnsupportedAlertThenReturnToInfo) {
  struct Case {
    QString raw;
    QString title;
    QString text;
  };
  // "u-2" is not the signed-in "u-1", so the same kind of code that is handed on for the own
  // account ends in an alert here.
  const QString theirs = base64(R"({"user_id":"u-2","fastcode":"1"})");
  for (const Case& row : {Case{u"https://h/x?action=extendscreen&params="_s + theirs, u"Extend Screen"_s,
                               u"Log into the same account on PC to use secondary screen."_s},
                          Case{u"https://h/x?action=view_ad"_s, u"Watch Ad"_s, u"Watching ads is not supported on HarmonyOS"_s}}) {
    SCOPED_TRACE(row.title.toStdString());
    services->calls.clear();
    ScanCodeWidget* page = openScanner();
    advance(500);
    scan({code(row.raw)});
    passLock();
    auto* alert = shown<UnifiedAlertDialog>(u"qrScanUnsupportedDialog"_s);
    ASSERT_NE(alert, nullptr);
    // The root is 900 pixels wide, so the dialog gets its full 448; only narrower pages shrink it.
    EXPECT_EQ(alert->dialogWidth(), 448);
    ASSERT_NE(alert->dialog(), nullptr);
    EXPECT_EQ(alert->dialog()->options().title, row.title);
    EXPECT_EQ(alert->dialog()->options().content, row.text);
    // This flag is what marks the open alert; it has to hold for as long as the alert is shown.
    EXPECT_TRUE(page->throttleState()->dialog);
    // A second code while it is open opens nothing more.
    advance(500);
    scan({code(row.raw)});
    // Counts hidden dialogs too, so a second one that was built but not shown would also be
    // noticed.
    EXPECT_EQ(root()->findChildren<UnifiedAlertDialog*>().size(), 1);
    PexaButton* confirm = buttonOf(alert, u"Confirm"_s);
    ASSERT_NE(confirm, nullptr);
    // One click takes away both the alert and the scanner beneath it, leaving "/info" alone.
    click(confirm);
    router_test::settle();
    passLock();
    EXPECT_EQ(pageNames(), QStringList{u"/info"_s});
    EXPECT_TRUE(services->calls.filter(u"extendScreen"_s).isEmpty());
  }
}

TEST_F(ScanCodeWidgetTest, AForeignCodeOffersOpenCopyAndOffAndOnlyWebAddressesReachTheBrowser) {
  struct Case {
    QString raw;
    QString button;
    QStringList calls;
    bool leaves;
  };
  // The file and javascript rows have no canLaunch entry: their scheme is refused before the
  // services are asked, the user gets a toast, and the scanner stays. Opening or copying a web
  // address, or pressing Off, leaves the scanner.
  const QList<Case> cases{
      {u"https://example.org/x"_s, u"Open in Browser"_s, {u"canLaunch https://example.org/x"_s, u"open https://example.org/x"_s}, true},
      {u"file:///etc/passwd"_s, u"Open in Browser"_s, {u"toast Failed to open browser"_s}, false},
      {u"javascript:alert(1)"_s, u"Open in Browser"_s, {u"toast Failed to open browser"_s}, false},
      {u"https://example.org/x"_s, u"Copy"_s, {u"copy https://example.org/x"_s, u"toast Copied"_s}, true},
      {u"plain words"_s, u"Off"_s, {}, true},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(QString(row.raw + u" / "_s + row.button).toStdString());
    ScanCodeWidget* page = openScanner();
    // Cleared after the scanner opens, so the comparison below holds only what this row's code and
    // button caused.
    services->calls.clear();
    advance(500);
    scan({code(row.raw)});
    passLock();
    QWidget* sheet = shown<QWidget>(u"qrScanForeignSheet"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_LE(sheet->width(), 400);
    EXPECT_LE(sheet->height(), 400);
    EXPECT_EQ(sheet->findChild<QLabel*>(u"qrScanForeignTitle"_s)->text(), u"Scan result is not from Tarvel"_s);
    EXPECT_TRUE(page->controller()->running()) << "the camera keeps running";
    click(buttonOf(sheet, row.button));
    router_test::settle();
    passLock();
    EXPECT_EQ(services->calls, row.calls);
    if (row.leaves) {
      EXPECT_EQ(pageNames(), QStringList{u"/info"_s});
    } else {
      // Only the scanner's presence is required here, since other pages may still lie above it.
      EXPECT_TRUE(pageNames().contains(u"/scanCodeWidget"_s));
      // Goes back to "/info" by name, which clears whatever a refused row left open, and the next
      // row starts from the same stack.
      PexaRouter::popUtil(delegate->context(), [](const PexaBasePage& p) { return p.name() == u"/info"_s; });
      router_test::settle();
      passLock();
    }
  }
}

TEST_F(ScanCodeWidgetTest, SimLabelsOpenTheirPagesAndWrongLabelsAreToldOrRestartTheCamera) {
  struct Case {
    QString raw;
    QStringList calls;
    bool scannerCloses;
  };
  // The first row shows that ICC-ID is read like ICCID and that " J7 " loses its spaces. In the
  // second an empty IMEI is accepted. An empty SN only restarts the camera, while a label without
  // any SN field is answered with a toast.
  const QList<Case> cases{
      {u"SN:J7-1;ICC-ID:8986;IMEI:8612;PLUG-TYPE: J7 "_s,
       {u"push /smartSocketScanAdd {\"iccId\":\"8986\",\"imei\":\"8612\",\"plugType\":\"J7\",\"sn\":\"J7-1\"}"_s}, true},
      {u"SN:H6-2;ICCID:8987;IMEI:"_s, {u"push /activeSimList {\"iccid\":\"8987\",\"sn\":\"H6-2\"}"_s}, true},
      {u"SN:;ICCID:8987;IMEI:1"_s, {}, false},
      {u"ICCID:8988"_s, {u"toast Please scan the QR code on the device (SN, ICCID, and IMEI)."_s}, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.raw.toStdString());
    ScanCodeWidget* page = openScanner();
    services->calls.clear();
    advance(500);
    scan({code(row.raw)});
    // The page may be pushed only after the scanner has closed, so closing rows wait for the first
    // call. For the others the condition is true at once.
    vn::test::waitUntil([&] { return !row.scannerCloses || !services->calls.isEmpty(); });
    passLock();
    EXPECT_EQ(services->calls, row.calls);
    if (row.scannerCloses) {
      EXPECT_EQ(pageNames(), QStringList{u"/info"_s});
    } else {
      EXPECT_TRUE(page->controller()->running());
      // These rows leave the scanner open, so it is closed here before the next row opens its own.
      PexaRouter::pop(page);
      router_test::settle();
      passLock();
    }
  }
}

TEST_F(ScanCodeWidgetTest, TheSimScannerClosesWithTheLabelAndTheLegacyHandlerTakesIt) {
  // Declared before the task whose handler writes to it by reference, so it is destroyed after
  // that task.
  std::optional<SimQrScanPopLegacy> legacy;
  std::optional<QCoro::Task<>> simScan;
  simScan.emplace(SimQrScanGate::pushSimQrScan(
      delegate->context(), [&legacy](QWidget*, SimQrScanPopLegacy result) -> QCoro::Task<> {
        legacy = result;
        co_return;
      }));
  router_test::settle();
  passLock();
  ASSERT_NE(scanner(), nullptr);
  // A code that is no label gets the default handling.
  scan({code(u"https://example.org/x"_s)});
  passLock();
  ASSERT_NE(shown<QWidget>(u"qrScanForeignSheet"_s), nullptr);
  // Off closes the sheet and the scanner without a label, so a new scan has to be pushed for the
  // second half of the test.
  click(buttonOf(shown<QWidget>(u"qrScanForeignSheet"_s), u"Off"_s));
  router_test::settle();
  passLock();
  simScan.emplace(SimQrScanGate::pushSimQrScan(
      delegate->context(), [&legacy](QWidget*, SimQrScanPopLegacy result) -> QCoro::Task<> {
        legacy = result;
        co_return;
      }));
  router_test::settle();
  passLock();
  advance(500);
  // Both codes come in one detection. The first is no label and must not end the search; the
  // second supplies serial H6-9 and ICCID 77.
  scan({code(u"nothing"_s), code(u"SN:H6-9;ICCID:77;IMEI:3"_s)});
  vn::test::waitUntil([&] { return legacy.has_value(); });
  ASSERT_TRUE(legacy.has_value());
  EXPECT_EQ(*legacy, (SimQrScanPopLegacy{u"H6-9"_s, u"77"_s}));
  EXPECT_EQ(pageNames(), QStringList{u"/info"_s});
  // The label goes to the handler alone: no page is pushed and no toast shown, unlike the same
  // kind of label in the ordinary scanner.
  EXPECT_TRUE(services->calls.isEmpty()) << services->calls.join(u'|').toStdString();
}

TEST_F(ScanCodeWidgetTest, APickedPictureIsReadAsADetectionAndOneWithoutACodeIsRefused) {
  ScanCodeWidget* page = openScanner();
  QTemporaryDir folder;
  const QString withCode = folder.filePath(u"code.png"_s);
  ASSERT_TRUE(QrcodeUtils::renderQrImage(u"#vnid.p-1"_s, 360).save(withCode));
  const QString blank = folder.filePath(u"blank.png"_s);
  QImage white(200, 200, QImage::Format_RGB32);
  white.fill(Qt::white);
  ASSERT_TRUE(white.save(blank));
  // Named like a picture but holding text, so loading it fails, whereas the blank picture loads
  // and merely has no code in it.
  const QString text = folder.filePath(u"notes.png"_s);
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a picture");
  file.close();

  services->picked = withCode;
  // Runs the whole path from choosing the file to dispatching its text, so the result is the same
  // request that a camera detection of this code would make.
  vn::test::awaitTask(page->pickPicture());
  router_test::settle();
  EXPECT_EQ(services->calls.value(0), u"postQrcodeVnid p-1"_s);
  // A picture without a code and a file that is no picture end in the same message.
  for (const QString& path : {blank, text}) {
    services->calls.clear();
    services->picked = path;
    vn::test::awaitTask(page->pickPicture());
    EXPECT_EQ(services->calls, QStringList{u"toast Please provide a valid QR code"_s}) << path.toStdString();
  }
  services->calls.clear();
  // Cancelling is not an error, so unlike the two files above it produces no toast.
  services->picked.reset();
  vn::test::awaitTask(page->pickPicture());
  EXPECT_TRUE(services->calls.isEmpty()) << "cancelled";
}

TEST_F(ScanCodeWidgetTest, TheHelpSheetShowsTheSimLabelPageWithoutDotsForOnePage) {
  ScanCodeWidget* page = openScanner();
  click(page->helpButton());
  router_test::settle();
  passLock();
  auto* help = shown<ScanCodeHelpWidget>(u"scanCodeHelp"_s);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->height(), 400);
  EXPECT_EQ(help->pageCount(), 1);
  // A single page needs no position marks.
  EXPECT_FALSE(help->dots()->isVisible());
  EXPECT_EQ(help->findChild<QLabel*>(u"scanCodeHelpTitle"_s)->text(), u"Scan J7/H6 housing QR code label"_s);
  EXPECT_TRUE(help->findChild<QLabel*>(u"scanCodeHelpText"_s)->text().startsWith(u"Scan the QR code on the outlet/power strip\n"_s));
  EXPECT_EQ(help->findChild<QLabel*>(u"scanCodeHelpPicture"_s)->size(), QSize(343, 173));
  ScanCodeHelpWidget two({{u"a"_s, {}}, {u"b"_s, {}}}, root());
  // This second widget is never shown, so isVisible() would be false whatever the dots' own
  // setting; isHidden() tells whether they were hidden explicitly.
  EXPECT_FALSE(two.dots()->isHidden());
}

// The real navigation: the authorisation page takes the scanner's place on the router.
class NoCamera final : public ScanCodeServices {
 public:
  // Nothing else is overridden, so replaceScanner() is the base class's own and really changes the
  // router's pages.
  QrFrameSource* createFrameSource(QObject*) override { return nullptr; }
};

TEST_F(ScanCodeWidgetTest, TheAuthorisationPageTakesTheScannersPlaceOnTheRouter) {
  // Takes the place of the recording services from SetUp(); TearDown() removes whichever is
  // installed.
  ScanCodeServices::install(std::make_shared<NoCamera>());
  // The route table comes before the router that reads it, as at start-up.
  PexaRoutersList::setRouters({AppPageConfig{u"/creditQrResult"_s, [](const PexaRouteSettings& settings) -> PexaPagePtr {
                                               return router_test::page(settings.name, settings.arguments);
                                             }}});
  // A second window with its own router, separate from the fixture's, because the route table had
  // to be set before the router was made.
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* own = new PexaRouterDelegate({router_test::page(u"/info"_s)}, u"scanReplace"_s, &window);
  layout->addWidget(own->build(&window));
  PexaRootRouter::install(&window, own);
  window.resize(900, 640);
  window.show();
  router_test::settle();
  // Declared after the window, so the unfinished task is destroyed before the window and its
  // pages.
  QCoro::Task<QVariant> scanning = QrScanNav::pushVornicQrScan(own->context());
  Q_UNUSED(scanning);
  router_test::settle();
  passLock();
  auto* page = window.findChild<ScanCodeWidget*>();
  ASSERT_NE(page, nullptr);
  page->takeDetection({code(u"https://localhost/x/tcWtWr?action=credit&params="_s + base64(R"({"id":"c-2"})"))});
  router_test::settle();
  QStringList names;
  for (const PexaPagePtr& shown : own->getPages()) names << shown->name();
  // The new page lies directly on "/info". Had it been pushed on top, "/scanCodeWidget" would
  // still stand between the two.
  EXPECT_EQ(names, (QStringList{u"/info"_s, u"/creditQrResult"_s}));
  EXPECT_EQ(own->getPages().last()->arguments().toMap().value(u"id"_s), u"c-2"_s);
}

TEST(QrScanGateTest, TheThrottleTakesTheFirstDetectionAndThenOneEvery500Ms) {
  QrDetectionThrottle throttle;
  // Times are in milliseconds. 10'499 is 499 after the first and refused; 10'500 is exactly 500
  // after it and taken, so a refused detection does not restart the interval. 10'600 is then only
  // 100 after the last one taken.
  EXPECT_TRUE(throttle.take(10'000));
  EXPECT_FALSE(throttle.take(10'499));
  EXPECT_TRUE(throttle.take(10'500));
  EXPECT_FALSE(throttle.take(10'600));
  // The width is 448 or the available width, whichever is smaller: 1200 gives 448 and 360 stays
  // 360.
  EXPECT_EQ(QrScanGate::unsupportedDialogWidth(1200), 448);
  EXPECT_EQ(QrScanGate::unsupportedDialogWidth(448), 448);
  EXPECT_EQ(QrScanGate::unsupportedDialogWidth(360), 360);
}

TEST(QrScanGateTest, AnExtendedScreenCodeReadsItsNumbersFromTextsOrNumbers) {
  // "12" is parsed to 12 and the number 30 is used as it is, while "soon" is no number and becomes
  // 0. The missing fastcode ends up as an empty text.
  const auto message = QrScanGate::extendScreenSendOf(QJsonObject{{u"now_time"_s, u"12"_s}, {u"seed_ttl"_s, 30},
                                                                  {u"last_time"_s, u"soon"_s}, {u"host_name"_s, u"PC"_s}});
  EXPECT_EQ(message.nowtime(), 12);
  EXPECT_EQ(message.seedttl(), 30);
  EXPECT_EQ(message.lasttime(), 0);
  EXPECT_EQ(message.pcname(), "PC");
  EXPECT_EQ(message.fastcode(), "");
}

}  // namespace
