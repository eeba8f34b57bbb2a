// The host detail panel's rows, the device editor and the panel's tabs and edit view, through
// their widgets with recorders in place of the host manager and the router.

#include <QtCore/QCborMap>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>

#include <gtest/gtest.h>

#include "accurate_length_limiting_text_input_formatter.h"
#include "app_localizations.h"
#include "await_task.h"
#include "device_detail_widget.h"
#include "device_edit_widget.h"
#include "host_detail_setting_widget.h"
#include "host_detail_view_model_extension.h"
#include "host_detail_widget.h"
#include "host_test_support.h"
#include "host_widget_parts_p.h"
#include "input/pexa_input.h"
#include "kit_test_support.h"
#include "l10n.h"
#include "localization_scope.h"
#include "vn_host.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace host_detail_editor_test {
namespace {

std::shared_ptr<VNHost> host(const QString& id, const QCborMap& info = {}, const QCborMap& state = {}) {
  QCborMap map;
  map.insert(u"remote_id"_s, id);
  map.insert(u"info"_s, info);
  if (!state.isEmpty()) map.insert(u"state"_s, state);
  return VNHost::fromRemotesJson(map);
}

std::shared_ptr<VNHost> kvmHost(const QString& id) { return host(id, {{u"os"_s, u"pexakvm"_s}, {u"name"_s, u"kvm"_s}}); }

QStringList described(const HostDetailItems& rows) {
  QStringList list;
  for (const HostDetailItemViewModel& row : rows) list << row.label(l10n()) + u'=' + row.value.value_or(u"<none>"_s);
  return list;
}

HostDetailItemViewModel rowOf(const HostDetailItems& rows, HostDetailItemValueType type) {
  for (const HostDetailItemViewModel& row : rows) {
    if (row.valueType == type) return row;
  }
  ADD_FAILURE() << "no row of the type";
  return {};
}

// The rows need the English texts; the editor and panel tests add a themed window.
class HostDetailRowsTest : public ::testing::Test {
 protected:
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
};

TEST_F(HostDetailRowsTest, APartnerIdHostHasNoNameRowAndItsIdIsCopyable) {
  const HostDetailItems top = HostDetailViewModelExtension::getDetailTopList(*VNHost::fake(u"123456789"_s));
  ASSERT_EQ(top.size(), 2);
  EXPECT_EQ(top[0].label(l10n()), u"Note"_s);
  EXPECT_EQ(top[0].valueType, HostDetailItemValueType::description);
  EXPECT_EQ(top[0].accessory, HostDetailItemAccessoryType::edit);
  EXPECT_EQ(top[1].label(l10n()), u"Device ID"_s);
  EXPECT_EQ(top[1].valueType, HostDetailItemValueType::fastcode);
  EXPECT_EQ(top[1].accessory, HostDetailItemAccessoryType::copy);
  const HostDetailItems account = HostDetailViewModelExtension::getDetailTopList(*host(u"7"_s, {{u"name"_s, u"studio"_s}}));
  EXPECT_EQ(described(account).first(), u"Device Name=studio"_s);
  EXPECT_EQ(account.first().valueType, HostDetailItemValueType::name);
}

TEST_F(HostDetailRowsTest, DeviceInformationRowsReadWhatTheHostReported) {
  struct Case {
    const char* what;
    QCborMap info;
    QCborMap state;
    QString mac;
    QStringList expected;
  };
  const QList<Case> cases{
      {"a computer: MAC in upper case with colons, no IP, an unknown graphics card, the PC name",
       {{u"pc_name"_s, u"pc1"_s}, {u"video_controller"_s, u"UNKNOW"_s}, {u"os_name"_s, u"Windows 11"_s}},
       {},
       u"aa-bb-cc-dd-ee-ff"_s,
       {u"Login IP=-"_s, u"Login Time=-"_s, u"Device Name=pc1"_s, u"System Version=Windows 11"_s,
        u"MAC Address=AA:BB:CC:DD:EE:FF"_s, u"Processor=-"_s, u"Memory=-"_s, u"Main Disk=-"_s, u"Graphics=-"_s,
        u"Network Card=-"_s}},
      {"an Android phone: seven rows, no board, disk, graphics or network card",
       {{u"name"_s, u"phone"_s}, {u"base_board"_s, u"msm"_s}, {u"cpu"_s, u"arm"_s}},
       {{u"state"_s, true}, {u"osname"_s, QCborMap{{u"platform"_s, u"android"_s}}}},
       {},
       {u"Login IP=-"_s, u"Login Time=-"_s, u"Device Name=phone"_s, u"System Version=-"_s, u"MAC Address=-"_s,
        u"Processor=arm"_s, u"Memory=-"_s}},
  };
  for (const Case& c : cases) {
    auto subject = host(u"9"_s, c.info, c.state);
    if (!c.mac.isEmpty()) subject->_mac = c.mac;
    EXPECT_EQ(described(HostDetailViewModelExtension::getDetailBottomList(*subject)), c.expected) << c.what;
    for (const HostDetailItemViewModel& row : HostDetailViewModelExtension::getDetailBottomList(*subject)) {
      EXPECT_EQ(row.valueType, HostDetailItemValueType::name) << c.what;
      EXPECT_EQ(row.accessory, HostDetailItemAccessoryType::none) << c.what;
    }
  }
}

TEST_F(HostDetailRowsTest, SetupRowsFollowTheSavedResolutionChoiceOfTheRemoteId) {
  QStringList asked;
  const auto reader = [&asked](DesktopResolutionType answer) {
    return [&asked, answer](QString remoteId) -> QCoro::Task<DesktopResolutionType> {
      asked << remoteId;
      co_return answer;
    };
  };
  const HostDetailItems automatic = vn::test::awaitTask(
      HostDetailViewModelExtension::getSetupList(host(u"31"_s), reader(DesktopResolutionType::auto_)));
  EXPECT_EQ(described(automatic), (QStringList{u"Resolution=Auto adapt best resolution"_s,
                                               u"Notify when device online=<none>"_s, u"Device Timer=Disabled"_s}));
  EXPECT_EQ(automatic[1].accessory, HostDetailItemAccessoryType::onSwitch);
  EXPECT_EQ(automatic[2].accessory, HostDetailItemAccessoryType::toNext);
  const HostDetailItems original = vn::test::awaitTask(
      HostDetailViewModelExtension::getSetupList(host(u"32"_s), reader(DesktopResolutionType::origin)));
  EXPECT_EQ(described(original).first(), u"Resolution=Keep original resolution"_s);
  EXPECT_EQ(asked, (QStringList{u"31"_s, u"32"_s}));
}

// A themed window, English texts and recorders for every call the editor and the panel make.
class EditorTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    root()->resize(600, 500);
    showRoot();
    DeviceEditWidget::Hooks& hook = DeviceEditWidget::hooks();
    hook.updateNameOrDesc = [this](std::shared_ptr<VNHost> target, std::optional<QString> name,
                                   std::optional<QString> desc) -> QCoro::Task<bool> {
      calls << u"update "_s + target->remoteId() + u" name="_s + name.value_or(u"-"_s) + u" desc="_s +
                   desc.value_or(u"-"_s);
      const bool accepted = accept;
      co_return accepted;
    };
    hook.updateFastCodeDeviceMemo = [this](std::shared_ptr<VNHost> target, QString memo) -> QCoro::Task<bool> {
      calls << u"memo "_s + target->fastcode() + u' ' + memo;
      const bool accepted = accept;
      co_return accepted;
    };
    hook.handleMacAddressApi = [this](std::shared_ptr<VNHost> target, QString mac,
                                      OperateMethod method) -> QCoro::Task<bool> {
      calls << u"mac "_s + target->remoteId() + u' ' + QString::number(int(method)) + u' ' + mac;
      co_return true;
    };
    hook.track = [this](const QString& page, const QString& action, const QString& value) {
      calls << u"track "_s + page + u' ' + action + u' ' + value;
    };
    hook.showToast = [this](QWidget*, const QString& text) { calls << u"toast "_s + text; };
    hook.popPage = [this](QWidget*) { calls << u"pop"_s; };
  }
  void TearDown() override {
    DeviceEditWidget::hooks() = {};
    HostDetailWidget::hooks() = {};
    HostDetailSettingWidget::hooks() = {};
    KitTest::TearDown();
  }

  std::unique_ptr<DeviceEditWidget> editor(const HostDetailItemViewModel& row, std::shared_ptr<VNHost> target,
                                           int maxLength = 30, bool paged = false) {
    DeviceEditWidget::Options options;
    options.item = row;
    options.host = std::move(target);
    options.maxLength = maxLength;
    options.isPushPage = paged;
    options.onSave = [this](const HostDetailItemViewModel& saved) { calls << u"onSave "_s + saved.value.value_or(u""_s); };
    options.onBack = [this] { calls << u"onBack"_s; };
    auto widget = std::make_unique<DeviceEditWidget>(std::move(options), root());
    widget->setGeometry(0, 0, 300, 400);
    widget->show();
    return widget;
  }

  // What the user types (or pastes) lands in the field through the editor's key events.
  static void type(DeviceEditWidget& edit, const QString& text) {
    QLineEdit* line = edit.input()->lineEdit();
    line->setFocus();
    QTest::keyClicks(line, text);
  }
  static void paste(DeviceEditWidget& edit, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QLineEdit* line = edit.input()->lineEdit();
    line->setFocus();
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
  }
  void saveAndWait(DeviceEditWidget& edit) {
    click(edit.saveButton());
    ASSERT_TRUE(vn::test::waitUntil([&edit] { return !edit.isSaving(); }));
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  host_test::AccountScope account;
  QStringList calls;
  bool accept = true;
};

TEST_F(EditorTest, ANameLosesItsSpacesAndSavesThroughTheHostManagerWithItsAnalytics) {
  auto studio = host(u"41"_s, {{u"name"_s, u"old"_s}});
  const HostDetailItemViewModel nameRow =
      rowOf(HostDetailViewModelExtension::getDetailTopList(*studio), HostDetailItemValueType::name);
  auto edit = editor(nameRow, studio);
  EXPECT_EQ(edit->titleLabel()->text(), u"EditDevice Name"_s);
  EXPECT_EQ(edit->saveButton()->text(), u"Save"_s);
  EXPECT_EQ(edit->input()->options().placeholder.value_or(QString()), u"EnterDevice Name"_s);
  EXPECT_EQ(edit->text(), u"old"_s);
  edit->input()->setValue(QString());
  type(*edit, u"my pc"_s);
  EXPECT_EQ(edit->text(), u"mypc"_s);
  saveAndWait(*edit);
  EXPECT_EQ(calls, (QStringList{u"track 设备_设备详情 更多_修改设备名 保存"_s, u"update 41 name=mypc desc=-"_s,
                                u"onSave mypc"_s}));
}

TEST_F(EditorTest, TheLimitCountsCodePointsAndTheNoteShowsItsStandingHint) {
  auto studio = host(u"42"_s);
  const HostDetailItemViewModel noteRow =
      rowOf(HostDetailViewModelExtension::getDetailTopList(*studio), HostDetailItemValueType::description);
  auto edit = editor(noteRow, studio);
  EXPECT_EQ(edit->errorLabel()->text(), u"* NoteLimit 30 chars"_s);
  paste(*edit, QString(40, u'x'));
  EXPECT_EQ(edit->text(), QString(30, u'x'));
  // A thumb with a skin tone is two code points: only its first fits after 29 letters.
  edit->input()->setValue(QString());
  paste(*edit, QString(29, u'a') + u"👍🏽"_s);
  EXPECT_EQ(edit->text(), QString(29, u'a') + u"👍"_s);
  edit->input()->setValue(QString());
  paste(*edit, u"a\tb c\nd"_s);
  EXPECT_EQ(edit->text(), u"ab cd"_s) << "tabs and line breaks go, the note's spaces stay";
}

// The field's two formatters in their order: whitespace goes first; an open composition keeps
// its mark through that, so the limit leaves the text alone until it is committed.
TEST(EditorFormatters, WhitespaceGoesAndTheLimitWaitsForTheCompositionToEnd) {
  const WhitespaceDenyingFormatter spaces;
  const AccurateLengthLimitingTextInputFormatter limit(30);
  const auto both = [&](const TextEditingValue& value) {
    return limit.formatEditUpdate({}, spaces.formatEditUpdate({}, value));
  };
  TextEditingValue composing = TextEditingValue::collapsed(QString(20, u'a') + u" "_s + QString(14, u'b'), 35);
  composing.composingStart = 35;
  composing.composingEnd = 35;
  const TextEditingValue open = both(composing);
  EXPECT_EQ(open.text, QString(20, u'a') + QString(14, u'b')) << "34 code points while composing";
  EXPECT_TRUE(open.isComposing());
  EXPECT_EQ(open.selectionExtent, 34);
  const TextEditingValue committed = both(TextEditingValue::collapsed(composing.text, 35));
  EXPECT_EQ(committed.text, QString(20, u'a') + QString(10, u'b'));
  EXPECT_FALSE(committed.isComposing());
}

TEST_F(EditorTest, ANoteOfAPartnerIdHostGoesToItsMemoAndAnAccountHostsToItsDescription) {
  auto partner = VNHost::fake(u"123456789"_s);
  auto edit = editor(rowOf(HostDetailViewModelExtension::getDetailTopList(*partner), HostDetailItemValueType::description),
                     partner);
  type(*edit, u"desk"_s);
  saveAndWait(*edit);
  EXPECT_EQ(calls, (QStringList{u"track 设备_设备详情 更多_修改备注 保存"_s, u"memo 123456789 desk"_s, u"onSave desk"_s}));
  calls.clear();
  auto own = host(u"43"_s);
  auto second = editor(rowOf(HostDetailViewModelExtension::getDetailTopList(*own), HostDetailItemValueType::description), own);
  type(*second, u"desk"_s);
  saveAndWait(*second);
  EXPECT_EQ(calls.value(1), u"update 43 name=- desc=desk"_s);
}

TEST_F(EditorTest, ARefusedSaveKeepsTheEditorOpenWithTheTextAndSaysFailed) {
  accept = false;
  auto studio = host(u"44"_s, {{u"name"_s, u"old"_s}});
  auto edit = editor(rowOf(HostDetailViewModelExtension::getDetailTopList(*studio), HostDetailItemValueType::name), studio,
                     30, true);
  edit->input()->setValue(QString());
  type(*edit, u"mypc"_s);
  saveAndWait(*edit);
  EXPECT_EQ(calls, (QStringList{u"track 设备_设备详情 更多_修改设备名 保存"_s, u"update 44 name=mypc desc=-"_s,
                                u"toast Failed"_s}))
      << "no onSave and no pop";
  EXPECT_EQ(edit->text(), u"mypc"_s);
  calls.clear();
  accept = true;
  QTest::keyClick(edit->input()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(vn::test::waitUntil([this] { return calls.contains(u"pop"_s); }));
  EXPECT_EQ(calls.mid(1), (QStringList{u"update 44 name=mypc desc=-"_s, u"onSave mypc"_s, u"pop"_s}))
      << "Enter saves like the button";
}

TEST_F(EditorTest, AnEmptyNameSendsNothingButCloses) {
  auto studio = host(u"45"_s, {{u"name"_s, u"old"_s}});
  auto edit = editor(rowOf(HostDetailViewModelExtension::getDetailTopList(*studio), HostDetailItemValueType::name), studio,
                     30, true);
  edit->input()->setValue(QString());
  saveAndWait(*edit);
  EXPECT_EQ(calls, (QStringList{u"track 设备_设备详情 更多_修改设备名 保存"_s, u"onSave "_s, u"pop"_s}));
}

TEST_F(EditorTest, AMacAddressIsCheckedBeforeItIsSetOrDeleted) {
  auto kvm = kvmHost(u"46"_s);
  const HostDetailItemViewModel macRow = getMacTopList(*kvm).first();
  auto edit = editor(macRow, kvm, 17);
  EXPECT_EQ(edit->errorLabel()->text(), QString());
  type(*edit, u"aa:bb"_s);
  EXPECT_EQ(edit->errorLabel()->text(), u"* MAC AddressInvalid format"_s);
  saveAndWait(*edit);
  EXPECT_TRUE(calls.isEmpty()) << calls.join(u" | "_s).toStdString();
  edit->input()->setValue(QString());
  type(*edit, u"aa:bb:cc:dd:ee:ff"_s);
  EXPECT_EQ(edit->errorLabel()->text(), QString());
  saveAndWait(*edit);
  ASSERT_TRUE(vn::test::waitUntil([this] { return calls.size() >= 2; }));
  EXPECT_EQ(calls, (QStringList{u"mac 46 1 aa:bb:cc:dd:ee:ff"_s, u"onSave aa:bb:cc:dd:ee:ff"_s}));
  calls.clear();
  edit->input()->setValue(QString());
  saveAndWait(*edit);
  ASSERT_TRUE(vn::test::waitUntil([this] { return calls.size() >= 2; }));
  EXPECT_EQ(calls, (QStringList{u"mac 46 2 "_s, u"onSave "_s})) << "an empty address is deleted";
}

TEST_F(EditorTest, BackDiscardsTheEditAndAMacRowRefillsOnTheNextUpdate) {
  auto studio = host(u"47"_s, {{u"name"_s, u"old"_s}});
  auto edit = editor(rowOf(HostDetailViewModelExtension::getDetailTopList(*studio), HostDetailItemValueType::name), studio);
  type(*edit, u"typed"_s);
  click(edit->backButton());
  EXPECT_EQ(edit->text(), u"old"_s);
  EXPECT_EQ(calls, (QStringList{u"onBack"_s, u"track 设备_设备详情 更多_修改设备名 返回"_s}));

  auto kvm = kvmHost(u"48"_s);
  auto mac = editor(getMacTopList(*kvm).first(), kvm, 17);
  DeviceEditWidget::Options same = mac->options();
  type(*mac, u"aa"_s);
  mac->setOptions(same);
  EXPECT_EQ(mac->text(), u"aa"_s) << "an update with the same value keeps what was typed";
  click(mac->backButton());
  type(*mac, u"bb"_s);
  mac->setOptions(same);
  EXPECT_EQ(mac->text(), QString()) << "after back the MAC row refills";
}

class PanelTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    HostDetailWidget::Hooks& hook = HostDetailWidget::hooks();
    hook.kvmSupportWakeUp = [this](QString remoteId) -> QCoro::Task<bool> {
      calls << u"support "_s + remoteId;
      const bool answer = supported;
      co_return answer;
    };
    hook.macAddress = [this](std::shared_ptr<VNHost> target, QString mac, OperateMethod method) -> QCoro::Task<bool> {
      calls << u"mac "_s + target->remoteId() + u' ' + QString::number(int(method)) + u' ' + mac;
      co_return true;
    };
    hook.pushPage = [this](QWidget*, QWidget* page, const QString& route) {
      // The router would show it in the window; here it stands in the test's root.
      page->setParent(root());
      pushed.reset(page);
      calls << u"push "_s + route;
    };
    hook.popPage = [this](QWidget*) { calls << u"pop"_s; };
  }
  void TearDown() override {
    pushed.reset();
    EditorTest::TearDown();
  }

  std::unique_ptr<HostDetailWidget> panel(std::shared_ptr<VNHost> target, bool paged = false) {
    HostDetailWidget::Options options;
    options.host = std::move(target);
    options.isPushPage = paged;
    options.onClose = [this] { calls << u"close"_s; };
    auto widget = std::make_unique<HostDetailWidget>(std::move(options), root());
    widget->setGeometry(0, 0, 300, 480);
    widget->show();
    return widget;
  }

  bool supported = true;
  std::unique_ptr<QWidget> pushed;
};

TEST_F(PanelTest, AKvmHostWithWakeOnLanSupportGetsTheSettingsTabAndItsStoredAddress) {
  auto kvm = kvmHost(u"51"_s);
  auto shown = panel(kvm);
  ASSERT_TRUE(vn::test::waitUntil([&shown] { return shown->tabTitles().size() == 2; }));
  EXPECT_EQ(shown->tabTitles(), (QStringList{u"Details"_s, u"Settings"_s}));
  EXPECT_EQ(shown->currentTab(), 0);
  ASSERT_TRUE(vn::test::waitUntil([this] { return calls.contains(u"mac 51 0 "_s); }));
  EXPECT_EQ(calls.first(), u"support 51"_s);
  ASSERT_NE(shown->settingsPage(), nullptr);
  const auto* hint = shown->settingsPage()->findChild<HostDetailSettingWidget*>();
  ASSERT_NE(hint, nullptr);
  const QString text = hint->hint()->text();
  EXPECT_TRUE(text.contains(u"Wake-up Address Settings"_s));
  EXPECT_TRUE(text.contains(u"--Requires WOL support on same LAN. Set to enable remote power-on"_s));
  EXPECT_TRUE(HostDetailSettingWidget::helpAddress().endsWith(u"/HbsWJd"_s));
  EXPECT_TRUE(HostDetailSettingWidget::helpAddress().startsWith(u"https://"_s)) << "the short-link host is set";
  EXPECT_TRUE(text.contains(HostDetailSettingWidget::helpAddress()));
  QStringList opened;
  HostDetailSettingWidget::hooks().openBrowser = [&opened](const QString& url) { opened << url; };
  Q_EMIT hint->hint()->linkActivated(HostDetailSettingWidget::helpAddress());
  EXPECT_EQ(opened, QStringList{HostDetailSettingWidget::helpAddress()});

  // Another host takes the tab away again, and the editor open on it.
  shown->_handleMacSetupTab(getMacTopList(*kvm).first());
  shown->finishSlide();
  ASSERT_FALSE(shown->editView()->isHidden());
  calls.clear();
  shown->setHost(host(u"52"_s, {{u"name"_s, u"pc"_s}}));
  ASSERT_TRUE(vn::test::waitUntil([&shown] { return shown->tabTitles().size() == 1; }));
  EXPECT_EQ(shown->settingsPage(), nullptr);
  EXPECT_TRUE(shown->editView()->isHidden());
  EXPECT_FALSE(shown->isEditing());
  EXPECT_FALSE(calls.contains(u"support 52"_s)) << "only a KVM host is asked about wake-on-LAN";
}

TEST_F(PanelTest, WithoutSupportOrForAnotherHostOnlyDetailsShow) {
  supported = false;
  auto shown = panel(kvmHost(u"53"_s));
  ASSERT_TRUE(vn::test::waitUntil([this] { return calls.contains(u"support 53"_s); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(shown->tabTitles(), QStringList{u"Details"_s});
  EXPECT_FALSE(calls.contains(u"mac 53 0 "_s));
  auto windows = panel(host(u"54"_s, {{u"name"_s, u"pc"_s}, {u"os"_s, u"windows"_s}}));
  EXPECT_EQ(windows->tabTitles(), QStringList{u"Details"_s});
  EXPECT_NE(qobject_cast<DeviceDetailWidget*>(windows->detailsPage()), nullptr);
}

TEST_F(PanelTest, TheEditorSlidesInOverTheSidePanelAndOutAfterASave) {
  auto studio = host(u"55"_s, {{u"name"_s, u"old"_s}});
  auto shown = panel(studio);
  shown->_handleDeviceDetailTab(rowOf(shown->topList(), HostDetailItemValueType::name));
  EXPECT_TRUE(shown->isEditing());
  EXPECT_EQ(shown->maxLength(), 30);
  ASSERT_NE(shown->editor(), nullptr);
  EXPECT_TRUE(shown->isSliding());
  // While it runs the view's left edge stands at 300 × (1 − value).
  ASSERT_TRUE(vn::test::waitUntil([&shown] { return shown->slideValue() > 0.2; }));
  const double value = shown->slideValue();
  EXPECT_NEAR(shown->editView()->x(), 300 * (1 - value), 1.5);
  EXPECT_EQ(shown->editView()->width(), 300);
  ASSERT_TRUE(vn::test::waitUntil([&shown] { return !shown->isSliding(); }, 3000));
  EXPECT_EQ(shown->editView()->x(), 0);
  EXPECT_EQ(shown->editor()->text(), u"old"_s);
  shown->editor()->input()->setValue(QString());
  type(*shown->editor(), u"my pc"_s);
  saveAndWait(*shown->editor());
  EXPECT_TRUE(calls.contains(u"update 55 name=mypc desc=-"_s));
  EXPECT_FALSE(shown->isEditing());
  shown->finishSlide();
  EXPECT_TRUE(shown->editView()->isHidden());
}

TEST_F(PanelTest, InPageModeTheEditorIsAPageOfItsOwnAndBackPopsIt) {
  auto studio = host(u"56"_s, {{u"name"_s, u"old"_s}});
  auto shown = panel(studio, true);
  shown->_handleDeviceDetailTab(rowOf(shown->topList(), HostDetailItemValueType::description));
  EXPECT_EQ(calls, QStringList{u"push /deviceItemWidget"_s});
  EXPECT_TRUE(shown->editView()->isHidden()) << "the side panel's view never shows in page mode";
  auto* page = qobject_cast<DeviceEditWidget*>(pushed.get());
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->options().isPushPage);
  EXPECT_TRUE(shown->isEditing());
  page->show();
  click(page->backButton());
  EXPECT_TRUE(calls.contains(u"pop"_s));
  EXPECT_FALSE(shown->isEditing());
  calls.clear();
  click(shown->backButton());
  EXPECT_EQ(calls, QStringList{u"pop"_s}) << "the panel's own back pops the detail page";
}

TEST_F(PanelTest, AMacOfFivePairsKeepsTheEditorAndAnEmptyOneClosesIt) {
  auto kvm = kvmHost(u"57"_s);
  auto shown = panel(kvm);
  ASSERT_TRUE(vn::test::waitUntil([&shown] { return shown->tabTitles().size() == 2; }));
  shown->_handleMacSetupTab(getMacTopList(*kvm).first());
  EXPECT_EQ(shown->maxLength(), 17);
  shown->finishSlide();
  DeviceEditWidget* edit = shown->editor();
  ASSERT_NE(edit, nullptr);
  type(*edit, u"aa:bb:cc:dd:ee"_s);
  saveAndWait(*edit);
  EXPECT_TRUE(shown->isEditing());
  EXPECT_EQ(edit->errorLabel()->text(), u"* MAC AddressInvalid format"_s);
  edit->input()->setValue(QString());
  saveAndWait(*edit);
  EXPECT_FALSE(shown->isEditing());
  ASSERT_TRUE(vn::test::waitUntil([this] { return calls.contains(u"mac 57 2 "_s); }));
}

}  // namespace
}  // namespace host_detail_editor_test
