// The classic-version feedback page driven through its widgets, with the feedback form going to
// the stand-in back end and the switch's outside steps recorded.

#include <QtCore/QUrlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QPlainTextEdit>

#include "await_task.h"
#include "button/pexa_button.h"
#include "checkbox/pexa_checkbox.h"
#include "feedback_page.h"
#include "global.h"
#include "http_test_support.h"
#include "input/pexa_input.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "pexa_theme.h"
#include "switch_version_services.h"
#include "switch_version_view_model.h"
#include "theme_utils.h"
#include "time_source.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "vn_logger.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the page with two sets of hooks: SwitchVersionServices for the model's switch and
// FeedbackPage::Services for the page. The fakes write to steps in the order they are called, and
// analytics values go to events, so tests can check order as well as content.
class FeedbackPageTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    StandinHttpTest::SetUp();
    VnLogger::setImpl(&log);
    // The exit flag is global and one test raises it, so each test starts from a reset.
    Global::resetForTest();
    VNHttpConfig::resetHosts();
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));

    SwitchVersionServices::reset();
    SwitchVersionServices& hooks = SwitchVersionServices::hooks();
    // The present client is this test's own executable, a file sure to exist. The flag is read at
    // each call, so a test may set it after SetUp.
    hooks.classicClientPath = [this] { return classicPresent ? QCoreApplication::applicationFilePath() : u"/none"_s; };
    hooks.appVersion = []() -> QCoro::Task<QString> { co_return u"16.8.0.34767"_s; };
    // Records the file name and downloads nothing.
    hooks.downloadBinaryFile = [this](QString name, QString, QString, bool) { steps << u"download "_s + name; };
    hooks.switchCloudDiskOff = []() -> QCoro::Task<> { co_return; };
    hooks.finalLoginAccountName = []() -> QCoro::Task<std::optional<QString>> { co_return u"alice"_s; };
    hooks.loginType = [] { return QString(); };
    hooks.tokenMap = [] { return QMap<QString, QString>(); };
    hooks.autoLogin = [] { return false; };
    hooks.accountName = []() -> QCoro::Task<QString> { co_return QString(); };
    hooks.hostsDir = [](const QString&) { return std::optional<QString>(); };
    hooks.writeConfig = [](const QString&, const QString&, const QString&) { return true; };
    hooks.serviceSwitchVersion = [this] { steps << u"switch_version"_s; };
    hooks.startUiShell = [this]() -> QCoro::Task<bool> {
      steps << u"start ui shell"_s;
      co_return true;
    };
    hooks.exitApp = [this]() -> QCoro::Task<> {
      steps << u"exit"_s;
      co_return;
    };

    // Kept as a member so that a test can change one hook and install the set again. The empty
    // sendFeedback leaves the default in place, which sends a real request through VNHttp.
    pageServices = {.logUploadApi = [this] { return uploadApi; },
         .uploadLogs = [this](QCborMap params, int days) -> QCoro::Task<std::optional<QString>> {
           steps << u"upload "_s + params.value(u"track_position"_s).toString() + u" "_s + QString::number(days);
           co_return u"https://logs.example/pack.zip"_s;
         },
         .sendFeedback = {},
         .accountName = []() -> QCoro::Task<QString> { co_return u"alice@example.com"_s; },
         .appVersion = []() -> QCoro::Task<QString> { co_return u"16.8.0.34767"_s; },
         .systemVersion = []() -> QCoro::Task<QString> { co_return u"10.0.19045"_s; },
         .analytics = [this](const QString&, const QString&, const QString& value) { events << value; },
         .switchVersionViewModel = [this] { return &model; }};
    FeedbackPage::installServices(pageServices);
  }
  void TearDown() override {
    // Drops the hooks that capture this fixture before it is destroyed.
    FeedbackPage::installServices({});
    SwitchVersionServices::reset();
    VNHttp::share().initBaseOption(BaseOption::defaults());
    VNHttpConfig::resetHosts();
    Global::resetForTest();
    VnLogger::setImpl(nullptr);
    StandinHttpTest::TearDown();
  }
  std::unique_ptr<FeedbackPage> openPage() {
    // The host is made once per test and shared by the pages opened in it.
    if (!host) {
      host = std::make_unique<QWidget>();
      new PexaTheme(host.get(), ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), PexaThemeMode::light, true);
      host->resize(1000, 640);
      host->show();
    }
    // The page has both a parent and a unique_ptr. It must be destroyed before the host, which
    // holds as the tests keep it in a local and the host is a member.
    auto page = std::make_unique<FeedbackPage>(host.get());
    // The count adds up over all pages of a test, while result keeps the last value alone.
    QObject::connect(page.get(), &FeedbackPage::closed, page.get(), [this](const QVariant& value) { result = value; closedCount++; });
    page->resize(1000, 640);
    page->show();
    return page;
  }
  void type(FeedbackPage& page, const QString& text) {
    // Keys go to the inner editor, so the text passes the length limit and the onChanged callback
    // as real typing does.
    auto* editor = page.input()->findChild<QPlainTextEdit*>();
    // A failed ASSERT leaves this helper only; the test that called it carries on.
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClicks(editor, text);
  }
  // Taps the primary button and lets its work run to its end, moving the clock in small steps
  // (far below the request time-outs) until the 500 ms wait is over.
  void tapSwitch(FeedbackPage& page) {
    QTest::mouseClick(page.switchButton(), Qt::LeftButton);
    ASSERT_TRUE(vn::test::waitUntil([&] {
      // restartAndSwitch() raises the count before its first await and lowers it at the end, so
      // zero after the click means the work is over. At 5 ms a step the 500 ms wait takes 100
      // steps.
      if (model.blockingTaskCount() == 0) return true;
      clock->advance(5);
      return false;
    }));
  }
  QList<QJsonObject> feedbackCalls() const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : standin().calls()) {
      // The log names the route without the leading slash that the request path has.
      if (call.value(u"route"_s).toString() == u"feedback/create"_s) found << call.value(u"fields"_s).toObject();
    }
    return found;
  }

  FeedbackPage::Services pageServices;
  std::unique_ptr<QWidget> host;
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Declared after the clock it installs and before the model, so the manual time is in place when
  // the model is built and is taken out before the clock goes.
  vn::toolkit::ScopedTimeSource clockGuard{clock};
  const LocalizationScope english{vn::l10n::Locale(u"en")};
  SwitchVersionViewModel model;
  QStringList steps;
  QStringList events;
  // The page reads this in its constructor, so a change has to come before openPage().
  QString uploadApi = u"https://logs.example/upload"_s;
  bool classicPresent = false;
  QVariant result;
  int closedCount = 0;
};

TEST_F(FeedbackPageTest, TheCardAsksWhyAndTheFieldStopsAtFiveHundredCharacters) {
  auto page = openPage();
  EXPECT_EQ(page->card()->size(), QSize(600, 368));
  EXPECT_NE(page->findChild<QLabel*>(), nullptr);
  QStringList labels;
  for (const QLabel* label : page->findChildren<QLabel*>()) labels << label->text();
  EXPECT_TRUE(labels.contains(u"Switch to classic Tarvel version"_s)) << labels.join(u'|').toStdString();
  EXPECT_EQ(page->switchButton()->options().text, u"Restart and Switch"_s);
  EXPECT_EQ(page->cancelButton()->options().text, u"Cancel"_s);
  // Twenty more than the limit, so the last twenty must be refused.
  type(*page, QString(520, u'x'));
  EXPECT_EQ(page->input()->text().size(), 500);
}

TEST_F(FeedbackPageTest, WithConsentTheLogsGoFirstAndTheFeedbackCarriesTheirAddress) {
  auto page = openPage();
  type(*page, u"too slow"_s);
  QTest::mouseClick(page->acceptBox(), Qt::LeftButton);
  ASSERT_TRUE(page->acceptContact());
  tapSwitch(*page);

  EXPECT_EQ(closedCount, 1);
  EXPECT_EQ(result, QVariant(true)) << "the classic client still has to be downloaded";
  // The model's download is started before sendAndSwitch() is entered, hence its place ahead of
  // the upload.
  EXPECT_EQ(steps.first(), u"download PexaUIShell.exe"_s) << "the download starts at once";
  EXPECT_EQ(steps.at(1), u"upload switchOldVersion 1"_s);
  const QList<QJsonObject> calls = feedbackCalls();
  ASSERT_EQ(calls.size(), 1);
  // Prefix, consent mark, typed text, one space, then the log line with the address the upload
  // hook returned.
  EXPECT_EQ(calls.first().value(u"content"_s).toString(),
            u"[uikit]--[接受联系]--too slow \n 下载日志：https://logs.example/pack.zip"_s);
  const QList<std::pair<QString, QString>> fields{{u"account"_s, u"alice@example.com"_s}, {u"version"_s, u"16.8.0.34767"_s},
                                                  {u"device"_s, u"Windows"_s}, {u"osname"_s, u"Windows"_s},
                                                  {u"osversion"_s, u"10.0.19045"_s}, {u"_format"_s, u"json"_s}};
  for (const auto& [name, value] : fields) EXPECT_EQ(calls.first().value(name).toString(), value) << name.toStdString();
  // The flag belongs to the path where the classic client is present; here it stays down.
  EXPECT_FALSE(Global::isExitApp().value());
  EXPECT_EQ(events, QStringList{u"重启切换"_s});
}

TEST_F(FeedbackPageTest, WithoutConsentOrAddressNoLogsGoAndEmptyFeedbackSendsNothing) {
  struct Case {
    const char* name;
    QString text;
    bool consent;
    QString api;
    QString content;  // "" : no request
    bool uploads;
  };
  // The last case shows that the upload hangs on consent and address, not on the text: logs go,
  // but no form does.
  const QList<Case> cases{
      {"no consent", u"hi"_s, false, u"https://logs.example/upload"_s, u"[uikit]--[不接受联系]--hi "_s, false},
      {"consent, no address", u"hi"_s, true, QString(), u"[uikit]--[接受联系]--hi "_s, false},
      {"empty text, consent", QString(), true, u"https://logs.example/upload"_s, QString(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so what the last one left in the server log and in steps would
    // count for the next.
    standin().clearLog();
    steps.clear();
    uploadApi = c.api;
    auto page = openPage();
    EXPECT_EQ(page->canUploadLog(), !c.api.isEmpty());
    if (!c.text.isEmpty()) type(*page, c.text);
    if (c.consent) QTest::mouseClick(page->acceptBox(), Qt::LeftButton);
    tapSwitch(*page);
    // Looks for the one entry instead of comparing the list, as each case also records the
    // download.
    EXPECT_EQ(steps.contains(u"upload switchOldVersion 1"_s), c.uploads);
    const QList<QJsonObject> calls = feedbackCalls();
    if (c.content.isEmpty()) {
      EXPECT_TRUE(calls.isEmpty());
    } else {
      ASSERT_EQ(calls.size(), 1);
      EXPECT_EQ(calls.first().value(u"content"_s).toString(), c.content);
    }
    EXPECT_EQ(model.blockingTaskCount(), 0);
  }
}

TEST_F(FeedbackPageTest, WithTheClassicClientPresentTheAppSwitchesHalfASecondAfterTheFeedback) {
  classicPresent = true;
  // A feedback that lands at once, so the only timer is the wait.
  QStringList sent;
  pageServices.sendFeedback = [&sent](QCborMap params) -> QCoro::Task<> {
    sent << params.value(u"content"_s).toString();
    co_return;
  };
  FeedbackPage::installServices(pageServices);
  auto page = openPage();
  type(*page, u"bye"_s);
  QTest::mouseClick(page->switchButton(), Qt::LeftButton);
  // Checked without waiting: the flag and the closing come before the first await.
  EXPECT_TRUE(Global::isExitApp().value());
  EXPECT_EQ(closedCount, 1);
  EXPECT_FALSE(result.isValid()) << "closed without a result";
  // A pending timer means the work has reached the wait, so the feedback must already be out.
  ASSERT_TRUE(vn::test::waitUntil([&] { return clock->pendingTimerCount() > 0; }));
  EXPECT_EQ(sent, QStringList{u"[uikit]--[不接受联系]--bye "_s}) << "the feedback went before the wait";
  // One millisecond short of the 500, so the switch must not have started; the next step completes
  // it.
  clock->advance(499);
  EXPECT_FALSE(steps.contains(u"switch_version"_s));
  clock->advance(1);
  // The page does not await the switch, so the test polls for its last step.
  ASSERT_TRUE(vn::test::waitUntil([&] { return steps.contains(u"exit"_s); }));
  // The full list also proves that nothing was downloaded or uploaded: the client is there and
  // consent was not given.
  EXPECT_EQ(steps, (QStringList{u"switch_version"_s, u"start ui shell"_s, u"exit"_s}));
}

TEST_F(FeedbackPageTest, AFailedFeedbackEndsTheBlockingTaskAndSkipsTheSwitch) {
  classicPresent = true;
  // The server answers the form with status 500, which makes the default sendFeedback throw.
  standin().script({{u"path"_s, u"/feedback/create"_s}, {u"status"_s, 500}});
  auto page = openPage();
  type(*page, u"bye"_s);
  QTest::mouseClick(page->switchButton(), Qt::LeftButton);
  ASSERT_TRUE(vn::test::waitUntil([&] { return model.blockingTaskCount() == 0; }));
  // Well past the 500 ms, so a wait started by mistake would have ended and shown its switch.
  clock->advance(1'000);
  EXPECT_TRUE(steps.isEmpty());
  // The event is the last step of sendAndSwitch(), so the exception keeps it from being sent.
  EXPECT_TRUE(events.isEmpty());
  EXPECT_EQ(log.matching(u"error:[feedback_page] [restartAndSwitch] feedback failed: "_s).size(), 1);
}

TEST_F(FeedbackPageTest, CloseAndCancelCloseWithoutAResult) {
  auto page = openPage();
  QTest::mouseClick(page->closeIcon(), Qt::LeftButton);
  // The first page is still alive here, closed but not deleted, and both report to the same
  // counter.
  auto second = openPage();
  QTest::mouseClick(second->cancelButton(), Qt::LeftButton);
  EXPECT_EQ(closedCount, 2);
  EXPECT_FALSE(result.isValid());
  EXPECT_EQ(events, (QStringList{u"右上角关闭"_s, u"取消"_s}));
  EXPECT_TRUE(steps.isEmpty());
  // Closing this way never begins a blocking task.
  EXPECT_EQ(model.blockingTaskCount(), 0);
}

}  // namespace
