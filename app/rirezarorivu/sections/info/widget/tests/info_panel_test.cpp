// The account centre panel and its pages over recorded owners: which cells show for which
// account, the sub-page column's timing, what the taps record and open, the log menu, the feedback
// form, the about and contact pages and the support ticket's origin check.
#include <QtCore/QCborMap>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

#include <memory>

#include "about_vornic.h"
#include "await_task.h"
#include "button/pexa_button.h"
#include "cell/pexa_cell.h"
#include "checkbox/pexa_checkbox.h"
#include "contact_us.h"
#include "customer_ticket_helper.h"
#include "info_panel_services.h"
#include "info_widget.h"
#include "locale_settings_controller.h"
#include "login_account_mgr.h"
#include "logs_menu_widget.h"
#include "manual_time_source.h"
#include "time_source.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "problem_feedback_page.h"
#include "theme_utils.h"
#include "vn_account.h"
#include "wait_until.h"
#include "web/web_view_controller.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds an account with the three values that the tests vary, each at its own place: the group as
// "product_group", the plan as "grade_name" under "extends", and the creator flag deeper still,
// under "teaminfo" and "member".
std::shared_ptr<VNAccount> account(const QString& grade, bool creator, const QString& group) {
  std::shared_ptr<VNAccount> made = VNAccount::fromPwd(u"demo"_s, u"pw"_s);
  made->setUserMap(QCborMap{{u"userid"_s, u"300001"_s}, {u"account"_s, u"demo"_s}});
  made->setServiceMap(QCborMap{
      {u"userid"_s, u"300001"_s},
      {u"product_group"_s, group},
      {u"extends"_s, QCborMap{{u"grade_name"_s, grade},
                              {u"teaminfo"_s, QCborMap{{u"member"_s, QCborMap{{u"is_creator"_s, creator}}}}}}}});
  return made;
}

// The state is derived from the current account, so the two cannot disagree: setting current to
// null signs out.
class SignedIn final : public ILoginAccountMgr {
 public:
  LoginState state() const override { return current ? LoginState::success : LoginState::logout; }
  std::shared_ptr<VNAccount> currentAccount() const override { return current; }
  std::shared_ptr<VNAccount> current;
};

// A page whose address the test sets; the scripts it is given are kept.
class FakePage final : public WebViewController {
 public:
  // Answers the address whatever the script asks, and keeps the script so that a test can check
  // what was asked.
  QCoro::Task<std::optional<QString>> evaluate(QString script) override {
    scripts << script;
    // Views hand back text JSON-quoted.
    std::optional<QString> quoted = u"\""_s + href + u"\""_s;
    co_return quoted;
  }
  QString pageAddress() const override { return href; }
  QString href;
  QStringList scripts;
  // Scripts run without an answer are kept apart from evaluated ones, so a question put to the
  // page is not mistaken for a result sent to it.
  QStringList executed;

 protected:
  void executeScript(const QString& script) override { executed << script; }
};

// A child created after its parent is already visible stays hidden until it is shown itself, and
// tap() waits for visibility. Raising it puts it above the pages made earlier under the same root.
template <class T>
T* shown(T* widget) {
  widget->show();
  widget->raise();
  return widget;
}

// Replaces what the panel and its pages reach outside themselves with recorders. The lambdas read
// the fixture's members when called, so a test can change abroad, logPath or logUploadApi after
// SetUp() and the next call sees it.
class InfoPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    LocaleSettingsController::instance().setCurrentLocale(LocaleSettingsController::parseLocale(u"en"_s));
    ILoginAccountMgr::install(&accounts);
    accounts.current = account(u"free"_s, false, u"personal"_s);
    root.resize(700, 760);
    new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true, &brightness);
    InfoPanelServices& services = InfoPanelServices::instance();
    services.isInternational = [this] { return abroad; };
    services.openBrowser = [this](const QUrl& url) { opened << url.toString(); };
    services.sendAnalytics = [this](const TrackLog::Event& event) {
      // One string per event, as page|action|value; an event without a value ends in a bar.
      events << event.clientPage + u"|"_s + event.action + u"|"_s + event.value;
    };
    services.isBenefitsShown = [this] { return benefitsShown; };
    services.showBenefits = [this](QWidget*) { calls << u"showBenefits"_s; };
    services.closePanel = [this] { calls << u"closePanel"_s; };
    services.startDragging = [this](QWidget*) { calls << u"drag"_s; };
    services.logPath = [this] { return logPath; };
    services.shellOpenUrl = [this](const QString& url) { shell << url; };
    services.logUploadApi = [this] { return logUploadApi; };
    services.uploadFeedbackLogs = [this]() -> QCoro::Task<std::optional<QString>> {
      ++uploads;
      // Returned through a named local, so the member is copied and stays as it is for a second
      // upload.
      std::optional<QString> answer = downloadUrl;
      co_return answer;
    };
    services.sendFeedback = [this](QCborMap fields) -> QCoro::Task<bool> {
      // Recorded before the wait below, so a test can see that the request has started while it is
      // still held open.
      sent << fields;
      // Held until the test lets it go, so a second Send lands while the first runs.
      while (holdFeedback) co_await vn::toolkit::sleepFor(5);
      co_return feedbackOk;
    };
    services.accountName = [] { return u"demo"_s; };
    services.appVersion = [] { return u"3.1.0.42"_s; };
    services.osVersion = []() -> QCoro::Task<QString> { co_return u"10.0.22631"_s; };
    services.helpdeskUrl = [this](bool personal) -> QCoro::Task<QString> {
      // The line in calls tells which kind of helpdesk address was asked for, personal or not.
      calls << (personal ? u"helpdesk personal"_s : u"helpdesk"_s);
      co_return u"https://127.0.0.1:18443/helpdesk?_token=doze-300001-1"_s;
    };
    services.ticketUrl = [this](bool withLog) -> QCoro::Task<QString> {
      calls << (withLog ? u"ticket with log"_s : u"ticket"_s);
      co_return u"https://127.0.0.1:18443/ticket?"_s;
    };
    services.openTicket = [this](QWidget*) { calls << u"openTicket"_s; };
    // No update view model here: these tests cover the pages without any update finding.
    services.upgradeViewModel = [] { return nullptr; };
    // The helper keeps its submitting state in statics, which would otherwise carry over from one
    // test to the next.
    CustomerTicketHelper::resetForTests();
  }
  void TearDown() override {
    // Dropped before the fixture goes, because the lambdas capture it.
    InfoPanelServices::reset();
    ILoginAccountMgr::install(nullptr);
    LocaleSettingsController::instance().setCurrentLocale(LocaleSettingsController::parseLocale(u"zh"_s));
  }
  // Each call makes another panel under root. A test that needs a single one, like the table of
  // plans, deletes it itself.
  InfoWidget& panel() {
    auto* widget = new InfoWidget(true, false, &root);
    widget->resize(widget->width(), 740);
    root.show();
    widget->show();
    widget->raise();
    return *widget;
  }
  static void tap(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    // Waits for visibility, because a cell or control may be shown by a later layout pass rather
    // than at the moment it is made.
    ASSERT_TRUE(vn::test::waitUntil([widget] { return widget->isVisible(); }));
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  }

  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  SignedIn accounts;
  QWidget root;
  bool abroad = false;
  bool benefitsShown = false;
  // Empty means that there is no log folder to open.
  QString logPath;
  // Clearing this stands for an edition without log upload, and the pages then skip the upload
  // step.
  QString logUploadApi = u"https://127.0.0.1:18443/upload"_s;
  std::optional<QString> downloadUrl = u"https://127.0.0.1:18443/logs/a.zip"_s;
  // While true, sendFeedback does not finish, which keeps a form in its submitting state for as
  // long as a test needs.
  bool holdFeedback = false;
  bool feedbackOk = true;
  int uploads = 0;
  QStringList opened;
  QStringList events;
  QStringList calls;
  QStringList shell;
  QList<QCborMap> sent;
};

// The team cell needs a team plan. The benefits cell is hidden from a plain team member alone: a
// free account has it, and so does the team's creator, who gets both.
TEST_F(InfoPanelTest, TheTeamAndBenefitsCellsFollowTheAccountsPlan) {
  struct Row {
    const char* name;
    QString grade;
    bool creator;
    bool team;
    bool benefits;
  } rows[] = {{"a free account", u"free"_s, false, false, true},
              {"a team member", u"team"_s, false, true, false},
              {"the team's creator", u"team"_s, true, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    accounts.current = account(row.grade, row.creator, u"personal"_s);
    InfoWidget& widget = panel();
    EXPECT_EQ(widget.cell(u"myTeam"_s) != nullptr, row.team);
    EXPECT_EQ(widget.cell(u"myBenefits"_s) != nullptr, row.benefits);
    for (const QString& always : {u"myCoupon"_s, u"myOrders"_s, u"hardwareMall"_s, u"usingHelp"_s, u"contactUs"_s,
                                  u"aboutVornic"_s}) {
      EXPECT_NE(widget.cell(always), nullptr) << always.toStdString();
    }
    EXPECT_EQ(widget.cell(u"useRedemptionCode"_s), nullptr) << "only in the international edition";
    EXPECT_EQ(widget.width(), InfoWidget::kPanelWidth);
    // Removed at the end of each row, so the next row's panel is built afresh for its own account.
    delete &widget;
  }
}

// Uses a manual clock, so the 150 ms delay is tested at its exact edge: nothing has changed after
// 149 ms, and the switch is done after one more. Opening from the closed state has no delay;
// switching and closing by a tap do.
TEST_F(InfoPanelTest, SubPagesOpenAtOnceSwitchAndCloseAfter150Ms) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Must be in place before the panel is made and tapped, so that its delays run on the manual
  // clock.
  vn::toolkit::ScopedTimeSource scoped(clock);
  InfoWidget& widget = panel();
  tap(widget.cell(u"contactUs"_s));
  EXPECT_TRUE(widget.isSubPageOpen());
  EXPECT_EQ(widget.subPageName(), u"contactUs"_s);
  EXPECT_EQ(widget.selectedCell(), InfoModule::contactUs);
  ASSERT_NE(widget.subPage(), nullptr);
  EXPECT_NE(qobject_cast<ContactUs*>(widget.subPage()), nullptr);
  EXPECT_TRUE(widget.cell(u"contactUs"_s)->options().isSelected);
  EXPECT_EQ(widget.width(), 2 * InfoWidget::kPanelWidth) << "the column sits right of the panel";

  tap(widget.cell(u"aboutVornic"_s));
  EXPECT_EQ(widget.selectedCell(), InfoModule::abountVornic) << "the selection moves at once";
  EXPECT_EQ(widget.subPageName(), u"contactUs"_s);
  clock->advance(149);
  EXPECT_EQ(widget.subPageName(), u"contactUs"_s);
  clock->advance(1);
  EXPECT_EQ(widget.subPageName(), u"about"_s);
  EXPECT_TRUE(widget.isSubPageOpen());
  // The name changes with the clock, but the page widget is replaced a little later, so this one
  // is polled.
  EXPECT_TRUE(vn::test::waitUntil([&widget] { return qobject_cast<AboutVornic*>(widget.subPage()) != nullptr; }));

  // A tap on the selected cell closes the column. The selection is cleared at once, while the
  // column counts as open until the delay is over.
  tap(widget.cell(u"aboutVornic"_s));
  EXPECT_EQ(widget.selectedCell(), std::nullopt);
  EXPECT_TRUE(widget.isSubPageOpen());
  clock->advance(150);
  EXPECT_FALSE(widget.isSubPageOpen());
  EXPECT_FALSE(widget.cell(u"aboutVornic"_s)->options().isSelected);
  // The panel keeps its double width during the slide and shrinks when that ends; the extra 20 ms
  // steps past the last frame.
  clock->advance(InfoWidget::kSubPageSlideMs + 20);
  EXPECT_EQ(widget.width(), InfoWidget::kPanelWidth) << "the column has slid behind the panel";

  // Back from a sub-page: nothing selected, the column closes.
  tap(widget.cell(u"contactUs"_s));
  // Unlike a second tap on the cell, going back closes without the delay: the clock is not
  // advanced here.
  widget.handleBackTap();
  EXPECT_FALSE(widget.isSubPageOpen());
  EXPECT_EQ(widget.selectedCell(), std::nullopt);

  // The panel closing with a sub-page open: nothing shows the next time.
  tap(widget.cell(u"contactUs"_s));
  // Closing the panel drops the page too, again with no delay, which is why subPage() is null
  // after it opens again.
  widget.setOpen(false);
  EXPECT_FALSE(widget.isSubPageOpen());
  EXPECT_EQ(widget.selectedCell(), std::nullopt);
  widget.setOpen(true);
  EXPECT_FALSE(widget.isSubPageOpen());
  EXPECT_EQ(widget.subPage(), nullptr);
}

TEST_F(InfoPanelTest, TapsRecordTheirActionsAndOpenTheConfiguredLinks) {
  // A team creator is used because that is an account which has both the team and the benefits
  // cells.
  accounts.current = account(u"team"_s, true, u"team"_s);
  InfoWidget& widget = panel();
  for (const QString& key : {u"myTeam"_s, u"myBenefits"_s, u"myCoupon"_s, u"myOrders"_s, u"hardwareMall"_s}) tap(widget.cell(key));
  EXPECT_EQ(events, (QStringList{u"导航_我的|我的红包|"_s, u"导航_我的|我的福利|"_s, u"导航_我的|我的红包|"_s,
                                 u"导航_我的|我的订单|"_s, u"导航_我的|硬件商城|"_s}));
  // Five taps give four links: the benefits cell goes to showBenefits instead of the browser.
  EXPECT_EQ(opened, (QStringList{u"https://127.0.0.1:18443/account-centre/team"_s,
                                 u"https://127.0.0.1:18443/account-centre/coupons"_s,
                                 u"https://127.0.0.1:18443/account-centre/orders"_s,
                                 u"https://127.0.0.1:18443/account-centre/hardware-shop"_s}));
  EXPECT_EQ(calls, QStringList{u"showBenefits"_s});

  // With the benefits destination already shown the panel closes and the tab stays.
  calls.clear();
  benefitsShown = true;
  tap(widget.cell(u"myBenefits"_s));
  EXPECT_EQ(calls, QStringList{u"closePanel"_s});

  // A press on the top strip moves the window.
  calls.clear();
  // The drag starts on the press; the release adds no second call.
  QTest::mousePress(widget.dragStrip(), Qt::LeftButton, {}, QPoint(100, 20));
  QTest::mouseRelease(widget.dragStrip(), Qt::LeftButton, {}, QPoint(100, 20));
  EXPECT_EQ(calls, QStringList{u"drag"_s});
}

// The coupon link carries the region query in this edition, while the redemption link is the same
// address without one.
TEST_F(InfoPanelTest, TheInternationalEditionOffersRedemptionAndItsOwnLinks) {
  abroad = true;
  InfoWidget& widget = panel();
  ASSERT_NE(widget.cell(u"useRedemptionCode"_s), nullptr);
  tap(widget.cell(u"useRedemptionCode"_s));
  tap(widget.cell(u"myCoupon"_s));
  EXPECT_EQ(opened, (QStringList{u"https://127.0.0.1:18443/account-centre/redemption"_s,
                                 u"https://127.0.0.1:18443/account-centre/coupons?region=intl"_s}));
}

// The menu is 100 wide, aligned to the cell's right edge and 5 below the cell. For the first cell
// that gives x = 330 + 304 - 100 = 534 and y = 200 + 40 + 5 = 245. The second would start at 60 -
// 100 = -40 and is held at 0. The third would start at 1104 and is held at 1000 - 100 = 900.
TEST_F(InfoPanelTest, TheLogMenuSitsUnderTheCellsRightEdgeAndOpensOnlyALocalFolder) {
  struct Place {
    QRect cell;
    int window;
    QRect menu;
  } places[] = {{QRect(330, 200, 304, 40), 1000, QRect(534, 245, 100, 36)},
                {QRect(0, 10, 60, 40), 1000, QRect(0, 55, 100, 36)},
                {QRect(900, 10, 304, 40), 1000, QRect(900, 55, 100, 36)}};
  for (const Place& place : places) EXPECT_EQ(LogsMenuWidget::menuRect(place.cell, place.window, 36), place.menu);

  QTemporaryDir logs;
  ASSERT_TRUE(logs.isValid());
  // A path opens only if it is absolute and the folder exists. Empty, missing and relative paths
  // are refused, and so is a web address, which must not reach the shell.
  struct Row {
    QString path;
    bool opens;
  } rows[] = {{logs.path(), true}, {QString(), false}, {logs.path() + u"/missing"_s, false},
              {u"relative/logs"_s, false}, {u"https://x"_s, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path.toStdString());
    events.clear();
    shell.clear();
    logPath = row.path;
    LogsMenuWidget menu(&root);
    root.show();
    menu.show();
    menu.toggleOverlay();
    ASSERT_TRUE(menu.isOpen());
    ASSERT_NE(menu.menuItem(), nullptr);
    tap(menu.menuItem());
    // The menu closes and the tap is recorded in every row, whether or not the folder opens.
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(events, QStringList{u"我的_关于迩晴|关于_日志|查看日志"_s});
    EXPECT_EQ(shell, row.opens ? QStringList{QUrl::fromLocalFile(logs.path()).toString()} : QStringList());
  }
  // A second tap on the cell closes the menu again.
  LogsMenuWidget menu(&root);
  menu.toggleOverlay();
  menu.toggleOverlay();
  EXPECT_FALSE(menu.isOpen());
}

// The contact decides the tag: with one, the text is marked as accepting contact and the contact
// goes on a second line; without one, the other tag is used. A space follows in both cases. The
// download line depends on the logs flag, not on the address, so a missing address is written as
// the word null.
TEST_F(InfoPanelTest, TheFeedbackContentNamesTheContactAndTheLogs) {
  EXPECT_EQ(ProblemFeedbackPage::feedbackContent(u"text"_s, u"abc"_s, false, std::nullopt),
            u"[uikit]--[接受联系]--text\n联系方式：abc "_s);
  EXPECT_EQ(ProblemFeedbackPage::feedbackContent(u"text"_s, u""_s, false, std::nullopt), u"[uikit]--[不接受联系]--text "_s);
  EXPECT_EQ(ProblemFeedbackPage::feedbackContent(u"text"_s, u"abc"_s, true, u"https://d/x.zip"_s),
            u"[uikit]--[接受联系]--text\n联系方式：abc \n下载日志：https://d/x.zip"_s);
  EXPECT_EQ(ProblemFeedbackPage::feedbackContent(u"text"_s, u""_s, true, std::nullopt),
            u"[uikit]--[不接受联系]--text \n下载日志：null"_s);
}

TEST_F(InfoPanelTest, SendSendsOneRequestWithItsFieldsInOrderAndAFailureKeepsTheForm) {
  auto* form = shown(new ProblemFeedbackPage(false, &root));
  root.show();
  EXPECT_TRUE(form->sendButton()->options().disabled) << "nothing typed";
  form->problemField()->setPlainText(u"   "_s);
  // Validity asks only that the text is not empty; it is not trimmed.
  EXPECT_TRUE(form->isFormValid()) << "spaces count";
  const int rebuilds = form->rebuilds();
  form->problemField()->setPlainText(u"text"_s);
  form->problemField()->appendPlainText(u"more"_s);
  // The form rebuilds when validity changes, not on each keystroke, so going from "text" to two
  // lines leaves the count alone.
  EXPECT_EQ(form->rebuilds(), rebuilds) << "typing that keeps the text non-empty";
  form->problemField()->setPlainText(u"text"_s);
  form->contactField()->setText(u"abc"_s);
  tap(form->logsCheckbox());

  holdFeedback = true;
  tap(form->sendButton());
  // Lands while the first Send is still running and must be dropped; the single request and the
  // single upload below prove it.
  tap(form->sendButton());
  ASSERT_TRUE(vn::test::waitUntil([this] { return !sent.isEmpty(); }));
  EXPECT_TRUE(form->isSubmitting());
  EXPECT_TRUE(form->sendButton()->options().disabled);
  // Lets the held request finish; before this the form could not leave its submitting state.
  holdFeedback = false;
  ASSERT_TRUE(vn::test::waitUntil([form] { return !form->isSubmitting(); }));
  ASSERT_EQ(sent.size(), 1) << "two quick Sends";
  EXPECT_EQ(uploads, 1);
  QStringList keys;
  // QCborMap keeps its keys in insertion order, so this compares the order in which the form adds
  // the fields as well as their names.
  for (const auto& [key, value] : sent[0]) keys << key.toString();
  EXPECT_EQ(keys, (QStringList{u"account"_s, u"version"_s, u"device"_s, u"osname"_s, u"osversion"_s, u"_format"_s,
                               u"content"_s}));
  EXPECT_EQ(sent[0].value(u"device"_s).toString(), u"Windows"_s);
  EXPECT_EQ(sent[0].value(u"osname"_s).toString(), u"Windows"_s);
  EXPECT_EQ(sent[0].value(u"osversion"_s).toString(), u"10.0.22631"_s);
  EXPECT_EQ(sent[0].value(u"_format"_s).toString(), u"json"_s);
  EXPECT_EQ(sent[0].value(u"content"_s).toString(),
            u"[uikit]--[接受联系]--text\n联系方式：abc \n下载日志：https://127.0.0.1:18443/logs/a.zip"_s);

  // No upload address: nothing is uploaded and no download line is added.
  sent.clear();
  uploads = 0;
  logUploadApi.clear();
  auto* plain = shown(new ProblemFeedbackPage(false, &root));
  plain->problemField()->setPlainText(u"text"_s);
  tap(plain->logsCheckbox());
  // Submits directly and waits for the end, so the checks below need no polling.
  vn::test::awaitTask(plain->handleSubmit());
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(uploads, 0);
  // The box is ticked, yet the line is missing: no upload address counts as not sending logs. That
  // differs from a failed upload, which leaves the word null.
  EXPECT_EQ(sent[0].value(u"content"_s).toString(), u"[uikit]--[不接受联系]--text "_s);

  // A failed request: the form keeps its text and Send works again.
  feedbackOk = false;
  auto* failing = shown(new ProblemFeedbackPage(false, &root));
  failing->problemField()->setPlainText(u"keep me"_s);
  // A page that closed itself would be deleted; the guard shows that it is still there before it
  // is used again.
  QPointer<ProblemFeedbackPage> alive(failing);
  vn::test::awaitTask(failing->handleSubmit());
  ASSERT_TRUE(alive);
  EXPECT_FALSE(failing->isSubmitting());
  EXPECT_FALSE(failing->sendButton()->options().disabled);
  EXPECT_EQ(failing->problemField()->toPlainText(), u"keep me"_s);
}

TEST_F(InfoPanelTest, TheAboutPageShowsTheVersionTheRecordsAndTheEditionsLinks) {
  auto* page = shown(new AboutVornic({}, &root));
  root.show();
  EXPECT_TRUE(page->versionLabel()->text().startsWith(u"Version "_s));
  ASSERT_NE(page->filingLabel(), nullptr);
  EXPECT_TRUE(page->filingLabel()->accessibleName().contains(u"ICP-00000000-1"_s));
  // The year comes from the toolkit's clock, so the expected text stays right whenever the test
  // runs.
  const int year = QDateTime::fromMSecsSinceEpoch(vn::toolkit::nowMs()).date().year();
  EXPECT_EQ(page->copyrightLabel()->text(), u"Copyright © "_s + QString::number(year) + u" Tarvel"_s);
  ASSERT_NE(page->linkCell(u"privacyPolicySummary"_s), nullptr);
  tap(page->linkCell(u"officialWebsite"_s));
  EXPECT_EQ(events, QStringList{u"我的_关于迩晴|关于_进入官网|"_s});
  EXPECT_EQ(opened, QStringList{u"https://127.0.0.1:18443/account-centre/official"_s});

  // Set before the second page is made, because the edition decides which rows and links a page is
  // built with. Abroad there is no filing line and no privacy summary, and the links carry the
  // region query.
  abroad = true;
  opened.clear();
  auto* abroadPage = shown(new AboutVornic({}, &root));
  EXPECT_EQ(abroadPage->filingLabel(), nullptr);
  EXPECT_EQ(abroadPage->linkCell(u"privacyPolicySummary"_s), nullptr);
  tap(abroadPage->linkCell(u"userAgreement2"_s));
  EXPECT_EQ(opened, QStringList{u"https://127.0.0.1:18443/account-centre/licence?region=intl"_s});
}

// A personal account sees the hotline and a tag on the ticket cell. A team account has the support
// link instead, with neither hotline nor tag. Abroad the ticket cell is gone and the feedback form
// remains.
TEST_F(InfoPanelTest, TheContactPageFollowsTheAccountAndTheEdition) {
  accounts.current = account(u"pro"_s, false, u"personal"_s);
  auto* personal = shown(new ContactUs({}, &root));
  root.show();
  EXPECT_NE(personal->cell(u"vipAftersaleshotline"_s), nullptr);
  EXPECT_EQ(personal->cell(u"contactCS"_s), nullptr);
  ASSERT_NE(personal->ticketTag(), nullptr);
  tap(personal->cell(u"customerSvcTicket"_s));
  EXPECT_EQ(calls, QStringList{u"openTicket"_s});
  tap(personal->cell(u"feedbackOptTips"_s));
  // The helpdesk address comes from a coroutine, so the browser may open after the tap has
  // returned.
  ASSERT_TRUE(vn::test::waitUntil([this] { return !opened.isEmpty(); }));
  EXPECT_EQ(calls.last(), u"helpdesk personal"_s);
  EXPECT_EQ(opened, QStringList{u"https://127.0.0.1:18443/helpdesk?_token=doze-300001-1"_s});

  accounts.current = account(u"team"_s, false, u"team"_s);
  opened.clear();
  auto* team = shown(new ContactUs({}, &root));
  EXPECT_EQ(team->cell(u"vipAftersaleshotline"_s), nullptr);
  EXPECT_EQ(team->ticketTag(), nullptr);
  tap(team->cell(u"contactCS"_s));
  EXPECT_EQ(opened, QStringList{u"https://127.0.0.1:18443/account-centre/support"_s});

  abroad = true;
  auto* international = shown(new ContactUs({}, &root));
  EXPECT_EQ(international->cell(u"customerSvcTicket"_s), nullptr);
  EXPECT_NE(international->cell(u"problemFeedback"_s), nullptr);
}

// The address has to match in scheme, host, port and file, and its fragment has to be /my-benefits
// or something below it. The host is compared as written, so localhost is refused although it
// usually means the same machine.
TEST_F(InfoPanelTest, OnlyTheBenefitsPagesOverHttpsOnTheSitesPortMayAskForATicket) {
  struct Row {
    QString address;
    bool official;
  } rows[] = {{u"https://127.0.0.1:18443/appclient.html#/my-benefits/detail?id=3"_s, true},
              {u"https://127.0.0.1:18443/appclient.html#/my-benefits"_s, true},
              {u"https://127.0.0.1:18443/appclient.html#my-benefits/"_s, true},
              {u"https://127.0.0.1:18443/appclient.html#/my-benefits?x=1"_s, true},
              {u"https://127.0.0.1:18443/appclient.html#/my-benefitsX"_s, false},
              {u"http://127.0.0.1:18443/appclient.html#/my-benefits/"_s, false},
              {u"https://127.0.0.1:18444/appclient.html#/my-benefits/"_s, false},
              {u"https://localhost:18443/appclient.html#/my-benefits/"_s, false},
              {u"https://127.0.0.1:18443/other.html#/my-benefits/"_s, false},
              {u""_s, false},
              {u"not a url at all ::"_s, false}};
  for (const Row& row : rows) {
    EXPECT_EQ(CustomerTicketHelper::isOfficialBenefitsUrl(row.address), row.official) << row.address.toStdString();
  }
  // Adds the leading slash and drops the trailing one, so both spellings compare equal; a lone
  // slash is kept rather than reduced to nothing.
  EXPECT_EQ(CustomerTicketHelper::normalizeFragmentPath(u"my-benefits/"_s), u"/my-benefits"_s);
  EXPECT_EQ(CustomerTicketHelper::normalizeFragmentPath(u"/"_s), u"/"_s);
}

// open() asks the page for its address, checks it, and reports the outcome back by running a
// script in the page. Each refusal has its own reason: invalid_origin for a page outside the
// benefits, feature_disabled abroad.
TEST_F(InfoPanelTest, ATicketAskedForByAnotherPageOrAbroadIsRefusedAndThePageIsTold) {
  root.show();
  auto page = std::make_shared<FakePage>();
  page->href = u"https://127.0.0.1:18443/appclient.html#/other"_s;
  vn::test::awaitTask(CustomerTicketHelper::open(&root, page));
  EXPECT_EQ(page->scripts, QStringList{u"location.href"_s});
  ASSERT_EQ(page->executed.size(), 1);
  EXPECT_TRUE(page->executed[0].contains(u"showCustomerTicketResult"_s));
  EXPECT_TRUE(page->executed[0].contains(u"invalid_origin"_s));
  EXPECT_TRUE(calls.isEmpty()) << "no ticket page opened";

  abroad = true;
  page->executed.clear();
  // A valid benefits address this time, so the edition alone explains the refusal.
  page->href = u"https://127.0.0.1:18443/appclient.html#/my-benefits/"_s;
  vn::test::awaitTask(CustomerTicketHelper::open(&root, page));
  ASSERT_EQ(page->executed.size(), 1);
  EXPECT_TRUE(page->executed[0].contains(u"feature_disabled"_s));

  // Without uploads the ticket page opens at once, and a page started from the contact page is
  // told nothing.
  abroad = false;
  logUploadApi.clear();
  page->executed.clear();
  vn::test::awaitTask(CustomerTicketHelper::open(&root, page));
  ASSERT_EQ(page->executed.size(), 1);
  EXPECT_TRUE(page->executed[0].contains(u"\"ok\":true"_s));
  // Recorded as "ticket", not "ticket with log": without an upload address no logs are offered.
  EXPECT_EQ(calls, QStringList{u"ticket"_s});
  // With no page there is no address to check and nowhere to report, so the ticket opens directly,
  // a second time.
  vn::test::awaitTask(CustomerTicketHelper::open(&root, nullptr));
  EXPECT_EQ(calls, (QStringList{u"ticket"_s, u"ticket"_s}));
  EXPECT_EQ(opened, (QStringList{u"https://127.0.0.1:18443/ticket?"_s, u"https://127.0.0.1:18443/ticket?"_s}));
}

// Holds the address step open to overlap two submissions. The builds counter shows that the second
// one never reached that step, and a single address is opened at the end.
TEST_F(InfoPanelTest, SubmittingLogsAndTicketTwiceWhileTheUploadRunsUploadsOnce) {
  root.show();
  bool hold = true;
  int builds = 0;
  // Captures locals by reference, which works because both tasks are awaited before the test
  // returns.
  InfoPanelServices::instance().ticketUrl = [&](bool withLog) -> QCoro::Task<QString> {
    ++builds;
    EXPECT_TRUE(withLog);
    while (hold) co_await vn::toolkit::sleepFor(5);
    co_return u"https://127.0.0.1:18443/s/ticket?log_file=a.zip"_s;
  };
  // A QCoro task runs at once up to its first wait, so the first submission is already under way
  // when the second is made.
  QCoro::Task<> first = CustomerTicketHelper::submitLogsAndTicket(nullptr);
  QCoro::Task<> second = CustomerTicketHelper::submitLogsAndTicket(nullptr);
  EXPECT_TRUE(CustomerTicketHelper::isSubmitting());
  // Awaited while hold is still true: it can return only because it gives up at once instead of
  // waiting for the first.
  vn::test::awaitTask(std::move(second));
  EXPECT_EQ(builds, 1);
  hold = false;
  vn::test::awaitTask(std::move(first));
  // The state is cleared when the first submission ends, so a later one would be accepted.
  EXPECT_FALSE(CustomerTicketHelper::isSubmitting());
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(opened, QStringList{u"https://127.0.0.1:18443/s/ticket?log_file=a.zip"_s});
}

}  // namespace
