// This PC's settings page through its real widgets: the debounced detail reload on the time seam,
// the sign-in information of an unbound PC, the name and note edits with a refused save, the
// device-ID copy, the unattended card bound and unbound with the places its links open, and the
// hardware card's detection; photographs of the page bound and unbound.

#include <QtCore/QDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "app_localizations.h"
#include "await_task.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "dialog/modify_value_dialog_host_p.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_header.h"
#include "extension_detail_on_vn_host.h"
#include "icon/pexa_icon_fonts.h"
#include "input/pexa_input.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "localization_scope.h"
#include "routed_kit_test.h"
#include "self_client_view_model.h"
#include "self_client_widgets.h"
#include "text/pexa_link.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_rc_config.h"
#include "vn_user_config_mgr.h"
#include "vnrc_config_model.h"
#include "vnrc_login_info.h"

using namespace Qt::Literals::StringLiterals;
using K = VNRcConfigKeys;
using vn::kit::ModifyValueDialogHost;
using vn::test::awaitTask;

namespace {

// Drives the settings sections of this PC through real widgets on top of stubbed services, so a
// test clicks a link and then reads what the stubs recorded. Host data enters through signIn into
// hosts and reaches the base and detail sections by way of vm, while configuration enters through
// setConfig and reaches the base and unattended sections by way of model. The stubs read
// acceptSave, linkUp and signedIn at the moment they are called, so a test can change an answer
// midway. SetUp makes the models and build adds the widgets on demand; TearDown takes them down in
// the opposite order.
class SelfClientPageTest : public vn::kit::test::RoutedKitTest {
 protected:
  void SetUp() override {
    RoutedKitTest::SetUp();
    PexaIconFonts::ensureLoaded();
    // Config comes before model, and model before any widget, because each is handed the one made
    // before it.
    config = VNRcConfig::create(rpc);
    // With these hooks a configuration change in a test has no effect on sleep prevention, and
    // flash transfer reads as off.
    VNRcConfigModel::Hooks hooks;
    hooks.applyPreventSleep = [](bool) {};
    hooks.fileFlashTransferEnable = [] { return false; };
    model = std::make_unique<VNRcConfigModel>(config, rpc, VNUserConfigMgr::share(), hooks);
    SelfClientViewModel::Services services;
    // Counts a load and finishes at once, so loads tells how many times the debounce let a reload
    // through.
    services.loadDetail = [this](std::shared_ptr<VNHost>) -> QCoro::Task<> {
      ++loads;
      co_return;
    };
    // An engaged name means a rename; otherwise the call is logged as a note edit, where an empty
    // note gives "desc=".
    services.updateNameOrDesc = [this](std::shared_ptr<VNHost> host, std::optional<QString> name,
                                       std::optional<QString> desc) -> QCoro::Task<bool> {
      // Logged before the outcome is known, so saves lists attempts, refused ones included.
      saves << (name ? u"name="_s + *name : u"desc="_s + desc.value_or(QString()));
      const bool accepted = acceptSave;
      // Only an accepted save changes the host. Note the argument order: updateDetail takes the
      // note before the name, the reverse of this callback.
      if (accepted) ExtensionDetailOnVNHost::updateDetail(host, desc, name);
      co_return accepted;
    };
    services.deviceName = []() -> QCoro::Task<QString> { co_return u"DESKTOP-7Q2"_s; };
    services.isLoginSuccess = [this] { return signedIn; };
    vm = std::make_unique<SelfClientViewModel>(&hosts, services);
    SelfClientServices& installed = SelfClientServices::installed();
    // The installed services are one shared object, so the previous set is kept here and put back
    // in TearDown. Otherwise the lambdas below would outlive the fixture they capture.
    saved = installed;
    installed.track = [this](const QString& page, const QString& action) { tracked << page + u"|"_s + action; };
    installed.showToast = [this](QWidget*, const QString& message) { toasts << message; };
    installed.isServiceConnected = [this] { return linkUp; };
    installed.rediscoveryWakeup = [this] {
      ++rediscoveries;
      return true;
    };
    installed.showDetectBootStickDialog = [this](QWidget*) { ++detectDialogs; };
    installed.location = [this](SetupAnchor anchor) { anchors << anchor; };
    signIn(u"42"_s, u"123456789"_s);
  }
  void TearDown() override {
    // The sections hold a reference to vm, so they go before it. A test that never called build
    // has a null page, and deleting null does nothing.
    delete page;
    page = nullptr;
    vm.reset();
    model.reset();
    SelfClientServices::installed() = saved;
    RoutedKitTest::TearDown();
  }

  // Feeds the change in through the RPC callback instead of a setter, then notifies the model's
  // listeners by hand so that sections already built follow it.
  void setConfig(K key, const QVariant& value) {
    config->callbackRpcVNRcConfigChange(key, {{vnRcConfigKeyName(key), value}});
    model->notifyListeners();
  }
  // Changes the host manager alone. Once widgets are shown, a test must also call
  // hostMgrHostDetailDidChanged on vm before the rows are compared.
  void signIn(const QString& remoteId, const QString& fastcode) {
    VnrcLoginInfo info;
    info.remoteid = remoteId;
    info.fastcode = fastcode;
    info.hostname = u"Office PC"_s;
    info.hostdesc = u"second floor"_s;
    hosts.updateLocalHostByVnrcLoginInfo(info);
  }
  // The four sections in one column, as the page stacks them.
  // Unbound, as the page is then: the base and unattended cards alone.
  void build(bool boundSections = true) {
    // Call it once per test: page is overwritten here, and TearDown deletes just the last one.
    page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(32, 24, 32, 24);
    base = new SelfClientBaseInfoWidget(*vm, model.get(), page);
    layout->addWidget(base);
    auto* row = new QWidget(page);
    auto* cards = new QHBoxLayout(row);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(16);
    unattended = new SelfClientUnattended(model.get(), row);
    cards->addWidget(unattended, 1);
    // Without the bound sections, hardware and detail stay null, so a test that passes false must
    // not use them.
    if (boundSections) {
      hardware = new SelfClientHardwareWidget(row);
      cards->addWidget(hardware, 1);
    }
    layout->addWidget(row);
    if (boundSections) {
      detail = new SelfClientDetailWidget(*vm, page);
      layout->addWidget(detail);
    }
    layout->addStretch(1);
    router->bottomPage()->setLayout(new QVBoxLayout);
    router->bottomPage()->layout()->setContentsMargins(0, 0, 0, 0);
    router->bottomPage()->layout()->addWidget(page);
    // Shown, not activated: a virtual display has no window manager to activate it.
    root()->resize(900, 820);
    root()->show();
    router->resize(900, 820);
    // A failed assertion returns from this helper alone; the calling test goes on with the failure
    // recorded.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root()));
    passLock();
    QCoreApplication::processEvents();
  }
  template <class T = PexaLink>
  T* find(QWidget* in, const QString& name) const {
    // Searches the whole subtree by object name and gives null when nothing matches, which is how
    // the tests prove that a link is absent.
    return in->findChild<T*>(name);
  }
  // Null both when no route is open and when the top route holds no such dialog, so the tests also
  // use it to check that the dialog has closed.
  ModifyValueDialogHost* dialog() const {
    return router->routeCount() > 0 ? router->topWidget()->findChild<ModifyValueDialogHost*>() : nullptr;
  }
  void typeAndSave(const QString& text) {
    ModifyValueDialogHost* host = dialog();
    ASSERT_NE(host, nullptr);
    QLineEdit* edit = host->field()->lineEdit();
    edit->setFocus();
    edit->selectAll();
    // Clears the selected text explicitly, because an empty argument types nothing afterwards and
    // the old value would be submitted.
    QTest::keyClick(edit, Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    // Several turns of the event loop, since the save is a coroutine and its result may need more
    // than one to reach the dialog.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  void settle() {
    // Moves the test clock past short delays and animations first, then lets the events they
    // posted run.
    advance(400);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  void photograph(const QString& name) {
    settle();
    const QImage image = root()->grab().toImage();
    // The prefix depends on the platform plugin, so a run on xcb and a run elsewhere do not
    // overwrite each other's pictures: "bound" becomes SelfClientPageTest.bound.png off xcb.
    const QString suite =
        QGuiApplication::platformName() == u"xcb"_s ? u"SelfClientScreenTest."_s : u"SelfClientPageTest."_s;
    QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
    image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/"_s + suite + name + u".png"_s);
    std::set<QRgb> colours;
    // Every second pixel in both directions is enough to tell a drawn page from a flat one. A page
    // filled with one colour gives a set of size 1 and fails, as more than 8 are required.
    for (int y = 0; y < image.height(); y += 2) {
      for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 8u) << name.toStdString() << " looks blank";
  }
  const AppLocalizations& texts() const { return getLocalizations(root()); }

  // Declared first, so it is constructed before the other members here and destroyed after them.
  // The tests compare with literal English texts.
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  // Declared ahead of config and model, which are built on it, so it is also destroyed after them.
  VNRcConfigRpc rpc;
  std::shared_ptr<VNRcConfig> config;
  std::unique_ptr<VNRcConfigModel> model;
  // The view model keeps a pointer to this manager, so it must stay declared before vm.
  VNHostMgr hosts;
  std::unique_ptr<SelfClientViewModel> vm;
  SelfClientServices saved;
  QWidget* page = nullptr;
  SelfClientBaseInfoWidget* base = nullptr;
  SelfClientUnattended* unattended = nullptr;
  SelfClientHardwareWidget* hardware = nullptr;
  SelfClientDetailWidget* detail = nullptr;
  int loads = 0;
  bool signedIn = true;
  bool acceptSave = true;
  bool linkUp = true;
  int rediscoveries = 0;
  int detectDialogs = 0;
  QStringList saves, tracked, toasts;
  QList<SetupAnchor> anchors;
};

// Triggers fall at 0, 50 and 100 ms and the clock stands at 150 ms after the loop; one debounce
// period later a single load must have run.
TEST_F(SelfClientPageTest, ABurstLoadsOnceAndLoadsStayTwoSecondsApart) {
  for (int i = 0; i < 3; ++i) {
    vm->scheduleRefreshLocalHostDetail();
    advance(50);
  }
  advance(SelfClientViewModel::kDebounceMs);
  EXPECT_EQ(loads, 1) << "three triggers within 100 ms";
  // 1.5 s after the load started: dropped, not postponed.
  advance(1500 - 150 - SelfClientViewModel::kDebounceMs);
  vm->scheduleRefreshLocalHostDetail();
  // The clock goes from 1500 to 4500 ms. A postponed trigger would have loaded by now, so a count
  // still at 1 shows that it was dropped.
  advance(3000);
  EXPECT_EQ(loads, 1);
  // Long after: the next trigger loads again.
  vm->scheduleRefreshLocalHostDetail();
  advance(SelfClientViewModel::kDebounceMs);
  EXPECT_EQ(loads, 2);
  // A signed-in account reports success: a trigger of its own.
  advance(2500);
  vm->accountMgrStateModify(LoginState::success);
  advance(SelfClientViewModel::kDebounceMs);
  EXPECT_EQ(loads, 3);
  // Disposed: nothing starts.
  advance(2500);
  vm->dispose();
  vm->scheduleRefreshLocalHostDetail();
  advance(SelfClientViewModel::kDebounceMs);
  EXPECT_EQ(loads, 3);
}

// Both "-1" and an empty remote ID mean unbound. The name then comes from the deviceName stub
// rather than the sign-in information, and the note is discarded.
TEST_F(SelfClientPageTest, SignInInfoOfAnUnboundPcShowsTheDeviceNameAndLoadsNothing) {
  for (const QString& remoteId : {u"-1"_s, QString()}) {
    VnrcLoginInfo info;
    info.remoteid = remoteId;
    info.fastcode = u"987654321"_s;
    info.hostname = u"from the service"_s;
    info.hostdesc = u"a note"_s;
    awaitTask(vm->callbackVnrcLoginInfoModify(info));
    advance(5000);
    EXPECT_EQ(vm->hostName(), u"DESKTOP-7Q2"_s);
    EXPECT_EQ(vm->hostDesc(), QString());
    // The stored note is empty while the text for display is a dash.
    EXPECT_EQ(vm->showHostDesc(), u"-"_s);
    EXPECT_EQ(loads, 0);
  }
  // Bound and signed in: the details are reloaded once.
  VnrcLoginInfo bound;
  bound.remoteid = u"42"_s;
  bound.hostname = u"Office PC"_s;
  awaitTask(vm->callbackVnrcLoginInfoModify(bound));
  advance(SelfClientViewModel::kDebounceMs);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(vm->hostName(), u"Office PC"_s);
}

TEST_F(SelfClientPageTest, BoundTheNameIsEditedARefusedSaveKeepsTheDialogAndEmptyOrSameDoNothing) {
  // Set before build so the rows come up with their edit links; the copy test checks that they are
  // missing while unbound.
  setConfig(K::bindDevicelist, true);
  build();
  ASSERT_EQ(base->nameRow()->caption(), u"Device Name"_s);
  EXPECT_EQ(base->nameRow()->value(), u"Office PC"_s);
  EXPECT_EQ(base->noteRow()->value(), u"second floor"_s);
  EXPECT_EQ(base->fastcodeRow()->value(), u"123 456 789"_s);
  photograph(u"bound"_s);

  auto* edit = find(base->nameRow(), u"modifyNameLink"_s);
  ASSERT_NE(edit, nullptr);
  click(edit);
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->field()->text(), u"Office PC"_s);
  const auto* header = qobject_cast<PexaAlertDialogHeader*>(dialog()->dialog()->header());
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->options().title, u"Edit Device Name"_s);
  // Tracked entries are joined as page, a bar, then action, the form in which the track stub
  // stores them.
  EXPECT_TRUE(tracked.contains(u"设置_本机信息|设备名_修改"_s));
  // Unchanged, then empty: nothing is sent, the dialog stays.
  typeAndSave(u"Office PC"_s);
  // Three spaces count as empty, so the name is trimmed before it is judged. acceptSave is still
  // true here, so an empty saves list means that no call was made at all.
  typeAndSave(u"   "_s);
  EXPECT_TRUE(saves.isEmpty());
  ASSERT_NE(dialog(), nullptr);
  // Refused: the failure under the field.
  acceptSave = false;
  typeAndSave(u"Studio"_s);
  EXPECT_EQ(saves, QStringList{u"name=Studio"_s});
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->error(), u"Failed to modify Device Name"_s);
  EXPECT_TRUE(dialog()->errorLine()->isVisible());
  photograph(u"renameRefused"_s);
  // Taken: the dialog closes and the row shows the new name.
  acceptSave = true;
  typeAndSave(u"Studio"_s);
  settle();
  EXPECT_EQ(dialog(), nullptr);
  // The stub has updated the host but told nobody, so the test announces the change before it
  // reads the row.
  vm->hostMgrHostDetailDidChanged(hosts.selfHost());
  EXPECT_EQ(base->nameRow()->value(), u"Studio"_s);

  // The note may be emptied.
  click(find(base->noteRow(), u"modifyNoteLink"_s));
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  typeAndSave(QString());
  // The note follows another rule than the name: an empty text is sent, and the log ends with
  // "desc=".
  EXPECT_EQ(saves.last(), u"desc="_s);
}

TEST_F(SelfClientPageTest, CopyPutsTheThreeLinesOnTheClipboardAndWithoutAnIdTheDots) {
  build(false);
  EXPECT_EQ(find(base->nameRow(), u"modifyNameLink"_s), nullptr) << "unbound: no edit link";
  click(find(base->fastcodeRow(), u"copyFastcodeLink"_s));
  // The clipboard carries the ID as plain digits, 123456789, while the row shows it in groups of
  // three.
  const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], u"My ID: 123456789"_s);
  EXPECT_EQ(lines[1], u"Use Tarvel to remote assist me"_s);
  EXPECT_EQ(lines[2], texts().homeMyFastcodeCopy3());
  EXPECT_EQ(toasts, QStringList{u"Copied"_s});
  EXPECT_TRUE(tracked.contains(u"设置_本机信息|识别码_复制"_s));

  // Same remote ID with an empty device ID: the row and the clipboard must both fall back to the
  // dots.
  signIn(u"42"_s, QString());
  vm->hostMgrHostDetailDidChanged(hosts.selfHost());
  EXPECT_EQ(base->fastcodeRow()->value(), u"••• ••• •••"_s);
  click(find(base->fastcodeRow(), u"copyFastcodeLink"_s));
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(u"My ID: ••• ••• •••\n"_s));
}

TEST_F(SelfClientPageTest, TheUnattendedCardBoundOpensItsPlacesAndUnboundShowsTheTip) {
  build(false);
  EXPECT_FALSE(unattended->showsBound());
  const auto* tip = unattended->findChild<QLabel*>(u"bindSelfClientTips"_s);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->text(), u"Enable to remotely control this device even when unattended"_s);
  EXPECT_EQ(unattended->box()->height(), SelfClientUnattended::kUnboundHeight);
  photograph(u"unbound"_s);

  // The card already on screen has to switch over by itself; nothing is built again between the
  // two states.
  setConfig(K::bindDevicelist, true);
  settle();
  ASSERT_TRUE(unattended->showsBound());
  // The Windows user has no password here: no system-account row.
  EXPECT_EQ(find(unattended, u"systemVerifyLink"_s), nullptr);
  QStringList titles;
  for (const QLabel* label : unattended->findChildren<QLabel*>(u"cardTitle"_s)) titles << label->text();
  EXPECT_TRUE(titles.contains(u"Access Password"_s)) << titles.join(u", "_s).toStdString();
  EXPECT_TRUE(titles.contains(u"Auto Start"_s));
  EXPECT_NE(unattended->findChild<QWidget*>(u"appAuthDetailTag"_s), nullptr);

  click(find(unattended, u"customPwdLink"_s));
  click(find(unattended, u"autoRunLink"_s));
  ASSERT_EQ(anchors.size(), 2);
  // Each link carries a page and a place on it: the access password lies on the safe page, auto
  // start on the general page.
  EXPECT_EQ(anchors[0].navigation, SetupNavigationHandlerType::safe);
  EXPECT_EQ(anchors[0].anchor, SetupAnchorNames::customPwdVerify);
  EXPECT_EQ(anchors[1].navigation, SetupNavigationHandlerType::general);
  EXPECT_EQ(anchors[1].anchor, SetupAnchorNames::autoRun);
  EXPECT_TRUE(tracked.contains(u"设置_本机信息|访问密码验证_设置"_s));

  // Auto start on: "opened" in place of the link; the access password in use: "Edit".
  setConfig(K::autoRun, true);
  setConfig(K::useCustomPassword, true);
  settle();
  EXPECT_EQ(find(unattended, u"autoRunLink"_s), nullptr);
  EXPECT_NE(unattended->findChild<QLabel*>(u"openedText"_s), nullptr);
  EXPECT_EQ(find(unattended, u"customPwdLink"_s)->options().title, u"Edit"_s);
}

TEST_F(SelfClientPageTest, DetectAsksTheServiceWhenTheLinkIsUpAndOpensTheDialogEither) {
  build();
  click(find(hardware, u"detectLink"_s));
  EXPECT_EQ(rediscoveries, 1);
  EXPECT_EQ(detectDialogs, 1);
  // The stub reads linkUp at the click, so the same widget now takes the other path: the dialog
  // opens again, from 1 to 2, while the rediscovery count stays at 1.
  linkUp = false;
  click(find(hardware, u"detectLink"_s));
  EXPECT_EQ(rediscoveries, 1);
  EXPECT_EQ(detectDialogs, 2);
}

}  // namespace
