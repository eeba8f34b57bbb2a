// The bind page, the bound-host page and the power-on guide on the real root router and alert
// card, with the manual clock: which hosts can be bound, the dialogs' texts, the delay wording, the
// guide's steps, its Complete button and closing, the help link, the skeleton and the guide opened
// right after a bind.

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include "bind_device_list_widget.h"
#include "button/list_item_button.h"
#include "checkbox/pexa_checkbox.h"
#include "device_list_compact_widget.h"
#include "kit/kit_animation_controller.h"
#include "install_settings.h"
#include "root_dialog_fixture.h"
#include "shutdown_guide_widget.h"
#include "theme_config.h"
#include "unbind_device_list_widget.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Goes through VNHost's own JSON parsing, so tests filter and show hosts as the application would
// get them. The system is given in both places that carry it, and a host is online unless told
// otherwise.
std::shared_ptr<VNHost> hostOf(const QString& id, const QString& name, const QString& os, bool online = true) {
  return VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, id},
                                          {u"info"_s, QCborMap{{u"name"_s, name}, {u"os"_s, os}}},
                                          {u"state"_s, QCborMap{{u"state"_s, online}, {u"osname"_s, QCborMap{{u"platform"_s, os}}}}}});
}

// A new record on each call, with four outlets but no bindings and no delays. Tests add what they
// need, and nothing they change carries over to another test.
std::shared_ptr<WakeupDeviceItem> strip() {
  auto device = std::make_shared<WakeupDeviceItem>();
  device->deviceId = 9001;
  device->sn = u"J5PA00009001"_s;
  device->model = u"J5Pro"_s;
  device->type = 5;
  device->outletCount = 4;
  device->powerboardFlag = true;
  device->name = u"Desk strip"_s;
  return device;
}

// Catches what the guide hands the desktop browser.
class UrlCatcher final : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;
 public Q_SLOTS:
  // Called by its name through QDesktopServices, which is why the class needs Q_OBJECT, the slots
  // section and the moc file included at the end.
  void open(const QUrl& url) { opened << url; }
};

// Puts pages into the real root router from the base fixture. Hosts come from the shared
// VNHostMgr, so a test adds its own hosts before it builds a page that reads them.
class BindPagesTest : public RootDialogFixture {
 protected:
  void SetUp() override {
    // The pictures as an installation holds them.
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    // Runs after the assets folder is set, so that anything the base builds can already find its
    // pictures.
    RootDialogFixture::SetUp();
  }
  // The host manager outlives the test. Hosts left in it would show up in the next one, where for
  // example exactly one row is expected.
  void TearDown() override {
    VNHostMgr::share().clearData();
    RootDialogFixture::TearDown();
  }
  // Moves a finished page under the router's context and returns it with its own type, so a test
  // can build and place it in one expression. show() has to come after setParent, because Qt hides
  // a widget when its parent changes.
  template <typename Page>
  Page* place(Page* page, QSize size = {296, 800}) {
    page->setParent(delegate->context());
    page->setGeometry(QRect(QPoint(0, 0), size));
    page->show();
    router_test::settle();
    return page;
  }
  // Collects label texts and button texts alike. Without an open dialog the list is empty, so a
  // check for a text fails cleanly.
  QStringList dialogTexts() const {
    QStringList texts;
    if (PexaAlertDialog* dialog = alert()) {
      for (auto* text : dialog->findChildren<vn::kit::KitText*>()) texts << text->options().text;
      for (auto* button : dialog->findChildren<PexaButton*>()) texts << button->options().text;
    }
    return texts;
  }
  // Gives the outlet a delay of 5400 s, so the guide's delay row reads 1h30min. A test that passes
  // no back action gets an empty one, and animated decides whether going back fades the page out
  // first.
  ShutdownGuideWidget* guide(qint64 index, bool animated, std::function<void()> back = {}) {
    auto device = strip();
    // Seconds come first and the outlet second, the other way round from WakeupDeviceItemRemote,
    // which starts with the outlet.
    device->delays = {WakeupDeviceItemDelay{5400, index}};
    return place(new ShutdownGuideWidget(
        {.device = device, .index = index, .onBack = back ? back : [] {}, .animatedClose = animated}));
  }
};

TEST_F(BindPagesTest, OnlyWindowsAndLinuxHostsWithARemoteIdCanBeBound) {
  // The list starts with the offline host, so the expected result needs sorting as well as
  // filtering. The Windows host without an id fails on the empty id alone, as its system would be
  // allowed, and the fake host is dropped too.
  const QList<std::shared_ptr<VNHost>> hosts{
      hostOf(u"1"_s, u"Zeta server"_s, u"linux"_s, false), hostOf(u"2"_s, u"MacBook"_s, u"mac"_s),
      hostOf(u"3"_s, u"Phone"_s, u"android"_s),           hostOf(QString(), u"No id"_s, u"windows"_s),
      hostOf(u"5"_s, u"Alpha PC"_s, u"windows"_s),         VNHost::fake(u"123456789"_s),
      hostOf(u"7"_s, u"iPad"_s, u"ios"_s)};
  QStringList names;
  for (const auto& host : BindDeviceListWidget::canBindHostList(hosts)) names << host->name();
  EXPECT_EQ(names, (QStringList{u"Alpha PC"_s, u"Zeta server"_s})) << "online first, then by name";
}

TEST_F(BindPagesTest, TheBindDialogNamesTheHostAndCancelBindsNothing) {
  VNHostMgr::share().addRemoteHost(hostOf(u"100000018"_s, u"Study PC"_s, u"windows"_s));
  // detail is null here, so the page builds its list at once from the hosts the manager already
  // holds. The host must therefore be added before this line.
  auto* page = place(new BindDeviceListWidget({.device = strip(), .index = 2, .onBack = [] {}, .onBound = {}, .detail = nullptr}));
  ASSERT_NE(page->list(), nullptr) << "nothing to load without the host list's view model";
  ASSERT_EQ(page->list()->rows().size(), 1);
  click(page->list()->rows().first());
  router_test::settle();
  passLock();
  ASSERT_NE(alert(), nullptr);
  const QStringList texts = dialogTexts();
  EXPECT_TRUE(texts.contains(u"Bind device"_s)) << texts.join(u'|').toStdString();
  EXPECT_TRUE(texts.contains(u"Is the Study PC device bound ?"_s)) << texts.join(u'|').toStdString();
  EXPECT_TRUE(texts.contains(u"Cancel"_s));
  EXPECT_TRUE(texts.contains(u"OK"_s));
  pressCancel();
  // Cancel takes the dialog off again; the page was given no onBound action, so none could run.
  EXPECT_EQ(alert(), nullptr);
}

TEST_F(BindPagesTest, TheUnbindDialogAsksFirst) {
  auto device = strip();
  VNHostMgr::share().addRemoteHost(hostOf(u"100000018"_s, u"Study PC"_s, u"windows"_s));
  device->remoteIds = {u"100000018"_s};
  // The entry's outlet matches the page's index 1, so the page finds its host by outlet and has
  // something to unbind.
  device->remotes = {WakeupDeviceItemRemote{1, u"100000018"_s}};
  auto* page = place(new UnBindDeviceListWidget({.device = device, .index = 1, .onBack = [] {}}));
  click(page->unbindButton());
  router_test::settle();
  passLock();
  const QStringList texts = dialogTexts();
  EXPECT_TRUE(texts.contains(u"Tips"_s)) << texts.join(u'|').toStdString();
  EXPECT_TRUE(texts.contains(u"Are you sure to unbind the device?"_s));
  pressCancel();
}

TEST_F(BindPagesTest, TheBoundHostFallsBackToTheFirstBoundHost) {
  VNHostMgr::share().addRemoteHost(hostOf(u"100000018"_s, u"Study PC"_s, u"windows"_s));
  VNHostMgr::share().addRemoteHost(hostOf(u"100000261"_s, u"Render node"_s, u"linux"_s));
  auto device = strip();
  // Render node is the only id in remoteIds, and it is in none of the remotes below. A result of
  // Study PC can thus come from the outlet entry alone, and Render node from the fallback alone.
  device->remoteIds = {u"100000261"_s};
  struct Row {
    QList<WakeupDeviceItemRemote> remotes;
    qint64 index;
    QString expected;
  };
  // In order: an entry for the outlet with a known host, an entry whose host is not in the
  // manager, an entry for outlet 0 when outlet 1 is asked for, and no entries at all. Only the
  // first gives the entry's host; the others use the first id in remoteIds.
  const QList<Row> rows{{{{1, u"100000018"_s}}, 1, u"Study PC"_s},
                        {{{1, u"gone-host"_s}}, 1, u"Render node"_s},
                        {{{0, u"100000018"_s}}, 1, u"Render node"_s},
                        {{}, 2, u"Render node"_s}};
  for (const Row& row : rows) {
    device->remotes = row.remotes;
    const auto host = UnBindDeviceListWidget::boundHost(*device, row.index);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->name(), row.expected);
  }
  // With no fallback id and an unknown host in the entry nothing is left to show, and the result
  // is null. Callers have to allow for that.
  device->remoteIds.clear();
  device->remotes = {{1, u"gone-host"_s}};
  EXPECT_EQ(UnBindDeviceListWidget::boundHost(*device, 1), nullptr);
}

TEST_F(BindPagesTest, DelaysReadAsHoursAndMinutes) {
  struct Row {
    qint64 seconds;
    const char* text;
  };
  // Only whole minutes count: 59 s is 0 minutes and reads as Never, like 0. 5400 s is 1 hour and
  // 1800 s, so 1h30min. A part that is zero is left out, as in 2h and 10min, and a full day stays
  // 24h.
  for (const Row& row : {Row{0, "Never"}, Row{59, "Never"}, Row{5400, "1h30min"}, Row{7200, "2h"}, Row{600, "10min"},
                         Row{3900, "1h5min"}, Row{86400, "24h"}}) {
    auto device = strip();
    device->delays = {WakeupDeviceItemDelay{row.seconds, 0}};
    auto* page = place(new UnBindDeviceListWidget({.device = device, .index = 0, .onBack = [] {}}));
    EXPECT_EQ(page->timingOffRow()->value(), QString::fromLatin1(row.text)) << row.seconds;
    // Removed in each round, so the next page does not lie over the earlier ones in the same
    // context.
    delete page;
  }
}

TEST_F(BindPagesTest, TheGuidesFirstStepNamesTheOutlet) {
  struct Row {
    bool strip;
    qint64 index;
    const char* title;
    const char* picture;
  };
  // The hole's label counts from one while the index counts from zero, so index 2 is S3. An index
  // of -1 names no outlet and is shown as S1. A socket's title has no hole number.
  for (const Row& row : {Row{true, 2, "Connect the computer host power cable to the power strip S3 hole",
                             "assets/images/hardware_guide_step1_powerboard.png"},
                         Row{true, -1, "Connect the computer host power cable to the power strip S1 hole",
                             "assets/images/hardware_guide_step1_powerboard.png"},
                         Row{false, 0, "Connect the computer host power cable to the socket",
                             "assets/images/hardware_guide_step1.png"}}) {
    auto device = strip();
    // Only the flag differs between strip and socket here; the outlet count stays 4 in both. So it
    // is the flag that chooses the title and the first picture.
    device->powerboardFlag = row.strip;
    auto* page = place(new ShutdownGuideWidget({.device = device, .index = row.index, .onBack = [] {}}));
    ASSERT_EQ(page->view()->steps().size(), 4);
    EXPECT_EQ(page->view()->steps().first()->titleText()->options().text, QString::fromLatin1(row.title));
    EXPECT_EQ(page->view()->images().first()->assetPath(), QString::fromLatin1(row.picture));
    EXPECT_EQ(page->view()->images().at(2)->assetPath(), u"assets/images/hardware_poweroff_en.png"_s);
    // A path would compare equal even if its file were missing, so this checks that each picture
    // was really loaded.
    for (GuideStepImage* image : page->view()->images()) EXPECT_TRUE(image->hasPicture()) << image->assetPath().toStdString();
    delete page;
  }
}

TEST_F(BindPagesTest, CompleteWaitsForTheTickAndTheStepPicturesStayWithin320) {
  int backs = 0;
  auto* page = guide(0, false, [&backs] { ++backs; });
  // Widened from 296 because the 320 limit on the pictures only shows when a step has more room
  // than that.
  page->resize(800, 900);
  router_test::settle();
  EXPECT_EQ(page->timingOffRow()->value(), u"1h30min"_s);
  EXPECT_TRUE(page->completeButton()->options().disabled);
  // Still disabled at this point, so the click must not run the back action.
  click(page->completeButton());
  EXPECT_EQ(backs, 0);
  click(page->checkbox());
  EXPECT_TRUE(page->completed());
  EXPECT_FALSE(page->completeButton()->options().disabled);
  click(page->checkbox());
  EXPECT_TRUE(page->completeButton()->options().disabled) << "unticked again";
  click(page->checkbox());
  click(page->completeButton());
  EXPECT_EQ(backs, 1);
  for (GuideStepImage* image : page->view()->images()) {
    // The widget may be wider than 320; it is the picture drawn inside it that is limited. The
    // lower bound of 300 makes sure the limit is what sets its size, not some smaller scaling.
    EXPECT_GT(image->width(), 320);
    EXPECT_LE(image->pictureRect().width(), 320);
    EXPECT_GT(image->pictureRect().width(), 300);
  }
}

TEST_F(BindPagesTest, TheAnimatedCloseRunsTheBackActionOnceAfterFading) {
  int backs = 0;
  auto* page = guide(0, true, [&backs] { ++backs; });
  click(page->backButton());
  // A second click while the page is already closing must not lead to a second back action.
  click(page->backButton());
  EXPECT_TRUE(page->closing());
  EXPECT_EQ(backs, 0) << "the page fades out first";
  advance(ShutdownGuideWidget::kCloseMs / 2);
  EXPECT_GT(page->content()->x(), 0) << "moving right as it fades";
  // One and a half times kCloseMs has now passed in total, so the fade is over and the back action
  // has run.
  advance(ShutdownGuideWidget::kCloseMs);
  EXPECT_EQ(backs, 1);
  // Waits another full run, to catch a second call that would come late.
  advance(ShutdownGuideWidget::kCloseMs);
  EXPECT_EQ(backs, 1);
}

TEST_F(BindPagesTest, HowToEnableOpensTheHelpPageInTheBrowser) {
  UrlCatcher catcher;
  // From here on Qt passes https links to the catcher's slot and no browser is started.
  QDesktopServices::setUrlHandler(u"https"_s, &catcher, "open");
  auto* page = guide(0, false);
  QWidget* link = page->view()->steps().at(1)->link();
  ASSERT_NE(link, nullptr);
  click(link);
  router_test::settle();
  // Taken back before the assertions that follow, since a failed ASSERT returns at once and the
  // catcher is a local object.
  QDesktopServices::unsetUrlHandler(u"https"_s);
  ASSERT_EQ(catcher.opened.size(), 1);
  EXPECT_EQ(catcher.opened.first(), QUrl(vn::platform::installSetting(u"hardware"_s, u"ac_recovery_help_url"_s)));
  // If the setting were empty, the comparison above would find two empty URLs equal and pass. This
  // line rules that out.
  EXPECT_FALSE(catcher.opened.first().isEmpty());
  EXPECT_EQ(page->view()->steps().first()->link(), nullptr) << "no link without one";
}

TEST_F(BindPagesTest, TheSkeletonHasFourRowsAndItsShimmerRepeats) {
  auto* skeleton = place(new BindDeviceListSkeleton, {296, 300});
  const QList<QRectF> rows = skeleton->rowRects();
  ASSERT_EQ(rows.size(), 4);
  // The width of 272 is the skeleton's 296 less a margin of 12 on each side.
  EXPECT_EQ(rows.first(), QRectF(12, 8, 272, 56));
  // QRectF's bottom is top plus height, 8 + 56 = 64, so the second row starts at 72 after a gap of
  // 8.
  EXPECT_EQ(rows.at(1).top() - rows.first().bottom(), 8);
  EXPECT_EQ(skeleton->baseColor(), QColor::fromRgba(0xFFE3E3E3));
  EXPECT_EQ(skeleton->highlightColor(), QColor::fromRgba(0xFFF2F2F2));
  const double start = skeleton->shimmerValue();
  advance(600);
  // 600 ms is half a run. The start value is read first and the sum is wrapped at 1, because the
  // shimmer need not be at 0 here: a start of 0.7 would give 0.2.
  EXPECT_NEAR(skeleton->shimmerValue(), std::fmod(start + 0.5, 1.0), 1e-9);
  advance(1200);
  EXPECT_NEAR(skeleton->shimmerValue(), std::fmod(start + 0.5, 1.0), 1e-9) << "runs again every 1200 ms";
  // The existing skeleton has to take on the new colours; it is not built again.
  setMode(PexaThemeMode::dark);
  EXPECT_EQ(skeleton->baseColor(), QColor::fromRgba(0xFF2B2B2B));
  EXPECT_EQ(skeleton->highlightColor(), QColor::fromRgba(0xFF3A3A3A));
}

// Opened right after a bind in the portrait layout: the guide is pushed after the first frame, and
// backing out of it closes the bound-host page too.
TEST_F(BindPagesTest, TheGuideFirstOpensAsARouteAndBackingOutClosesBoth) {
  auto device = strip();
  int backs = 0;
  // Built without being placed, so the test can look at the page before its first frame. The guide
  // must not be pushed until the page shows.
  auto* page = new UnBindDeviceListWidget(
      {.device = device, .index = 0, .onBack = [&backs] { ++backs; }, .guideFirst = true, .guideAsRoute = true});
  EXPECT_FALSE(page->guideOpened()) << "not before the first frame";
  place(page);
  passLock();
  EXPECT_TRUE(page->guideOpened());
  // With guideAsRoute the guide is a page of its own on top of the router's stack.
  EXPECT_EQ(router_test::names(delegate->getPages()).last(), u"shutdownGuide"_s);
  ASSERT_NE(page->guide(), nullptr);
  click(page->guide()->backButton());
  // The guide closes with its fade, so the clock passes kCloseMs plus a small margin before the
  // stack is checked.
  advance(ShutdownGuideWidget::kCloseMs + 20);
  router_test::settle();
  passLock();
  EXPECT_EQ(router_test::names(delegate->getPages()), (QStringList{u"/root"_s}));
  EXPECT_EQ(backs, 1);
}

TEST_F(BindPagesTest, TheInPageGuideSlidesInAndOutAgain) {
  auto device = strip();
  auto* page = place(new UnBindDeviceListWidget({.device = device, .index = 0, .onBack = [] {}}));
  EXPECT_EQ(page->timingOffRow()->value(), u"Never"_s);
  click(page->guideRow());
  // The flag is set as soon as the row is clicked, while the slide itself needs kGuideSlideMs to
  // bring the controller to 1. On the way out it is cleared only after the slide.
  EXPECT_TRUE(page->guideShown());
  ASSERT_NE(page->guide(), nullptr);
  advance(UnBindDeviceListWidget::kGuideSlideMs + 20);
  EXPECT_DOUBLE_EQ(page->stackController()->value(), 1.0);
  click(page->guide()->backButton());
  EXPECT_TRUE(page->guideShown()) << "until it has slid out";
  advance(UnBindDeviceListWidget::kGuideSlideMs + 20);
  EXPECT_FALSE(page->guideShown());
  // The guide inside the page never became a route, so the stack holds nothing but the root.
  EXPECT_EQ(router_test::names(delegate->getPages()), (QStringList{u"/root"_s}));
  EXPECT_EQ(page->timingOffRow()->value(), u"Never"_s);

  // A delay the guide set shows on the page once the guide has gone.
  click(page->guideRow());
  advance(UnBindDeviceListWidget::kGuideSlideMs + 20);
  // The page shares this record, so writing to it has the effect of a delay set in the guide. It
  // is changed while the guide covers the page, and the row must show it after the guide has slid
  // out.
  device->delays = {WakeupDeviceItemDelay{600, 0}};
  click(page->guide()->backButton());
  advance(UnBindDeviceListWidget::kGuideSlideMs + 20);
  EXPECT_EQ(page->timingOffRow()->value(), u"10min"_s);
}

}  // namespace

#include "bind_pages_test.moc"
