// The compact host list, driven through its rows.

#include <QtWidgets/QApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include "device_list_compact_widget.h"
#include "device_list_test_hosts.h"
#include "host_system_glyph.h"
#include "kit_test_support.h"
#include "localization_scope.h"
#include "vn_host_view_model_extension.h"

using namespace Qt::Literals::StringLiterals;
namespace compact_list_test {
namespace {

using device_compact::DeviceItemWidget;
using device_compact::DeviceListWidget;
using device_list_test::makeHost;

class CompactListTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    showRoot();
  }

  std::unique_ptr<DeviceListWidget> list(QList<std::shared_ptr<VNHost>> hosts, bool more) {
    DeviceListWidget::Options options;
    options.hosts = std::move(hosts);
    options.showMoreButton = more;
    options.handlers.onTap = [this](std::shared_ptr<VNHost> h) { calls << u"tap "_s + h->remoteId(); };
    options.handlers.onDetail = [this](std::shared_ptr<VNHost> h) { calls << u"detail "_s + h->remoteId(); };
    options.handlers.onSecondaryTap = [this](std::shared_ptr<VNHost> h, QPoint) {
      calls << u"secondary "_s + h->remoteId();
    };
    options.handlers.onLongPress = [this](std::shared_ptr<VNHost> h, QPoint) { calls << u"long "_s + h->remoteId(); };
    auto widget = std::make_unique<DeviceListWidget>(std::move(options), root());
    widget->resize(360, 400);
    widget->show();
    QApplication::processEvents();
    return widget;
  }
  static QString text(QWidget* row, const QString& name) {
    auto* label = row->findChild<QLabel*>(name);
    return label ? label->text() : QString();
  }

  QStringList calls;
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
};

TEST_F(CompactListTest, RowsShowNameOrPartnerIdTagsAndTheStateColour) {
  auto partner = VNHost::fake(u"123456789"_s);
  auto thisPc = makeHost(u"-1"_s, false);
  auto described = makeHost({u"7"_s, u"Office"_s, true, u"linux"_s, u"second floor"_s});
  auto offline = makeHost(u"8"_s, false);
  auto widget = list({partner, thisPc, described, offline}, false);
  const auto rows = widget->rows();
  ASSERT_EQ(rows.size(), 4);

  EXPECT_EQ(text(rows[0], u"hostName"_s), VNHostViewModelExtension::showFastcode(*partner));
  EXPECT_EQ(rows[0]->findChild<HostSystemGlyph*>()->color(), QColor::fromRgba(0xFF00B42A))
      << "a partner-ID host is green while offline";

  const QColor grey = rows[1]->findChild<HostSystemGlyph*>()->color();
  EXPECT_EQ(grey.rgb(), 0xFF808080u) << "this PC offline is grey here";
  EXPECT_NEAR(grey.alphaF(), 0.5, 0.01);
  QWidget* tag = rows[1]->findChild<QWidget*>(u"ownerTag"_s);
  ASSERT_NE(tag, nullptr);
  EXPECT_GE(tag->width(), 28);
  EXPECT_TRUE(shows(tag, 0xFF3773F5, 40));

  EXPECT_EQ(text(rows[2], u"hostName"_s), u"Office"_s);
  EXPECT_EQ(text(rows[2], u"description"_s), u"second floor"_s);
  EXPECT_EQ(rows[2]->findChild<QLabel*>(u"description"_s)->font().pixelSize(), 12);
  EXPECT_EQ(rows[3]->findChild<QLabel*>(u"description"_s), nullptr) << "no description, one line";
  for (DeviceItemWidget* row : rows) EXPECT_GE(row->height(), 56);
}

TEST_F(CompactListTest, TheOwnerTagIs28WideForItsChineseTextAndFollowsTheName) {
  LocalizationScope chinese{vn::l10n::Locale(u"zh"_s)};
  auto widget = list({makeHost(u"-1"_s, false)}, false);
  QWidget* row = widget->rows().first();
  QWidget* tag = row->findChild<QWidget*>(u"ownerTag"_s);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->width(), 28);
  QWidget* name = row->findChild<QLabel*>(u"hostName"_s);
  EXPECT_LE(tag->x() - (name->x() + name->width()), 4) << "right after the name";
}

TEST_F(CompactListTest, TheMoreButtonCallsOnlyTheDetailHandlerAndTheRowItsOwn) {
  auto widget = list({makeHost(u"7"_s), makeHost(u"8"_s)}, true);
  DeviceItemWidget* row = widget->rows().first();
  ASSERT_NE(row->moreButton(), nullptr);
  EXPECT_EQ(row->moreButton()->size(), QSize(40, 40));
  click(row->moreButton());
  EXPECT_EQ(calls, QStringList{u"detail 7"_s});

  calls.clear();
  click(row, QPoint(20, 20));
  QTest::mouseClick(widget->rows()[1], Qt::RightButton, {}, QPoint(20, 20));
  EXPECT_EQ(calls, (QStringList{u"tap 7"_s, u"secondary 8"_s}));
}

TEST_F(CompactListTest, WithoutTheMoreButtonATapAnywhereIsATapAndAHeldPressALongPress) {
  auto widget = list({makeHost(u"7"_s)}, false);
  DeviceItemWidget* row = widget->rows().first();
  EXPECT_EQ(row->moreButton(), nullptr);
  click(row, QPoint(row->width() - 4, 20));
  EXPECT_EQ(calls, QStringList{u"tap 7"_s});

  calls.clear();
  press(row, QPoint(20, 20));
  advance(DeviceItemWidget::kLongPressMs);
  release(row, QPoint(20, 20));
  EXPECT_EQ(calls, QStringList{u"long 7"_s}) << "the release after a long press is no tap";
}

TEST_F(CompactListTest, RowsAreMadeAsTheListScrolls) {
  QList<std::shared_ptr<VNHost>> hosts;
  for (int i = 0; i < 70; ++i) hosts << makeHost(QString::number(i));
  auto widget = list(hosts, false);
  EXPECT_EQ(widget->rows().size(), DeviceListWidget::kBatch);
  for (int turn = 0; turn < 10 && widget->rows().size() < 70; ++turn) {
    QScrollBar* bar = widget->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
  }
  EXPECT_EQ(widget->rows().size(), 70);
}

}  // namespace
}  // namespace compact_list_test
