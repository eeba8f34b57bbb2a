// The product tiles of the host pages, their introduction card and this PC's two rows.
#include <gtest/gtest.h>

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <vector>

#include "bool_value_notifier.h"
#include "localization_scope.h"
#include "pexa_product_entry_row_widget.h"
#include "pexa_theme.h"
#include "theme_utils.h"
#include "vn_host.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds hosts from small CBOR records and checks which product tiles, hover cards and local rows
// come out of them. The fixture fills the shared hooks of PexaProductEntryServices with lambdas
// that log each call into string lists, so a test builds widgets, clicks them or flips a notifier,
// lets the event loop run and then compares the logs. The hooks must be in place before a widget
// is built and must be cleared afterwards, because they point into the fixture. The placement test
// needs none of this, as it calls a plain position function.
std::shared_ptr<VNHost> productHost(const QString& id, bool online, bool personal, const QStringList& plugins,
                                    qint64 bits = 0) {
  QCborMap info{{u"name"_s, QString(u"Host "_s + id)}};
  if (personal) info.insert(u"contactemail"_s, u"VNRC_WINDOWS"_s);
  QCborArray list;
  for (const QString& plugin : plugins) list.append(QCborMap{{u"id"_s, plugin}, {u"version"_s, u"1.0"_s}});
  auto host = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, id},
                                               {u"info"_s, info},
                                               {u"state"_s, QCborMap{{u"state"_s, online}}}});
  // The plug-in list comes with the host's detail.
  host->_updateFromHostInfoJson(QCborMap{{u"plugins"_s, list}});
  host->statusCode = bits;
  return host;
}

// Checks the card's position as pure arithmetic, without a window. The card is 280 wide and keeps
// a gap of 8, so it needs 288 to the left of the tile to go beside it.
TEST(PexaHoverPlacementTest, BesideAboveAndClamped) {
  struct Case {
    const char* name;
    QRect tile;
    QSize screen;
    QMargins insets;
    int h;
    QPoint expected;
  };
  // In the first case the card's left is 600 - 288 = 312 and its top 400 + 84 - 296 = 188. In the
  // second, 100 - 288 is negative, so the card is centred at 100 - 80 = 20 and its top is 500 -
  // 304 = 196. In the crossed case the right bound is 250 - 4 - 8 - 280 = -42, which lies below
  // the left bound of 4 + 8 = 12.
  const std::vector<Case> cases = {
      // Room on the left: beside, bottoms aligned.
      {"beside", QRect(600, 400, 120, 84), QSize(1000, 700), {}, 296, QPoint(600 - 288, 400 + 84 - 296)},
      // No room on the left: centred above.
      {"above", QRect(100, 500, 120, 84), QSize(1000, 700), {}, 296, QPoint(100 + (120 - 280) / 2 + 0, 500 - 296 - 8)},
      // Too near the top: pushed down to 8 below the inset; the centred left is clamped.
      {"top clamp", QRect(20, 60, 120, 84), QSize(1000, 700), QMargins(0, 30, 0, 0), 296, QPoint(8, 38)},
      // Beside but its bottom would leave the window: held at the lower bound.
      {"bottom clamp", QRect(600, 650, 120, 300), QSize(1000, 700), {}, 296, QPoint(312, 700 - 296 - 8)},
      // A window narrower than the card and its margins: the left bound wins.
      {"crossed", QRect(50, 400, 100, 84), QSize(250, 700), QMargins(4, 0, 4, 0), 296, QPoint(12, 400 - 296 - 8)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PexaProductHoverTip::_updatePosition(c.tile, c.screen, c.insets, c.h), c.expected) << c.name;
  }
}

class PexaEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PexaProductEntryServices& s = PexaProductEntryServices::hooks();
    // Start from empty hooks, so nothing set by an earlier test in this process stays behind.
    s = {};
    // One log entry is page, action and value joined by slashes, which lets a test compare all
    // three in one string.
    s.track = [this](const QString& page, const QString& action, const QString& value) {
      tracked << page + u"/"_s + action + u"/"_s + value;
    };
    s.openNetworkDialog = [this](QWidget*, std::shared_ptr<VNHost> host) { opened << u"qfl "_s + host->remoteId(); };
    s.openMapping = [this](QWidget*, std::shared_ptr<VNHost> host) { opened << u"fnc "_s + host->remoteId(); };
    // Takes the place of the question dialog. The coroutine has no suspension point, so it answers
    // at once with the value remoteNow has at the time of the tap.
    s.versionTooLow = [this](const QWidget*) -> QCoro::Task<bool> {
      opened << u"versionTooLow"_s;
      const bool answer = remoteNow;
      co_return answer;
    };
    s.pluginItemConnect = [this](QWidget*, std::shared_ptr<VNHost> host, PluginItemModel item) -> QCoro::Task<> {
      // The item's type is logged as its enum number, so a comparison must convert the expected
      // type in the same way.
      connects << host->remoteId() + u" "_s + item.title + u" "_s + QString::number(static_cast<int>(item.type));
      co_return;
    };
    s.qflHasEverEnabled = [this] { return &qflEver; };
    s.fncHasEverEnabled = [this] { return &fncEver; };
    // The id is ignored: every host asked for in a test shares one notifier per product.
    s.qflEnabledOf = [this](const QString&) { return &qflOn; };
    s.fncEnabledOf = [this](const QString&) { return &fncOn; };
    s.syncQfl = [this](const QString& id, bool) { synced << u"qfl "_s + id; };
    s.syncFnc = [this](QString id, bool) -> QCoro::Task<> {
      synced << u"fnc "_s + id;
      co_return;
    };
    s.hostMgr = &mgr;
  }
  void TearDown() override {
    // The items are deleted here by hand while the hooks, notifiers and manager still exist.
    // Should an item be a child of context, Qt takes it off its parent's list when it dies, so it
    // is not deleted twice.
    for (QWidget* item : items) delete item;
    // The lambdas hold this fixture's address. Left in the shared hooks, they would point at a
    // destroyed object once the test ends.
    PexaProductEntryServices::hooks() = {};
  }
  // Lets queued work finish without sleeping. It takes several rounds because handling one event
  // may post the next, and it sends DeferredDelete explicitly because processEvents() alone does
  // not deliver those events here, outside a running event loop.
  static void settle() {
    for (int i = 0; i < 6; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // A grid item may be the tile itself or a wrapper around it. The result is null if it is
  // neither, and the callers use it unchecked.
  static PexaProductEntryItemWidget* tileOf(QWidget* item) {
    if (auto* tile = qobject_cast<PexaProductEntryItemWidget*>(item)) return tile;
    return item->findChild<PexaProductEntryItemWidget*>();
  }
  static void tap(PexaProductEntryItemWidget* tile) {
    // The click goes to the named child that makes up the tile's body, not to the tile widget,
    // since QTest delivers the event straight to the widget it is given.
    QWidget* body = tile->findChild<QWidget*>(u"pexaProductTileBody"_s);
    QTest::mouseClick(body, Qt::LeftButton, {}, body->rect().center());
    settle();
  }

  // The tests compare visible labels with English words, so the locale has to be set before any
  // widget is built.
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  VNHostMgr mgr;
  BoolValueNotifier qflEver{false};
  BoolValueNotifier fncEver{false};
  BoolValueNotifier qflOn{false};
  BoolValueNotifier fncOn{false};
  bool remoteNow = true;
  QStringList tracked, opened, connects, synced;
  QList<QWidget*> items;
  // Declared last and therefore destroyed first, while the notifiers and the manager that its
  // children may use are still alive.
  QWidget context;
};

// An offline personal host gets nothing, and an online host without the contact mark gets nothing
// even though it lists a plug-in. The id -1 means this PC, for which the online state is not
// asked.
TEST_F(PexaEntriesTest, OnlyPersonalWindowsHostsOnlineOrThisPcGetTiles) {
  EXPECT_TRUE(PexaProductEntryRowWidget::buildGridItems(&context, productHost(u"1"_s, false, true, {})).isEmpty());
  EXPECT_TRUE(PexaProductEntryRowWidget::buildGridItems(&context, productHost(u"2"_s, true, false, {u"qfl_plugin"_s}))
                  .isEmpty());
  EXPECT_TRUE(PexaProductEntryRowWidget::canShowOnHost(*productHost(u"-1"_s, false, true, {})))
      << "this PC gets them even when shown offline";
}

TEST_F(PexaEntriesTest, APersonalHostWithoutPlugInsGetsTwoGreyPromotionTiles) {
  items = PexaProductEntryRowWidget::buildGridItems(&context, productHost(u"3"_s, true, true, {}));
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(tileOf(items[0])->options().label, u"Thornlet"_s);
  EXPECT_EQ(tileOf(items[1])->options().label, u"Glimmerbox Mapping"_s);
  for (QWidget* item : items) {
    EXPECT_EQ(tileOf(item)->options().indicator, PexaPluginUiIndicator::off);
    EXPECT_FALSE(tileOf(item)->hoverTip()->isTipEnabled());
  }
  // The first tap runs the whole chain: the tap is tracked, the question is asked and answered
  // with true, and a desktop control connection to host 3 starts.
  tap(tileOf(items[0]));
  EXPECT_EQ(opened, QStringList{u"versionTooLow"_s});
  ASSERT_EQ(connects.size(), 1);
  EXPECT_EQ(connects[0], u"3 Desktop Control "_s + QString::number(static_cast<int>(PluginItemType::control)));
  EXPECT_EQ(tracked, QStringList{u"导航_设备/设备列表_蓟羽组网/"_s});
  // With the answer now false, the second tap is still tracked but the number of connections stays
  // at one.
  remoteNow = false;
  tap(tileOf(items[1]));
  EXPECT_EQ(connects.size(), 1) << "closing the dialog starts nothing";
  EXPECT_EQ(tracked.last(), u"导航_设备/设备列表_杏仓映射/"_s);
}

TEST_F(PexaEntriesTest, LiveTilesFollowTheBitsAndTheHasEverFlag) {
  auto host = productHost(u"4"_s, true, true, {u"qfl_plugin"_s, u"fnc_plugin"_s}, 0x80000 | 0x200000 | 0x100000);
  // The manager has to know the host, because the later change is announced through the manager.
  mgr.addRemoteHost(host);
  items = PexaProductEntryRowWidget::buildGridItems(&context, host);
  ASSERT_EQ(items.size(), 2);
  settle();
  EXPECT_EQ(synced, QStringList{u"fnc 4"_s}) << "only the port-mapping entry asks its plug-in";
  EXPECT_EQ(tileOf(items[0])->options().indicator, PexaPluginUiIndicator::success);
  EXPECT_EQ(tileOf(items[1])->options().indicator, PexaPluginUiIndicator::failed);
  EXPECT_TRUE(tileOf(items[0])->hoverTip()->isTipEnabled());
  // Only the flag of the first product changes, so its card is switched off while the second tile
  // keeps its own.
  qflEver.setValue(true);
  settle();
  EXPECT_FALSE(tileOf(items[0])->hoverTip()->isTipEnabled()) << "no card once networking was ever on";
  EXPECT_TRUE(tileOf(items[1])->hoverTip()->isTipEnabled());
  // The new state is written to the host first and announced second, so listeners that read the
  // host on the notification find the new values. The second dot then goes from failed to success.
  host->updatePexaPluginEnabled(true, true, std::nullopt, std::nullopt);
  mgr._notifyListenersHostDetailChanged(host);
  settle();
  EXPECT_EQ(tileOf(items[1])->options().indicator, PexaPluginUiIndicator::success);
  // With the plug-ins present a tap opens the product's own dialog, and the question about the
  // peer's age is not asked.
  tap(tileOf(items[0]));
  tap(tileOf(items[1]));
  EXPECT_EQ(opened, (QStringList{u"qfl 4"_s, u"fnc 4"_s}));
  EXPECT_EQ(PexaProductEntryItemWidget::dotColor(PexaPluginUiIndicator::success), QColor::fromRgb(0x00, 0xB4, 0x2A));
}

TEST_F(PexaEntriesTest, TheCardShowsOnlyWhenThePointerStaysAndGoesWithIt) {
  QWidget window;
  window.resize(900, 600);
  auto* layout = new QVBoxLayout(&window);
  // The margins put the tile at about x = 500 in a window 900 wide, which leaves more than the 288
  // a card needs on its left.
  layout->setContentsMargins(500, 300, 20, 20);
  PexaProductEntryItemWidget::Options options;
  options.label = u"Thornlet"_s;
  options.hoverTitle = u"Title"_s;
  options.hoverDescription = u"Text"_s;
  options.showHoverTip = true;
  auto* tile = new PexaProductEntryItemWidget(options, &window);
  layout->addWidget(tile);
  // The window must be shown and laid out first, since the card is placed from the tile's real
  // position.
  window.show();
  settle();
  PexaProductHoverTip* tip = tile->hoverTip();
  // No events run between these two calls, so the show is still pending when the hide arrives and
  // has to be dropped.
  tip->_showTip();
  tip->_hideTip();
  settle();
  EXPECT_EQ(tip->card(), nullptr) << "leaving before the delayed show shows no card";
  tip->_showTip();
  settle();
  ASSERT_NE(tip->card(), nullptr);
  // The card belongs to the window, so it can lie outside the tile's own area. It also lets mouse
  // events through, so it does not take the pointer from what lies below.
  EXPECT_EQ(tip->card()->parentWidget(), &window);
  EXPECT_TRUE(tip->card()->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_LT(tip->card()->geometry().right(), tile->mapTo(&window, QPoint(0, 0)).x()) << "the card sits beside the tile";
  // Switching the tip off must also take away a card that is already on screen.
  tip->setEnabledTip(false);
  settle();
  EXPECT_EQ(tip->card(), nullptr);
}

TEST_F(PexaEntriesTest, ThisPcsRowsFollowTheEnabledStateAndOpenTheDialogs) {
  auto self = productHost(u"-1"_s, true, true, {u"qfl_plugin"_s, u"fnc_plugin"_s});
  // The detail panel's cards read the app's look.
  QWidget panel;
  // The theme is a child of the panel and is created before the section, so the section finds it
  // when it is built.
  new PexaTheme(&panel, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
  auto* layout = new QVBoxLayout(&panel);
  auto* sectionWidget = new PexaProductLocalEntrySection(self, &panel);
  layout->addWidget(sectionWidget);
  PexaProductLocalEntrySection& section = *sectionWidget;
  panel.show();
  settle();
  // Here both products ask for their state when the section is built, unlike the grid tiles, where
  // only the second one does.
  EXPECT_EQ(synced, (QStringList{u"qfl -1"_s, u"fnc -1"_s}));
  EXPECT_EQ(section.qflAction()->text(), u"Enable"_s);
  qflOn.setValue(true);
  settle();
  EXPECT_EQ(section.qflAction()->text(), u"Modify"_s);
  EXPECT_EQ(section.fncAction()->text(), u"Enable"_s);
  // Both actions open their dialog whatever the state is; only the tracked value differs, one for
  // a product that is on and one for a product that is off. No settling follows, so the click
  // handlers must do their work at once.
  QTest::mouseClick(section.qflAction(), Qt::LeftButton);
  QTest::mouseClick(section.fncAction(), Qt::LeftButton);
  EXPECT_EQ(opened, (QStringList{u"qfl -1"_s, u"fnc -1"_s}));
  EXPECT_EQ(tracked, (QStringList{u"设备_设备详情/蓟羽组网/去修改"_s, u"设备_设备详情/杏仓映射/去开启"_s}));
}

}  // namespace
