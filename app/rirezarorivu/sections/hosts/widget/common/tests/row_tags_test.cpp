// The host row's operation cell and the controlled tag, driven through their real widgets with
// recorders of what they reach.

#include <QtCore/QCborMap>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "device_controlling_tag_widget.h"
#include "device_tag_widgets.h"
#include "hover/pexa_hover_icon_widget.h"
#include "tooltip/kit_hover_tooltip.h"
#include "switch/pexa_switch.h"
#include "unattended_switch_widget.h"
#include "vn_host_view_model_extension.h"
#include "home_notifier_stub.h"
#include "host_account_source.h"
#include "host_test_support.h"
#include "kit_test_support.h"
#include "localization_scope.h"
#include "operate_icon.h"
#include "operation_item_widget.h"
#include "pexa_plugin_list_icons_widget.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "pexa_plugin_list_icons_widget.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "poweron_icon_widget.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace row_tags_test {
namespace {

class BoundHardware final : public IHostHardwareSource {
 public:
  QCoro::Task<bool> loadWakeupDevices() override { co_return true; }
  std::shared_ptr<WakeupDeviceItem> hardwareInfo(const QString& remoteId) const override {
    return ids.contains(remoteId) ? std::make_shared<WakeupDeviceItem>() : nullptr;
  }
  QStringList ids;
};

std::shared_ptr<VNHost> host(const QString& id, bool online, const QString& os = u"windows"_s) {
  QCborMap features;
  features.insert(u"desktop"_s, true);
  features.insert(u"file"_s, true);
  QCborMap state;
  state.insert(u"state"_s, online);
  state.insert(u"osname"_s, features);
  QCborMap info;
  info.insert(u"name"_s, QString(u"host "_s + id));
  info.insert(u"os"_s, os);
  QCborMap map;
  map.insert(u"remote_id"_s, id);
  map.insert(u"info"_s, info);
  map.insert(u"state"_s, state);
  return VNHost::fromRemotesJson(map);
}

struct Seen {
  QStringList calls;
};

// What the cell shows, left to right: glyphs by code point, texts by their text.
QStringList content(const OperationItemWidget& cell) {
  QStringList items;
  for (QWidget* child : cell.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isHidden()) continue;
    if (auto* icon = qobject_cast<OperateIcon*>(child)) {
      items << QString::number(icon->glyph()) + u' ' + icon->toolTip();
    } else if (auto* label = qobject_cast<QLabel*>(child)) {
      items << label->text();
    } else if (qobject_cast<PoweronIconWidget*>(child)) {
      items << u"power"_s;
    }
  }
  return items;
}

class RowTagsTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    showRoot();
    host_sources::setHardwareSource(hardware);
    OperationItemWidget::hooks().track = [this](const QString& page, const QString& action) {
      seen.calls << u"track "_s + page + u' ' + action;
    };
    OperationItemWidget::hooks().isExtendScreenNow = [this](const VNHost& h) {
      return extended.contains(h.remoteId()) || extended.contains(h.fastcode());
    };
    OperationItemWidget::hooks().showUnattendedFeature = [this] { return unattended; };
    account.source->mapEntry = u"55"_s;
  }
  void TearDown() override {
    OperationItemWidget::hooks() = {};
    host_sources::setHardwareSource(nullptr);
    KitTest::TearDown();
  }

  std::unique_ptr<OperationItemWidget> cell(std::shared_ptr<VNHost> h) {
    OperationItemWidget::Options options;
    options.host = std::move(h);
    options.addToList = [this](QWidget* context, bool enable, bool goToList) {
      seen.calls << u"handleUnattendedSwitch "_s + (context ? u"ctx "_s : u"none "_s) + (enable ? u"on"_s : u"off"_s) +
                        (goToList ? u" list"_s : u""_s);
    };
    options.handle = [this](std::shared_ptr<VNHost> h, DeviceHandleType type) {
      static const char* names[] = {"control", "detail", "file"};
      seen.calls << u"handle "_s + h->remoteId() + u' ' + QString::fromLatin1(names[int(type)]);
    };
    options.contextMenu = [this](std::shared_ptr<VNHost> h, QPoint) { seen.calls << u"menu "_s + h->remoteId(); };
    auto widget = std::make_unique<OperationItemWidget>(std::move(options), root());
    widget->resize(240, OperationItemWidget::kHeight);
    widget->show();
    QApplication::processEvents();
    return widget;
  }

  host_test::AccountScope account;
  std::shared_ptr<BoundHardware> hardware = std::make_shared<BoundHardware>();
  QStringList extended;
  bool unattended = true;
  Seen seen;
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
};

TEST_F(RowTagsTest, TheCellShowsWhatEachKindOfHostOffers) {
  hardware->ids << u"90"_s;
  extended << u"78"_s << u"fc1"_s;
  struct Case {
    const char* name;
    std::shared_ptr<VNHost> host;
    bool unattended;
    QStringList expected;
  };
  auto partnerExtended = VNHost::fake(u"fc1"_s);
  const QList<Case> cases = {
      {"this PC before it is listed", host(u"-1"_s, true), true, {u"Add to List"_s}},
      {"this PC before it is listed, feature off", host(u"-1"_s, true), false, {}},
      {"this PC bound", host(u"55"_s, true), true, {u"-"_s}},
      {"online Windows host", host(u"77"_s, true), true, {u"59167 Remote Desktop"_s, u"59134 Remote File"_s}},
      {"extended display running", host(u"78"_s, true), true, {u"Extended display on"_s}},
      {"partner-ID host with the extended display",
       partnerExtended,
       true,
       {u"Extended display on"_s, u"59134 Remote File"_s}},
      {"offline host without hardware", host(u"80"_s, false), true, {u"-"_s}},
      {"offline host with bound hardware", host(u"90"_s, false), true, {u"power"_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unattended = c.unattended;
    auto widget = cell(c.host);
    EXPECT_EQ(content(*widget), c.expected);
    EXPECT_EQ(widget->height(), 36);
  }
}

TEST_F(RowTagsTest, WithoutAHostTheCellIsAnEmptyBoxThatIgnoresTaps) {
  auto widget = cell(nullptr);
  EXPECT_TRUE(content(*widget).isEmpty());
  QTest::mouseClick(widget.get(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(seen.calls.isEmpty());
}

TEST_F(RowTagsTest, AddToListRecordsTheEventAndTurnsUnattendedOnWithoutGoingToTheList) {
  auto widget = cell(host(u"-1"_s, true));
  auto* link = widget->findChild<QLabel*>(u"addToList"_s);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->font().pixelSize(), 12);
  QTest::mouseClick(link, Qt::LeftButton);
  EXPECT_EQ(seen.calls, (QStringList{u"track 导航_设备 设备列表_加入列表"_s, u"handleUnattendedSwitch ctx on"_s}));
}

TEST_F(RowTagsTest, IconsOpenTheirFeatureAndTheRestOfTheCellOpensTheDetailOrTheMenu) {
  auto widget = cell(host(u"77"_s, true));
  const auto icons = widget->findChildren<OperateIcon*>();
  ASSERT_EQ(icons.size(), 2);
  for (OperateIcon* icon : icons) EXPECT_EQ(icon->size(), QSize(36, 36));
  QTest::mouseClick(icons[0], Qt::LeftButton, {}, QPoint(2, 2));  // the transparent corner counts
  QTest::mouseClick(icons[1], Qt::LeftButton);
  QTest::mouseClick(widget.get(), Qt::LeftButton, {}, QPoint(5, 18));
  QTest::mouseClick(widget.get(), Qt::RightButton, {}, QPoint(5, 18));
  EXPECT_EQ(seen.calls,
            (QStringList{u"handle 77 control"_s, u"handle 77 file"_s, u"handle 77 detail"_s, u"menu 77"_s}));
}

TEST_F(RowTagsTest, AnIconTurnsBlueUnderThePointer) {
  auto widget = cell(host(u"77"_s, true));
  OperateIcon* icon = widget->findChildren<OperateIcon*>().value(0);
  ASSERT_NE(icon, nullptr);
  const QColor rest = icon->glyphColor();
  EXPECT_NE(rest, QColor::fromRgba(0xFF3773F5));
  hover(icon);
  EXPECT_EQ(icon->glyphColor(), QColor::fromRgba(0xFF3773F5));
  unhover(icon);
  EXPECT_EQ(icon->glyphColor(), rest);
}

TEST_F(RowTagsTest, TheBackgroundFollowsHoverThenSelectionOrTheOpenMenu) {
  auto plain = cell(host(u"77"_s, true));
  const QColor list = plain->backgroundColor();
  auto options = plain->options();
  options.menuOpen = true;
  plain->setOptions(options);
  const QColor selected = plain->backgroundColor();
  EXPECT_NE(selected, list);
  options.menuOpen = false;
  options.selected = true;
  plain->setOptions(options);
  EXPECT_EQ(plain->backgroundColor(), selected);
  options.hovered = true;
  plain->setOptions(options);
  EXPECT_NE(plain->backgroundColor(), selected);
  EXPECT_NE(plain->backgroundColor(), list);
}

TEST_F(RowTagsTest, TheControlledTagFollowsTheConnectedFlagOnEachHomeChange) {
  VNHostMgr hostMgr;
  auto controlled = host(u"77"_s, true);
  hostMgr.addRemoteHost(controlled);
  HomeNotifierStub home;
  DeviceControllingTagWidget tag(u"77"_s, &home, &hostMgr, root());
  DeviceControllingTagWidget unknown(u"404"_s, &home, &hostMgr, root());
  tag.show();
  EXPECT_FALSE(tag.showTakeOverControling());

  controlled->isConnected = true;
  Q_EMIT home.changed();
  EXPECT_TRUE(tag.showTakeOverControling());
  auto* label = tag.findChild<QLabel*>(u"controllingTag"_s);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), u"Being Controlled"_s);
  EXPECT_EQ(label->font().pixelSize(), 10);
  EXPECT_TRUE(label->isVisible());
  EXPECT_FALSE(unknown.showTakeOverControling());

  controlled->isConnected = false;
  Q_EMIT home.changed();
  EXPECT_FALSE(tag.showTakeOverControling());
  EXPECT_FALSE(label->isVisible());
}

TEST_F(RowTagsTest, PluginIconsShowEnabledPluginsInTheirStateColourAndOnlyForHostsThatCanHaveThem) {
  constexpr qint64 qflFailing = VNHost::kQflEnabledBit;
  constexpr qint64 qflWorking = VNHost::kQflEnabledBit | VNHost::kQflWorkingBit;
  constexpr qint64 fncWorking = VNHost::kFncEnabledBit | VNHost::kFncWorkingBit;
  constexpr QRgb accentLight = 0xFF83572F;
  constexpr QRgb accentDark = 0xFFFFD4C1;
  constexpr QRgb grey = 0;  // the theme's, read under the case's look
  struct Case {
    const char* name;
    std::shared_ptr<VNHost> host;
    qint64 bits;
    PexaThemeMode mode;
    QStringList shown;  // "name tooltip"
    std::optional<QRgb> qflColor;
  };
  const QList<Case> cases = {
      {"networking enabled but not working",
       host(u"77"_s, true),
       qflFailing,
       PexaThemeMode::light,
       {u"qflIcon Thornlet"_s},
       grey},
      {"networking working, light",
       host(u"77"_s, true),
       qflWorking,
       PexaThemeMode::light,
       {u"qflIcon Thornlet"_s},
       accentLight},
      {"networking working, dark",
       host(u"77"_s, true),
       qflWorking,
       PexaThemeMode::dark,
       {u"qflIcon Thornlet"_s},
       accentDark},
      {"both",
       host(u"77"_s, true),
       qflWorking | fncWorking,
       PexaThemeMode::light,
       {u"qflIcon Thornlet"_s, u"fncIcon Glimmerbox Mapping"_s},
       accentLight},
      {"both off", host(u"77"_s, true), 0, PexaThemeMode::light, {}, std::nullopt},
      {"offline host", host(u"78"_s, false), qflWorking, PexaThemeMode::light, {}, std::nullopt},
      {"offline partner-ID host", VNHost::fake(u"123456789"_s), qflWorking, PexaThemeMode::light, {}, std::nullopt},
      {"this PC bound, listed offline",
       host(u"55"_s, false),
       fncWorking,
       PexaThemeMode::light,
       {u"fncIcon Glimmerbox Mapping"_s},
       std::nullopt},
      {"this PC not yet listed", host(u"-1"_s, true), qflWorking, PexaThemeMode::light, {}, std::nullopt},
  };
  VNHostMgr cache;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setMode(c.mode);
    c.host->statusCode = c.bits;
    PexaPluginListIconsWidget row(c.host, &cache, root());
    row.show();
    QStringList shown;
    for (const QString& name : {u"qflIcon"_s, u"fncIcon"_s}) {
      if (auto* icon = row.findChild<QWidget*>(name)) {
        shown << name + u' ' + icon->toolTip();
        EXPECT_EQ(icon->size(), QSize(15, 15));
      }
    }
    EXPECT_EQ(shown, c.shown);
    if (c.qflColor) {
      const QRgb expected = *c.qflColor == grey ? PexaThemeFunction::theme(root()).text4.rgba() : *c.qflColor;
      EXPECT_EQ(row.iconColor(u"qflIcon"_s).rgba(), expected);
    }
  }
  setMode(PexaThemeMode::light);
}

// The plug-in icons and the mobile-grant icon explain themselves only after the pointer rested
// on them for 500 ms, in the kit's bubble.
TEST_F(RowTagsTest, TheIconTooltipsWaitHalfASecond) {
  VNHostMgr cache;
  auto online = host(u"77"_s, true);
  online->statusCode = VNHost::kQflEnabledBit | VNHost::kQflWorkingBit;
  PexaPluginListIconsWidget row(online, &cache, root());
  row.move(100, 150);
  row.show();
  QWidget* icon = row.findChild<QWidget*>(u"qflIcon"_s);
  ASSERT_NE(icon, nullptr);
  auto* tip = icon->findChild<vn::kit::KitHoverTooltip*>();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->options().message, u"Thornlet"_s);
  EXPECT_EQ(tip->options().waitMs, 500);
  hover(icon, QPoint(5, 5));
  advance(499);
  EXPECT_FALSE(tip->isShown());
  advance(1);
  EXPECT_TRUE(tip->isShown());
  unhover(icon);
  EXPECT_FALSE(tip->isShown());
  QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), icon->mapToGlobal(QPoint(5, 5)));
  EXPECT_TRUE(QApplication::sendEvent(icon, &help)) << "no second, native tool tip";
}

TEST_F(RowTagsTest, TheWordTagsShowTheirTextsInABorderedBox) {
  OwnerDeviceTagWidget owner(root());
  GrantedDeviceTagWidget granted(root());
  DeviceSignWidget sign(u"DRIX Device"_s, root());
  EXPECT_EQ(owner.text(), u"This Device"_s);
  EXPECT_EQ(granted.text(), u"Authorized"_s);
  EXPECT_EQ(sign.text(), u"DRIX Device"_s);
  EXPECT_EQ(sign.sizeHint().height(), 18);
  EXPECT_GT(owner.sizeHint().width(), 4 + 8);
  EXPECT_EQ(owner.color(), PexaThemeFunction::theme(root()).text3);
  EXPECT_EQ(sign.color(), PexaThemeFunction::theme(root()).text2);
}

TEST_F(RowTagsTest, TheFlashTransferIconMarksOnlineHostsInListsAndTheTargetInTheShortList) {
  std::optional<QString> target = u"77"_s;
  VNHostViewModelExtension::setFileFlashRemoteIdSource([&target] { return target; });
  QStringList asked;
  FlashTransferIconWidget::hooks().setFlashTransferHost = [&](std::shared_ptr<VNHost> h) -> QCoro::Task<bool> {
    asked << h->remoteId();
    target = std::nullopt;
    co_return true;
  };
  const auto online = host(u"78"_s, true);
  const auto offline = host(u"77"_s, false);
  FlashTransferIconWidget list(online, FlashTransferIconShowType::list, 0, root());
  FlashTransferIconWidget detail(offline, FlashTransferIconShowType::detail, 4, root());
  FlashTransferIconWidget less(offline, FlashTransferIconShowType::lessDevice, 4, root());
  EXPECT_TRUE(list.isActive());
  EXPECT_FALSE(detail.isActive());
  EXPECT_EQ(list.icon()->toolTip(), u"Flash transfer"_s);
  EXPECT_TRUE(less.isActive()) << "the target, although offline";
  EXPECT_EQ(less.icon()->toolTip(), u"Cancel Quick-Send Device"_s);

  QTest::mouseClick(list.icon(), Qt::LeftButton);
  EXPECT_TRUE(asked.isEmpty()) << "a list icon has no action";
  less.show();
  QTest::mouseClick(less.icon(), Qt::LeftButton);
  EXPECT_EQ(asked, QStringList{u"77"_s});
  EXPECT_FALSE(less.isActive());
  EXPECT_EQ(less.icon()->toolTip(), u"Set as Quick-Send Device"_s);
  FlashTransferIconWidget::hooks() = {};
  VNHostViewModelExtension::setFileFlashRemoteIdSource({});
}

TEST_F(RowTagsTest, TheMobileGrantIconShowsOnlyForGrantableDevicesAndOpensTheGrantQuestion) {
  QStringList calls;
  MobileGrantIconWidget::hooks().hasMobileGrant = [](const std::shared_ptr<VNHost>& h) {
    return h->remoteId() != u"80"_s;
  };
  MobileGrantIconWidget::hooks().mobileGrant = [&calls](QWidget* context, std::shared_ptr<VNHost> h) {
    calls << (context ? u"ctx "_s : u""_s) + h->remoteId();
  };
  auto phone = host(u"81"_s, true, u"android"_s);
  phone->isMobGranted = true;
  MobileGrantIconWidget granted(phone, root());
  MobileGrantIconWidget ungranted(host(u"82"_s, true, u"android"_s), root());
  MobileGrantIconWidget none(host(u"80"_s, true), root());
  EXPECT_EQ(none.icon(), nullptr);
  ASSERT_NE(granted.icon(), nullptr);
  ASSERT_NE(ungranted.icon(), nullptr);
  EXPECT_EQ(granted.icon()->toolTip(), u"Controllable"_s);
  EXPECT_EQ(ungranted.icon()->toolTip(), u"Authorized to Control"_s);
  EXPECT_EQ(granted.icon()->glyphColor(), QColor::fromRgba(0xFF3773F5)) << "lit while granted";
  EXPECT_NE(ungranted.icon()->glyphColor(), QColor::fromRgba(0xFF3773F5));
  granted.show();
  QTest::mouseClick(granted.icon(), Qt::LeftButton);
  EXPECT_EQ(calls, QStringList{u"ctx 81"_s});
  MobileGrantIconWidget::hooks() = {};
}

class UnattendedSwitchTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    showRoot();
    auto& hook = UnattendedSwitchWidget::hooks();
    hook.value = [this] { return on; };
    hook.bindDevicelist = [this] { return bound; };
    hook.handleUnattendedSwitch = [this](QWidget* context, bool enable) {
      calls << u"handleUnattendedSwitch "_s + (context ? u"ctx "_s : u""_s) + (enable ? u"true"_s : u"false"_s);
    };
    hook.closeUnattendedMode = [this](QWidget* context) {
      calls << u"_closeUnattendedMode"_s + (context ? u" ctx"_s : u""_s);
    };
    hook.openAppAuthSettings = [this](QWidget*) { calls << u"changeTab setup safe appAuth"_s; };
    hook.track = [this](const QString& page, const QString& action, const QString& value) {
      calls << u"track "_s + page + u' ' + action + u' ' + value;
    };
    hook.onConfigChanged = [this](std::function<void()> changed) {
      configChanged = std::move(changed);
      return std::make_shared<int>(0);
    };
  }
  void TearDown() override {
    UnattendedSwitchWidget::hooks() = {};
    KitTest::TearDown();
  }

  // A tap on the switch's track.
  static void tap(UnattendedSwitchWidget& widget) {
    widget.adjustSize();
    QWidget* track = widget.switchWidget()->findChildren<QWidget*>().value(0, widget.switchWidget());
    click(track);
  }

  bool on = false;
  bool bound = false;
  QStringList calls;
  std::function<void()> configChanged;
};

TEST_F(UnattendedSwitchTest, TurningOnWhenBoundWithoutAVerificationMethodOpensTheSettingsOnly) {
  bound = true;
  UnattendedSwitchWidget widget(root());
  widget.show();
  EXPECT_FALSE(widget.switchWidget()->options().enabled);
  tap(widget);
  EXPECT_EQ(calls, QStringList{u"changeTab setup safe appAuth"_s});
  EXPECT_FALSE(widget.switchWidget()->options().enabled) << "the binding is not changed";
}

TEST_F(UnattendedSwitchTest, TurningOnWhenUnboundStartsBindingAndSendsTheEventOnce) {
  UnattendedSwitchWidget widget(root());
  widget.show();
  tap(widget);
  EXPECT_EQ(calls, (QStringList{u"handleUnattendedSwitch ctx true"_s, u"track 设置_本机信息 无人值守模式 开启"_s}));
}

TEST_F(UnattendedSwitchTest, TheSwitchFollowsTheConfigurationAndTurningOffAsksFirst) {
  UnattendedSwitchWidget widget(root());
  widget.show();
  ASSERT_TRUE(configChanged);
  on = true;
  configChanged();
  EXPECT_TRUE(widget.switchWidget()->options().enabled);
  tap(widget);
  EXPECT_EQ(calls, QStringList{u"_closeUnattendedMode ctx"_s});
  configChanged();  // the confirmation was cancelled: still on
  EXPECT_TRUE(widget.switchWidget()->options().enabled);
}

}  // namespace
}  // namespace row_tags_test
