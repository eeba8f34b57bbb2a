// The add-device page and its small components, driven through their widgets; the outside calls
// of the add are recorded.
#include <QtCore/QElapsedTimer>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "add_device_page.h"
#include "add_device_services.h"
#include "button/pexa_button.h"
#include "custom_indicator.h"
#include "custom_rich_text.h"
#include "global.h"
#include "input/pexa_input.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "mobile_compatible_constraints.h"
#include "notice/notification_bar.h"
#include "pexa_theme.h"
#include "theme_utils.h"
#include "vn_host.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Puts the add's outside calls in one ordered list, so a test can check their order as well as
// their text. The three empty overrides leave no line and so do not affect the expected lists.
class RecordingAddPageServices final : public AddDeviceServices {
 public:
  QCoro::Task<std::shared_ptr<VNHost>> addFastCode(QString fastCode, QString memo) override {
    // The quotes make an empty memo visible as ''.
    calls << u"addFastCode "_s + fastCode + u" '"_s + memo + u'\'';
    // A null host stands for a failed add, so the tests that send an ID expect the failure toast
    // and a page that stays open.
    co_return std::shared_ptr<VNHost>();
  }
  void setVerifyCode(const QString&, const QString&) override {}
  void setVisitCode(const QString&, const QString&) override {}
  void recordAdded(const FsModel&) override {}
  void toast(QWidget*, const QString& text) override { calls << u"toast "_s + text; }
  void rootToast(QWidget*, const QString& text) override { calls << u"rootToast "_s + text; }
  // Records the request without closing anything, so the widgets can still be examined.
  void closePage(QWidget*) override { calls << u"closePage"_s; }
  void showFastcodeGroup(QWidget*) override { calls << u"showFastcodeGroup"_s; }
  void track(const QString& value) override { calls << u"track "_s + value; }
  QStringList calls;
};

void themed(QWidget* window) {
  new PexaTheme(window, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), PexaThemeMode::light, true);
}

// GoogleTest makes a new fixture for each test, so the recorded calls start empty. `english` is
// declared first and destroyed last, which keeps the locale in force until the window and its page
// are gone.
class AddDevicePageTest : public ::testing::Test {
 protected:
  void SetUp() override { AddDeviceServices::install(services); }
  void TearDown() override { AddDeviceServices::install(nullptr); }

  // The page in a themed window, as the router shows it.
  AddDevicePage* open(AddDevicePage::Params params) {
    // A second call in one test destroys the previous window together with its page, so pointers
    // from the earlier call must not be used any more.
    window = std::make_unique<QWidget>();
    themed(window.get());
    window->resize(900, 600);
    auto* page = new AddDevicePage(std::move(params), window.get());
    // The window has no layout, so the page gets its size by hand.
    page->resize(900, 600);
    window->show();
    // Lets the pending show and layout events run, so that geometry and visibility can be read
    // straight away.
    QCoreApplication::processEvents();
    return page;
  }
  // Sends key presses instead of setting the text, so the field's input filtering applies. The
  // keys add to what is already there: "12345678" followed by "9" gives nine digits.
  static void type(PexaInput* field, const QString& text) {
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), text);
  }
  static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

  const LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::unique_ptr<QWidget> window;
  std::shared_ptr<RecordingAddPageServices> services = std::make_shared<RecordingAddPageServices>();
};

// From 900 on, the margin is half of what 600 leaves over: (900 - 600) / 2 = 150 and (1200 - 600)
// / 2 = 300. At 899 the child still has the full width, so it narrows abruptly at the limit.
TEST(AddDeviceComponentsTest, ConstraintsKeepTheBody600WideFrom900On) {
  struct Case {
    int width;
    int margin;
  };
  for (const Case c : std::vector<Case>{{899, 0}, {900, 150}, {1200, 300}, {400, 0}}) {
    auto* child = new QWidget;
    MobileCompatibleConstraints box(child);
    box.resize(c.width, 200);
    box.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(MobileCompatibleConstraints::margin(c.width), c.margin) << c.width;
    EXPECT_EQ(child->geometry(), QRect(c.margin, 0, c.width - 2 * c.margin, 200)) << c.width;
  }
}

TEST(AddDeviceComponentsTest, OnlyTheFirstOccurrenceOfTheHighlightIsMarked) {
  const KitSpanStyle marked = CustomRichText::defaultHighlightStyle();
  EXPECT_EQ(marked.color, QColor(0xFF3773F5u));
  EXPECT_EQ(marked.fontSize, 16);

  const PexaTextSpan twice = CustomRichText::spans({.text = u"ab-ab"_s, .highlight = u"ab"_s});
  // With a highlight the text is split into one span per character, so "ab-ab" gives five. The
  // first two are marked and the second "ab" stays normal, hence HHnnn.
  ASSERT_EQ(twice.children.size(), 5);
  QString pattern;
  for (const PexaTextSpan& span : twice.children) pattern += span.style == marked ? u'H' : u'n';
  EXPECT_EQ(pattern, u"HHnnn"_s);
  EXPECT_FALSE(twice.children.at(0).onTap) << "not tappable";

  // A highlight that does not occur leaves the spans in the default style.
  const PexaTextSpan absent = CustomRichText::spans({.text = u"abc"_s, .highlight = u"x"_s});
  for (const PexaTextSpan& span : absent.children) EXPECT_EQ(span.style, CustomRichText::defaultStyle());

  // Without a highlight nothing is split: the text sits in the root span and there are no
  // children.
  const PexaTextSpan whole = CustomRichText::spans({.text = u"abc"_s});
  EXPECT_TRUE(whole.children.isEmpty());
  EXPECT_EQ(whole.text, u"abc"_s);
  EXPECT_EQ(whole.style.fontSize, 14);

  int taps = 0;
  const PexaTextSpan link =
      CustomRichText::spans({.text = u"Install"_s, .highlight = u"stall"_s, .highlightTappable = true, .onTap = [&taps] { ++taps; }});
  // "stall" starts at index 2 of "Install", so child 0 is the plain "I" and child 2 is the first
  // tappable "s".
  ASSERT_FALSE(link.children.at(0).onTap) << "only the highlight is a link";
  ASSERT_TRUE(link.children.at(2).onTap);
  link.children.at(2).onTap();
  EXPECT_EQ(taps, 1);
}

TEST(AddDeviceComponentsTest, TheUnderlineIsCentredAtTheBottomAndNeverWiderThanTheTab) {
  const CustomIndicator indicator{.color = Qt::blue};
  // The bar is 24 wide and 2 high: x = 100 + (80 - 24) / 2 = 128 and y = 40 - 2 = 38.
  EXPECT_EQ(indicator.barRect(QRectF(100, 0, 80, 40)), QRectF(128, 38, 24, 2));
  // Narrower than 24, so the bar takes the tab's whole 16 and starts at its left edge.
  EXPECT_EQ(indicator.barRect(QRectF(0, 0, 16, 40)), QRectF(0, 38, 16, 2)) << "a narrow tab";
  EXPECT_TRUE(indicator.barRect(QRectF()).isEmpty()) << "no size, nothing drawn";
  QImage canvas(40, 10, QImage::Format_ARGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  indicator.paint(painter, QRectF(0, 0, 40, 10));
  painter.end();
  // In a 40 by 10 tab the bar covers x from 8 to 32 and the two bottom rows. (20, 9) is inside it,
  // (20, 5) above it and (4, 9) to its left.
  EXPECT_EQ(canvas.pixel(20, 9), QColor(Qt::blue).rgb());
  EXPECT_EQ(canvas.pixel(20, 5), QColor(Qt::white).rgb());
  EXPECT_EQ(canvas.pixel(4, 9), QColor(Qt::white).rgb());
}

TEST(AddDeviceComponentsTest, TheNotificationBarHidesFiveSecondsAfterTheLatestShow) {
  NotificationBarController controller;
  controller.show(u"Title"_s, u"Message"_s);
  EXPECT_TRUE(controller.visible());
  const int first = controller.hideRemainingMs();
  // The period is 5000 ms; 200 ms are allowed for a slow start.
  EXPECT_GT(first, 4800);
  // Lets at least 150 ms pass, so the check after the second show, above first - 50, cannot hold
  // on the old countdown.
  ASSERT_TRUE(vn::test::waitUntil([&] { return controller.hideRemainingMs() < first - 150; }, 2000));
  controller.show(u"Title 2"_s, {});
  EXPECT_GT(controller.hideRemainingMs(), first - 50) << "the second show restarts the period";
  EXPECT_EQ(controller.title(), u"Title 2"_s);
  controller.hide();
  EXPECT_FALSE(controller.visible());
  // A hide by hand also cancels the countdown, so no late timeout is left to act on a later show.
  EXPECT_FALSE(controller.hidePending());
  EXPECT_EQ(controller.title(), u"Title 2"_s) << "the texts stay";
}

TEST(AddDeviceComponentsTest, TheNotificationBarSlidesFollowsSwipesAndDropsAnEmptyLine) {
  QWidget page;
  themed(&page);
  page.resize(800, 500);
  NotificationBarController controller;
  NotificationBar bar(&controller, 300, QEasingCurve::OutCubic, &page);
  page.show();
  EXPECT_FALSE(bar.isPresent());
  EXPECT_FALSE(bar.isVisible()) << "no room while hidden";

  controller.show(u"Bluetooth"_s, {});
  // Waits for a point inside the slide, so that the hide below catches the bar on its way in.
  ASSERT_TRUE(vn::test::waitUntil([&] { return bar.slideProgress() > 0.2; }, 2000));
  EXPECT_FALSE(bar.messageLabel()->isVisible()) << "a title alone has no second line";
  // A hide during the slide-in reverses from where it stands and leaves the page at the start.
  controller.hide();
  // Still present right after the hide, because the way back takes time too; the bar leaves the
  // page when the reversed slide has ended.
  EXPECT_TRUE(bar.isPresent());
  ASSERT_TRUE(vn::test::waitUntil([&] { return !bar.isPresent(); }, 2000));
  EXPECT_FALSE(bar.isVisible());

  controller.show(u"Bluetooth"_s, u"Needed to add hardware"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return bar.slideProgress() >= 1.0; }, 2000));
  // On the 800 wide page the card is 600 - 54 = 546 wide and centred on 400. The tolerance of 1
  // covers the rounding of QRect's integer centre.
  EXPECT_EQ(bar.card()->width(), 600 - 54);
  EXPECT_NEAR(bar.card()->geometry().center().x(), 400, 1);
  struct Swipe {
    double distance;
    double velocity;
    bool hides;
  };
  // Negative values point up, and distance or speed is enough by itself: -57 hides without any
  // speed, and -401 hides after a mere 10. -50 at -100 reaches neither limit, and a downward drag
  // keeps the bar.
  for (const Swipe s : std::vector<Swipe>{{-50, -100, false}, {-57, 0, true}, {-10, -401, true}, {30, 0, false}}) {
    // Shown anew in each round, because the previous swipe may have hidden it.
    controller.show(u"Bluetooth"_s, u"Needed"_s);
    bar.finishDrag(s.distance, s.velocity);
    EXPECT_EQ(controller.visible(), !s.hides) << s.distance << " " << s.velocity;
  }
}

TEST(AddDevicePageParamsTest, EachCallersArgumentsAreRead) {
  // Callers use different keys for the same things: `tab` or `tabIndex` for the index, `types` or
  // `addedTypes` for the kinds. The kinds may come as a string list or as a variant list.
  const AddDevicePage::Params list = AddDevicePage::Params::fromArguments(
      QVariantMap{{u"tab"_s, 1}, {u"width"_s, 600}, {u"height"_s, 438}, {u"types"_s, QStringList{u"pcDevice"_s, u"mobileDevice"_s}}});
  EXPECT_EQ(list.initialIndex, 1);
  EXPECT_EQ(list.allowed, (QList<AddedType>{AddedType::pcDevice, AddedType::mobileDevice}));
  EXPECT_FALSE(list.hideTabBar);
  EXPECT_FALSE(list.prefill);

  const AddDevicePage::Params history = AddDevicePage::Params::fromArguments(QVariantMap{
      {u"tabIndex"_s, 0}, {u"width"_s, 400}, {u"height"_s, 412}, {u"showTabBar"_s, false}, {u"title"_s, u"Add ID Device"_s},
      {u"fastcodeTab"_s, QVariantMap{{u"fastcode"_s, u"639104725"_s}, {u"code"_s, u"x1"_s}, {u"remark"_s, u"Lab"_s}, {u"goToList"_s, true}}},
      {u"addedTypes"_s, QVariantList{u"fsDevice"_s, u"aiDevice"_s}}});
  EXPECT_EQ(history.width, 400);
  EXPECT_EQ(history.height, 412);
  // The caller's flag has the opposite sense: showTabBar false is stored as hideTabBar true.
  EXPECT_TRUE(history.hideTabBar);
  EXPECT_EQ(history.title, u"Add ID Device"_s);
  ASSERT_TRUE(history.prefill);
  EXPECT_EQ(history.prefill->fastcode, u"639104725"_s);
  EXPECT_TRUE(history.prefill->goToList);
  EXPECT_EQ(history.allowed, (QList<AddedType>{AddedType::fsDevice, AddedType::aiDevice}));

  // An argument that is not a map falls back to the defaults, the first tab and four allowed
  // kinds, and is not an error.
  const AddDevicePage::Params junk = AddDevicePage::Params::fromArguments(u"nonsense"_s);
  EXPECT_EQ(junk.initialIndex, 0);
  EXPECT_EQ(junk.allowed.size(), 4);
  // An index past the tabs means the smart hardware, not the last tab.
  EXPECT_EQ(AddDevicePage::kindForIndex(7), AddedType::aiDevice);
}

TEST_F(AddDevicePageTest, TheListsPageOffersThreeTabsTheTipsAndTheHints) {
  // Default parameters: three tabs, a 600 by 438 card and empty, enabled fields.
  auto page = open({});
  ASSERT_NE(page->tabBar(), nullptr);
  EXPECT_EQ(page->tabBar()->titles(), (QStringList{u"ID Device"_s, u"PC Device"_s, u"Mobile Device"_s}));
  EXPECT_EQ(page->card()->size(), QSize(600, 438));
  EXPECT_EQ(page->tips().keys(), (QStringList{u"1. "_s, u"2. "_s, u"3. "_s}));
  auto* tip3 = page->findChild<CustomRichText*>(u"addDeviceTip3"_s);
  ASSERT_NE(tip3, nullptr);
  EXPECT_EQ(tip3->options().highlight, u"If target is Android/iOS, ID is view-only"_s);
  EXPECT_EQ(tip3->options().highlightStyle->color, QColor(0xFFF53F3Fu));
  EXPECT_EQ(page->fastcodeInput()->options().placeholder, u"Device ID"_s);
  EXPECT_TRUE(page->fastcodeInput()->options().enabled);
  EXPECT_EQ(page->codeInput()->options().placeholder, u"Code (optional)"_s);
  EXPECT_TRUE(page->codeInput()->options().isPassword);
  EXPECT_EQ(page->noteInput()->options().placeholder, u"Note (optional)"_s);

  // Letters and spaces never reach the ID; it is at most ten digits.
  type(page->fastcodeInput(), u"9a02 218 36412"_s);
  // The typed text holds eleven digits, 9 02 218 36412; the letter and the spaces are dropped, and
  // then the eleventh digit, the final 2, finds no room.
  EXPECT_EQ(page->typedFastCode(), u"9022183641"_s);
}

TEST_F(AddDevicePageTest, OkAndEnterRunTheAddAndErrorsKeepThePage) {
  auto page = open({});
  click(page->okButton());
  // The add runs as a coroutine, so its calls are awaited and not read right after the click.
  ASSERT_TRUE(vn::test::waitUntil([&] { return services->calls.size() >= 2; }));
  // The tap on OK is tracked before the ID is checked, so the track line comes first even though
  // nothing is sent.
  EXPECT_EQ(services->calls, (QStringList{u"track 确定"_s, u"toast ID cannot be empty"_s}));

  services->calls.clear();
  type(page->fastcodeInput(), u"12345678"_s);
  QTest::keyClick(page->fastcodeInput()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !services->calls.isEmpty(); }));
  // Enter runs the same add without the button's track line. Eight digits are one short, so no
  // request is recorded.
  EXPECT_EQ(services->calls, QStringList{u"toast Enter 9 or 10 digit ID"_s});

  services->calls.clear();
  // Added to the eight digits still in the field, which makes 123456789, the shortest accepted ID.
  type(page->fastcodeInput(), u"9"_s);
  type(page->noteInput(), u"Lab"_s);
  QTest::keyClick(page->noteInput()->lineEdit(), Qt::Key_Enter);
  ASSERT_TRUE(vn::test::waitUntil([&] { return services->calls.size() >= 2; }));
  // The null host from the recorder becomes the failure toast. No closePage appears between or
  // after the two lines, so the user can correct the entry.
  EXPECT_EQ(services->calls, (QStringList{u"addFastCode 123456789 'Lab'"_s, u"toast Add failed"_s}));
  EXPECT_TRUE(page->isVisible());

  services->calls.clear();
  click(page->cancelButton());
  EXPECT_EQ(services->calls, QStringList{u"track 取消"_s});
}

TEST_F(AddDevicePageTest, ATabTapSwitchesTheKindAndAGuideTabsAddClosesThePage) {
  auto page = open({});
  QSignalSpy closed(page, &AddDevicePage::closed);
  const QRect pc = page->tabBar()->tabRect(1);
  // The tab bar is one widget that finds the tab from the click position, so the click needs the
  // tab's rectangle.
  QTest::mouseClick(page->tabBar(), Qt::LeftButton, {}, pc.center());
  EXPECT_EQ(page->currentType(), AddedType::pcDevice);
  EXPECT_EQ(page->pages()->currentIndex(), 1);
  EXPECT_EQ(page->provider().requestStatus(), RequestStatus::defual);
  // Two guides with two steps make four places: three glyphs here and the one picture below.
  // findChildren also counts the guide that is not on show.
  EXPECT_EQ(page->findChildren<QWidget*>(u"guideGlyph"_s).size(), 3) << "two steps on each guide";
  EXPECT_EQ(page->findChildren<QWidget*>(u"guidePicture"_s).size(), 1) << "the phone's QR picture";

  services->calls.clear();
  // A QCoro task starts running when it is called. On a guide tab the add has nothing to wait for,
  // so the page has already signalled closed when the call returns.
  QCoro::Task<> adding = page->add();
  Q_UNUSED(adding)
  EXPECT_EQ(closed.count(), 1);
  EXPECT_TRUE(services->calls.isEmpty()) << "no request from a guide tab";
}

// Opened past its last tab, the page's kind is the smart hardware's: the title row offers the
// SIM activation, which goes to the smart-hardware list's handler, and a tab tap takes it away.
TEST_F(AddDevicePageTest, TheSmartHardwareKindOffersSimActivationUntilATabIsTapped) {
  struct Case {
    int index;
    bool offered;
  };
  // 0 to 2 are the real tabs; 3 is the first index past them and 7 one far beyond, and both have
  // to give the same kind.
  for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{3, true}, Case{7, true}}) {
    SCOPED_TRACE(c.index);
    AddDevicePage::Params params;
    params.initialIndex = c.index;
    auto page = open(std::move(params));
    ASSERT_NE(page->simEntry(), nullptr);
    EXPECT_EQ(page->simEntry()->isVisible(), c.offered);
    if (!c.offered) continue;
    EXPECT_EQ(page->simEntry()->options().text, u"SIM card activation"_s);
    EXPECT_EQ(page->simEntry()->accessibleName(), u"SIM card activation"_s);
    // The kind and the shown page differ here: there are three pages, so the index stops at 2
    // while the kind is the smart hardware's.
    EXPECT_EQ(page->pages()->currentIndex(), 2) << "the last tab is shown";
    const QRect entry = page->simEntry()->geometry();
    const QRect close = page->closeButton()->geometry();
    EXPECT_LT(entry.right(), close.left()) << "between the title and the close button";

    // Without a list there is no handler: nothing opens and the page stays.
    QSignalSpy closed(page, &AddDevicePage::closed);
    click(page->simEntry());
    EXPECT_EQ(closed.count(), 0);

    int opened = 0;
    // The handler sits in the page's own controller, so the next round's new page starts without
    // one again.
    page->smartDeviceListController().setOpenActiveSimList([&opened] { ++opened; });
    click(page->simEntry());
    EXPECT_EQ(opened, 1);
    // The entry hands over to the list and leaves the page open.
    EXPECT_EQ(closed.count(), 0);

    QTest::mouseClick(page->tabBar(), Qt::LeftButton, {}, page->tabBar()->tabRect(0).center());
    // The tap changes the kind from smart hardware to the ID device, and the entry's visibility
    // follows the kind.
    EXPECT_EQ(page->currentType(), AddedType::fsDevice);
    EXPECT_FALSE(page->simEntry()->isVisible());
  }
}

// In portrait the one action at the right is the SIM entry for the smart hardware, else OK.
TEST_F(AddDevicePageTest, InPortraitTheSimEntryTakesThePlaceOfOk) {
  // The orientation is global and is read while the page is built, so it is switched back right
  // after open(). That happens before the first ASSERT, since an early return would otherwise
  // leave portrait on for later tests.
  Global::setLandscapeForTest(false);
  AddDevicePage::Params params;
  params.initialIndex = 3;
  auto page = open(std::move(params));
  Global::setLandscapeForTest(true);
  ASSERT_NE(page->simEntry(), nullptr);
  ASSERT_NE(page->okButton(), nullptr);
  EXPECT_TRUE(page->simEntry()->isVisible());
  EXPECT_FALSE(page->okButton()->isVisible());
  int opened = 0;
  page->smartDeviceListController().setOpenActiveSimList([&opened] { ++opened; });
  click(page->simEntry());
  EXPECT_EQ(opened, 1);
  QTest::mouseClick(page->tabBar(), Qt::LeftButton, {}, page->tabBar()->tabRect(0).center());
  // The two share one place: as the kind changes, one is hidden and the other shown.
  EXPECT_FALSE(page->simEntry()->isVisible());
  EXPECT_TRUE(page->okButton()->isVisible());

  // The app bar's back icon closes the page.
  ASSERT_NE(page->closeButton(), nullptr);
  EXPECT_EQ(page->closeButton()->accessibleName(), u"Back"_s);
  EXPECT_LT(page->closeButton()->geometry().right(), page->okButton()->geometry().left());
  QSignalSpy closed(page, &AddDevicePage::closed);
  click(page->closeButton());
  EXPECT_EQ(closed.count(), 1);
}

TEST(SmartDeviceListControllerTest, RunsTheListsHandlerOnlyWhileOneIsSet) {
  SmartDeviceListController controller;
  // Without a handler the call does nothing; invoking an empty std::function directly would throw.
  controller.openActiveSimList();
  int opened = 0;
  controller.setOpenActiveSimList([&opened] { ++opened; });
  controller.openActiveSimList();
  controller.openActiveSimList();
  EXPECT_EQ(opened, 2);
  // An empty function removes the handler, so the count stays at 2 after the next call.
  controller.setOpenActiveSimList({});
  EXPECT_FALSE(controller.hasOpenActiveSimList());
  controller.openActiveSimList();
  EXPECT_EQ(opened, 2);
}

TEST_F(AddDevicePageTest, TheHistoryFormShowsTheIdDisabledAndFormattedWithoutTabs) {
  AddDevicePage::Params params;
  params.width = 400;
  params.height = 412;
  params.hideTabBar = true;
  // The values are, in order, the ID, the code, the remark and goToList.
  params.prefill = FastcodeTab{u"639104725"_s, u"ab12"_s, u"Lab"_s, true};
  auto page = open(std::move(params));
  EXPECT_EQ(page->tabBar(), nullptr);
  EXPECT_EQ(page->card()->size(), QSize(400, 412));
  // The prefilled texts are not awaited by open(), so the test waits for the ID before it
  // compares.
  ASSERT_TRUE(vn::test::waitUntil([&] { return !page->fastcodeInput()->text().isEmpty(); }));
  // Shown in groups of three digits; the request below has to carry the bare 639104725.
  EXPECT_EQ(page->fastcodeInput()->text(), u"639 104 725"_s);
  EXPECT_FALSE(page->fastcodeInput()->options().enabled);
  EXPECT_FALSE(page->fastcodeInput()->options().placeholder);
  EXPECT_EQ(page->fastcodeInput()->clearButton(), nullptr);
  EXPECT_EQ(page->codeInput()->text(), u"ab12"_s);
  click(page->okButton());
  // Three lines are due: the track of the OK tap, the request at index 1 and the failure toast for
  // the null host.
  ASSERT_TRUE(vn::test::waitUntil([&] { return services->calls.size() >= 3; }));
  EXPECT_EQ(services->calls.at(1), u"addFastCode 639104725 'Lab'"_s) << "sent without the display's spaces";
}

}  // namespace
