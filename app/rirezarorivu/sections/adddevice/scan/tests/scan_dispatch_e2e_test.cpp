// A code held in front of the scanner's camera, read and dispatched to the real sign-in managers
// against the stand-in back end: the camera folder plays the picture, the reader finds the code
// off the UI thread, the gate asks the back end what it stands for and opens the confirmation
// page on the router.

#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "account_mgr_fixture.h"
#include "app_page_config.h"
#include "await_task.h"
#include "pexa_material_page.h"
#include "pexa_root_router.h"
#include "pexa_router.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "qr_frame_source.h"
#include "qr_scan_nav.h"
#include "qrcode_utils.h"
#include "router_kit_bridge.h"
#include "scan_code_services.h"
#include "scan_code_widget.h"
#include "vn_http_config.h"
#include "vn_qrcode_mgr.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using account_test::AccountMgrTest;

// The real owners, with the camera playing the test's folder.
class FolderCamera final : public ScanCodeServices {
 public:
  explicit FolderCamera(QString folder) : _folder(std::move(folder)) {}
  // The parent is handed on to the source, so Qt's object tree deletes it together with its owner.
  QrFrameSource* createFrameSource(QObject* parent) override { return new QrFolderFrameSource(_folder, parent); }

 private:
  QString _folder;
};

// Puts the real scanner and sign-in managers between two ends the test controls: a picture folder
// on one side, a logging server and a label for the confirmation page on the other. Tests compare
// the label's text and the logged requests.
class ScanDispatchE2eTest : public AccountMgrTest {
 protected:
  void SetUp() override {
    // Comes first, because the next line already asks the base fixture's server for its address.
    AccountMgrTest::SetUp();
    VNHttpConfig::setBaseUrl(HostType::loginApi, standin().authority(u"user"_s));
    // The two managers are shared by the whole process, so state from an earlier scan is dropped
    // before each test.
    VNQrcodeSlidMgr::share().resetForTest();
    VNQrcodeWebMgr::share().resetForTest();
    ScanCodeServices::install(std::make_shared<FolderCamera>(camera.path()));
    // The confirmation page as a label naming what it was given.
    PexaRoutersList::setRouters({AppPageConfig{u"/authLogin"_s, [](const PexaRouteSettings& settings) -> PexaPagePtr {
                                                 const QVariantMap query = settings.arguments.toMap();
                                                 // The three values are joined by single spaces and a
                                                 // missing one is left empty, so its place can be
                                                 // seen: a client code ends in a space, and a web
                                                 // code has two spaces in the middle.
                                                 const QString shown = query.value(u"platform"_s).toString() + u' ' +
                                                                       query.value(u"authCode"_s).toString() + u' ' +
                                                                       query.value(u"key"_s).toString();
                                                 return std::make_shared<PexaMaterialPage>(
                                                     [shown](QWidget* parent) {
                                                       auto* label = new QLabel(shown, parent);
                                                       // scan() finds the page by this name.
                                                       label->setObjectName(u"confirmation"_s);
                                                       return label;
                                                     },
                                                     settings.name, settings.arguments);
                                               }}});
    RouterKitBridge::install();
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    delegate = new PexaRouterDelegate(
        {std::make_shared<PexaMaterialPage>([](QWidget* parent) { return new QLabel(u"info"_s, parent); }, u"/info"_s)},
        u"scanE2e"_s, window.get());
    layout->addWidget(delegate->build(window.get()));
    PexaRootRouter::install(window.get(), delegate);
    window->resize(900, 640);
    window->show();
  }
  void TearDown() override {
    // The window goes first, since the pages in it still use the services and routes taken away
    // below. The delegate pointer must not be used after this.
    window.reset();
    ScanCodeServices::install(nullptr);
    PexaRoutersList::setRouters({});
    AccountMgrTest::TearDown();
  }
  // The code shown to the camera, and the page the scan ends on.
  QString scan(const QString& text) {
    // The same file is overwritten for each code, and it is written before the scanner opens, so
    // the camera starts with the right picture.
    EXPECT_TRUE(QrcodeUtils::renderQrImage(text, 360).save(camera.filePath(u"code.png"_s)));
    QCoro::Task<QVariant> scanning = QrScanNav::pushVornicQrScan(delegate->context());
    Q_UNUSED(scanning);
    QLabel* confirmation = nullptr;
    // The condition stores the label it finds, so the pointer is still there after the wait. Up to
    // 15 seconds are allowed for reading the picture and the requests; running out gives an empty
    // text.
    vn::test::waitUntil([&] { return (confirmation = window->findChild<QLabel*>(u"confirmation"_s)) != nullptr; }, 15000);
    return confirmation != nullptr ? confirmation->text() : QString();
  }
  QStringList pathsFrom(const QString& prefix) {
    QStringList paths;
    // Keeps the order of the request log, so first() is the earliest matching request.
    for (const QJsonObject& call : requests()) {
      const QString path = call.value(u"path"_s).toString();
      if (path.startsWith(prefix)) paths << path;
    }
    return paths;
  }

  // The folder must exist before SetUp() passes its path to the camera, and it is removed with the
  // fixture, after the window has gone.
  QTemporaryDir camera;
  std::unique_ptr<QWidget> window;
  PexaRouterDelegate* delegate = nullptr;
};

TEST_F(ScanDispatchE2eTest, AnotherClientsCodeIsFetchedToldReceivedAndConfirmedWithItsPlatform) {
  ASSERT_TRUE(signIn());
  // Drops the sign-in's own requests, so the counts below concern the scan alone.
  standin().clearLog();
  // The trailing space is the empty key: this code has a platform and an authorisation code only.
  EXPECT_EQ(scan(u"https://127.0.0.1:18443/s/app#vnid.demo-qr-windows"_s), u"WINDOWS ac-demo-windows "_s);
  EXPECT_EQ(pathsFrom(u"/buckets/qr/"_s), QStringList{u"/buckets/qr/demo-qr-windows"_s});
  const QList<QJsonObject> received = requestsTo(u"/authorize/code"_s);
  ASSERT_EQ(received.size(), 1) << "one code held in front of the camera is handled once";
  // Looks into the body as well, because the path alone does not tell that the notice says
  // "received".
  EXPECT_TRUE(received[0].value(u"body"_s).toString().contains(u"\"received\""_s));
}

TEST_F(ScanDispatchE2eTest, AWebCodeFetchesItsKeyAndAnUnknownClientCodeLeavesTheScannerScanning) {
  ASSERT_TRUE(signIn());
  standin().clearLog();
  // The double space is the empty authorisation code between platform and key.
  EXPECT_EQ(scan(u"https://127.0.0.1:18443/qrcode/w-9"_s), u"Web  web-key-w-9"_s);
  EXPECT_EQ(pathsFrom(u"/qrcode/w"_s), QStringList{u"/qrcode/w-9"_s});

  // An id the back end does not know: 404, the camera runs again, the page stays.
  window->findChild<QLabel*>(u"confirmation"_s)->setObjectName(QString());
  PexaRouter::popUtil(delegate->context(), [](const PexaBasePage& page) { return page.name() == u"/info"_s; });
  standin().clearLog();
  // The id "../../x" contains slashes, so it also shows how the id is written into the request
  // path.
  ASSERT_TRUE(QrcodeUtils::renderQrImage(u"#vnid.../../x"_s, 360).save(camera.filePath(u"code.png"_s)));
  QCoro::Task<QVariant> scanning = QrScanNav::pushVornicQrScan(delegate->context());
  Q_UNUSED(scanning);
  // The picture stays in the folder, so a second request for it proves that scanning resumed after
  // the first was refused.
  ASSERT_TRUE(vn::test::waitUntil([&] { return pathsFrom(u"/buckets/qr/"_s).size() >= 2; }, 15000))
      << "asked again once the camera restarted";
  EXPECT_EQ(pathsFrom(u"/buckets/qr/"_s).first(), u"/buckets/qr/..%2F..%2Fx"_s) << "one encoded path segment";
  EXPECT_EQ(window->findChild<QLabel*>(u"confirmation"_s), nullptr);
  // The scanner must still be there along with the missing confirmation; a page that had closed
  // would also show no label.
  EXPECT_NE(window->findChild<ScanCodeWidget*>(), nullptr);
}

}  // namespace
