// The authorisation step, the bottom bar, the reconnect view, the feature titles and the route's
// single-tab page through their real widgets, on the time seam.

#include <QtGui/QDesktopServices>
#include <QtGui/QEnterEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include "connect_screen_fixture.h"
#include "app_localizations.h"
#include "credit_app_auth_model.h"
#include "credit_download_app_widget.h"
#include "hover/text_with_floating_image_and_text_on_hover.h"
#include "icon/adaptive_icon.h"
#include "icon/compat_icon.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icon_fonts.h"
#include "l10n.h"
#include "miltiple_tab_plugin_connect_widget.h"
#include "multiple_tab_menu_controller.h"
#include "plugin_connect_retry_widget.h"
#include "plugin_connect_small_panels.h"
#include "plugin_connect_widget_app_auth.h"
#include "plugin_connect_widget_failed.h"
#include "plugin_connect_widget_tag.h"
#include "plugin_connect_widget_bottom.h"
#include "input/pexa_input.h"
#include "plugin_login_widget.h"
#include "plugin_text_field.h"
#include "plugin_title_tool.h"
#include "provider_scope.h"
#include "remote_update_provider.h"
#include "tab_visibility_notifier.h"

using namespace connect_test;
using vn::test::waitUntil;
using S = PersonalCreditControlStatus;
using View = PluginConnectWidget::View;

namespace {

// Records every address the app hands to the desktop.
class UrlRecorder final : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;
  // Both schemes are routed to the slot by its name "open", which Qt looks up at run time through
  // the meta-object. Renaming the method or taking it out of the public slots still compiles, but
  // the addresses no longer arrive here.
  UrlRecorder() {
    for (const QString& scheme : {u"http"_s, u"https"_s}) QDesktopServices::setUrlHandler(scheme, this, "open");
  }
  // URL handlers are registered for the whole process, so they are taken out together with the
  // recorder. Tests that run later then start without a handler left over from this one.
  ~UrlRecorder() override {
    for (const QString& scheme : {u"http"_s, u"https"_s}) QDesktopServices::unsetUrlHandler(scheme);
  }
 public Q_SLOTS:
  void open(const QUrl& url) { opened.append(url); }
};

// Joins the texts a user could read in the view. Labels come first and buttons after them,
// whatever their place on screen, so callers search the result with contains() instead of
// comparing it whole. Visibility is judged relative to the view, so a part hidden inside it is
// left out even though its text is set. An empty result means that no label with text and no
// button is visible.
QString shownTexts(const QWidget& view) {
  QStringList texts;
  for (const QLabel* label : view.findChildren<QLabel*>()) {
    if (label->isVisibleTo(&view) && !label->text().isEmpty()) texts << label->text();
  }
  for (const PexaButton* button : view.findChildren<PexaButton*>()) {
    if (button->isVisibleTo(&view)) texts << button->options().text;
  }
  return texts.join(u" | "_s);
}

class CreditStepTest : public ConnectScreenTest {
 protected:
  // The countdown memory sits in a singleton keyed by remote id and outlives every step widget.
  // The entry for R7, the id that make() uses, is cleared before and after each test; otherwise a
  // request sent in one test would make the next one open in the waiting state.
  void SetUp() override {
    ConnectScreenTest::SetUp();
    CreditAppAuthModel::_instance().clearRemainSeconds(u"R7"_s);
  }
  void TearDown() override {
    CreditAppAuthModel::_instance().clearRemainSeconds(u"R7"_s);
    ConnectScreenTest::TearDown();
  }
  // Builds a shown step for remote R7 whose callbacks write into the fixture's lists. Events are
  // settled before it returns, so the first bottom bar report is already in `bottoms`. The
  // callbacks capture the fixture, so the step must not outlive it; tests keep it in a local
  // pointer. Leaving `refuse` unset is different from passing an empty text, as the failure table
  // below shows.
  std::unique_ptr<PluginConnectWidgetAppAuth> make(S status, std::optional<QString> refuse = std::nullopt) {
    PluginConnectWidgetAppAuth::Inputs inputs;
    inputs.creditStatus = status;
    inputs.hostName = u"Office"_s;
    inputs.remoteId = u"R7"_s;
    inputs.onBottomStatus = [this](PluginBottomType type) { bottoms.append(type); };
    inputs.onApply = [this](bool apply) { applies.append(apply); };
    inputs.creditApplyRefuseText = std::move(refuse);
    inputs.onCancel = [this] { ++cancels; };
    auto step = std::make_unique<PluginConnectWidgetAppAuth>(std::move(inputs));
    step->resize(600, 448);
    step->show();
    settle();
    return step;
  }

  // Must stay declared above `scoped`, which is built from it. Both members exist before SetUp()
  // runs, so everything there already sees the manual time, and time moves only when a test calls
  // advance().
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped{clock};
  // Reports are appended in order and never cleared here, so a test that makes two steps finds the
  // entries of both in the same list.
  QList<PluginBottomType> bottoms;
  QList<bool> applies;
  int cancels = 0;
};

// Follows one request from sending to the end of its countdown, across the destruction of the
// widget that started it. The numbers are 60 s at the start, 40 s after 20 s without a step, and 0
// after 40 s more, when the button is enabled again and the cancel link goes away.
TEST_F(CreditStepTest, ARequestCountsDownAndSurvivesARebuildOfTheStep) {
  auto step = make(S::personalCreditControlBefore);
  EXPECT_TRUE(shownTexts(*step).contains(u"No password-free authorization"_s)) << shownTexts(*step).toStdString();
  ASSERT_TRUE(step->mainButton());
  EXPECT_EQ(step->mainButton()->options().text, u"Send Request"_s);
  EXPECT_TRUE(step->mainButton()->hasFocus());
  // Comparing the whole list shows that the step reports its bottom type exactly once while it is
  // being set up, before any key is pressed.
  EXPECT_EQ(bottoms, (QList<PluginBottomType>{PluginBottomType::none}));
  // Enter presses the focused button.
  QTest::keyClick(step->mainButton(), Qt::Key_Return);
  EXPECT_EQ(applies, (QList<bool>{true}));
  EXPECT_EQ(bottoms.last(), PluginBottomType::credit);
  EXPECT_EQ(services->tracks.last(), (QStringList{u"远控校验"_s, u"免密远控校验"_s, u"发送申请"_s}));
  EXPECT_EQ(step->currentStatus(), S::personalCreditControlNow);
  EXPECT_EQ(step->mainButton()->options().text, u"Send again（60s）"_s);
  EXPECT_TRUE(step->mainButton()->options().disabled);
  ASSERT_TRUE(step->cancelLink());

  // Away for 20 seconds: the rebuilt step takes the remembered countdown.
  step.reset();
  // No step exists while these 20 seconds pass, so no widget timer can count them. The expected 40
  // can only come from the remembered state and the clock.
  clock->advance(20000);
  // Empties the log so that the line checked below must have been written by the rebuilt step.
  log.clear();
  // The step is again given the "before" status, yet it comes up as "now": a remembered request
  // wins over the status passed in.
  auto again = make(S::personalCreditControlBefore);
  EXPECT_TRUE(log.contains(u"[plugin_connect_widget_app_auth] [initState] _remainingSeconds : 40"_s));
  EXPECT_EQ(again->currentStatus(), S::personalCreditControlNow);
  EXPECT_EQ(again->mainButton()->options().text, u"Send again（40s）"_s);
  EXPECT_EQ(bottoms.last(), PluginBottomType::credit);
  clock->advance(40000);
  EXPECT_FALSE(again->countdownRunning());
  EXPECT_EQ(again->mainButton()->options().text, u"Send again"_s);
  EXPECT_FALSE(again->mainButton()->options().disabled);
  EXPECT_EQ(again->cancelLink(), nullptr);
}

// Cancelling 5 seconds in, with 55 left, sets the remembered seconds to 0 but keeps the entry. A
// step built afterwards therefore still opens in the requested state, offering "Send again" with
// no countdown, instead of returning to the first "Send Request" view.
TEST_F(CreditStepTest, CancelStopsTheRememberedCountdownButKeepsItsStatus) {
  auto step = make(S::personalCreditControlBefore);
  step->mainButton()->setFocus();
  QTest::keyClick(step->mainButton(), Qt::Key_Return);
  clock->advance(5000);
  // The link exists only while the countdown runs, so it can be tapped here without a null check
  // but not once the time is up.
  step->cancelLink()->tap();
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(step->countdownRunning());
  const auto remembered = CreditAppAuthModel::_instance().getRemainSeconds(u"R7"_s);
  ASSERT_TRUE(remembered);
  EXPECT_EQ(remembered->remaining, 0);
  EXPECT_EQ(remembered->status, S::personalCreditControlNow);
  step.reset();
  auto rebuilt = make(S::personalCreditControlBefore);
  EXPECT_EQ(rebuilt->currentStatus(), S::personalCreditControlNow);
  EXPECT_EQ(rebuilt->mainButton()->options().text, u"Send again"_s);
  EXPECT_FALSE(rebuilt->countdownRunning());
}

TEST_F(CreditStepTest, EachFailureStatusShowsItsMessageAndParts) {
  // Each row gives the inputs of one step, then the expected message, whether it has a main button
  // and a help panel, and the middle part of its tracking record. The three reject rows differ
  // only in the refusal text: unset falls back to the default message with the host name, "busy
  // now" replaces it, and an empty text is taken as given and shows an empty message.
  const struct {
    S status;
    std::optional<QString> refuse;
    QString message;
    bool button;
    bool help;
    QString action;
  } cases[] = {
      {S::personalCreditControlReject, std::nullopt, u"OfficeAuthorization rejected, use password"_s, false, false,
       u"免密远控校验_被控拒绝提示"_s},
      {S::personalCreditControlReject, u"busy now"_s, u"busy now"_s, false, false, u"免密远控校验_被控拒绝提示"_s},
      {S::personalCreditControlReject, u""_s, u""_s, false, false, u"免密远控校验_被控拒绝提示"_s},
      {S::personalCreditControlVerifyFailed, std::nullopt, u"Password-free verification failed"_s, true, false,
       u"免密远控校验_被控验证失败提示"_s},
      {S::personalCreditControlVerifyPasswordFailed, std::nullopt, u"Password-free verification failed"_s, false,
       true, u"免密远控校验_被控验证失败提示"_s},
      {S::personalCreditControlNone, std::nullopt, u"Remote side hasn't enable password-free remote"_s, false, false,
       u"免密远控校验_被控验证类型错误提示"_s},
  };
  // Every pass builds its own step and drops it at the end. No row sends a request, so no
  // remembered countdown carries over into the next row although all of them use R7.
  for (const auto& c : cases) {
    SCOPED_TRACE(toString(c.status).toStdString());
    auto step = make(c.status, c.refuse);
    ASSERT_TRUE(step->message());
    EXPECT_EQ(step->message()->text(), c.message);
    EXPECT_EQ(step->mainButton() != nullptr, c.button);
    EXPECT_EQ(step->helpPanel() != nullptr, c.help);
    EXPECT_EQ(services->tracks.last(), (QStringList{u"远控校验"_s, c.action, QString()}));
  }
}

TEST_F(CreditStepTest, TheHelpPanelLinksReachTheMainWindowAndTheBrowser) {
  // Created before the step, so it is destroyed after it and the handlers stay in place for as
  // long as the links can be tapped.
  UrlRecorder urls;
  auto step = make(S::personalCreditControlVerifyPasswordFailed);
  ASSERT_TRUE(step->helpPanel());
  EXPECT_EQ(step->helpPanel()->size(), QSize(430, 118));
  const QString texts = shownTexts(*step->helpPanel());
  EXPECT_EQ(step->helpPanel()->authPageLink()->toolTip(), u"Password-free Authorization"_s);
  for (const QString& part : {u"Try:"_s, u"1. Go to"_s, u"disable this device in list, then reapply"_s,
                              u"2. Re-enable password-free setting on remote"_s, u"Personal Trust Help Docs"_s}) {
    EXPECT_TRUE(texts.contains(part)) << texts.toStdString();
  }
  step->helpPanel()->authPageLink()->tap();
  // The request to the main window does not have to be there when tap() returns, so the test polls
  // for up to two seconds. The browser link below is awaited in the same way.
  ASSERT_TRUE(waitUntil([&] { return !main.named(u"HostStoreOpenCreditControlAuthPage"_s).isEmpty(); }, 2000));
  EXPECT_TRUE(log.contains(u"[plugin_connect_credit_failed_text] [_openAppCredit] open credit auth"_s));
  step->helpPanel()->helpDocLink()->tap();
  ASSERT_TRUE(waitUntil([&] { return !urls.opened.isEmpty(); }, 2000));
  EXPECT_EQ(urls.opened.first().toString(), PluginConnectCreditFailedText::helpDocumentUrl());
  // Without this, the comparison above would also hold if both addresses were empty.
  EXPECT_FALSE(PluginConnectCreditFailedText::helpDocumentUrl().isEmpty());
}

TEST_F(CreditStepTest, TheStartAndFirstViewsOfferTheirOwnRoads) {
  auto start = make(S::personalCreditControlStart);
  ASSERT_TRUE(start->mainButton());
  EXPECT_EQ(start->mainButton()->options().text, u"Password-free Remote"_s);
  QTest::keyClick(start->mainButton(), Qt::Key_Return);
  // The start view applies with false, while the "Send Request" button in the countdown test
  // applies with true. The flag tells the receiver which of the two roads was taken.
  EXPECT_EQ(applies, (QList<bool>{false}));
  auto first = make(S::personalCreditControlFirst);
  EXPECT_EQ(first->mainButton(), nullptr);
  EXPECT_TRUE(shownTexts(*first).contains(u"Complete auto authorization for first mobile device"_s));
  // This view has no main button, so the key goes to the step itself. The count stays at the 1
  // left by the start view, which shows that Return triggers nothing here.
  QTest::keyClick(first.get(), Qt::Key_Return);
  EXPECT_EQ(applies.size(), 1);
  // The download hint floats the authorisation QR picture while the pointer is over it.
  auto* download = first->findChild<CreditDownloadAppWidget*>();
  ASSERT_TRUE(download);
  EXPECT_TRUE(download->picturePath().endsWith(u"CreditQrCode.bmp"_s));
  TextWithFloatingImageAndTextOnHover* text = download->hoverText();
  EXPECT_EQ(text->height(), 22);
  EXPECT_FALSE(text->isHovered());
  // Enter and leave events are sent straight to the widget, so the result does not depend on where
  // the real pointer is.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QCoreApplication::sendEvent(text, &enter);
  EXPECT_TRUE(text->isHovered());
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(text, &leave);
  EXPECT_FALSE(text->isHovered());
}

TEST_F(CreditStepTest, TheStartViewShowsTheIconFontsPictureWithItsSvgStandBy) {
  auto start = make(S::personalCreditControlStart);
  auto* picture = start->findChild<QWidget*>(u"creditStatusPicture"_s);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->size(), QSize(80, 80));
  auto* icon = picture->findChild<CompatIcon*>();
  ASSERT_TRUE(icon) << "the start picture is the icon font's glyph";
  EXPECT_EQ(icon->geometry(), QRect(0, 0, 80, 80));
  // The SVG is only the stand-by: the checks that follow require the icon to have chosen the font
  // glyph as its content, with the asset still recorded beside it.
  EXPECT_EQ(icon->getSvgAsset(), std::optional<QString>(u"assets/compat_svg/creditStart.svg"_s));
  auto* glyph = qobject_cast<GlyphIcon*>(icon->adaptiveIcon()->content());
  ASSERT_TRUE(glyph);
  EXPECT_EQ(glyph->options().icon, PexaIconData(59304));
  EXPECT_EQ(glyph->options().icon.fontFamily(), u"PexaIcon"_s);
  // The options could name the right icon even if the font had no drawing for it, so the glyph
  // itself is looked up as well.
  EXPECT_TRUE(PexaIconFonts::hasGlyph(glyph->options().icon));
  EXPECT_EQ(glyph->paintColor(), QColor(0x66, 0x6D, 0x80, 128));
  // The drawing inks its box without filling it.
  const QImage shot = picture->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  // Counts the pixels that are not fully transparent and differ from the window colour. Too few
  // would mean a blank picture, and a count equal to the whole image would mean a solid block. The
  // upper limit uses the grabbed image's own size, because on a scaled display it holds more
  // pixels than the 80 by 80 widget.
  int inked = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) inked += qAlpha(shot.pixel(x, y)) > 0 && shot.pixel(x, y) != start->palette().window().color().rgba();
  }
  EXPECT_GT(inked, 300);
  EXPECT_LT(inked, shot.width() * shot.height());
}

TEST_F(CreditStepTest, TheBottomBarShowsTheControllerNeedsAndItsHelpLink) {
  UrlRecorder urls;
  PluginConnectWidgetBottom bar(88, 560, QMargins(0, 20, 0, 24), PluginBottomType::credit);
  // Only the width is changed. The box keeps its 560 by 88 inside the wider bar, and the bar's
  // height is the box plus its top and bottom margins: 20 + 88 + 24 = 132.
  bar.resize(800, bar.height());
  bar.show();
  EXPECT_EQ(bar.box()->size(), QSize(560, 88));
  EXPECT_EQ(bar.height(), 20 + 88 + 24);
  const QString texts = shownTexts(bar);
  EXPECT_TRUE(texts.contains(u"1. Ensure controller: PC V16.3+, mobile V15.5.2+"_s)) << texts.toStdString();
  EXPECT_TRUE(texts.contains(u"Learn more help >>"_s)) << texts.toStdString();
  EXPECT_TRUE(texts.contains(u"2. Please open app to reauthorize manually."_s));
  QTest::mouseClick(bar.helpLink(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !urls.opened.isEmpty(); }, 2000));
  EXPECT_EQ(urls.opened.first().toString(), PluginConnectWidgetBottom::helpPageUrl());

  // Bad input: the type none keeps the box and shows nothing, whatever size it is given.
  PluginConnectWidgetBottom none(5, 7, QMargins(), PluginBottomType::none);
  none.show();
  EXPECT_EQ(none.box()->size(), QSize(560, 88));
  EXPECT_TRUE(shownTexts(none).isEmpty());
  EXPECT_EQ(none.helpLink(), nullptr);
}

// The retry view is checked for its fixed texts and box size, and the title table for its naming
// rule: desktop, desktopWatch and portforward show the bare host name, while the other listed
// types put their own label in front of it.
TEST_F(CreditStepTest, TheRetryViewAndTheTitles) {
  PluginConnectRetryWidget retry;
  retry.show();
  EXPECT_TRUE(shownTexts(retry).contains(u"Connection interrupted, retrying..."_s));
  EXPECT_EQ(retry.reasonsBox()->size(), QSize(330, 117));
  EXPECT_EQ(retry.reasonsBox()->heading()->text(), u"Possible reasons"_s);

  const QWidget context;
  const AppLocalizations& t = getLocalizations(&context);
  const struct {
    PluginType type;
    QString title;
  } titles[] = {{PluginType::desktop, u"Office"_s},      {PluginType::desktopWatch, u"Office"_s},
                {PluginType::file, u"Remote File Office"_s}, {PluginType::camera, u"Camera Office"_s},
                {PluginType::ssh, u"SSH Office"_s},      {PluginType::cmd, u"CMD Office"_s},
                {PluginType::rdp, u"RDP Office"_s},      {PluginType::portforward, u"Office"_s}};
  for (const auto& c : titles) EXPECT_EQ(PluginTitleTool::getTitle(t, u"Office"_s, c.type), c.title);
}

// Walks through no flag, the updating flag alone, and both flags. Only the last replaces the retry
// view. The state is told again after each change so that the screen picks its view with the new
// flags.
TEST_F(CreditStepTest, TheScreenShowsTheReconnectOrUpdatingViewByBothFlags) {
  // Opened before the screen, and it stays alive until the test ends, so the provider whose flags
  // are set here is there each time the screen chooses a view.
  ProviderScope scope({ProviderEntry::of<RemoteUpdateProvider>(u"RemoteUpdateProvider"_s)});
  auto& update = ProviderScope::read<RemoteUpdateProvider>();
  open(hostListEntry(u"R1"_s, PluginType::desktop));
  tell(PluginState::reConnect);
  settle();
  EXPECT_EQ(screen->shownView(), View::reconnect);
  EXPECT_TRUE(qobject_cast<PluginConnectRetryWidget*>(screen->stepView()));
  update.setIsRemoteUpdating(true);
  tell(PluginState::reConnect);
  settle();
  EXPECT_TRUE(qobject_cast<PluginConnectRetryWidget*>(screen->stepView())) << "one flag is not enough";
  update.setReconnect(true);
  tell(PluginState::reConnect);
  settle();
  EXPECT_TRUE(qobject_cast<RemoteUpdatingWidget*>(screen->stepView()));
  EXPECT_TRUE(shownTexts(*screen->stepView()).contains(u"Remote device updating. Reconnect automatically when done"_s))
      << shownTexts(*screen->stepView()).toStdString();
}

TEST_F(CreditStepTest, TheRoutePageRunsAStandaloneScreenReportingToItsOwnController) {
  auto host = VNHost::toClassOfMap(std::nullopt, QCborMap{{u"remote_id"_s, u"R5"_s},
                                                           {u"info"_s, QCborMap{{u"name"_s, u"pc"_s}}},
                                                           {u"state"_s, QCborMap{{u"state"_s, 1}}}});
  const QVariantMap arguments{{u"host"_s, QVariant::fromValue(host)},
                              {u"pluginType"_s, QVariant::fromValue(PluginType::file)}};
  const auto parsed = MiltipleTabPluginConnectWidget::routeArgumentsOf(arguments);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->host, host);
  EXPECT_EQ(parsed->pluginType, PluginType::file);
  // Values of the wrong kind are not taken.
  const auto wrong = MiltipleTabPluginConnectWidget::routeArgumentsOf(
      QVariantMap{{u"host"_s, u"R5"_s}, {u"pluginType"_s, 3}});
  // Two kinds of bad input are kept apart. A map with wrongly typed values, here a string for the
  // host and a plain number for the type, still parses but leaves both fields unset. An argument
  // that is not a map gives no result at all.
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->host, nullptr);
  EXPECT_FALSE(wrong->pluginType.has_value());
  EXPECT_FALSE(MiltipleTabPluginConnectWidget::routeArgumentsOf(QVariant(u"x"_s)).has_value());

  services->canAutoLoginAnswer = true;
  MiltipleTabPluginConnectWidget page(true, QString(), arguments);
  page.resize(1000, 640);
  page.show();
  settle();
  ASSERT_TRUE(page.connectScreen());
  EXPECT_EQ(page.connectScreen()->host(), host);
  EXPECT_EQ(page.connectScreen()->pluginType(), PluginType::file);
  ASSERT_EQ(page.tabVisibilityNotifiers().size(), 1);
  EXPECT_TRUE(page.tabVisibilityNotifiers().first()->isVisible());
  // The success report has to end up in the page's own tab controller, as a connected element
  // found under the id the page was built with. The main window must not be asked to close the
  // plugin.
  services->report(PluginState::success);
  settle();
  ASSERT_TRUE(page.tabController()->element(QString()));
  EXPECT_TRUE(page.tabController()->element(QString())->isConnected);
  EXPECT_TRUE(main.named(u"InnerClosePlugin"_s).isEmpty());
}

TEST_F(CreditStepTest, TheRoutePageWithoutArgumentsShowsTheLoginAndOnlyLogsTheMissingHost) {
  MiltipleTabPluginConnectWidget page(true, QString(), QVariant());
  page.resize(1000, 640);
  page.show();
  settle();
  ASSERT_TRUE(page.connectScreen());
  EXPECT_EQ(page.connectScreen()->host(), nullptr);
  auto* login = page.connectScreen()->findChild<PluginLoginWidget*>();
  ASSERT_TRUE(login) << int(page.connectScreen()->shownView());
  QTest::keyClicks(login->userNameField()->input()->editor(), u"admin"_s);
  QTest::keyClicks(login->userPwdField()->input()->editor(), u"pw"_s);
  login->submit();
  // The log line is awaited first because it proves that the submit got as far as the missing
  // host. Checking for no connections right after submit() could pass simply because nothing had
  // run yet.
  ASSERT_TRUE(waitUntil([&] { return log.contains(u"failed to connect plugin, host information is null"_s); }, 2000));
  EXPECT_TRUE(services->connects.isEmpty());
}

// The main window's answers supply a stored name and password, so opening the screen already
// connects once. The failure code then leads to the login view with a toast. The second disconnect
// carries no code and only makes the screen build again, so the toast list must stay at one entry.
TEST_F(CreditStepTest, ANoPermissionFailureToastsOnceOverTheLoginView) {
  main.answers.insert(u"HostStoreGetSysName"_s, u"admin"_s);
  main.answers.insert(u"HostStoreGetSysPassword"_s, u"pw-1"_s);
  open(hostListEntry(u"R1"_s, PluginType::desktop));
  ASSERT_EQ(services->connects.size(), 1);
  tell(PluginState::disconnect, 134340613);
  settle();
  EXPECT_EQ(screen->shownView(), View::login);
  EXPECT_EQ(services->toasts, QStringList{u"No permission to connect"_s});
  tell(PluginState::disconnect);
  settle();
  EXPECT_EQ(services->toasts, QStringList{u"No permission to connect"_s}) << "the toast came again on a rebuild";
}

// Counts logins through three stages: one from opening the screen with the stored name and
// password, a second from the reconnect link, and a third from the solved captcha. Each stage
// waits for its own count before the next failure is told, so `last()` is the login that stage
// started.
TEST_F(CreditStepTest, TheFailureViewsRetryAndCaptchaStartANewLogin) {
  main.answers.insert(u"HostStoreGetSysName"_s, u"admin"_s);
  main.answers.insert(u"HostStoreGetSysPassword"_s, u"pw-1"_s);
  open(hostListEntry(u"R1"_s, PluginType::desktop));
  ASSERT_EQ(services->connects.size(), 1);
  tell(PluginState::disconnect, 134340611);
  settle();
  auto* refused = qobject_cast<PluginFailedWidget*>(screen->stepView());
  ASSERT_TRUE(refused);
  ASSERT_TRUE(refused->reconnectLink());
  refused->reconnectLink()->tap();
  ASSERT_TRUE(waitUntil([&] { return services->connects.size() == 2; }, 2000));
  EXPECT_EQ(services->connects.last().sysName, u"admin"_s);

  tell(PluginState::disconnect, 134303748);
  settle();
  auto* captcha = qobject_cast<PluginFailedWidget*>(screen->stepView());
  ASSERT_TRUE(captcha);
  ASSERT_TRUE(captcha->captcha());
  // The check page's success message, as its web view hands it over.
  captcha->captcha()->handleMessage(uR"({"event":"AliyunCaptchaSuccess","val":"p","sceneId":"s"})"_s);
  ASSERT_TRUE(waitUntil([&] { return services->connects.size() == 3; }, 2000));
  EXPECT_EQ(services->connects.last().captchaVerifyParam, u"p"_s);
  EXPECT_EQ(services->connects.last().sceneId, u"s"_s);
}

TEST_F(CreditStepTest, TheScreensAuthorisationStepAsksForTheBottomBarAndCancelsThroughTheMainWindow) {
  // These answers are set before open(), so they are in place when the screen decides what to
  // show. With credit supported and automatic login refused, it shows the authorisation step and
  // has sent nothing: the single connection counted below comes from the key press.
  services->supportsCredit = true;
  services->canAutoLoginAnswer = false;
  services->visitTypeAnswer = 4;
  open(hostListEntry(u"R7"_s, PluginType::desktop));
  auto* step = screen->findChild<PluginConnectWidgetAppAuth*>();
  ASSERT_TRUE(step) << int(screen->shownView());
  ASSERT_TRUE(step->mainButton());
  step->mainButton()->setFocus();
  QTest::keyClick(step->mainButton(), Qt::Key_Return);
  settle();
  ASSERT_EQ(services->connects.size(), 1);
  const PluginConnectOptions& sent = services->connects.first();
  EXPECT_TRUE(sent.isCreditPwd);
  // The credit parameters may travel as ready-made JSON or as an object. The JSON is preferred,
  // the object is serialised otherwise, and with neither the text is empty and the check below
  // fails with a readable message.
  const QString creditJson = sent.personalCreditParamsJson.value_or(
      sent.creditParams ? sent.creditParams->toJsonString().value_or(QString()) : QString());
  EXPECT_TRUE(creditJson.contains(u"\"is_credit_apply\":\"1\""_s) || creditJson.contains(u"\"is_credit_apply\":1"_s))
      << creditJson.toStdString();
  EXPECT_EQ(screen->bottomType(), PluginBottomType::credit);
  ASSERT_TRUE(screen->bottomBar());
  EXPECT_EQ(screen->bottomBar()->box()->size(), QSize(560, 88));
  // The password tab has no bar, also after the screen rebuilt both tabs; back on the
  // authorisation tab the waiting request shows it again.
  auto* tag = screen->findChild<PluginConnectWidgetTag*>();
  ASSERT_TRUE(tag);
  tag->tapTab(1);
  settle();
  EXPECT_EQ(screen->bottomType(), PluginBottomType::none);
  // A new state arrives while the password tab is selected. The rebuild must keep that tab, so the
  // bar stays hidden although the request on the other tab is still waiting.
  tell(PluginState::hostLoging);
  settle();
  EXPECT_EQ(screen->bottomType(), PluginBottomType::none);
  // Looked up again because the rebuild may have replaced the widget, which would leave the
  // earlier pointer dangling. The step is fetched anew below for the same reason.
  tag = screen->findChild<PluginConnectWidgetTag*>();
  ASSERT_TRUE(tag);
  tag->tapTab(0);
  settle();
  EXPECT_EQ(screen->bottomType(), PluginBottomType::credit);
  // The step stays as it was, counting down, over the bar.
  step = screen->findChild<PluginConnectWidgetAppAuth*>();
  ASSERT_TRUE(step);
  ASSERT_TRUE(step->cancelLink());
  step->cancelLink()->tap();
  ASSERT_TRUE(waitUntil([&] { return !main.named(u"HostStoreCancelCreditApply"_s).isEmpty(); }, 2000));
  // The cancel call must name both the remote and the session, so that it withdraws this request
  // and no other. The service's own cancelRequest is expected exactly once beside it.
  EXPECT_EQ(main.named(u"HostStoreCancelCreditApply"_s).first().payload,
            (QCborMap{{u"remoteid"_s, u"R7"_s}, {u"sid"_s, u"sid-1"_s}}));
  EXPECT_EQ(services->named(u"cancelRequest"_s).size(), 1);
}

}  // namespace

#include "credit_step_test.moc"
