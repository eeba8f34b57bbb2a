// The wide home page's history panel and its tap menu, driven through the real cards and menu in
// a window with its overlay, the outside recorded and time on the manual clock.
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include "fastcode_history_menu.h"
#include "fastcode_tap_menus_widget.h"
#include "home_fc_control_history.h"
#include "home_view_model.h"
#include "menu_row_p.h"
#include "recording_history_services.h"
#include "recording_home_services.h"
#include "root_dialog_fixture.h"
#include "scripted_ad_data_tool.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Each test gets recorders in place of the outside services, a fresh view model and at most one
// live panel. The recorders stay reachable as members, so a test can script an answer before an
// action and read the calls after it.
class HomeHistoryTest : public RootDialogFixture {
 protected:
  void SetUp() override {
    RootDialogFixture::SetUp();
    HomeServices::install(homeServices);
    HomeHistoryServices::install(services);
    HomeConnectServices::install(connects);
    AddFastcodeHandler::install(adder);
    // A successful add has to show up as a star on the next read of the history, so the handler's
    // callback records the star in the same service that the panel asks.
    adder->onAdded = [this](const QString& fastcode) { services->star(fastcode); };
    AdDataTool::install(ads);
    // The ad becomes a plain label carrying the advertisement id, with the shadow option copied
    // into a property so that a test can read what the panel asked for.
    AdWidget::installMaker([](AdWidget::Options options, QWidget* parent) {
      auto* view = new QLabel(u"ad "_s + QString::number(options.info.advertisementId), parent);
      view->setObjectName(u"adView"_s);
      view->setProperty("boxShadow", options.showBoxShadow);
      return view;
    });
    // Made after the installs, so that whatever the view model looks up finds the recorders.
    vm = std::make_unique<HomeViewModel>();
  }
  // Takes things down in reverse: the menu first, then the panel, which was built on a reference
  // to the view model and so must go before it. The services follow once nobody is left to call
  // them, and the base fixture, which provides root(), comes last. Deleting a null panel does
  // nothing, so tests that remove theirs must null the pointer.
  void TearDown() override {
    FastcodeTapMenuMgr::dismiss();
    delete panel;
    vm->dispose();
    vm.reset();
    AdWidget::installMaker({});
    AdDataTool::install(nullptr);
    AddFastcodeHandler::install(nullptr);
    HomeConnectServices::install(nullptr);
    HomeHistoryServices::install(nullptr);
    HomeServices::install(nullptr);
    RootDialogFixture::TearDown();
  }
  // Entry i gets the id 100000000 + i and the remark "PC i", and the first starredCount ids are
  // starred in the service, not in the entry. No change signal is sent, so call this before
  // makePanel() or emit changed() afterwards. Earlier stars are kept.
  void fill(int count, int starredCount) {
    vm->fcHistoryList.clear();
    for (int i = 0; i < count; ++i) {
      const QString id = QString::number(100000000 + i);
      vm->fcHistoryList << historyEntry(id, u"PC %1"_s.arg(i));
      if (i < starredCount) services->star(id);
    }
  }
  // The width decides the gap between cards; the height of 400 is only a start, as the panel sets
  // its own. A second call overwrites the pointer, so delete the old panel first.
  HomeFastcodeHistoryWidget* makePanel(int width = 600) {
    panel = new HomeFastcodeHistoryWidget(*vm, root());
    panel->setGeometry(100, 100, width, 400);
    panel->show();
    router_test::settle();
    return panel;
  }
  QStringList shownIds() const {
    QStringList ids;
    for (const HistoryRecordInfo& entry : panel->shownEntries()) ids << entry.sFastCode;
    return ids;
  }
  // Returns null while no menu surface exists, so callers check before using it.
  FastcodeTapMenusWidget* menu() const {
    QWidget* surface = FastcodeTapMenuMgr::menuWidget();
    return surface != nullptr ? surface->findChild<FastcodeTapMenusWidget*>() : nullptr;
  }
  // The default point is in the lower left of a card, clear of the star button at its top right (x
  // from 158, y from 4 to 32). Only a press is sent, with no release, because the press alone
  // opens the menu.
  void pressCard(int index, QPoint at = {20, 60}) {
    QTest::mousePress(panel->cards().at(index), Qt::LeftButton, {}, at);
    router_test::settle();
  }
  // Finds the row by its type and not by position, since the number of entries depends on whether
  // the partner is in the device list. A failed check here ends only this helper; the calling test
  // runs on.
  void choose(FastcodeTapMenuType type) {
    FastcodeTapMenusWidget* open = menu();
    ASSERT_NE(open, nullptr);
    for (int i = 0; i < open->items().size(); ++i) {
      if (open->items().at(i).type == type) {
        click(open->row(i));
        router_test::settle();
        // Leaves the loop at once: the choice closes the menu, so open must not be read again.
        return;
      }
    }
    FAIL() << "no such entry";
  }

  std::shared_ptr<RecordingHomeServices> homeServices = std::make_shared<RecordingHomeServices>();
  std::shared_ptr<RecordingHistoryServices> services = std::make_shared<RecordingHistoryServices>();
  std::shared_ptr<RecordingConnectServices> connects = std::make_shared<RecordingConnectServices>();
  std::shared_ptr<RecordingAddFastcodeHandler> adder = std::make_shared<RecordingAddFastcodeHandler>();
  std::shared_ptr<ScriptedAdDataTool> ads = std::make_shared<ScriptedAdDataTool>();
  std::unique_ptr<HomeViewModel> vm;
  // Parented to root(), yet deleted by hand so that it goes before the view model.
  HomeFastcodeHistoryWidget* panel = nullptr;
};

// Five is a floor for filling up, not a limit on stars: 10 entries with 7 starred give 7 cards and
// no others, while 8 without a star give the first 5. With 3 entries there is nothing more to fill
// with.
TEST_F(HomeHistoryTest, StarredPartnersAlwaysShowAndOthersFillUpToFive) {
  struct Case {
    int count, starred;
    int cards;
    int starredShown;
  };
  for (const Case& c : {Case{10, 7, 7, 7}, Case{8, 0, 5, 0}, Case{3, 1, 3, 1}, Case{0, 0, 0, 0}}) {
    // The service outlives the loop pass, so stars from the previous case would otherwise count in
    // this one.
    services->starred.clear();
    fill(c.count, c.starred);
    makePanel();
    ASSERT_EQ(panel->cards().size(), c.cards) << c.count << "/" << c.starred;
    int starred = 0;
    for (const HistoryRecordInfo& entry : panel->shownEntries()) starred += entry.isStarred ? 1 : 0;
    EXPECT_EQ(starred, c.starredShown);
    if (c.starred == 0 && c.count == 8) {
      EXPECT_EQ(shownIds().last(), u"100000004"_s);
    }
    // With no history the panel folds to nothing instead of leaving an empty band.
    if (c.count == 0) {
      EXPECT_EQ(panel->height(), 0);
    }
    // Nulled as well, or TearDown() would delete it twice after the last case.
    delete panel;
    panel = nullptr;
  }
}

// The ad takes no partner's place: with 6 entries, 2 of them starred, five partner cards still
// follow it. It fills the first cell, so the first partner card starts at 190 + 15 = 205.
TEST_F(HomeHistoryTest, TheAdCardLeadsWhileAdvertisingMessagesAreOn) {
  fill(6, 2);
  ads->answers.insert(u"VN_UIKIT_HOME"_s, AdvertisementInfo{.advertisementId = 1});
  makePanel();
  panel->fetchAd();
  router_test::settle();
  ASSERT_NE(panel->adCard(), nullptr);
  EXPECT_EQ(panel->adCard()->pos(), QPoint(0, 0));
  EXPECT_EQ(panel->adCard()->size(), QSize(190, 88));
  EXPECT_FALSE(panel->adCard()->property("boxShadow").toBool()) << "the card sits flat in the row";
  EXPECT_EQ(shownIds(), (QStringList{u"100000000"_s, u"100000001"_s, u"100000002"_s, u"100000003"_s, u"100000004"_s}));
  EXPECT_EQ(panel->cards().at(0)->pos(), QPoint(190 + 15, 0));

  // The setting alone moves nothing; the panel reads it again when the view model reports a
  // change.
  services->adverts = false;
  Q_EMIT vm->changed();
  router_test::settle();
  EXPECT_EQ(panel->adCard(), nullptr);
}

// Three cards of 190 take 570, and what is left of the width is split over the two gaps: (600 -
// 570) / 2 = 15. Five cards make two rows, hence a height of 2 * 88 + 15 = 191.
TEST_F(HomeHistoryTest, CardsFlowInRowsOfThreeWithTheGapFromTheWidth) {
  fill(5, 0);
  // An entry without a remark shows its id in groups of three digits. Starring the third entry
  // moves it to the front, so entries 0 and 1 are checked below as cards 1 and 2.
  vm->fcHistoryList[0].sRemark.clear();
  vm->fcHistoryList[1].sRemark = u"A remark far too long to fit on one card line at all"_s;
  services->star(u"100000002"_s);
  makePanel(600);
  EXPECT_EQ(panel->gap(), 15);
  const QList<FastcodeHistoryCard*>& cards = panel->cards();
  ASSERT_EQ(cards.size(), 5);
  // The starred partner leads, then the others in the list's order.
  EXPECT_EQ(cards[0]->entry().sFastCode, u"100000002"_s);
  EXPECT_EQ(cards[1]->pos(), QPoint(205, 0));
  EXPECT_EQ(cards[2]->pos(), QPoint(410, 0));
  EXPECT_EQ(cards[3]->pos(), QPoint(0, 88 + 15));
  EXPECT_EQ(panel->height(), 2 * 88 + 15);
  EXPECT_EQ(cards[0]->size(), QSize(190, 88));
  EXPECT_EQ(cards[0]->star()->geometry(), QRect(190 - 4 - 28, 4, 28, 28));
  EXPECT_EQ(cards[0]->starGlyph(), 0xE784);
  EXPECT_EQ(cards[1]->starGlyph(), 0xE785);
  EXPECT_EQ(cards[1]->title()->text(), u"100 000 000"_s);
  EXPECT_TRUE(cards[2]->title()->text().endsWith(u"…"_s));
  EXPECT_EQ(cards[2]->toolTip(), u"A remark far too long to fit on one card line at all"_s);

  // At 500 the three cards no longer fit, and the gap stops at 0 instead of turning negative. The
  // row still holds three, so the fourth card sits directly under the first at y = 88.
  panel->setGeometry(100, 100, 500, 400);
  router_test::settle();
  EXPECT_EQ(panel->gap(), 0);
  EXPECT_EQ(cards[3]->pos(), QPoint(0, 88));
}

TEST_F(HomeHistoryTest, TheMenuOpensBesideThePressAndKnowsTheDeviceList) {
  struct Case {
    QSize window;
    QPoint tap;
    bool inList;
    QPoint anchor;
    bool upwards;
  };
  // The cases sit on both sides of each limit. Outside the list the menu opens downwards with 200
  // left below the tap (800 - 600) and upwards with 199; in the list, where it is one entry
  // shorter, 165 is enough and 164 is not. Sideways, 1122 + 158 = 1280 just fits, while one pixel
  // more puts the menu to the left of the tap.
  for (const Case& c : {Case{{1280, 800}, {100, 600}, false, {100, 600}, false},
                        Case{{1280, 800}, {100, 601}, false, {100, 601}, true},
                        Case{{1280, 800}, {100, 636}, true, {100, 636}, true},
                        Case{{1280, 800}, {100, 635}, true, {100, 635}, false},
                        Case{{1280, 800}, {1123, 10}, false, {1123 - 158, 10}, false},
                        Case{{1280, 800}, {1122, 10}, false, {1122, 10}, false}}) {
    const auto placement = FastcodeTapMenuMgr::place(c.window, c.tap, c.inList);
    EXPECT_EQ(placement.anchor, c.anchor) << c.tap.x() << "," << c.tap.y();
    EXPECT_EQ(placement.upwards, c.upwards) << c.tap.x() << "," << c.tap.y();
  }
  const auto up = FastcodeTapMenuMgr::place({1280, 800}, {100, 700}, false);
  // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge that
  // touches the tap.
  EXPECT_EQ(up.rectFor({158, 180}).bottom() + 1, 700);

  fill(3, 0);
  services->listed = {VNHost::fromRecentFastCodeJson(u"100000001"_s, QCborMap())};
  makePanel();
  pressCard(0);
  ASSERT_NE(menu(), nullptr);
  EXPECT_EQ(menu()->items().size(), 5);
  EXPECT_EQ(menu()->width(), 158);
  EXPECT_EQ(menu()->row(0)->height(), 32);
  // Pressing another card while a menu is open replaces it, and the options then name the new
  // partner. This one is in the device list, so the entry for adding it is gone and four remain.
  pressCard(1);
  ASSERT_NE(menu(), nullptr);
  EXPECT_EQ(menu()->items().size(), 4);
  EXPECT_EQ(FastcodeTapMenuMgr::options()->entry.sFastCode, u"100000001"_s);
  // A star change rebuilds the panel and closes the menu.
  click(panel->cards().at(2)->star());
  router_test::settle();
  EXPECT_FALSE(FastcodeTapMenuMgr::isShowing());
}

TEST_F(HomeHistoryTest, EachChoiceSendsItsEventAndDoesItsWork) {
  fill(2, 0);
  vm->fcHistoryList[0].visitCode = u"c0de"_s;
  makePanel();
  const QString action = u"首页_识别码连接_左键识别码记录 | "_s;

  pressCard(0);
  choose(FastcodeTapMenuType::remoteDesktop);
  EXPECT_FALSE(FastcodeTapMenuMgr::isShowing());
  EXPECT_EQ(services->tracks.last(), action + u"远程桌面"_s);
  // Comparing the whole list proves the order too: the status check comes before the open call,
  // and nothing else is sent. The entry's visit code travels along as the last argument.
  EXPECT_EQ(connects->calls, (QStringList{u"singleStatusConnectCheck"_s, u"open(100000000,%1,c0de)"_s.arg(static_cast<int>(PluginType::desktop))}));
  ASSERT_TRUE(vm->tappedHistoryRecord.has_value());
  EXPECT_EQ(vm->tappedHistoryRecord->sFastCode, u"100000000"_s);
  EXPECT_TRUE(services->lines.last().startsWith(u"[home_fc_control_history] [_handFastcodeTapEvent] click start plugin type: "_s));

  connects->calls.clear();
  // An unsupported plugin is still tracked as a choice, but no connection call follows, not even
  // the status check.
  services->pluginSupported = false;
  pressCard(0);
  choose(FastcodeTapMenuType::remoteFile);
  EXPECT_TRUE(connects->calls.isEmpty());
  EXPECT_EQ(services->tracks.last(), action + u"远程文件"_s);
  services->pluginSupported = true;
  // Every choice closes the menu, so it has to be opened again for each one.
  pressCard(0);
  choose(FastcodeTapMenuType::remoteFile);
  EXPECT_EQ(connects->calls.last(), u"open(100000000,%1,c0de)"_s.arg(static_cast<int>(PluginType::file)));

  pressCard(1);
  choose(FastcodeTapMenuType::addDesktopShortcut);
  EXPECT_EQ(services->tracks.last(), action + u"添加桌面快捷"_s);
  pressCard(1);
  choose(FastcodeTapMenuType::deleteRecord);
  EXPECT_EQ(services->tracks.last(), action + u"删除记录"_s);
  EXPECT_TRUE(services->calls.contains(u"removeFastcodeHistroy(100000001)"_s));

  pressCard(0);
  choose(FastcodeTapMenuType::addFastcodeList);
  EXPECT_EQ(services->tracks.last(), action + u"加入设备列表"_s);
  // Asserted before pushed[0] is read, since indexing an empty list would end the whole run.
  ASSERT_EQ(services->pushed.size(), 1);
  const QVariantMap page = services->pushed[0];
  EXPECT_EQ(page.value(u"width"_s).toInt(), 400);
  EXPECT_EQ(page.value(u"height"_s).toInt(), 412);
  EXPECT_FALSE(page.value(u"showTabBar"_s).toBool());
  EXPECT_EQ(page.value(u"tabIndex"_s).toInt(), 0);
  EXPECT_EQ(page.value(u"title"_s).toString(), u"Add ID Device"_s);
  EXPECT_EQ(page.value(u"addedTypes"_s).toStringList(),
            (QStringList{u"fsDevice"_s, u"pcDevice"_s, u"mobileDevice"_s, u"aiDevice"_s}));
  const QVariantMap tab = page.value(u"fastcodeTab"_s).toMap();
  EXPECT_EQ(tab.value(u"fastcode"_s).toString(), u"100000000"_s);
  EXPECT_EQ(tab.value(u"code"_s).toString(), u"c0de"_s);
  EXPECT_EQ(tab.value(u"remark"_s).toString(), u"PC 0"_s);
  EXPECT_TRUE(tab.value(u"goToList"_s).toBool());
}

TEST_F(HomeHistoryTest, StarringGoesThroughTheAddHandlerAndUnstarringThroughTheServer) {
  fill(2, 0);
  // The spaces must be stripped on the way to the add handler, which gets "100000000". Remark and
  // visit code arrive as description and check code.
  vm->fcHistoryList[0].sFastCode = u"100 000 000"_s;
  vm->fcHistoryList[0].visitCode = u"x1"_s;
  makePanel();
  adder->answer = RequestStatus::fail;
  click(panel->cards().at(0)->star());
  router_test::settle();
  ASSERT_EQ(adder->models.size(), 1);
  const FsModel& model = adder->models[0];
  EXPECT_EQ(model.fastCode, u"100000000"_s);
  EXPECT_EQ(model.description, u"PC 0"_s);
  EXPECT_EQ(model.checkCode, u"x1"_s);
  EXPECT_EQ(model.controlTime, 0);
  EXPECT_EQ(model.residueConTime, 3);
  // A refused add leaves the entry as it was; the star appears only after success.
  EXPECT_FALSE(vm->fcHistoryList[0].isStarred);

  adder->answer = RequestStatus::success;
  click(panel->cards().at(1)->star());
  router_test::settle();
  EXPECT_TRUE(vm->fcHistoryList[1].isStarred);

  // Unstar: no question, the server decides; a refusal changes nothing.
  services->star(u"100000001"_s);
  Q_EMIT vm->changed();
  router_test::settle();
  // The starred entry has moved to the front, so card 0 now shows entry 1 of the view model's
  // list. The checks below therefore read index 1 while clicking card 0.
  ASSERT_TRUE(panel->cards().at(0)->entry().isStarred);
  services->removeAnswer = false;
  click(panel->cards().at(0)->star());
  router_test::settle();
  EXPECT_TRUE(openDialogs().isEmpty());
  EXPECT_TRUE(services->calls.last().startsWith(u"removeFastCode(100000001,"_s));
  EXPECT_TRUE(vm->fcHistoryList[1].isStarred);
  services->removeAnswer = true;
  services->calls.clear();
  click(panel->cards().at(0)->star());
  router_test::settle();
  EXPECT_FALSE(vm->fcHistoryList[1].isStarred);
}

// Polls come 2000 ms apart: after three of them, at 6000 ms, nothing has been asked, and the
// fourth at 8000 ms sends exactly one request.
TEST_F(HomeHistoryTest, SignedOutTheFourthPollFetchesTheHomeAd) {
  fill(1, 0);
  makePanel();
  EXPECT_TRUE(panel->isPolling());
  advance(3 * 2000);
  router_test::settle();
  EXPECT_TRUE(ads->calls.isEmpty());
  advance(2000);
  router_test::settle();
  EXPECT_EQ(ads->calls, QStringList{u"getAdInfo VN_UIKIT_HOME"_s});
  // An ad event fetches at once and stops the polling.
  ScriptedAdDataTool::sendEvent(true);
  router_test::settle();
  EXPECT_EQ(ads->calls.size(), 2);
  EXPECT_FALSE(panel->isPolling());
}

}  // namespace
