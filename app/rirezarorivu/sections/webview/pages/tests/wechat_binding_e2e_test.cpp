// The messenger service-account page in its two hosts, real web views on the back-end stand-in's
// "/clientweb/vorn-wechat": the settings dialog (its address, the 7-day postponement and what
// force does) and the compact settings' bottom sheet (its address, saving the QR picture into
// the gallery, a failed save and a failed download).
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

#include "../../tests/bridge_settings.h"
#include "app_wechat_bind_widget.h"
#include "app_localizations.h"
#include "await_task.h"
#include "l10n.h"
#include "backend_standin_process.h"
#include "box_store.h"
#include "covered_web_page.h"
#include "global.h"
#include "message_owners.h"
#include "pexa_material_page.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "pexa_ssl_cert.h"
#include "pexa_theme.h"
#include "rire_dedodir_webview.h"
#include "router_kit_bridge.h"
#include "shared_preferences_utils.h"
#include "theme_mode_value.h"
#include "theme_utils.h"
#include "toast/base_toast.h"
#include "toast/toast_widget.h"
#include "kit/kit_text.h"
#include "vn_wechat_mgr.h"
#include "wait_until.h"
#include "web_page_services.h"
#include "wechat_binding.h"

using namespace Qt::Literals::StringLiterals;

namespace wechat_binding_e2e {

const bool kPrepared = [] {
  RireDedodir::prepareProcess();
  return true;
}();

constexpr int kPageWaitMs = 30000;
constexpr auto kPage = u"vorn-wechat";

class WechatBindingE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    _dir = std::make_unique<QTemporaryDir>();
    _standin = std::make_unique<vn::backend::BackendStandinProcess>(QString::fromUtf8(VN_BACKEND_STANDIN_PATH),
                                                                    _dir->path(), QStringList{u"web=https"_s});
  }
  static void TearDownTestSuite() {
    _standin.reset();
    _dir.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(kPrepared);
    QFile ca(_standin->caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    PexaSslCert::setDeploymentRoots(ca.readAll());
    _standin->reset();
    _standin->clearLog();
    web = _standin->authority(u"web"_s);
    ASSERT_TRUE(writeBridgeSettings(_dir->filePath(u"install-settings.ini"_s),
                                    {{u"web_pages/bridge_hosts"_s, web}, {u"web_pages/product_site_host"_s, web}}));
    ASSERT_TRUE(_standin->command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"demo"_s}, {u"password"_s, u"pw"_s},
                                   {u"userid"_s, u"u-demo"_s}})
                    .value(u"ok"_s)
                    .toBool());
    token = _standin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"demo"_s}}).value(u"access_token"_s).toString();
    ASSERT_FALSE(token.isEmpty());
    WebPageServices::reset();
    WebPageServices& services = WebPageServices::instance();
    services.accessToken = [this]() -> QCoro::Task<QString> {
      QString issued = token;
      co_return issued;
    };
    services.refreshedToken = services.accessToken;
    services.language = [] { return u"en_US"_s; };
    BoxStore::share().setBaseFolder(boxes.path());
    VNWechatMgr::share().resetForTest();
    PhotoGallery::setFolderForTest(gallery.path());

    window = std::make_unique<QWidget>();
    window->resize(900, 700);
    theme = new PexaTheme(window.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    RouterKitBridge::install();
    root = new PexaRouterDelegate(
        {std::make_shared<PexaMaterialPage>([](QWidget* parent) { return new QWidget(parent); }, u"/root"_s, QVariant())},
        u"rootDelegate"_s, window.get());
    rootPage = root->build(window.get());
    layout->addWidget(rootPage);
    Global::setHomeRouterDelegate(root);
    window->show();
  }
  void TearDown() override {
    Global::setHomeRouterDelegate(nullptr);
    window.reset();
    vn::test::awaitTask(BoxStore::share().closeAll());
    BoxStore::share().setBaseFolder({});
    PhotoGallery::setFolderForTest({});
    WebPageServices::reset();
    qunsetenv("VN_INSTALL_SETTINGS");
  }
  QList<QJsonObject> reports(const QString& event) const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : _standin->calls()) {
      if (call.value(u"route"_s) == u"webtest"_s && call.value(u"event"_s) == event &&
          call.value(u"page"_s).toString() == QString::fromUtf16(kPage)) {
        found << call.value(u"data"_s).toObject();
      }
    }
    return found;
  }
  bool signedIn() const {
    for (const QJsonObject& report : reports(u"auth"_s)) {
      if (report.value(u"ok"_s).toBool()) return true;
    }
    return false;
  }
  void post(const QJsonObject& message) {
    const QJsonObject action{{u"kind"_s, u"post"_s},
                             {u"text"_s, QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact))}};
    _standin->command({{u"cmd"_s, u"webtest.action"_s}, {u"action"_s, action}, {u"page"_s, QString::fromUtf16(kPage)}});
  }
  QString origin() const { return u"https://"_s + web; }
  static QString toastText() {
    ToastWidget* toast = BaseToast::toastWidget();
    return toast != nullptr && toast->text() != nullptr ? toast->text()->options().text : QString();
  }
  // The last page load's parameters: names in order, values (the token only as present or not).
  QJsonObject lastParams() const {
    const QList<QJsonObject> all = reports(u"params"_s);
    return all.isEmpty() ? QJsonObject() : all.last();
  }
  static QStringList names(const QJsonObject& params) {
    QStringList list;
    for (const QJsonValue& name : params.value(u"names"_s).toArray()) list << name.toString();
    return list;
  }
  void expectNoTokenLogged() const {
    for (const QJsonObject& call : _standin->calls()) {
      const QString line = QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact));
      EXPECT_FALSE(line.contains(token)) << line.toStdString();
    }
  }

  static inline std::unique_ptr<QTemporaryDir> _dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> _standin;
  QTemporaryDir boxes;
  QTemporaryDir gallery;
  std::unique_ptr<QWidget> window;
  PexaTheme* theme = nullptr;
  PexaRouterDelegate* root = nullptr;
  QWidget* rootPage = nullptr;
  QString web;
  QString token;
};

TEST_F(WechatBindingE2eTest, TheDialogOpensSignedInAndNotNowKeepsItAwayForSevenDaysUnlessForced) {
  QSignalSpy refreshed(&InfoViewModelBase::current(), &InfoViewModelBase::changed);
  auto showing = std::make_shared<QCoro::Task<>>(WechatBinding::showBindingDialog(rootPage, false, true));
  ASSERT_TRUE(vn::test::waitUntil([] { return WechatBinding::openDialog() != nullptr; }, kPageWaitMs));
  EXPECT_EQ(WechatBinding::openDialog()->size(), QSize(280, 340));
  EXPECT_EQ(WechatBinding::openDialog()->webview()->size(), QSize(280, 340));
  ASSERT_TRUE(vn::test::waitUntil([this] { return signedIn(); }, kPageWaitMs));
  const QJsonObject params = lastParams();
  EXPECT_EQ(names(params), (QStringList{u"theme"_s, u"lang"_s, u"showBind"_s, u"hideNolongerTips"_s, u"token"_s}));
  const QJsonObject values = params.value(u"values"_s).toObject();
  EXPECT_EQ(values.value(u"theme"_s).toString(), u"white"_s);
  EXPECT_EQ(values.value(u"lang"_s).toString(), u"en_US"_s);
  EXPECT_EQ(values.value(u"showBind"_s).toString(), u"0"_s);
  EXPECT_EQ(values.value(u"hideNolongerTips"_s).toString(), u"1"_s);
  EXPECT_TRUE(values.value(u"token"_s).toBool());

  // "Not now": the dialog closes, the binding state is asked again and the account centre told.
  post({{u"event"_s, u"noPromptWechatDialog"_s}, {u"data"_s, QJsonObject()}});
  ASSERT_TRUE(vn::test::waitUntil([] { return WechatBinding::openDialog() == nullptr; }, kPageWaitMs));
  ASSERT_TRUE(vn::test::waitUntil([&] { return showing->isReady(); }, kPageWaitMs));
  EXPECT_EQ(refreshed.size(), 1);
  const qint64 next = vn::test::awaitTask(SharedPreferencesUtils::getData(QString::fromUtf16(VNWechatMgr::kNextTimeKey)))
                          .toLongLong();
  EXPECT_GT(next, QDateTime::currentMSecsSinceEpoch() + VNWechatMgr::kLaterMs - 60'000);

  // Within the 7 days nothing shows without force.
  vn::test::awaitTask(WechatBinding::showBindingDialog(rootPage, false, true));
  EXPECT_EQ(WechatBinding::openDialog(), nullptr);
  // Already following: nothing without force either.
  VNWechatMgr::share().setBound(true);
  vn::test::awaitTask(SharedPreferencesUtils::setData(QString::fromUtf16(VNWechatMgr::kNextTimeKey), qint64(0)));
  vn::test::awaitTask(WechatBinding::showBindingDialog(rootPage, false, false));
  EXPECT_EQ(WechatBinding::openDialog(), nullptr);

  // Forced, it shows for a following account (showBind 1), and a close event closes it once.
  vn::test::awaitTask(VNWechatMgr::share().notifyMeLater());
  _standin->clearLog();
  showing = std::make_shared<QCoro::Task<>>(WechatBinding::showBindingDialog(rootPage, true, false));
  ASSERT_TRUE(vn::test::waitUntil([] { return WechatBinding::openDialog() != nullptr; }, kPageWaitMs));
  ASSERT_TRUE(vn::test::waitUntil([this] { return signedIn(); }, kPageWaitMs));
  EXPECT_EQ(lastParams().value(u"values"_s).toObject().value(u"showBind"_s).toString(), u"1"_s);
  EXPECT_EQ(lastParams().value(u"values"_s).toObject().value(u"hideNolongerTips"_s).toString(), u"0"_s);
  post({{u"event"_s, u"closeBindWechatDialog"_s}, {u"data"_s, QJsonObject()}});
  ASSERT_TRUE(vn::test::waitUntil([&] { return showing->isReady(); }, kPageWaitMs));
  EXPECT_EQ(WechatBinding::openDialog(), nullptr);
  expectNoTokenLogged();
}

TEST_F(WechatBindingE2eTest, TheDarkDialogAsksForTheDarkPage) {
  theme->setExplicitMode(PexaThemeMode::dark);
  auto showing = std::make_shared<QCoro::Task<>>(WechatBinding::showBindingDialog(rootPage, true, true));
  ASSERT_TRUE(vn::test::waitUntil([this] { return signedIn(); }, kPageWaitMs));
  EXPECT_EQ(lastParams().value(u"values"_s).toObject().value(u"theme"_s).toString(), u"dark"_s);
  WechatBinding::openDialog()->handleMessage({{u"event"_s, u"closeWindow"_s}});
  EXPECT_TRUE(vn::test::waitUntil([&] { return showing->isReady(); }, kPageWaitMs));
}

TEST_F(WechatBindingE2eTest, TheSheetSavesTheQrPictureAndClosesWhileFailedSavesKeepItOpen) {
  auto showing = std::make_shared<QCoro::Task<>>(AppWechatBindWidget::showBindPopup(rootPage));
  ASSERT_TRUE(vn::test::waitUntil([this] { return window->findChild<AppWechatBindWidget*>() != nullptr; }, kPageWaitMs));
  AppWechatBindWidget* sheet = window->findChild<AppWechatBindWidget*>();
  EXPECT_EQ(sheet->height(), 430);
  ASSERT_TRUE(vn::test::waitUntil([this] { return signedIn(); }, kPageWaitMs));
  const QJsonObject params = lastParams();
  EXPECT_EQ(names(params), (QStringList{u"theme"_s, u"lang"_s, u"isMobile"_s, u"showBind"_s, u"token"_s}));
  EXPECT_EQ(params.value(u"values"_s).toObject().value(u"theme"_s).toString(), u"white"_s);
  EXPECT_EQ(params.value(u"values"_s).toObject().value(u"isMobile"_s).toString(), u"1"_s);
  EXPECT_EQ(params.value(u"values"_s).toObject().value(u"showBind"_s).toString(), u"1"_s);
  EXPECT_TRUE(vn::test::waitUntil([&] { return sheet->page()->isLoaded(); }, kPageWaitMs)) << "the page stayed covered";

  QSignalSpy ended(sheet, &AppWechatBindWidget::qrCodeSaveEnded);
  struct Row {
    QString path;
    bool answered;
    QString toast;
  };
  // Bytes that are no picture are a failed save; a missing picture shows nothing. The sheet stays.
  for (const Row& row : {Row{u"/clientweb/vorn-wechat/not-a-picture"_s, true, l10n().saveWechatCodeFail()},
                         Row{u"/clientweb/vorn-wechat/gone.png"_s, false, QString()}}) {
    ended.clear();
    BaseToast::dismiss();
    post({{u"event"_s, u"saveWechatCode"_s}, {u"data"_s, QJsonObject{{u"url"_s, QString(origin() + row.path)}}}});
    ASSERT_TRUE(vn::test::waitUntil([&] { return !ended.isEmpty(); }, kPageWaitMs)) << row.path.toStdString();
    EXPECT_EQ(ended.first().at(0).toBool(), row.answered) << row.path.toStdString();
    EXPECT_FALSE(ended.first().at(1).toBool());
    EXPECT_EQ(toastText(), row.toast) << row.path.toStdString();
    EXPECT_NE(window->findChild<AppWechatBindWidget*>(), nullptr) << row.path.toStdString();
  }
  EXPECT_TRUE(QDir(gallery.path()).entryList(QDir::Files).isEmpty());

  ended.clear();
  post({{u"event"_s, u"saveWechatCode"_s}, {u"data"_s, QJsonObject{{u"url"_s, QString(origin() + u"/clientweb/vorn-wechat/qr.png"_s)}}}});
  ASSERT_TRUE(vn::test::waitUntil([&] { return showing->isReady(); }, kPageWaitMs)) << "the sheet stayed open";
  EXPECT_EQ(toastText(), l10n().saveWechatCodeSuccess());
  const QStringList saved = QDir(gallery.path()).entryList(QDir::Files);
  ASSERT_EQ(saved.size(), 1);
  EXPECT_TRUE(QRegularExpression(u"^vornic_wechat_\\d{14}\\.png$"_s).match(saved.first()).hasMatch()) << saved.first().toStdString();
  EXPECT_FALSE(QImage(QDir(gallery.path()).filePath(saved.first())).isNull());
  expectNoTokenLogged();
}

TEST(WechatPictureNameTest, TheNameIsTheLocalTimeZeroPadded) {
  EXPECT_EQ(AppWechatBindWidget::pictureName(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))), u"vornic_wechat_20260304050607"_s);
  EXPECT_EQ(AppWechatBindWidget::pictureName(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58))),
            u"vornic_wechat_20261231235958"_s);
}

TEST(WechatBindingAddressTest, PicturesAndTheMessengersOwnPagesOpenInTheBrowser) {
  for (const auto& [url, browser] : {std::pair{u"https://weixin.example/page"_s, true},
                                     std::pair{u"https://a.example/qr.png"_s, true}, std::pair{u"https://a.example/x.jpg"_s, true},
                                     std::pair{u"https://a.example/clientweb/vorn-wechat"_s, false}}) {
    EXPECT_EQ(WechatBinding::opensInBrowser(url), browser) << url.toStdString();
  }
}

}  // namespace wechat_binding_e2e
