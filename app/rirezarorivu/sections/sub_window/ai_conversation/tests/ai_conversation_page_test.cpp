// The assistant's page in a real web view on the back-end stand-in's "/ai.html#/assistant": its
// device facts and task-manager requests, the theme it is told once per change, and the view
// replaced 200 ms after the model's address changed (kept when it did not).

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

#include "ai_conversation_list.h"
#include "ai_conversation_web_view_list.h"
#include "await_task.h"
#include "backend_standin_process.h"
#include "bridge_settings.h"
#include "fake_multi_window.h"
#include "multi_window.h"
#include "pexa_ssl_cert.h"
#include "pexa_theme.h"
#include "provider_scope.h"
#include "rire_dedodir_webview.h"
#include "theme_utils.h"
#include "theme_web_provider.h"
#include "virtual_display.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const bool kPrepared = [] {
  RireDedodir::prepareProcess();
  return true;
}();

constexpr int kPageWaitMs = 30000;

class AiConversationPageTest : public ::testing::Test {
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
    AiConversationPageServices& services = AiConversationPageServices::instance();
    services.sendToMain = [this](QString method) -> QCoro::Task<QCborMap> {
      asked << method;
      QCborMap answer;
      if (method == u"GetRemoteDeviceInfo"_s) answer = {{u"timestamp"_s, qint64(1700000000000)}, {u"master_device"_s, QCborMap{}}};
      co_return answer;
    };
    services.chatConfig = [this]() -> QCoro::Task<std::optional<AiChatConfig>> {
      std::optional<AiChatConfig> config = chat;
      co_return config;
    };
    services.address = [this](const QWidget*, std::optional<AiChatConfig> config) -> QCoro::Task<QString> {
      QString address = u"https://"_s + _standin->authority(u"web"_s) + u"/ai.html#/assistant?lang=en&theme=light"_s +
                        (config ? u"&model="_s + config->model : QString());
      co_return address;
    };
    services.launchTaskManager = [this] {
      ++launches;
      return true;
    };
  }
  void TearDown() override {
    page.reset();
    QCoreApplication::processEvents();
    AiConversationPageServices::reset();
    qunsetenv("VN_INSTALL_SETTINGS");
    PexaSslCert::reset();
  }
  void open() {
    page = std::make_unique<AiConversationWebViewList>(nullptr);
    page->resize(640, 600);
    page->show();
    ASSERT_TRUE(vn::test::waitUntil([this] { return reports(u"loaded"_s).size() == 1; }, kPageWaitMs));
  }
  QList<QJsonObject> reports(const QString& kind) const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : _standin->calls()) {
      if (call.value(u"route"_s) == u"mcp_page"_s && call.value(u"report"_s).toString() == kind) found << call;
    }
    return found;
  }
  QList<QJsonObject> replies(const QString& event) const {
    QList<QJsonObject> found;
    for (const QJsonObject& reply : reports(u"reply"_s)) {
      if (reply.value(u"event"_s).toString() == event) found << reply;
    }
    return found;
  }
  void post(const QString& event, const QJsonValue& data) {
    _standin->command({{u"cmd"_s, u"mcpPage.post"_s}, {u"event"_s, event}, {u"data"_s, data}});
  }
  static void settle(int ms = 600) {
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + ms;
    while (QDateTime::currentMSecsSinceEpoch() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  static inline std::unique_ptr<QTemporaryDir> _dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> _standin;
  ProviderScope scope{{ProviderEntry::of<ThemeWebProvider>(u"ThemeWebProvider"_s)}};
  std::unique_ptr<AiConversationWebViewList> page;
  std::optional<AiChatConfig> chat;
  QStringList asked;
  int launches = 0;
};

TEST_F(AiConversationPageTest, DeviceFactsAndTaskManagersAreAskedOfTheirOwners) {
  open();
  post(u"deviceInfo"_s, QJsonObject{{u"id"_s, u"7"_s}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return !replies(u"deviceInfo"_s).isEmpty(); }, kPageWaitMs));
  const QJsonObject reply = replies(u"deviceInfo"_s).first().value(u"reply"_s).toObject();
  EXPECT_EQ(reply.value(u"id"_s).toString(), u"7"_s);
  EXPECT_EQ(reply.value(u"data"_s).toObject().value(u"timestamp"_s).toDouble(), 1700000000000.0);
  EXPECT_TRUE(reply.value(u"data"_s).toObject().contains(u"master_device"_s));

  asked.clear();
  post(u"deviceInfo"_s, QJsonValue());
  post(u"openTaskManager"_s, u"master_device"_s);
  post(u"openTaskManager"_s, u"controlled_device"_s);
  post(u"openTaskManager"_s, u"printer"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !asked.isEmpty(); }, kPageWaitMs));
  settle();
  EXPECT_EQ(asked, QStringList{u"LaunchRemoteTaskManager"_s}) << "no data, no question";
  EXPECT_EQ(launches, 1) << "this PC's task manager once";
  EXPECT_EQ(replies(u"deviceInfo"_s).size(), 1);

  // This PC's facts go only to the client pages, not to another page the bridge lets talk.
  asked.clear();
  page->onChannelMessage(QJsonObject{{u"event"_s, u"deviceInfo"_s}, {u"data"_s, QJsonObject{{u"id"_s, u"8"_s}}}},
                         QUrl(u"https://console.example.test:8443/ai.html"_s));
  settle(200);
  EXPECT_TRUE(asked.isEmpty());
}

// The light window's bar: 52 high, the assistant's picture at its left, its name beside it.
TEST_F(AiConversationPageTest, TheTitleBarShowsThePictureAndTheName) {
  qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  open();
  EXPECT_EQ(page->titleBar()->height(), 52);
  const QImage bar = page->titleBar()->grab().toImage();
  vn::test::saveScreen(page->grab().toImage(), u"AiConversationPageTest_light"_s);
  EXPECT_GT(vn::test::countPixels(bar, [](QRgb c) { return vn::test::nearColor(c, qRgb(0x74, 0xC0, 0xFF), 40); },
                                  QRect(0, 0, 60, 52)), 20) << "the picture";
  EXPECT_GT(vn::test::countPixels(bar, [](QRgb c) { return qGray(c) < 110; }, QRect(40, 10, 200, 32)), 60) << "the name";
}

// Behind the bar and the page lies the theme's dialog colour, not the bare (black) window; the
// name reads in the theme's text colour on it.
TEST_F(AiConversationPageTest, TheBarTakesTheThemesDialogColourInBothThemes) {
  qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    _standin->clearLog();
    QWidget root;
    new PexaTheme(&root, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(),
                  dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
    auto* column = new QVBoxLayout(&root);
    column->setContentsMargins(0, 0, 0, 0);
    auto* shown = new AiConversationWebViewList(nullptr, &root);
    column->addWidget(shown);
    root.resize(640, 600);
    root.show();
    ASSERT_TRUE(vn::test::waitUntil([this] { return reports(u"loaded"_s).size() == 1; }, kPageWaitMs));
    const QImage picture = root.grab().toImage();
    vn::test::saveScreen(picture, dark ? u"AiConversationPageTest_dark"_s : u"AiConversationPageTest_light"_s);
    const QRect bar(0, 0, 640, 52);
    const QRgb dialog = dark ? 0xFF2A2A2B : 0xFFFFFFFF;
    EXPECT_TRUE(vn::test::nearColor(vn::test::dominantColor(picture, bar), dialog, 6))
        << std::hex << vn::test::dominantColor(picture, bar);
    const auto ink = [dark](QRgb c) { return dark ? qGray(c) > 170 : qGray(c) < 110; };
    EXPECT_GT(vn::test::countPixels(picture, ink, QRect(40, 10, 200, 32)), 60) << "the name";
  }
}

// The window's minimum follows its pixel ratio: at 1.5 it asks the window host for 510 by 750
// (the host takes physical pixels), back at 1 for 340 by 500.
TEST_F(AiConversationPageTest, ARatioOfOneAndAHalfAsksTheWindowForA510By750Minimum) {
  FakeMultiWindow host;
  vn::toolkit::WindowController controller(host, 9);
  AiConversationList window(&controller, QCborMap());
  AiConversationWebViewList shown(&window);
  const auto minimums = [&] {
    QList<QSizeF> asked;
    for (const FakeMultiWindow::Operation& op : host.operations) {
      if (op.windowId == 9 && op.operation == u"setMinSize"_s) {
        asked << QSizeF(op.arguments.value(u"w"_s).toDouble(), op.arguments.value(u"h"_s).toDouble());
      }
    }
    return asked;
  };
  shown.onDpiChanged(1.5);
  ASSERT_TRUE(vn::test::waitUntil([&] { return minimums().size() == 1; }, 2000));
  EXPECT_EQ(minimums().first(), QSizeF(510, 750));
  shown.onDpiChanged(1.0);
  ASSERT_TRUE(vn::test::waitUntil([&] { return minimums().size() == 2; }, 2000));
  EXPECT_EQ(minimums().last(), QSizeF(340, 500));
}

TEST_F(AiConversationPageTest, TheThemeIsToldOncePerChangeWithoutAReload) {
  open();
  auto& theme = ProviderScope::read<ThemeWebProvider>();
  theme.setThemeModeName(u"dark"_s);
  theme.setThemeModeName(u"dark"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !replies(u"refreshGuidePage"_s).isEmpty(); }, kPageWaitMs));
  settle();
  ASSERT_EQ(replies(u"refreshGuidePage"_s).size(), 1);
  EXPECT_EQ(replies(u"refreshGuidePage"_s).first().value(u"reply"_s).toObject(), (QJsonObject{{u"theme"_s, u"dark"_s}}));
  theme.setThemeModeName(u"light"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return replies(u"refreshGuidePage"_s).size() == 2; }, kPageWaitMs));
  EXPECT_EQ(reports(u"loaded"_s).size(), 1) << "the page was not loaded again";
}

TEST_F(AiConversationPageTest, ANewModelReplacesTheView200MsLaterAndTheSameKeepsIt) {
  open();
  IWebviewPlatform* first = page->webview();
  const QString address = page->currentAddress();
  vn::test::awaitTask(page->refreshModel());
  EXPECT_EQ(page->webview(), first) << "the same address keeps the page";

  chat = AiChatConfig{u"https://llm.example"_s, u"k"_s, u"m1"_s};
  vn::test::awaitTask(page->refreshModel());
  EXPECT_EQ(page->webview(), nullptr) << "the old view goes at once";
  EXPECT_TRUE(page->bodyHidden());
  settle(100);
  EXPECT_EQ(page->webview(), nullptr) << "not before 200 ms";
  ASSERT_TRUE(vn::test::waitUntil([this] { return page->webview() != nullptr; }, 2000));
  EXPECT_NE(page->currentAddress(), address);
  EXPECT_TRUE(page->currentAddress().endsWith(u"&model=m1"_s));
  ASSERT_TRUE(vn::test::waitUntil([this] { return reports(u"loaded"_s).size() == 2; }, kPageWaitMs));
}

}  // namespace
