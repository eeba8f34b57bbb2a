// The card rows of the host detail panels and this PC's unattended row, through their widgets.

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "app_localizations.h"
#include "device_detail_base_widget.h"
#include "device_detail_info_widget.h"
#include "device_detail_widget.h"
#include "device_detail_section_widget.h"
#include "unattended_question_widget.h"
#include "pexa_theme_function.h"
#include "device_base_info_widget.h"
#include "device_tag_widgets.h"
#include "host_detail_view_model_extension.h"
#include "l10n.h"
#include "hosts_model_fixture.h"
#include "host_account_source.h"
#include "host_test_support.h"
#include <QtWidgets/QPushButton>
#include "kit_test_support.h"
#include "localization_scope.h"
#include "unattended_info_widget.h"
#include "unattended_switch_widget.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace device_detail_test {
namespace {

HostDetailItemViewModel row(QString label, std::optional<QString> value, HostDetailItemValueType type,
                            HostDetailItemAccessoryType accessory) {
  HostDetailItemViewModel item;
  item.label = [label](const AppLocalizations&) { return label; };
  item.value = std::move(value);
  item.valueType = type;
  item.accessory = accessory;
  return item;
}

class DeviceDetailTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    showRoot();
    DeviceDetailBaseWidget::hooks().track = [this](const QString& page, const QString& action) {
      calls << u"track "_s + page + u' ' + action;
    };
    DeviceDetailBaseWidget::hooks().showToast = [this](QWidget*, const QString& text, double top) {
      calls << u"toast "_s + text + u' ' + QString::number(top);
    };
  }
  void TearDown() override {
    DeviceDetailBaseWidget::hooks() = {};
    KitTest::TearDown();
  }

  HostDetailItems topList() const {
    return {
        row(u"Device Name"_s, u"office"_s, HostDetailItemValueType::name, HostDetailItemAccessoryType::edit),
        row(u"Remark"_s, u""_s, HostDetailItemValueType::description, HostDetailItemAccessoryType::edit),
        row(u"Partner ID"_s, u"123 456 789"_s, HostDetailItemValueType::fastcode, HostDetailItemAccessoryType::copy),
        row(u"Login"_s, std::nullopt, HostDetailItemValueType::name, HostDetailItemAccessoryType::none)};
  }

  QStringList calls;
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
};

TEST_F(DeviceDetailTest, CardsShowTheirValuesAndTheGlyphOfWhatTheyOffer) {
  DeviceDetailBaseWidget editable(topList(), true, {}, false, root());
  DeviceDetailBaseWidget readOnly(topList(), false, {}, false, root());
  DeviceDetailBaseWidget hidden(topList(), true, {}, true, root());
  const auto describe = [](const DeviceDetailBaseWidget& panel) {
    QStringList out;
    for (auto* card : panel.cards()) {
      out << card->label() + u'=' + card->value() + u' ' + QString::number(card->trailingGlyph());
    }
    return out;
  };
  EXPECT_EQ(describe(editable), (QStringList{u"Device Name=office 58969"_s, u"Remark=- 58969"_s,
                                             u"Partner ID=123 456 789 59049"_s, u"Login= 0"_s}));
  EXPECT_EQ(describe(readOnly), (QStringList{u"Device Name=office 0"_s, u"Remark=- 0"_s,
                                             u"Partner ID=123 456 789 59049"_s, u"Login= 0"_s}));
  EXPECT_EQ(describe(hidden), describe(readOnly));
}

TEST_F(DeviceDetailTest, ThePartnerIdCardCopiesTheInvitationWithTheIdWithoutBlanks) {
  QGuiApplication::clipboard()->clear();
  DeviceDetailBaseWidget panel(topList(), false, {}, false, root());
  panel.show();
  click(panel.cards().at(2));
  const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], u"My ID: 123456789"_s);
  EXPECT_EQ(lines[1], u"Use Tarvel to remote assist me"_s);
  EXPECT_EQ(calls, (QStringList{u"track 设备_设备详情 更多_复制识别码"_s, u"toast Copied 56"_s}));
}

TEST_F(DeviceDetailTest, EditCardsTrackAndHandTheRowOnOnlyWhenThePanelIsEditable) {
  QStringList edited;
  const auto onEdit = [&edited](const HostDetailItemViewModel& item) { edited << item.value.value_or(u"?"_s); };
  DeviceDetailBaseWidget readOnly(topList(), false, onEdit, false, root());
  readOnly.show();
  click(readOnly.cards().at(0));
  click(readOnly.cards().at(3));
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_TRUE(edited.isEmpty());

  DeviceDetailBaseWidget editable(topList(), true, onEdit, false, root());
  editable.show();
  click(editable.cards().at(0));
  click(editable.cards().at(1));
  EXPECT_EQ(calls, (QStringList{u"track 设备_设备详情 更多_修改设备名"_s, u"track 设备_设备详情 更多_修改备注"_s}));
  EXPECT_EQ(edited, (QStringList{u"office"_s, u""_s}));
}

TEST_F(DeviceDetailTest, TheKvmMacRowShowsTheArrowAndGoesToTheCallbackWithoutTracking) {
  QCborMap map;
  map.insert(u"remote_id"_s, u"77"_s);
  const auto host = VNHost::fromRemotesJson(map);
  const HostDetailItems items = getMacTopList(*host);
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0].valueType, HostDetailItemValueType::kvmMacAddress);
  QStringList edited;
  DeviceDetailBaseWidget panel(
      items, true, [&edited](const HostDetailItemViewModel&) { edited << u"mac"_s; }, false, root());
  panel.show();
  ASSERT_EQ(panel.cards().size(), 1);
  EXPECT_EQ(panel.cards()[0]->label(), u"MAC Address"_s);
  EXPECT_EQ(panel.cards()[0]->trailingGlyph(), DeviceDetailCardItemWidget::kArrowGlyph);
  click(panel.cards()[0]);
  EXPECT_EQ(edited, QStringList{u"mac"_s});
  EXPECT_TRUE(calls.isEmpty());
}

TEST_F(DeviceDetailTest, TheUnattendedRowHoldsTheBoldTitleAndTheSwitch) {
  UnattendedSwitchWidget::hooks().value = [] { return true; };
  UnattendedSwitchWidget::hooks().onConfigChanged = [](std::function<void()>) { return std::make_shared<int>(0); };
  UnattendedInfoWidget info(root());
  auto* title = info.findChild<QLabel*>(u"unattendedTitle"_s);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), u"Unattended Mode"_s);
  EXPECT_TRUE(title->font().bold());
  EXPECT_EQ(title->font().pixelSize(), 14);
  ASSERT_NE(info.switchWidget(), nullptr);
  EXPECT_TRUE(info.switchWidget()->value());
  UnattendedSwitchWidget::hooks() = {};
}

TEST_F(DeviceDetailTest, DoubleClickingAnInformationValueCopiesItAndTogglesItsSelection) {
  QStringList toasts;
  DeviceDetailInfoWidget::hooks().showToast = [&toasts](QWidget*, const QString& text) { toasts << text; };
  DeviceDetailInfoWidget info(
      {row(u"IP"_s, u"10.0.0.7"_s, HostDetailItemValueType::name, HostDetailItemAccessoryType::none),
       row(u"Board"_s, std::nullopt, HostDetailItemValueType::name, HostDetailItemAccessoryType::none)},
      root());
  info.show();
  QLabel outside(u"outside"_s, root());
  outside.show();
  QGuiApplication::clipboard()->clear();
  QLabel* ip = info.rows()[0]->valueLabel();
  QTest::mouseDClick(ip, Qt::LeftButton);
  EXPECT_EQ(info.selectedIndex(), 0);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u"10.0.0.7"_s);
  QGuiApplication::clipboard()->clear();
  QTest::mouseDClick(ip, Qt::LeftButton);
  EXPECT_EQ(info.selectedIndex(), std::nullopt) << "again: deselected";
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u"10.0.0.7"_s) << "and copied again";
  EXPECT_EQ(toasts, (QStringList{u"Copied"_s, u"Copied"_s}));

  QTest::mouseDClick(info.rows()[1]->valueLabel(), Qt::LeftButton);
  EXPECT_EQ(info.selectedIndex(), std::nullopt) << "an empty value cannot be selected";
  EXPECT_EQ(toasts.size(), 2);

  QTest::mouseDClick(ip, Qt::LeftButton);
  ASSERT_EQ(info.selectedIndex(), 0);
  QTest::mouseClick(&outside, Qt::LeftButton);
  EXPECT_EQ(info.selectedIndex(), std::nullopt) << "a tap outside clears it";
  DeviceDetailInfoWidget::hooks() = {};
}

class DetailPanelTest : public DeviceDetailTest {
 protected:
  void SetUp() override {
    DeviceDetailTest::SetUp();
    account.source->mapEntry = u"55"_s;
    auto& hook = DeviceDetailWidget::hooks();
    hook.canEditRemark = [this](const std::shared_ptr<VNHost>&, bool history) { return !history; };
    hook.bindDevicelist = [this] { return bound; };
    hook.mobileGrant = [this](QWidget*, std::shared_ptr<VNHost> h) { calls << u"mobileGrant "_s + h->remoteId(); };
    hook.unbindLocalHost = [this](QWidget*, std::shared_ptr<VNHost> h) { calls << u"unbind "_s + h->remoteId(); };
    hook.deleteHost = [this](QWidget*, std::shared_ptr<VNHost> h) { calls << u"delete "_s + h->remoteId(); };
  }
  void TearDown() override {
    DeviceDetailWidget::hooks() = {};
    DeviceDetailTest::TearDown();
  }
  static std::shared_ptr<VNHost> accountHost(const QString& id) {
    QCborMap info;
    info.insert(u"name"_s, QString(u"host "_s + id));
    QCborMap map;
    map.insert(u"remote_id"_s, id);
    map.insert(u"info"_s, info);
    return VNHost::fromRemotesJson(map);
  }
  static QStringList buttons(const QWidget& panel) {
    QStringList out;
    for (auto* button : panel.findChildren<QPushButton*>()) {
      if (!button->isHidden()) out << button->text();
    }
    return out;
  }
  static QStringList cardLabels(const QWidget& panel) {
    QStringList out;
    for (auto* base : panel.findChildren<DeviceDetailBaseWidget*>()) {
      if (base->isHidden()) continue;
      for (auto* card : base->cards()) out << card->label();
    }
    return out;
  }

  host_test::AccountScope account;
  bool bound = false;
};

// A host as the host list reads it, with what it reports about itself.
std::shared_ptr<VNHost> reportingHost(const QString& platform, const QCborMap& reported, qint64 loginTime = 0) {
  QCborMap info = reported;
  info.insert(u"name"_s, reported.value(u"name"_s).toString());
  QCborMap state{{u"state"_s, true}, {u"ip"_s, reported.value(u"ip"_s).toString()},
                 {u"osname"_s, QCborMap{{u"platform"_s, platform}}}};
  if (loginTime != 0) state.insert(u"login_time"_s, loginTime);
  QCborMap map{{u"remote_id"_s, u"70"_s}, {u"info"_s, info}, {u"state"_s, state}};
  return VNHost::fromRemotesJson(map);
}

QStringList described(const HostDetailItems& items) {
  const AppLocalizations& texts = l10n();
  QStringList out;
  for (const HostDetailItemViewModel& item : items) {
    out << item.label(texts) + u'=' + item.value.value_or(u"<none>"_s);
    EXPECT_EQ(item.valueType, HostDetailItemValueType::name);
    EXPECT_EQ(item.accessory, HostDetailItemAccessoryType::none);
  }
  return out;
}

TEST_F(DeviceDetailTest, TheInformationListHoldsWhatAComputerOrAPhoneReportsInItsOrder) {
  const QCborMap full{{u"name"_s, u"studio"_s},           {u"ip"_s, u"10.0.0.7"_s},
                      {u"os_name"_s, u"Windows 11 Pro"_s}, {u"cpu"_s, u"Core i7-12700"_s},
                      {u"base_board"_s, u"B660M"_s},       {u"memory"_s, u"32 GB"_s},
                      {u"disk_drive"_s, u"NVMe 1 TB"_s},   {u"video_controller"_s, u"UHD 770"_s},
                      {u"network_adapter"_s, u"I225-V"_s}};
  const qint64 login = 1765000000;
  const QString loginText = QDateTime::fromSecsSinceEpoch(login).toString(u"yyyy-MM-dd HH:mm:ss"_s);
  auto computer = reportingHost(u"windows"_s, full, login);
  computer->_mac = u"a4-bb-6d-01-02-0f"_s;
  auto phone = reportingHost(u"android"_s, full, login);
  auto silent = reportingHost(u"linux"_s, {{u"pc_name"_s, u"DESKTOP-7"_s},
                                           {u"disk_drive"_s, u"unknown"_s},
                                           {u"video_controller"_s, u"Unknow"_s},
                                           {u"network_adapter"_s, u"UNKNOWN"_s}});
  struct Case {
    const char* name;
    std::shared_ptr<VNHost> host;
    QStringList rows;
  };
  const Case cases[] = {
      {"a computer: eleven rows",
       computer,
       {u"Login IP=10.0.0.7"_s, u"Login Time="_s + loginText, u"Device Name=studio"_s,
        u"System Version=Windows 11 Pro"_s, u"MAC Address=A4:BB:6D:01:02:0F"_s, u"Processor=Core i7-12700"_s,
        u"Mainboard=B660M"_s, u"Memory=32 GB"_s, u"Main Disk=NVMe 1 TB"_s, u"Graphics=UHD 770"_s,
        u"Network Card=I225-V"_s}},
      {"a phone: no board, disk, graphics or network card",
       phone,
       {u"Login IP=10.0.0.7"_s, u"Login Time="_s + loginText, u"Device Name=studio"_s,
        u"System Version=Windows 11 Pro"_s, u"MAC Address=-"_s, u"Processor=Core i7-12700"_s, u"Memory=32 GB"_s}},
      {"a computer that reported nothing: dashes, the PC name, no board",
       silent,
       {u"Login IP=-"_s, u"Login Time=-"_s, u"Device Name=DESKTOP-7"_s, u"System Version=-"_s, u"MAC Address=-"_s,
        u"Processor=-"_s, u"Memory=-"_s, u"Main Disk=-"_s, u"Graphics=-"_s, u"Network Card=-"_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(described(HostDetailViewModelExtension::getDetailBottomList(*c.host)), c.rows);
  }
  silent->info->remove(u"pc_name"_s);
  EXPECT_EQ(described(HostDetailViewModelExtension::getDetailBottomList(*silent)).at(2), u"Device Name="_s)
      << "neither name: the empty text, not a dash";
}

TEST_F(DetailPanelTest, APartnerIdHostHasNoNameRowAndNoInformation) {
  DeviceDetailWidget panel(VNHost::fake(u"123456789"_s), false, {}, root());
  EXPECT_EQ(cardLabels(panel), (QStringList{u"Note"_s, u"Device ID"_s}));
  EXPECT_EQ(panel.findChild<DeviceDetailInfoWidget*>(), nullptr);
}

TEST_F(DetailPanelTest, EveryInformationRowOfAComputerCopiesItsValue) {
  QStringList toasts;
  DeviceDetailInfoWidget::hooks().showToast = [&toasts](QWidget*, const QString& text) { toasts << text; };
  auto computer = reportingHost(u"windows"_s, {{u"name"_s, u"studio"_s}, {u"ip"_s, u"10.0.0.7"_s}, {u"cpu"_s, u"i7"_s}});
  computer->_mac = u"a4-bb-6d-01-02-0f"_s;
  DeviceDetailWidget panel(computer, false, {}, root());
  panel.resize(360, 900);
  panel.show();
  auto* info = panel.findChild<DeviceDetailInfoWidget*>();
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->rows().size(), 10) << "no mainboard reported";
  QStringList copied;
  for (DeviceDetailNormalItemWidget* item : info->rows()) {
    QGuiApplication::clipboard()->clear();
    QTest::mouseDClick(item->valueLabel(), Qt::LeftButton);
    copied << QGuiApplication::clipboard()->text();
    QTest::mouseDClick(item->valueLabel(), Qt::LeftButton);
  }
  EXPECT_EQ(copied, (QStringList{u"10.0.0.7"_s, u"-"_s, u"studio"_s, u"-"_s, u"A4:BB:6D:01:02:0F"_s, u"i7"_s, u"-"_s,
                                 u"-"_s, u"-"_s, u"-"_s}));
  EXPECT_EQ(toasts.size(), 20);
  DeviceDetailInfoWidget::hooks() = {};
}

TEST_F(DetailPanelTest, RevokeWhileGrantedAndDeleteForAnotherHost) {
  auto phone = accountHost(u"81"_s);
  phone->isMobGranted = true;
  DeviceDetailWidget panel(phone, false, {}, root());
  panel.show();
  EXPECT_EQ(cardLabels(panel), (QStringList{u"Device Name"_s, u"Note"_s, u"Device ID"_s}));
  EXPECT_NE(panel.findChild<DeviceDetailInfoWidget*>(), nullptr);
  EXPECT_EQ(buttons(panel), (QStringList{u"Revoke"_s, u"Delete device"_s}));
  for (auto* button : panel.findChildren<QPushButton*>()) button->click();
  EXPECT_EQ(calls, (QStringList{u"mobileGrant 81"_s, u"delete 81"_s}));
}

TEST_F(DetailPanelTest, ThisPcShowsUnbindOnlyWhileBoundAndAfterBindingWithoutReopening) {
  DeviceDetailWidget panel(accountHost(u"55"_s), false, {}, root());
  EXPECT_TRUE(buttons(panel).isEmpty());
  bound = true;
  panel.redraw();
  EXPECT_EQ(buttons(panel), QStringList{u"Unbind this device"_s});
}

TEST_F(DetailPanelTest, AHistoryHostWithoutAnEditableRemarkShowsNoArrows) {
  QStringList edited;
  DeviceDetailWidget panel(
      accountHost(u"77"_s), true, [&edited](const HostDetailItemViewModel&) { edited << u"x"_s; }, root());
  panel.show();
  auto* base = panel.findChild<DeviceDetailBaseWidget*>();
  ASSERT_NE(base, nullptr);
  for (auto* card : base->cards()) {
    EXPECT_NE(card->trailingGlyph(), DeviceDetailCardItemWidget::kArrowGlyph) << card->label().toStdString();
    click(card);
  }
  EXPECT_TRUE(edited.isEmpty());
}

TEST_F(DetailPanelTest, ThisPcsPanelOpensItsSettingsAndHoldsTheUnattendedRow) {
  QStringList seen;
  SelfDeviceDetailWidget::hooks().track = [&seen](const QString& page, const QString& action) {
    seen << page + u' ' + action;
  };
  SelfDeviceDetailWidget::hooks().openThisHostSettings = [&seen](QWidget*) { seen << u"changeTab setup thisHost"_s; };
  UnattendedSwitchWidget::hooks().value = [] { return true; };
  UnattendedSwitchWidget::hooks().onConfigChanged = [](std::function<void()>) { return std::make_shared<int>(0); };
  SelfDeviceDetailWidget panel(accountHost(u"55"_s), root());
  panel.show();
  auto* settings = panel.findChild<QPushButton*>(u"localSettingsButton"_s);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->text(), u"Local Settings"_s);
  EXPECT_EQ(settings->height(), 36);
  settings->click();
  EXPECT_EQ(seen, (QStringList{u"设备_设备详情 本机_本机设置"_s, u"changeTab setup thisHost"_s}));
  auto* unattended = panel.findChild<UnattendedInfoWidget*>();
  ASSERT_NE(unattended, nullptr);
  EXPECT_TRUE(unattended->switchWidget()->value());
  auto* base = panel.findChild<DeviceDetailBaseWidget*>();
  ASSERT_NE(base, nullptr);
  for (auto* card : base->cards()) {
    EXPECT_NE(card->trailingGlyph(), DeviceDetailCardItemWidget::kArrowGlyph) << "nothing is edited from here";
  }
  SelfDeviceDetailWidget::hooks() = {};
  UnattendedSwitchWidget::hooks() = {};
}

TEST_F(DetailPanelTest, TheHeaderShowsTheNameTheKvmTagTheSystemGlyphAndTheSecondLine) {
  DeviceBaseInfoWidget::hooks().pexaW7Ip = [](const VNHost&) { return u"192.168.9.7"_s; };
  auto w7 = hosts_test::hardwareHost(u"91"_s, u"pexaw7"_s);
  DeviceBaseInfoWidget kvm(w7, root());
  EXPECT_EQ(kvm.nameLabel()->text(), u"host 91"_s);
  EXPECT_EQ(kvm.nameLabel()->font().pixelSize(), 18);
  EXPECT_EQ(kvm.nameLabel()->font().weight(), QFont::DemiBold);
  auto* sign = kvm.findChild<DeviceSignWidget*>();
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(sign->text(), u"DRIX Device"_s);
  EXPECT_EQ(sign->sizeHint().height(), 18);
  EXPECT_EQ(kvm.secondLine()->text(), u"192.168.9.7"_s) << "a W7 host shows its network IP";
  EXPECT_EQ(kvm.systemGlyphColor(), QColor::fromRgba(0xFF00B42A)) << "online";

  auto unnamed = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, u"92"_s}});
  unnamed->info = QCborMap{{u"description"_s, u"rack 3"_s}};
  DeviceBaseInfoWidget plain(unnamed, root());
  EXPECT_EQ(plain.nameLabel()->text(), u"-"_s);
  EXPECT_EQ(plain.findChild<DeviceSignWidget*>(), nullptr);
  EXPECT_EQ(plain.secondLine()->text(), u"rack 3"_s);
  EXPECT_NE(plain.systemGlyphColor(), QColor::fromRgba(0xFF00B42A)) << "offline";

  DeviceBaseInfoWidget partner(VNHost::fake(u"123456789"_s), root());
  EXPECT_FALSE(partner.systemGlyphColor().isValid()) << "no system glyph for a partner-ID host";
  DeviceBaseInfoWidget::hooks() = {};
}

TEST_F(DetailPanelTest, TheKvmSectionHandsTheMacRowToTheCallback) {
  QStringList edited;
  DeviceDetailSettingWidget section(
      hosts_test::hardwareHost(u"93"_s, u"pexakvm"_s),
      [&edited](const HostDetailItemViewModel& item) { edited << QString::number(int(item.valueType)); }, root());
  section.show();
  auto* base = section.findChild<DeviceDetailBaseWidget*>();
  ASSERT_NE(base, nullptr);
  ASSERT_EQ(base->cards().size(), 1);
  EXPECT_EQ(base->cards()[0]->label(), u"MAC Address"_s);
  EXPECT_EQ(base->cards()[0]->trailingGlyph(), DeviceDetailCardItemWidget::kArrowGlyph);
  click(base->cards()[0]);
  EXPECT_EQ(edited, QStringList{QString::number(int(HostDetailItemValueType::kvmMacAddress))});
  EXPECT_TRUE(calls.isEmpty()) << "no analytics for the MAC row";
}

}  // namespace
}  // namespace device_detail_test

namespace device_detail_test {
namespace {

TEST_F(DeviceDetailTest, TheQuestionMarkExplainsTheModeAndItsLinkRunsTheGivenAction) {
  UnattendedSwitchWidget::hooks().onConfigChanged = [](std::function<void()>) { return std::make_shared<int>(0); };
  root()->resize(600, 300);
  bool linked = false;
  auto* info = new UnattendedInfoWidget(root(), [&linked] { linked = true; });
  info->setGeometry(0, 200, 360, 40);
  showRoot();
  UnattendedQuestionWidget* question = info->questionWidget();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->size(), QSize(16, 16));
  EXPECT_EQ(question->bubble(), nullptr);
  hover(question);
  QWidget* bubble = question->bubble();
  ASSERT_NE(bubble, nullptr);
  EXPECT_LE(bubble->width(), 294);
  EXPECT_LE(bubble->geometry().bottom(), question->mapTo(root(), QPoint(0, 0)).y()) << "above the icon";
  auto* text = bubble->findChild<QLabel*>(u"unattendedTooltipText"_s);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), u"Unattended mode allows remote access when no one is at the device."_s);
  auto* link = bubble->findChild<QLabel*>(u"unattendedTooltipLink"_s);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->text(), u"View how to remote >>"_s);
  QTest::mouseClick(link, Qt::LeftButton);
  EXPECT_TRUE(linked);
  EXPECT_EQ(question->bubble(), nullptr);
  UnattendedSwitchWidget::hooks() = {};
}

TEST_F(DetailPanelTest, ThePanelsRedrawThemselvesOnTheConfigurationAndHostListNotices) {
  std::function<void()> configChanged;
  std::function<void()> hostListChanged;
  auto& hook = DeviceDetailWidget::hooks();
  hook.onConfigChanged = [&configChanged](std::function<void()> changed) {
    configChanged = std::move(changed);
    return std::make_shared<int>(0);
  };
  hook.onHostListChanged = [&hostListChanged](std::function<void()> changed) {
    hostListChanged = std::move(changed);
    return std::make_shared<int>(0);
  };
  DeviceDetailWidget self(accountHost(u"55"_s), false, {}, root());
  EXPECT_TRUE(buttons(self).isEmpty());
  bound = true;
  configChanged();
  QTest::qWait(0);
  EXPECT_EQ(buttons(self), QStringList{u"Unbind this device"_s}) << "bound without reopening";

  auto phone = accountHost(u"81"_s);
  DeviceDetailWidget other(phone, false, {}, root());
  EXPECT_EQ(buttons(other), QStringList{u"Delete device"_s});
  phone->isMobGranted = true;
  hostListChanged();
  QTest::qWait(0);
  EXPECT_EQ(buttons(other), (QStringList{u"Revoke"_s, u"Delete device"_s}));
  for (auto* section : other.findChildren<DeviceDetailSectionWidget*>()) {
    EXPECT_EQ(section->cardColor(), PexaThemeFunction::theme(section).fill1);
  }
  EXPECT_EQ(other.findChildren<DeviceDetailSectionWidget*>().size(), 2) << "the cards and the information";
}

TEST_F(DetailPanelTest, ThisPcsPanelAddsTheProductsOnceBoundAndHoldsTheWakeupPanel) {
  std::function<void()> configChanged;
  auto& hook = SelfDeviceDetailWidget::hooks();
  hook.bindDevicelist = [this] { return bound; };
  hook.onConfigChanged = [&configChanged](std::function<void()> changed) {
    configChanged = std::move(changed);
    return std::make_shared<int>(0);
  };
  hook.productLocalEntrySection = [](std::shared_ptr<VNHost>, QWidget* parent) { return new QLabel(u"products"_s, parent); };
  hook.wakeupPanel = [](std::shared_ptr<VNHost>, QWidget* parent) { return new QLabel(u"wake-up"_s, parent); };
  UnattendedSwitchWidget::hooks().onConfigChanged = [](std::function<void()>) { return std::make_shared<int>(0); };
  root()->resize(360, 700);
  auto* panel = new SelfDeviceDetailWidget(accountHost(u"55"_s), root());
  panel->setGeometry(0, 0, 360, 700);
  showRoot();
  panel->show();
  EXPECT_EQ(panel->findChild<QWidget*>(u"PexaProductLocalEntrySection"_s), nullptr);
  bound = true;
  configChanged();
  QTest::qWait(20);
  // What the earlier drawing left goes first.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QTest::qWait(20);
  EXPECT_NE(panel->findChild<QWidget*>(u"PexaProductLocalEntrySection"_s), nullptr) << "without reopening";

  auto* wakeup = panel->findChild<DeviceDetailSectionWidget*>(u"wakeupSection"_s);
  ASSERT_NE(wakeup, nullptr);
  EXPECT_EQ(wakeup->layout()->contentsMargins(), QMargins(16, 14, 16, 14 + 8));
  DeviceDetailSectionWidget* unattended = nullptr;
  int all = 0;
  for (auto* section : panel->findChildren<DeviceDetailSectionWidget*>(u"unattendedSection"_s)) {
    ++all;
    if (section->isVisible()) unattended = section;
  }
  ASSERT_NE(unattended, nullptr) << all;
  QWidget* toggle = unattended->findChild<UnattendedInfoWidget*>()->switchWidget();
  const int right = toggle->mapTo(unattended, QPoint(toggle->width(), 0)).x();
  EXPECT_EQ(unattended->width() - right, 16 - 12) << "the switch sits 12 further right";

  SelfDeviceDetailWidget unbound(accountHost(u"-1"_s), root());
  EXPECT_EQ(unbound.findChild<QWidget*>(u"PexaProductLocalEntrySection"_s), nullptr) << "no section for -1";
  SelfDeviceDetailWidget::hooks() = {};
  UnattendedSwitchWidget::hooks() = {};
}

}  // namespace
}  // namespace device_detail_test
