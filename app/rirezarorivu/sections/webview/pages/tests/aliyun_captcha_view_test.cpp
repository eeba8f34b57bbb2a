// The captcha view in a real web view on the back-end stand-in's captcha page: the interface
// object and the layout style put into every loaded page, the page's slider and the outside
// script's interface handing their results over once, a failure making the same result count
// again, and a reload installing everything again.

#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <memory>

#include "../../tests/web_engine_test_setup.h"
#include "aliyun_captcha_verify_widget.h"
#include "await_task.h"
#include "backend_standin_process.h"
#include "bridge_settings.h"
#include "pexa_ssl_cert.h"
#include "rire_dedodir_controller.h"
#include "rire_dedodir_webview.h"
#include "uri_utils.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

using web_engine_test::kPageWaitMs;
using web_engine_test::kPrepared;

class CaptchaViewTest : public ::testing::Test {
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
    const QString web = _standin->authority(u"web"_s);
    ASSERT_TRUE(writeBridgeSettings(_dir->filePath(u"install-settings.ini"_s),
                                    {{u"client_web/host"_s, web}, {u"web_pages/bridge_hosts"_s, web}}));
  }
  void TearDown() override {
    view.reset();
    QCoreApplication::processEvents();
    qunsetenv("VN_INSTALL_SETTINGS");
    PexaSslCert::reset();
  }
  void open(const QString& theme = u"light"_s) {
    view = std::make_unique<AliyunCaptchaVerifyWidget>(
        WebViewUrl::aliyunCaptchaUrl(theme), [this](const QString& param, const QString& scene) { delivered << param + u"|"_s + scene; });
    view->resize(360, 38);
    view->show();
    ASSERT_TRUE(vn::test::waitUntil([this] { return reports(u"captchaBridge"_s).size() == 1; }, kPageWaitMs));
  }
  QList<QJsonObject> reports(const QString& event) const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : _standin->calls()) {
      if (call.value(u"route"_s) == u"webtest"_s && call.value(u"event"_s) == event) found << call;
    }
    return found;
  }
  // Runs `script` in the page through the stand-in's action queue, as the page's own code would.
  void inPage(const QString& script) {
    const qsizetype before = reports(u"ran"_s).size();
    _standin->command({{u"cmd"_s, u"webtest.action"_s},
                       {u"page"_s, u"appclient"_s},
                       {u"action"_s, QJsonObject{{u"kind"_s, u"eval"_s}, {u"script"_s, script}}}});
    ASSERT_TRUE(vn::test::waitUntil([&] { return reports(u"ran"_s).size() > before; }, kPageWaitMs));
    settle();
  }
  // The bridge hands a message over asynchronously after the page posted it.
  static void settle(int ms = 400) {
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + ms;
    while (QDateTime::currentMSecsSinceEpoch() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  QString evaluate(const QString& script) {
    return awaitTask(view->controller()->runJavaScriptReturningResult(script));
  }

  static inline std::unique_ptr<QTemporaryDir> _dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> _standin;
  std::unique_ptr<AliyunCaptchaVerifyWidget> view;
  QStringList delivered;
};

TEST_F(CaptchaViewTest, TheInterfaceAndTheSliderHandOverEachPassOnce) {
  open();
  const QJsonObject bridge = reports(u"captchaBridge"_s).first().value(u"data"_s).toObject();
  EXPECT_EQ(bridge.value(u"testInterface"_s), QJsonValue(true));
  EXPECT_EQ(bridge.value(u"testJsInterface"_s), QJsonValue(true)) << "one object under both names";
  EXPECT_TRUE(view->bridgeInstalled());

  inPage(u"window.testInterface.postMessage('p1')"_s);
  EXPECT_EQ(delivered, QStringList{u"p1|"_s});
  inPage(u"window.testJsInterface.postMessage('p1')"_s);
  EXPECT_EQ(delivered, QStringList{u"p1|"_s}) << "the same result twice is handed over once";
  inPage(u"vnCaptchaFail(); window.testInterface.postMessage('p1')"_s);
  EXPECT_EQ(delivered, (QStringList{u"p1|"_s, u"p1|"_s})) << "a failure lets it count again";

  // The page's slider, dragged to its end, passes with the scene of the address.
  inPage(u"var t = document.getElementById('captchaSlider');"
         u"t.dispatchEvent(new MouseEvent('mousedown', {clientX: 2}));"
         u"t.dispatchEvent(new MouseEvent('mouseup', {clientX: 350}));"_s);
  EXPECT_EQ(delivered.last(), u"vn-captcha-pass-1|remote"_s);
  inPage(u"window.testInterface.postMessage(null); window.testInterface.postMessage('null')"_s);
  EXPECT_EQ(delivered.size(), 3) << "no parameter, no result";
}

TEST_F(CaptchaViewTest, AReloadPutsTheInterfaceInAgainWithOneLayoutStyle) {
  open(u"dark"_s);
  settle(AliyunCaptchaVerifyWidget::kReinstallDelayMs + 200);
  EXPECT_EQ(evaluate(u"document.querySelectorAll('#__vn_aliyun_captcha_layout_fix').length"_s), u"1"_s)
      << "the second run 300 ms later adds no second style";
  EXPECT_EQ(evaluate(u"getComputedStyle(document.body).backgroundColor"_s), u"rgb(35, 35, 36)"_s) << "the dark page";

  view->controller()->reload();
  ASSERT_TRUE(vn::test::waitUntil([this] { return reports(u"captchaBridge"_s).size() == 2; }, kPageWaitMs));
  settle(AliyunCaptchaVerifyWidget::kReinstallDelayMs + 200);
  EXPECT_EQ(evaluate(u"document.querySelectorAll('#__vn_aliyun_captcha_layout_fix').length"_s), u"1"_s);
  inPage(u"window.testInterface.postMessage('after-reload')"_s);
  EXPECT_EQ(delivered, QStringList{u"after-reload|"_s});
}

TEST_F(CaptchaViewTest, AnotherAddressStartsTheDeliveryOver) {
  open();
  inPage(u"window.testInterface.postMessage('p1')"_s);
  ASSERT_EQ(delivered.size(), 1);
  view->setUrl(WebViewUrl::aliyunCaptchaUrl(u"light"_s, u"login"_s));
  EXPECT_FALSE(view->delivered());
  EXPECT_FALSE(view->bridgeInstalled());
  // Only the fragment differs: the page stays and shows the new address.
  ASSERT_TRUE(vn::test::waitUntil(
      [this] {
        for (const QJsonObject& call : reports(u"location"_s)) {
          if (call.value(u"data"_s).toString().endsWith(u"scene=login"_s)) return true;
        }
        return false;
      },
      kPageWaitMs));
  inPage(u"window.testInterface.postMessage('p1')"_s);
  EXPECT_EQ(delivered.size(), 2) << "the same pass counts again for the new address";
}

}  // namespace
