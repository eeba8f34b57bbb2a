// The feature lists of a host, the extended-screen item, the extension links, the host rules and
// the socket power-cycle.
#include <QtCore/QCborArray>
#include <QtCore/QTemporaryFile>

#include <gtest/gtest.h>

#include "await_task.h"
#include "extension_w7pro_on_vn_host.h"
#include "global.h"
#include "plugin_panel_fixture.h"
#include "plugin_view_model.h"
#include "plugin_view_model_extension.h"
#include "power_on_services.h"
#include "wake_up_state.h"

using namespace Qt::Literals::StringLiterals;
using namespace plugin_panel_test;
namespace ext = PluginViewModelExtension;

namespace {

QStringList titles(const QList<PluginItemModel>& items) {
  QStringList out;
  for (const PluginItemModel& item : items) out << item.title;
  return out;
}

QStringList types(const QList<PluginItemModel>& items) {
  QStringList out;
  for (const PluginItemModel& item : items) out << toString(item.type).mid(15);
  return out;
}

std::shared_ptr<VNHost> partnerHost(const QString& os) {
  auto h = host(u"p1"_s, u"partner"_s, os, {});
  h->state.reset();
  HostStateInfo partner;
  partner.fastcode = u"123456789"_s;
  partner.state = true;
  h->fcStateInfo = partner;
  return h;
}

class PluginListsTest : public PanelTest {};

TEST_F(PluginListsTest, EachHostGetsItsFeaturesInTheGridOrder) {
  auto kvm = host(u"k1"_s, u"PX-V4UZI"_s, u"pexakvm"_s, {.desktop = true, .file = true});
  kvm->envs = QCborMap{{u"hw_model"_s, QCborMap{{u"name"_s, u"PX-V4UZI"_s}}}};
  auto ssh = host(u"w2"_s, u"ssh win"_s, u"windows"_s, {.desktop = true, .ssh = true});
  const struct Case {
    const char* name;
    std::shared_ptr<VNHost> host;
    QStringList expected;
  } cases[] = {
      {"windows with every flag", host(u"w1"_s, u"win"_s, u"windows"_s, every(), true, true),
       {u"watch"_s, u"file"_s, u"camera"_s, u"cmd"_s, u"rdp"_s, u"portforward"_s, u"extendScreen"_s}},
      {"windows with ssh and no cmd", ssh, {u"watch"_s, u"ssh"_s, u"rdp"_s, u"portforward"_s, u"extendScreen"_s}},
      {"linux with desktop, camera, file and ssh",
       host(u"l1"_s, u"tux"_s, u"linux"_s, {.desktop = true, .camera = true, .file = true, .ssh = true}, true, true),
       {u"watch"_s, u"file"_s, u"camera"_s, u"ssh"_s, u"portforward"_s, u"extendScreen"_s}},
      {"partner-ID host", partnerHost(u"windows"_s), {u"watch"_s, u"file"_s}},
      {"kvm v4uzi: no file, port mapping without its flag", kvm, {u"watch"_s, u"portforward"_s}},
      {"android phone", host(u"a1"_s, u"phone"_s, u"android"_s, {.desktop = true}), {u"watch"_s}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(types(ext::getPluginList(*c.host)), c.expected) << c.name;
  }
  const auto win = cases[0].host;
  EXPECT_EQ(titles(ext::getPluginList(*win)),
            (QStringList{u"Desktop Watch"_s, u"Remote File"_s, u"Camera"_s, u"CMD"_s, u"RDP"_s, u"Port Mapping"_s,
                         u"2nd Monitor"_s}));
  const QList<PluginItemModel> withControl = ext::getPluginList(*win, nullptr, true);
  ASSERT_FALSE(withControl.isEmpty());
  EXPECT_EQ(withControl.first().title, u"Desktop Control"_s);
  EXPECT_EQ(withControl.first().iconData, 59253);
  EXPECT_EQ(types(ext::getPluginList(*partnerHost(u"windows"_s), nullptr, true)),
            (QStringList{u"control"_s, u"watch"_s, u"file"_s}));
  // The glyphs of the Windows list, in its order.
  QList<int> glyphs;
  for (const PluginItemModel& item : ext::getPluginList(*win)) glyphs << item.iconData;
  EXPECT_EQ(glyphs, (QList<int>{59254, 59248, 59250, 59252, 59251, 59341, 59249}));
}

TEST_F(PluginListsTest, TheSecondHostDropsWhatThatDeviceCannotOpen) {
  auto win = host(u"w1"_s, u"win"_s, u"windows"_s, every(), true, true);
  auto android = host(u"a1"_s, u"phone"_s, u"android"_s, {.desktop = true});
  EXPECT_FALSE(types(ext::getPluginList(*win, android.get())).contains(u"portforward"_s));
  EXPECT_TRUE(types(ext::getPluginList(*win, android.get())).contains(u"file"_s));
  auto iosPartner = partnerHost(u"ios"_s);
  const QStringList forIos = types(ext::getPluginList(*win, iosPartner.get()));
  EXPECT_FALSE(forIos.contains(u"file"_s));
  EXPECT_FALSE(forIos.contains(u"portforward"_s));
  EXPECT_EQ(types(ext::getPluginList(*win, win.get())), types(ext::getPluginList(*win)));
  // What the single-host view shows through its hook: the same list, each feature supported here.
  EXPECT_EQ(types(ext::getSupportPluginList(*win, win.get())), types(ext::getPluginList(*win, win.get())));
}

TEST_F(PluginListsTest, TheExtendedScreenItemFollowsTheHostAndTheModel) {
  auto shared = host(u"s1"_s, u"shared"_s, u"windows"_s, every(), true, true, u"77"_s);
  EXPECT_FALSE(ext::getExtendScreenPluginItemModel(*shared, false));
  EXPECT_TRUE(logs.has(u"[extend_screen] getPluginItemModel: share host"_s));
  auto phone = host(u"a1"_s, u"phone"_s, u"android"_s, {.desktop = true}, true, true);
  EXPECT_FALSE(ext::getExtendScreenPluginItemModel(*phone, false));
  EXPECT_TRUE(logs.has(u"[extend_screen] getPluginItemModel: not host pc"_s));

  auto win = host(u"w1"_s, u"win"_s, u"windows"_s, every(), true, true);
  auto item = ext::getExtendScreenPluginItemModel(*win, true);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->title, u"2nd Monitor"_s);
  EXPECT_FALSE(item->isDisabled);
  EXPECT_TRUE(item->tips.isEmpty());

  setLocalSupport(false);
  item = ext::getExtendScreenPluginItemModel(*win, false);
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->isDisabled);
  EXPECT_EQ(item->tips, u"Requires Win10+ or macOS13+"_s);
  setLocalSupport(true);

  // Starting: the flow is entered and the back end has not answered yet.
  ExtendScreenModel& model = ExtendScreenModel::share();
  model.services().checkExtendScreenForApi = [](QString, QString) -> QCoro::Task<std::optional<ExtendScreenApiInfo>> {
    co_await vn::toolkit::sleepFor(3'600'000);
    co_return std::nullopt;
  };
  ASSERT_TRUE(model.prepareExtendScreen(nullptr, win));
  QCoro::Task<> checking = model.checkExtendScreenForApi(nullptr, win, u"111222333"_s);
  item = ext::getExtendScreenPluginItemModel(*win, true);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->title, u"Starting extended display..."_s);
  EXPECT_TRUE(item->isDisabled);
  EXPECT_TRUE(ext::getExtendScreenPluginItemModel(*win, false)->isDisabled) << "disabled in the grid while starting";
  model.unInit();
  setLocalSupport(true);

  // Serving.
  auto serving = host(u"w9"_s, u"serving"_s, u"windows"_s, every(), true, true);
  serving->extendScreenNow = true;
  item = ext::getExtendScreenPluginItemModel(*serving, true);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->title, u"End Extended"_s);
  EXPECT_EQ(item->iconData, 59059);
  EXPECT_EQ(ext::getExtendScreenPluginItemModel(*serving, false)->iconData, 59249);
}

TEST_F(PluginListsTest, ExtensionLinksCarryTheUserAndTheRemoteId) {
  QTemporaryFile settings;
  ASSERT_TRUE(settings.open());
  // The screen wall is a page of the short-link service the activity page uses, never the
  // extended screen's QR host.
  settings.write("[web_console]\nhost=https://console.test\n[web_pages]\nshort_link_host=s.test:8443\n"
                 "[extend_screen]\nshort_link_host=http://qr.invalid\n");
  settings.flush();
  qputenv("VN_INSTALL_SETTINGS", settings.fileName().toLocal8Bit());
  auto win = host(u"7"_s, u"win"_s, u"windows"_s, every());
  const QList<PluginItemModel> items = ext::getValueAddedServicesList(*win);
  qunsetenv("VN_INSTALL_SETTINGS");
  ASSERT_EQ(types(items), (QStringList{u"log"_s, u"domainVisit"_s, u"screenWall"_s}));
  EXPECT_EQ(titles(items), (QStringList{u"Log"_s, u"Access"_s, u"Wall"_s}));
  EXPECT_EQ(items.at(0).linkUrl,
            u"https://console.test/login?redirect=%2Fremote%2Fview%3Fremoteid%3D7%26userid%3D42%26type%3Dlog&userid=42"_s);
  EXPECT_EQ(items.at(1).linkUrl,
            u"https://console.test/login?redirect=%2Fremote%2Fview%3Fremoteid%3D7%26userid%3D42%26type%3Ddomain&userid=42"_s);
  EXPECT_EQ(items.at(2).linkUrl, u"https://s.test:8443/TLnScy?userid=42"_s);
  Global::setInternational(true);
  EXPECT_TRUE(ext::getValueAddedServicesList(*win).isEmpty());
  Global::setInternational(false);
}

TEST_F(PluginListsTest, HostRules) {
  const struct {
    const char* os;
    bool mobile;
  } platforms[] = {{"ios", true}, {"android", true}, {"windows", false}, {"linux", false}, {"macos", false}};
  for (const auto& p : platforms) {
    auto h = host(u"m"_s, u"m"_s, QString::fromLatin1(p.os), {});
    EXPECT_EQ(ext::isMobile(*h), p.mobile) << p.os;
    EXPECT_EQ(ext::canChangeLoginType(*h), !p.mobile) << p.os;
  }
  for (const QString& model : {u"PX-V4UZI"_s, u"px-v4uzi pro"_s, u"V4Uzi"_s}) {
    auto kvm = host(u"k"_s, u"k"_s, u"pexakvm"_s, {});
    kvm->envs = QCborMap{{u"hw_model"_s, QCborMap{{u"name"_s, model}}}};
    EXPECT_TRUE(ext::isV4Uzi(*kvm)) << model.toStdString();
  }
  auto plainKvm = host(u"k"_s, u"k"_s, u"pexakvm"_s, {});
  EXPECT_FALSE(ext::isV4Uzi(*plainKvm));

  auto w7 = host(u"w7"_s, u"w7"_s, u"pexaw7"_s, {});
  EXPECT_EQ(ext::getPexaW7Ip(*w7), QString()) << "no wake-up state";
  WakeUpState state;
  state.networks.wired = {true, QString()};
  state.networks.wireless = {true, u"10.0.0.9"_s};
  ExtensionW7proOnVNHost::setWakeUpState(*w7, state);
  EXPECT_EQ(ext::getPexaW7Ip(*w7), u"10.0.0.9"_s);
  state.networks.wireless.status = false;
  ExtensionW7proOnVNHost::setWakeUpState(*w7, state);
  EXPECT_EQ(ext::getPexaW7Ip(*w7), QString());
  auto win = host(u"w"_s, u"w"_s, u"windows"_s, {});
  ExtensionW7proOnVNHost::setWakeUpState(*win, state);
  EXPECT_EQ(ext::getPexaW7Ip(*win), QString());
}

TEST_F(PluginListsTest, TheSocketSwitchGoesThroughThePowerOnServices) {
  QStringList calls;
  PowerOnServices services;
  services.setPlugOffline = [&calls](QString index, QString sn) -> QCoro::Task<void> {
    calls << u"off "_s + index + u' ' + sn;
    co_return;
  };
  services.setPlugOnline = [&calls](QString index, QString sn) -> QCoro::Task<void> {
    calls << u"on "_s + index + u' ' + sn;
    co_return;
  };
  services.plugStatusResult = [] { return 3; };
  PowerOnServices::install(std::move(services));
  vn::test::awaitTask(PluginViewModel::setPlugOffline(1, u"SN1"_s));
  vn::test::awaitTask(PluginViewModel::setPlugOnline(2, u"SN1"_s));
  EXPECT_EQ(calls, (QStringList{u"off 1 SN1"_s, u"on 2 SN1"_s}));
  EXPECT_EQ(PluginViewModel::plugStatusResult(), 3);
  PowerOnServices::reset();
}

}  // namespace
