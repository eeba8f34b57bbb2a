// The narrow home page: its connect panel and the history tiles with their menu, driven through
// the real widgets with the outside recorded.
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

#include "button/pexa_button.h"
#include "portrait/home_widget.h"
#include "recording_fastcode_services.h"
#include "recording_history_services.h"
#include "recording_home_services.h"
#include "root_dialog_fixture.h"
#include "row_services_recorder.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class PortraitHomeTest : public RootDialogFixture {
 protected:
  void SetUp() override {
    RootDialogFixture::SetUp();
    HomeServices::install(homeServices);
    HomeFastcodeServices::install(fastcode);
    HomeHistoryServices::install(services);
    HomeConnectServices::install(connects);
    vm = std::make_unique<HomeViewModel>();
    for (int i = 0; i < 8; ++i) vm->fcHistoryList << historyEntry(QString::number(200000000 + i), i == 1 ? QString() : u"Box %1"_s.arg(i), i == 0 ? 5 : -1);
  }
  void TearDown() override {
    delete page;
    vm->dispose();
    vm.reset();
    HomeConnectServices::install(nullptr);
    HomeHistoryServices::install(nullptr);
    HomeFastcodeServices::install(nullptr);
    HomeServices::install(nullptr);
    RootDialogFixture::TearDown();
  }
  portrait::HomeWidget* makePage() {
    page = new portrait::HomeWidget(*vm, root());
    page->setGeometry(0, 0, 480, 800);
    page->show();
    router_test::settle();
    return page;
  }
  QStringList menuTexts() const {
    QStringList texts;
    for (QPushButton* entry : page->menuEntries()) texts << entry->text();
    return texts;
  }
  void chooseEntry(int index) {
    ASSERT_LT(index, page->menuEntries().size());
    click(page->menuEntries().at(index));
    router_test::settle();
  }

  std::shared_ptr<RecordingHomeServices> homeServices = std::make_shared<RecordingHomeServices>();
  std::shared_ptr<FakeFastcodeServices> fastcode = std::make_shared<FakeFastcodeServices>();
  std::shared_ptr<RecordingHistoryServices> services = std::make_shared<RecordingHistoryServices>();
  std::shared_ptr<RecordingConnectServices> connects = std::make_shared<RecordingConnectServices>();
  std::unique_ptr<HomeViewModel> vm;
  portrait::HomeWidget* page = nullptr;
};

TEST_F(PortraitHomeTest, EveryEntryIsATileInTheGrid) {
  services->star(u"200000003"_s);
  makePage();
  ASSERT_EQ(page->tiles().size(), 8);
  EXPECT_TRUE(page->getHistoryRecordListOnMobile().at(3).isStarred);
  const auto* first = page->tiles().at(0);
  const auto* second = page->tiles().at(1);
  EXPECT_LE(first->width(), 200);
  EXPECT_EQ(first->height(), 44);
  EXPECT_EQ(second->x() - first->geometry().right() - 1, portrait::HomeWidget::kGap);
  EXPECT_EQ(first->y(), portrait::HomeWidget::kEdge);
  EXPECT_EQ(page->grid()->mapTo(page, QPoint(0, 0)).x(), portrait::HomeWidget::kEdge);
  const auto* below = page->tiles().at(2);
  EXPECT_EQ(below->y() - first->geometry().bottom() - 1, portrait::HomeWidget::kGap);
  EXPECT_EQ(second->fullTitle(), u"200 000 001"_s);
  EXPECT_TRUE(first->pinned());
  EXPECT_FALSE(second->pinned());
}

TEST_F(PortraitHomeTest, TheConnectButtonWaitsForElevenCharacters) {
  makePage();
  vm->inputFastcodeShow = u"123 456 78"_s;
  Q_EMIT vm->changed();
  EXPECT_TRUE(page->connectButton()->options().disabled);
  vm->inputFastcodeShow = u"123 456 789"_s;
  Q_EMIT vm->changed();
  EXPECT_FALSE(page->connectButton()->options().disabled);
  EXPECT_EQ(page->title()->text(), u"Remote Assist Others"_s);
}

TEST_F(PortraitHomeTest, TheMenuPinsConnectsAndListsByTheEntry) {
  services->listed = {VNHost::fromRecentFastCodeJson(u"200000001"_s, QCborMap())};
  makePage();
  page->tapTile(0);
  ASSERT_NE(page->menu(), nullptr);
  EXPECT_EQ(menuTexts(), (QStringList{u"Unpin"_s, u"Remote Desktop"_s, u"Remote File"_s, u"Add device"_s, u"Delete record"_s}));
  EXPECT_EQ(page->menuEntries().at(0)->size(), QSize(165, 44));
  page->tapTile(0);
  EXPECT_EQ(page->menu(), nullptr);

  page->tapTile(0);
  chooseEntry(0);
  EXPECT_EQ(page->menu(), nullptr);
  EXPECT_EQ(services->calls.last(), u"setFastcodeHistroy(200000000,-1,%1)"_s.arg(static_cast<int>(HistoryRecordType::sortSet)));

  page->tapTile(1);
  EXPECT_EQ(menuTexts().value(0), u"Pin to Top"_s);
  EXPECT_EQ(menuTexts().value(3), u"Remove from device list"_s);
  chooseEntry(0);
  EXPECT_EQ(services->calls.last(), u"setFastcodeHistroy(200000001,%1,%2)"_s.arg(services->now).arg(static_cast<int>(HistoryRecordType::sortSet)));

  page->tapTile(1);
  chooseEntry(2);
  EXPECT_EQ(connects->calls.last(), u"open(200000001,%1,)"_s.arg(static_cast<int>(PluginType::file)));
  EXPECT_TRUE(services->calls.filter(u"checkPlugin"_s).isEmpty());
  // Connecting fills the partner entry, which rebuilds the page and closes the menu.
  EXPECT_EQ(page->menu(), nullptr);
  page->tapTile(1);
  chooseEntry(3);
  EXPECT_EQ(services->calls.last(), u"deleteHost(200000001)"_s);
  // A removal from the device list rebuilds the grid.
  EXPECT_EQ(page->menu(), nullptr);
  page->tapTile(1);
  chooseEntry(4);
  EXPECT_EQ(services->calls.last(), u"removeFastcodeHistroy(200000001)"_s);
}

// Removing a listed partner from the device list goes through the host list's deletion, which
// asks first: cancelled, nothing is removed; confirmed, the partner-ID device goes.
TEST_F(PortraitHomeTest, RemovingAListedPartnerAsksFirst) {
  auto rows = std::make_shared<RecordingRowServices>();
  HostRowActionServices::install(rows);
  auto host = VNHost::fromRecentFastCodeJson(u"200000001"_s, QCborMap());
  services->listed = {host};
  services->realDelete = true;
  makePage();
  // In the app the page sits under the navigator, where the question goes.
  auto* navigator = qobject_cast<PexaNavigator*>(delegate->context());
  ASSERT_NE(navigator, nullptr);
  page->setParent(navigator->widgetFor(*delegate->getPages().first()));
  page->setGeometry(0, 0, 480, 800);
  page->show();
  router_test::settle();
  page->tapTile(1);
  ASSERT_EQ(menuTexts().value(3), u"Remove from device list"_s);
  chooseEntry(3);
  passLock();
  ASSERT_EQ(openDialogs().size(), 1) << "removed without asking\n" << log.lines().join(u'\n').toStdString();
  EXPECT_TRUE(rows->calls.filter(u"removeFastCode"_s).isEmpty());
  pressCancel();
  EXPECT_TRUE(openDialogs().isEmpty());
  EXPECT_TRUE(rows->calls.filter(u"removeFastCode"_s).isEmpty());

  page->tapTile(1);
  chooseEntry(3);
  passLock();
  ASSERT_EQ(openDialogs().size(), 1);
  pressSure();
  EXPECT_EQ(rows->calls.filter(u"removeFastCode"_s).size(), 1) << rows->calls.join(u", "_s).toStdString();
  HostRowActionServices::install(nullptr);
}

TEST_F(PortraitHomeTest, TheMenuStaysInsideThePage) {
  makePage();
  const QRect normal = page->menuRect(page->tiles().at(0));
  const auto* tile = page->tiles().at(0);
  const QPoint bottomCentre = tile->mapTo(page->scroll()->viewport(), QPoint(tile->width() / 2, tile->height()));
  EXPECT_EQ(normal.topLeft(), QPoint(bottomCentre.x() - 165 / 2 + 140, bottomCentre.y() - 20));
  const QRect right = page->menuRect(page->tiles().at(1));
  EXPECT_EQ(right.right() + 1, page->scroll()->viewport()->width());
  page->resize(480, 200);
  router_test::settle();
  const QRect low = page->menuRect(page->tiles().at(0));
  EXPECT_EQ(low.bottom() + 1, page->scroll()->viewport()->height());
}

}  // namespace
