// The WeChat QR page: its address with the themed style sheet, the scan on the back-end stand-in's
// QR page handing code and state over once, and which redirects count (only the product API
// host's own "/qrcode/wechat").

#include <QtCore/QTemporaryDir>
#include <QtCore/QUrlQuery>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <memory>

#include "await_task.h"
#include "backend_standin_process.h"
#include "bridge_settings.h"
#include "pexa_ssl_cert.h"
#include "rire_dedodir_controller.h"
#include "rire_dedodir_webview.h"
#include "wait_until.h"
#include "wechat_auth_page.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const bool kWechatViewsPrepared = [] {
  RireDedodir::prepareProcess();
  return true;
}();

class WechatAuthPageTest : public ::testing::Test {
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
    ASSERT_TRUE(kWechatViewsPrepared);
    QFile ca(_standin->caPem());
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    PexaSslCert::setDeploymentRoots(ca.readAll());
    _standin->clearLog();
    api = _standin->authority(u"web"_s);
    ASSERT_TRUE(writeBridgeSettings(_dir->filePath(u"install-settings.ini"_s), {{u"web_pages/product_api_host"_s, api}}));
  }
  void TearDown() override {
    page.reset();
    QCoreApplication::processEvents();
    qunsetenv("VN_INSTALL_SETTINGS");
    PexaSslCert::reset();
  }
  void open() {
    page = std::make_unique<WechatAuthPage>(
        u"u-42"_s, [this](const QString& code, const QString& state) { codes << code + u"|"_s + state; },
        [this](const QString& message) { errors << message; });
    page->resize(300, 388);
    page->show();
  }
  QList<QJsonObject> reports(const QString& kind) const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : _standin->calls()) {
      if (call.value(u"route"_s) == u"wechat_qr"_s && call.value(u"report"_s).toString() == kind) found << call;
    }
    return found;
  }

  static inline std::unique_ptr<QTemporaryDir> _dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> _standin;
  QString api;
  std::unique_ptr<WechatAuthPage> page;
  QStringList codes;
  QStringList errors;
};

// The address alone: no page is loaded.
TEST(WechatAuthAddressTest, CarriesTheUserAndTheThemedStyleSheet) {
  QTemporaryDir dir;
  const QString api = u"api.example.test:8443"_s;
  ASSERT_TRUE(writeBridgeSettings(dir.filePath(u"install-settings.ini"_s), {{u"web_pages/product_api_host"_s, api}}));
  for (const bool dark : {true, false}) {
    const QUrl url(WechatAuthPage::address(u"u-42"_s, dark));
    EXPECT_EQ(url.scheme(), u"https"_s);
    EXPECT_EQ(url.authority(), api);
    EXPECT_EQ(url.path(), u"/qrcode/link"_s);
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(u"type"_s), u"wechatweb"_s);
    EXPECT_EQ(query.queryItemValue(u"userid"_s), u"u-42"_s);
    EXPECT_EQ(query.queryItemValue(u"theme"_s), dark ? u"dark"_s : u"light"_s);
    EXPECT_TRUE(query.hasQueryItem(u"lang"_s));
    const QString href = query.queryItemValue(u"href"_s, QUrl::FullyDecoded);
    ASSERT_TRUE(href.startsWith(u"data:text/css;base64,"_s)) << href.toStdString();
    const QString css = QString::fromUtf8(QByteArray::fromBase64(href.mid(21).toLatin1()));
    EXPECT_EQ(css, WechatAuthPage::styleSheet(dark));
    EXPECT_TRUE(css.contains(dark ? u"background-color:#2a2a2b !important"_s : u"background-color:#ffffff !important"_s));
    EXPECT_TRUE(css.contains(u".web_qrcode_panel_area{display:none !important;}"_s));
  }
  qunsetenv("VN_INSTALL_SETTINGS");
}

TEST_F(WechatAuthPageTest, AScanOnTheQrPageHandsCodeAndStateOverOnce) {
  open();
  ASSERT_TRUE(vn::test::waitUntil([this] { return !reports(u"loaded"_s).isEmpty(); }, 30000));
  EXPECT_EQ(reports(u"loaded"_s).first().value(u"userid"_s).toString(), u"u-42"_s);
  EXPECT_TRUE(reports(u"loaded"_s).first().value(u"href"_s).toString().startsWith(u"data:text/css;base64,"_s));
  ASSERT_TRUE(vn::test::waitUntil([this] { return page->webview()->currentController() != nullptr; }, 30000));
  auto controller = page->webview()->currentController();
  ASSERT_TRUE(vn::test::waitUntil([&] {
    return vn::test::awaitTask(controller->runJavaScriptReturningResult(u"String(!!document.getElementById('wechatScan'))"_s)) ==
           u"true"_s;
  }, 30000));
  vn::test::awaitTask(controller->runJavaScriptReturningResult(u"document.getElementById('wechatScan').click()"_s));
  ASSERT_TRUE(vn::test::waitUntil([this] { return !codes.isEmpty(); }, 30000));
  EXPECT_EQ(codes, QStringList{u"vn-wechat-code-1|u-42"_s});
  EXPECT_TRUE(errors.isEmpty());
  // Later navigations report nothing more.
  page->onNavigation(u"https://"_s + api + u"/qrcode/wechat?code=again&state=s"_s);
  EXPECT_EQ(codes.size(), 1);
}

TEST_F(WechatAuthPageTest, OnlyTheApiHostsOwnRedirectCounts) {
  const QString other = u"127.0.0.1:"_s + QString::number(api.section(u':', 1).toInt() + 1);
  const QString elsewhere[] = {
      u"http://"_s + api + u"/qrcode/wechat?code=c&state=s"_s,
      u"https://"_s + other + u"/qrcode/wechat?code=c&state=s"_s,
      u"https://evil.example/qrcode/wechat?code=c&state=s"_s,
      u"https://"_s + api + u"/x/qrcode/wechat?code=c&state=s"_s,
      u"https://evil.example/?next=https://"_s + api + u"/qrcode/wechat?code=c&state=s"_s,
  };
  for (const QString& url : elsewhere) {
    SCOPED_TRACE(url.toStdString());
    EXPECT_FALSE(WechatAuthPage::isRedirect(QUrl(url)));
    open();
    page->onNavigation(url);
    EXPECT_FALSE(page->reported());
  }
  EXPECT_TRUE(codes.isEmpty());
  EXPECT_TRUE(errors.isEmpty());

  open();
  page->onNavigation(u"https://"_s + api + u"/qrcode/wechat?code=c"_s);
  EXPECT_EQ(errors, QStringList{u"get code failed"_s}) << "no state";
  EXPECT_TRUE(WechatAuthPage::isRedirect(QUrl(u"https://"_s + api.toUpper() + u"/qrcode/wechat?code=c&state=s"_s)));
}

}  // namespace
