// The show-type switch of the device page's headers, driven by taps against a device list view
// model over its own host cache.

#include <QtCore/QCborMap>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "device_list_show_type_icon_widget.h"
#include "device_list_view_model.h"
#include "host_list_services.h"
#include "hover/pexa_icon_button.h"
#include "kit_test_support.h"
#include "localization_scope.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "recording_logger.h"
#include "tooltip/kit_hover_tooltip.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace show_type_test {
namespace {

class StyleServices final : public HostListServices {
 public:
  QCoro::Task<std::optional<bool>> deviceListIsListStyle() override { co_return stored; }
  QCoro::Task<> setDeviceListIsListStyle(bool value) override {
    stored = value;
    co_return;
  }
  std::optional<bool> stored;
};

std::shared_ptr<VNHost> host(const QString& id) {
  QCborMap map{{u"remote_id"_s, id},
               {u"info"_s, QCborMap{{u"name"_s, QString(u"host "_s + id)}, {u"os"_s, u"windows"_s}}},
               {u"state"_s, QCborMap{{u"state"_s, QCborValue(true)}}}};
  return VNHost::fromRemotesJson(map);
}

class ShowTypeIconTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    showRoot();
    VnLogger::setImpl(&log);
    HostListServices::install(services);
    DeviceListShowTypeIconWidget::hooks().viewModel = [this] { return &devices; };
    DeviceListShowTypeIconWidget::hooks().track = [this](const QString& page, const QString& action,
                                                         const QString& value) {
      tracks << page + u'|' + action + u'|' + value;
    };
  }
  void TearDown() override {
    DeviceListShowTypeIconWidget::hooks() = {};
    HostListServices::install(nullptr);
    VnLogger::setImpl(nullptr);
    KitTest::TearDown();
  }

  std::unique_ptr<DeviceListShowTypeIconWidget> make(DeviceListShowType type) {
    auto widget = std::make_unique<DeviceListShowTypeIconWidget>(type, root());
    widget->show();
    QApplication::processEvents();
    return widget;
  }

  vn::test::RecordingLogger log;
  std::shared_ptr<StyleServices> services = std::make_shared<StyleServices>();
  VNHostMgr mgr;
  DeviceListViewModel devices{mgr, nullptr};
  QStringList tracks;
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
};

TEST_F(ShowTypeIconTest, TheTableHeaderOffersTheCardsAndTheSingleHeaderTheTable) {
  struct Case {
    DeviceListShowType type;
    QString tooltip;
    bool cardGlyph;
    bool secondaryColour;
  };
  const QList<Case> cases = {{DeviceListShowType::list, u"Card"_s, true, true},
                             {DeviceListShowType::single, u"List"_s, false, false},
                             {DeviceListShowType::guide, u"List"_s, false, false}};
  const PexaThemeExtension& colors = PexaThemeFunction::theme(root());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tooltip.toStdString());
    auto widget = make(c.type);
    EXPECT_EQ(widget->size(), QSize(32, 32));
    EXPECT_EQ(widget->tooltipText(), c.tooltip);
    EXPECT_EQ(widget->showsCardGlyph(), c.cardGlyph);
    EXPECT_EQ(widget->glyphColor(), c.secondaryColour ? colors.text2 : colors.text1);
    EXPECT_TRUE(shows(widget.get(), widget->glyphColor().rgb(), 40)) << "the glyph is drawn";
  }
}

TEST_F(ShowTypeIconTest, TheTooltipWaitsHalfASecond) {
  auto widget = make(DeviceListShowType::list);
  auto* tooltip = widget->button()->findChild<vn::kit::KitHoverTooltip*>();
  ASSERT_NE(tooltip, nullptr);
  hover(widget->button(), QPoint(16, 16));
  advance(499);
  EXPECT_FALSE(tooltip->isShown());
  advance(1);
  EXPECT_TRUE(tooltip->isShown());
  EXPECT_EQ(tooltip->options().message, u"Card"_s);
}

TEST_F(ShowTypeIconTest, ATapInTheTableHeaderShowsTheSingleHostAndTheSingleHeaderGoesBack) {
  mgr.addRemoteHost(host(u"11"_s));
  mgr.addRemoteHost(host(u"12"_s));
  devices.setListShowType(DeviceListShowType::list);

  auto table = make(DeviceListShowType::list);
  click(table->button());
  EXPECT_EQ(devices.listShowType(), DeviceListShowType::single);
  EXPECT_EQ(services->stored, std::optional<bool>(false)) << "the choice is stored";
  EXPECT_EQ(tracks, QStringList{u"导航_设备|设备列表_展示方式|列表式"_s});
  EXPECT_TRUE(log.contains(
      u"info:[device_list_show_type_icon_widget] [_handleToggleShowType] context true mounted true"_s));

  auto single = make(DeviceListShowType::single);
  click(single->button());
  EXPECT_EQ(devices.listShowType(), DeviceListShowType::list);
  EXPECT_EQ(services->stored, std::optional<bool>(true));
  EXPECT_EQ(tracks.last(), u"导航_设备|设备列表_展示方式|卡片式"_s);
}

TEST_F(ShowTypeIconTest, WithoutHostsTheCardsAreTheBindingGuide) {
  devices.setListShowType(DeviceListShowType::list);
  auto table = make(DeviceListShowType::list);
  click(table->button());
  EXPECT_EQ(devices.listShowType(), DeviceListShowType::guide);
}

TEST_F(ShowTypeIconTest, WithoutAViewModelATapOnlyLogsAndRecords) {
  DeviceListShowTypeIconWidget::hooks().viewModel = [] { return nullptr; };
  devices.setListShowType(DeviceListShowType::list);
  auto table = make(DeviceListShowType::list);
  click(table->button());
  EXPECT_EQ(devices.listShowType(), DeviceListShowType::list);
  EXPECT_EQ(tracks.size(), 1);
}

}  // namespace
}  // namespace show_type_test
