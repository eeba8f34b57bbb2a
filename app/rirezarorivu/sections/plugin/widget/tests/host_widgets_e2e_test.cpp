// The device editor, the detail panel and the take-over bar on the real host manager, blacklist
// manager and HTTP client against the stand-in back end: what the user does reaches the server as
// the requests the server expects, and the server's refusals reach the user.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "device_edit_widget.h"
#include "extension_kv_mac_address_on_vn_host.h"
#include "host_detail_view_model_extension.h"
#include "host_detail_widget.h"
#include "host_standin_fixture.h"
#include "host_widget_parts_p.h"
#include "input/pexa_input.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "plugins_device_takeover_widget.h"
#include "pop_menu/pexa_button_pop_menu.h"
#include "theme_utils.h"
#include "vn_host_mgr.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using host_test::cbor;

namespace host_widgets_e2e_test {
namespace {

class HostWidgetsE2eTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    generate(3);
    ExtensionKvMacAddressOnVNHost::_clearRememberedAddresses();
    VNHostMgr::share().clearData();
    VNHostMgr::share()._handleRemotes(cbor(QStringLiteral(R"({"remotes":[
        {"remote_id":"%1","info":{"name":"old","description":"desk","os":"windows"},"state":{"state":true,"fastcode":"111222333"}},
        {"remote_id":"%2","info":{"name":"kvm","os":"pexakvm"}}]})")
                                               .arg(id(1), id(2))
                                               .toUtf8()
                                               .constData()));
    root = std::make_unique<QWidget>();
    new PexaTheme(root.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                  &brightness);
    root->resize(640, 480);
    root->show();
    // Everything but the server's side is recorded.
    DeviceEditWidget::hooks().track = [this](const QString& page, const QString& action, const QString& value) {
      events << page + u' ' + action + u' ' + value;
    };
    DeviceEditWidget::hooks().showToast = [this](QWidget*, const QString& text) { events << u"toast "_s + text; };
    DeviceEditWidget::hooks().popPage = [this](QWidget*) { events << u"pop"_s; };
    DeviceTakeoverWidget::Hooks& bar = DeviceTakeoverWidget::hooks();
    bar.setChannelChangeListener = [](std::shared_ptr<IChannelChangeListener>) {};
    bar.notifyHome = [this] { events << u"home"_s; };
    bar.track = [this](const QString& page, const QString& action, const QString& value) {
      events << page + u' ' + action + u' ' + value;
    };
    bar.showToast = [this](QWidget*, const QString& text) { events << u"toast "_s + text; };
    bar.showAlert = [this](QWidget*, PexaAlertDialog::Options options) { alerts.append(std::move(options)); };
    bar.pluginItemConnect = [this](QWidget*, std::shared_ptr<VNHost> host, PluginItemModel item) -> QCoro::Task<> {
      events << u"connect "_s + host->remoteId() + u' ' + item.title;
      co_return;
    };
    bar.clientId = [] { return u"own-client"_s; };
    account.source->client = u"own-client"_s;
  }
  void TearDown() override {
    root.reset();
    DeviceEditWidget::hooks() = {};
    DeviceTakeoverWidget::hooks() = {};
    ExtensionKvMacAddressOnVNHost::_clearRememberedAddresses();
    VNHostMgr::share().clearData();
    HostStandinTest::TearDown();
  }

  static QString id(int n) { return QString::number(2'000'000'000 + n); }
  std::shared_ptr<VNHost> cached(int n) const { return VNHostMgr::share().hostGroupGetHost(id(n)); }
  void script(int n, QJsonObject fields) {
    fields.insert(u"cmd"_s, u"hosts.detail"_s);
    fields.insert(u"userid"_s, host_test::kUserId);
    fields.insert(u"remote_id"_s, id(n));
    ASSERT_TRUE(standin().command(fields).value(u"ok"_s).toBool());
  }
  QJsonObject bodyOf(const QJsonObject& call) const {
    return QJsonDocument::fromJson(call.value(u"body"_s).toString().toUtf8()).object();
  }
  // "METHOD path" of the calls whose path holds `part`.
  QStringList callsWith(const QString& part) const {
    QStringList lines;
    for (const QString& line : calls()) {
      if (line.contains(part)) lines << line;
    }
    return lines;
  }

  std::unique_ptr<DeviceEditWidget> editor(const HostDetailItemViewModel& row, std::shared_ptr<VNHost> host, int limit = 30) {
    DeviceEditWidget::Options options;
    options.item = row;
    options.host = std::move(host);
    options.maxLength = limit;
    options.isPushPage = true;
    options.onSave = [this](const HostDetailItemViewModel& saved) { events << u"onSave "_s + saved.value.value_or(QString()); };
    auto widget = std::make_unique<DeviceEditWidget>(std::move(options), root.get());
    widget->setGeometry(0, 0, 300, 400);
    widget->show();
    return widget;
  }
  static void retype(DeviceEditWidget& edit, const QString& text) {
    edit.input()->setValue(QString());
    QLineEdit* line = edit.input()->lineEdit();
    line->setFocus();
    QTest::keyClicks(line, text);
  }
  static HostDetailItemViewModel rowOf(const HostDetailItems& rows, HostDetailItemValueType type) {
    for (const HostDetailItemViewModel& row : rows) {
      if (row.valueType == type) return row;
    }
    return {};
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  std::unique_ptr<QWidget> root;
  QStringList events;
  QList<PexaAlertDialog::Options> alerts;
};

TEST_F(HostWidgetsE2eTest, ANameIsSavedOnTheServerAndARefusalKeepsTheEditorOpen) {
  const auto host = cached(1);
  ASSERT_TRUE(host);
  auto edit = editor(rowOf(HostDetailViewModelExtension::getDetailTopList(*host), HostDetailItemValueType::name), host);
  retype(*edit, u"my pc"_s);
  standin().clearLog();
  QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(vn::test::waitUntil([this] { return events.contains(u"pop"_s); }));
  const QList<QJsonObject> patches = callsTo(u"/remotes/"_s + id(1) + u"/info"_s);
  ASSERT_EQ(patches.size(), 1);
  EXPECT_EQ(patches[0].value(u"method"_s).toString(), u"PATCH"_s);
  EXPECT_EQ(bodyOf(patches[0]), (QJsonObject{{u"name"_s, u"mypc"_s}}));
  EXPECT_EQ(events, (QStringList{u"设备_设备详情 更多_修改设备名 保存"_s, u"onSave mypc"_s, u"pop"_s}));
  EXPECT_EQ(cached(1)->name(), u"mypc"_s) << "the host manager keeps what the server stored";

  events.clear();
  answer(u"PATCH"_s, u"/remotes/"_s + id(1) + u"/info"_s, 500, QJsonObject(), 1);
  retype(*edit, u"other"_s);
  QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(vn::test::waitUntil([this] { return events.contains(u"toast Failed"_s); }));
  EXPECT_FALSE(events.join(u' ').contains(u"onSave"_s));
  EXPECT_FALSE(events.contains(u"pop"_s));
  EXPECT_EQ(edit->text(), u"other"_s) << "the typed text stays for another try";
  EXPECT_EQ(cached(1)->name(), u"mypc"_s);
}

TEST_F(HostWidgetsE2eTest, APartnerIdNoteGoesToItsRecordsMemo) {
  VNHostMgr::share().addFastcodeHost(
      VNHost::fromFastCodeRecodeJson(u"123456789"_s, cbor(R"({"record_id":"5","memo":"old"})")));
  const auto partner = VNHostMgr::share().fastcodeGroupGetHost(u"k123456789"_s);
  ASSERT_TRUE(partner);
  answer(u"PUT"_s, u"/fastcode-records/123456789"_s, 200, QJsonObject(), 1);
  auto edit = editor(rowOf(HostDetailViewModelExtension::getDetailTopList(*partner), HostDetailItemValueType::description),
                     partner);
  EXPECT_EQ(edit->errorLabel()->text(), u"* NoteLimit 30 chars"_s);
  retype(*edit, u"front desk"_s);
  standin().clearLog();
  QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(vn::test::waitUntil([this] { return events.contains(u"pop"_s); }));
  const QList<QJsonObject> puts = callsTo(u"/fastcode-records/123456789"_s);
  ASSERT_EQ(puts.size(), 1);
  EXPECT_EQ(bodyOf(puts[0]), (QJsonObject{{u"memo"_s, u"front desk"_s}})) << "a note keeps its spaces";
}

TEST_F(HostWidgetsE2eTest, AWakeOnLanKvmGetsItsSettingsTabAndTheAddressIsSetAndDeleted) {
  script(2, {{u"wol_support"_s, 1}, {u"mac"_s, u"aa:bb:cc:dd:ee:01"_s}});
  standin().clearLog();
  HostDetailWidget::Options options;
  options.host = cached(2);
  auto panel = std::make_unique<HostDetailWidget>(std::move(options), root.get());
  panel->setGeometry(0, 0, 300, 470);
  panel->show();
  ASSERT_TRUE(vn::test::waitUntil([&panel] { return panel->tabTitles().size() == 2; }));
  EXPECT_EQ(panel->tabTitles(), (QStringList{u"Details"_s, u"Settings"_s}));
  ASSERT_TRUE(vn::test::waitUntil([this] { return !callsWith(u"/wakeup/remote-mac/"_s).isEmpty(); }));
  EXPECT_EQ(callsWith(u"/wakeup/remote-mac/"_s).first(), u"GET /wakeup/remote-mac/"_s + id(2));
  ASSERT_TRUE(vn::test::waitUntil(
      [this] { return ExtensionKvMacAddressOnVNHost::getKvmMacAddress(*cached(2)).toLower() == u"aa:bb:cc:dd:ee:01"_s; }));

  panel->_handleMacSetupTab(getMacTopList(*cached(2)).first());
  panel->finishSlide();
  DeviceEditWidget* edit = panel->editor();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text().toLower(), u"aa:bb:cc:dd:ee:01"_s);
  standin().clearLog();
  retype(*edit, u"aa:bb"_s);
  QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
  EXPECT_EQ(edit->errorLabel()->text(), u"* MAC AddressInvalid format"_s);
  retype(*edit, u"aa:bb:cc:dd:ee:02"_s);
  QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !callsTo(u"/wakeup/remote-mac/"_s + id(2)).isEmpty(); }));
  const QJsonObject post = callsTo(u"/wakeup/remote-mac/"_s + id(2)).first();
  EXPECT_EQ(post.value(u"method"_s).toString(), u"POST"_s) << "nothing went out for the invalid address";
  EXPECT_EQ(bodyOf(post).value(u"mac"_s).toString(), u"aa:bb:cc:dd:ee:02"_s);
  EXPECT_FALSE(panel->isEditing());

  panel->_handleMacSetupTab(getMacTopList(*cached(2)).first());
  panel->finishSlide();
  standin().clearLog();
  retype(*panel->editor(), QString());
  QTest::mouseClick(panel->editor()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !callsTo(u"/wakeup/remote-mac/"_s + id(2)).isEmpty(); }));
  EXPECT_EQ(callsTo(u"/wakeup/remote-mac/"_s + id(2)).first().value(u"method"_s).toString(), u"DELETE"_s);
}

TEST_F(HostWidgetsE2eTest, WithoutWakeOnLanOrOnAFailureOnlyDetailsShow) {
  script(2, {{u"wol_support"_s, 0}});
  HostDetailWidget::Options options;
  options.host = cached(2);
  auto panel = std::make_unique<HostDetailWidget>(std::move(options), root.get());
  ASSERT_TRUE(vn::test::waitUntil([this] { return !callsWith(u"kvm-proxy"_s).isEmpty(); }));
  QTest::qWait(50);
  EXPECT_EQ(panel->tabTitles(), QStringList{u"Details"_s});
  answer(u"GET"_s, u"/remotes/"_s + id(2) + u"/kvm-proxy"_s, 500, QJsonObject(), 1);
  standin().clearLog();
  HostDetailWidget::Options again;
  again.host = cached(2);
  auto failed = std::make_unique<HostDetailWidget>(std::move(again), root.get());
  ASSERT_TRUE(vn::test::waitUntil([this] { return !callsWith(u"kvm-proxy"_s).isEmpty(); }));
  QTest::qWait(50);
  EXPECT_EQ(failed->tabTitles(), QStringList{u"Details"_s});
  EXPECT_TRUE(callsWith(u"/wakeup/remote-mac/"_s).isEmpty());
}

QJsonObject controller(const QString& account, const QString& client, const QString& userId, const QString& cn,
                       const QString& remoteId) {
  return {{u"client_id"_s, client},
          {u"terminal_info"_s, QJsonObject{{u"pc_name"_s, QString(account + u"-pc"_s)},
                                           {u"cc_account"_s, account},
                                           {u"cc_userid"_s, userId},
                                           {u"ip_locale"_s, QJsonObject{{u"cn"_s, cn}}}}},
          {u"remote_controls"_s, QJsonArray{QJsonObject{{u"remote_id"_s, remoteId}}}}};
}

TEST_F(HostWidgetsE2eTest, TheTakeOverBarListsEndsDropsAndBlacklistsOnTheServer) {
  script(1, {{u"channels"_s,
              QJsonObject{{u"remote_channels"_s,
                           QJsonArray{controller(u"alice"_s, u"c1"_s, u"7"_s, u"Shanghai"_s, id(1)),
                                      controller(u"alice"_s, u"c1"_s, u"7"_s, u"Beijing"_s, id(1)),
                                      controller(u"me"_s, u"c2"_s, host_test::kUserId, QString(), id(1)),
                                      controller(u"eve"_s, u"c3"_s, u"12a"_s, u"X"_s, id(1))}}}}});
  const auto host = cached(1);
  host->statusCode = VNHost::kExitSpecifyRemoteBit;
  host->isConnected = true;
  auto bar = std::make_unique<DeviceTakeoverWidget>(host, root.get());
  bar->setGeometry(0, 0, 400, DeviceTakeoverWidget::kHeight);
  bar->show();
  ASSERT_TRUE(vn::test::waitUntil([&bar] { return bar->userCount() == 3; }));
  EXPECT_EQ(bar->textLabel()->text(), u"Being Controlled(3)"_s);
  const QList<PexaButtonPopMenuItem> items = bar->menuItems();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[1].desc, u"alice(Shanghai)"_s);
  EXPECT_EQ(items[2].desc, u"me-pc(Unknown)"_s) << "the own account by its computer's name";
  EXPECT_EQ(items[3].desc, u"eve(X)"_s) << "an unreadable user id is nobody's";

  standin().clearLog();
  answer(u"DELETE"_s, u"/remote-channel/channel"_s, 200, QJsonObject(), 1);
  QCoro::Task<> ending = bar->endController(items[1]);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !callsTo(u"/remote-channel/channel"_s).isEmpty(); }));
  EXPECT_EQ(bodyOf(callsTo(u"/remote-channel/channel"_s).first()),
            (QJsonObject{{u"remote_id"_s, id(1).toLongLong()}, {u"fastcode"_s, u"111222333"_s}, {u"client_id"_s, u"c1"_s}}));
  ASSERT_TRUE(vn::test::waitUntil([&bar] { return bar->userCount() == 2; }));

  answer(u"DELETE"_s, u"/remote-channel/channel"_s, 500, QJsonObject(), 1);
  QCoro::Task<> failing = bar->endController(items[3]);
  ASSERT_TRUE(vn::test::waitUntil([this] { return events.contains(u"toast Failed to end specified remote session"_s); }));

  standin().clearLog();
  answer(u"PUT"_s, u"/channels/kill-remote"_s, 204, QJsonValue(), 1);
  QTest::mouseClick(bar->dropAllButton(), Qt::LeftButton);
  ASSERT_EQ(alerts.size(), 1);
  alerts[0].sureCallback();
  ASSERT_TRUE(vn::test::waitUntil([this] { return !callsTo(u"/channels/kill-remote"_s).isEmpty(); }));
  EXPECT_EQ(bodyOf(callsTo(u"/channels/kill-remote"_s).first()),
            (QJsonObject{{u"remote_id"_s, id(1)}, {u"fastcode"_s, u"111222333"_s}, {u"remote_channel"_s, true}}));

  standin().clearLog();
  answer(u"PUT"_s, u"/channels/kill-remote"_s, 204, QJsonValue(), 1);
  QTest::mouseClick(bar->takeoverButton(), Qt::LeftButton);
  ASSERT_EQ(alerts.size(), 2);
  alerts[1].cancelCallback();
  ASSERT_TRUE(vn::test::waitUntil([this] { return events.contains(u"connect "_s + id(1) + u" Desktop Control"_s); }));
  QStringList blocked;
  for (const QJsonObject& call : callsTo(u"/remote-blacklist/user"_s)) blocked << bodyOf(call).value(u"blacklist_user_id"_s).toVariant().toString();
  // Alice was ended above; the controllers left are the own account and eve (user id 0).
  EXPECT_TRUE(blocked.contains(u"0"_s)) << blocked.join(u", "_s).toStdString();
  EXPECT_FALSE(blocked.contains(host_test::kUserId)) << "never the own account";
  const QJsonObject kill = bodyOf(callsTo(u"/channels/kill-remote"_s).first());
  EXPECT_EQ(kill.value(u"client_id"_s).toString(), u"own-client"_s);
  EXPECT_EQ(kill.value(u"platform"_s).toString(), u"windows"_s);
  EXPECT_TRUE(kill.contains(u"rc_version"_s));
  const QStringList order = calls();
  const auto firstOf = [&order](const QString& part) {
    for (int i = 0; i < order.size(); ++i) {
      if (order[i].contains(part)) return i;
    }
    return -1;
  };
  EXPECT_LT(firstOf(u"/remote-blacklist/user"_s), firstOf(u"/channels/kill-remote"_s)) << "blocked before the take-over";
}

TEST_F(HostWidgetsE2eTest, AnEmptyListOnAControlledHostClearsTheMarkAndAFailedOneShowsNoCount) {
  const auto host = cached(1);
  host->isConnected = true;
  answer(u"GET"_s, u"/remote-channel/channels"_s, 500, QJsonObject(), 1);
  auto failed = std::make_unique<DeviceTakeoverWidget>(host, root.get());
  ASSERT_TRUE(vn::test::waitUntil([this] { return !callsTo(u"/remote-channel/channels"_s).isEmpty(); }));
  QTest::qWait(50);
  EXPECT_EQ(failed->textLabel()->text(), u"Being Controlled"_s);
  EXPECT_TRUE(host->isConnected);
  standin().clearLog();
  auto empty = std::make_unique<DeviceTakeoverWidget>(host, root.get());
  ASSERT_TRUE(vn::test::waitUntil([this] { return events.contains(u"home"_s); }));
  EXPECT_FALSE(host->isConnected);
}

}  // namespace
}  // namespace host_widgets_e2e_test
