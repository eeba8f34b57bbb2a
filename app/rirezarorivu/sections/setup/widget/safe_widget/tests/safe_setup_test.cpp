// The security page's own blocks through their real widgets, against the in-memory service
// configuration: remote device (assistance, two-factor, code refresh), permissions and the folder
// limit, the unattended panel (summary, edit, privacy screen), certificate with its re-login
// prompt (on a real router, as the window shows it), auto lock, mouse priority, the grant link and
// the page frame by sign-in state. The photo cases also run under a virtual display
// (sections_setup_safe_setup_screen_tests).

#include <gtest/gtest.h>

#include <string>

#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "allow_visit_folder_widget.h"
#include "app_localizations.h"
#include "await_task.h"
#include "checkbox/pexa_checkbox.h"
#include "checkbox/radio_group.h"
#include "dialog/pexa_alert_dialog.h"
#include "global.h"
#include "general_option_widgets.h"
#include "icon/pexa_icon_fonts.h"
#include "l10n.h"
#include "locale_settings_controller.h"
#include "localization_scope.h"
#include "pexa_router_delegate.h"
#include "pexa_theme_extension.h"
#include "rc_config_store_fixture.h"
#include "pexa_route.h"
#include "router_dialog.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "safe_global_blocks.h"
#include "safe_pieces_services.h"
#include "safe_pieces_widgets.h"
#include "safe_setup_page_services.h"
#include "safe_setup_widget.h"
#include "setup_cells.h"
#include "setup_sections.h"
#include "text/pexa_link.h"
#include "pexa_theme_mode.h"
#include "theme_config.h"
#include "unattended_content_widgets.h"
#include "vn_rc_config.h"
#include "vn_user_config_mgr.h"
#include "vnrc_config_model.h"
#include "wait_until.h"
#include "config_rpc/general_config_rpc.h"
#include "config_rpc/vn_rc_config_rpc.h"

using namespace Qt::Literals::StringLiterals;
using K = VNRcConfigKeys;

namespace {

// Clicks through the security page's widgets, alone and as a whole page, and checks what reaches
// the configuration port, the tracking calls and the service callbacks. SafeSetupTest replaces
// entries in the process-wide service tables with lambdas that record into SetupCalls, and
// TearDown puts the tables back. A test gives starting values either with port->set followed by
// load(), or as a change notice through setValue(), then acts on a widget and reads the port and
// the calls. The photo class runs on the same fixture once per theme and saves pictures of the
// drawn widgets.
struct SetupCalls {
  QStringList tracks;
  QStringList creditTracks;
  bool assistance = true;
  QList<bool> assistanceSets;
  // One entry per prompt, in the form title|text|later|now.
  QStringList prompts;
  // The callback handed over with the latest prompt. It is kept and not run, so a test decides
  // when the user accepts.
  std::function<void()> relogin;
  int grants = 0;
  bool mainAccount = false;
  int creditDialogs = 0;
  // Answers for the folder picker, taken from the front. An empty queue answers nullopt, as a
  // picker closed without a choice.
  QList<std::optional<QString>> picks;
  QStringList asked;
};

// Gives the model hooks that answer at once with fixed values. The coroutine lambdas capture
// nothing, so a running one has no captured state that could go away with its lambda.
VNRcConfigModel::Hooks quietSafeSetupHooks() {
  VNRcConfigModel::Hooks hooks;
  hooks.isBlockMarkingCampaign = []() -> QCoro::Task<std::optional<bool>> { co_return std::nullopt; };
  hooks.blockMarkingCampaign = [](bool) -> QCoro::Task<> { co_return; };
  hooks.applyPreventSleep = [](bool) {};
  hooks.markManualBind = [] {};
  // Echoes the result passed in and answers false when there is none; unBindClient below does the
  // same with true. A given int result is not possible here, since the parameter is an optional
  // bool.
  hooks.bindClient = [](std::optional<bool> bindRes) -> QCoro::Task<std::variant<int, bool>> {
    co_return std::variant<int, bool>(bindRes.value_or(false));
  };
  hooks.unBindClient = [](bool, std::optional<bool> unBindRes) -> QCoro::Task<bool> {
    const bool answer = unBindRes.value_or(true);
    co_return answer;
  };
  hooks.unBindDeviceListLocally = [] { return true; };
  hooks.setHideDesktopWallpaper = [](bool) -> QCoro::Task<bool> { co_return true; };
  hooks.setShowClientApplicationList = [](bool) -> QCoro::Task<bool> { co_return true; };
  hooks.fileFlashTransferEnable = [] { return false; };
  hooks.setFileFlashTransferEnable = [](bool) -> QCoro::Task<> { co_return; };
  return hooks;
}

class SafeSetupTest : public RcConfigStoreTest {
 protected:
  // The base fixture comes first because it provides the port. The service tables are filled
  // before any widget exists, since a widget may read them while it is being built.
  void SetUp() override {
    RcConfigStoreTest::SetUp();
    PexaIconFonts::ensureLoaded();
    SetupSections::clearForTest();
    config = VNRcConfig::share();
    // As the engine's model does: the certificate setting reaches it directly.
    VNRcConfigRpc::share().setModel(config);
    model = std::make_unique<VNRcConfigModel>(config, VNRcConfigRpc::share(), VNUserConfigMgr::share(), quietSafeSetupHooks());
    SafePiecesServices& pieces = SafePiecesServices::current();
    // Starts from the defaults and then replaces single entries, so nothing an earlier test
    // installed stays behind; entries not replaced below keep their default behaviour.
    pieces = SafePiecesServices::defaults();
    pieces.signedIn = [this] { return signedIn; };
    pieces.track = [this](const QString& page, const QString& action, const QString& value) {
      calls->tracks << page + u"|"_s + action + u"|"_s + value;
    };
    SafeSetupPageServices& services = SafeSetupPageServices::current();
    services = SafeSetupPageServices::defaults();
    services.enableAssistance = [this] { return calls->assistance; };
    services.setEnableAssistance = [this](bool on) {
      calls->assistance = on;
      calls->assistanceSets << on;
    };
    // Drops the handler, so no assistance change is ever announced. A widget that follows a click
    // in these tests does so by itself.
    services.watchAssistance = [](QObject*, std::function<void()>) {};
    // Keeps the handlers for the test to fire. The owner object is ignored, so a handler stays in
    // the list after its widget is gone; fire them only while the page is alive.
    services.watchLogin = [this](QObject*, std::function<void()> handler) { loginHandlers.push_back(std::move(handler)); };
    services.showReloginPrompt = [this](QWidget*, const QString& title, const QString& text, const QString& later,
                                        const QString& now, std::function<void()> relogin) {
      calls->prompts << title + u"|"_s + text + u"|"_s + later + u"|"_s + now;
      calls->relogin = std::move(relogin);
    };
    services.openDeviceGrant = [this](QWidget*) { ++calls->grants; };
    services.trackCredit = [this](const QString& action, const QString& value) {
      calls->creditTracks << action + u"|"_s + value;
    };
    services.isMainAccountMatched = [this] { return calls->mainAccount; };
    services.openCreditSettings = [this] { ++calls->creditDialogs; };
    services.isInternational = [] { return true; };
    GeneralOptionServices& general = GeneralOptionServices::current();
    // This table is not reset to defaults in the fixture, so the one entry that changes is saved
    // here and put back in TearDown.
    savedPick = general.pickFolder;
    general.pickFolder = [this](QWidget*, const QString& start) -> std::optional<QString> {
      calls->asked << start;
      if (calls->picks.isEmpty()) return std::nullopt;
      return calls->picks.takeFirst();
    };
    installSafePiecesSections();
    installSafeSetupSections();
    // The sections built through the registry use this test's model.
    SetupSections::setBuilder(u"UnattendeSafedContent"_s, [this](const SetupSectionContext& context, QWidget* parent) {
      return static_cast<QWidget*>(new UnattendeSafedContent(*model, context.signedIn, parent));
    });
    SetupSections::setBuilder(u"UnattendeSafedWidget"_s, [this](const SetupSectionContext&, QWidget* parent) {
      return static_cast<QWidget*>(new UnattendeSafedWidget(*model, parent));
    });
    SetupSections::setBuilder(u"AutoLockScreenWidget"_s, [this](const SetupSectionContext&, QWidget* parent) {
      return static_cast<QWidget*>(new AutoLockScreenWidget(*model, parent));
    });
    window = std::make_unique<QWidget>();
    window->resize(900, 900);
    layout = new QVBoxLayout(window.get());
  }
  // The window goes first because its widgets were built with a reference to the model, and their
  // destructors must still find it. The services are restored after that, when no widget is left
  // to call a lambda that captures this fixture.
  void TearDown() override {
    window.reset();
    model.reset();
    GeneralOptionServices::current().pickFolder = savedPick;
    SafePiecesServices::current() = SafePiecesServices::defaults();
    SafeSetupPageServices::current() = SafeSetupPageServices::defaults();
    SetupSections::clearForTest();
    RcConfigStoreTest::TearDown();
  }
  // Adding the piece to the layout makes the window its parent, so the piece lives until TearDown
  // unless a test deletes it. Events are processed so that visibility and geometry are settled
  // before the first click or check.
  template <class Piece>
  Piece* show(Piece* piece) {
    layout->addWidget(piece);
    window->show();
    QCoreApplication::processEvents();
    return piece;
  }
  // Delivers a change notice for one key straight to the configuration. It does not write the
  // port, so a test that needs both to agree calls port->set as well.
  void setValue(K key, const QVariant& value) { config->callbackRpcVNRcConfigChange(key, {{vnRcConfigKeyName(key), value}}); }
  static void click(SafeCheckRow* row) { QTest::mouseClick(row->row()->checkbox(), Qt::LeftButton); }
  static bool ticked(SafeCheckRow* row) { return row->row()->options().value; }
  // A click goes to the centre of a widget by default; the explicit point puts it 10 pixels from
  // the left edge of the item, at half its height.
  static void choose(RadioGroup* group, int index) {
    QTest::mouseClick(group->items().at(index), Qt::LeftButton, {}, QPoint(10, group->items().at(index)->height() / 2));
  }
  // Waits until the configuration has read the port again. Values seeded with port->set are meant
  // to be seen by the model only after this.
  void load() { vn::test::awaitTask(config->loadVnrcConfig(true)); }

  // Built with the fixture object, before SetUp runs, so the widgets take English texts, which
  // several tests compare word for word.
  std::unique_ptr<LocalizationScope> english = [] {
    LocaleSettingsController::instance();
    return std::make_unique<LocalizationScope>(vn::l10n::Locale(u"en"_s));
  }();
  std::shared_ptr<SetupCalls> calls = std::make_shared<SetupCalls>();
  bool signedIn = false;
  std::vector<std::function<void()>> loginHandlers;
  std::shared_ptr<VNRcConfig> config;
  std::unique_ptr<VNRcConfigModel> model;
  std::unique_ptr<QWidget> window;
  QVBoxLayout* layout = nullptr;
  std::function<std::optional<QString>(QWidget*, const QString&)> savedPick;
};

// The page is built signed out and changes in place: signedIn alone does nothing until the kept
// login handlers run, and then the same page object must list the unattended block first.
TEST_F(SafeSetupTest, SignedOutThePageStartsWithTheRemoteDeviceBlockAndSigningInAddsTheUnattendedBlockAbove) {
  auto* page = show(new SafeSetupWidget(*model));
  EXPECT_EQ(page->blocks(), (QStringList{u"fastCodeSafeWidget"_s, u"globalSafeWidget"_s}));
  signedIn = true;
  for (const auto& handler : loginHandlers) handler();
  // Carries out pending deleteLater calls now, so the lookups below cannot find a block left from
  // the signed-out state.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(page->blocks(), (QStringList{u"unattendeSafedWidget"_s, u"fastCodeSafeWidget"_s, u"globalSafeWidget"_s}));
  auto* global = page->findChild<GlobalSafeWidget*>();
  ASSERT_NE(global, nullptr);
  // This owner's blocks are built, not placeholders.
  for (const char* name : {"safeCertificateWidget", "autoLockScreenWidget", "remotedMouseWidget", "remoteGrantWidget"}) {
    EXPECT_NE(global->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  }
  // The number is exact, so giving one of these sections a real widget means changing it here.
  EXPECT_EQ(global->findChildren<SetupPendingSection*>().size(), 3) << "IP limit, do-not-disturb, sensitive processes";
}

// The box starts ticked because SetupCalls::assistance starts true. With watchAssistance silent,
// the panel can only be hidden by the click itself, while the hidden files row must lie outside
// the panel to stay visible.
TEST_F(SafeSetupTest, TurningAssistanceOffHidesThePanelAtOnceAndKeepsTheHiddenFilesRow) {
  auto* block = show(new FastCodeSafeWidget(*model));
  EXPECT_TRUE(ticked(block->assistanceBox()));
  EXPECT_TRUE(block->panel()->isVisible());
  click(block->assistanceBox());
  EXPECT_EQ(calls->assistanceSets, QList<bool>{false});
  EXPECT_FALSE(ticked(block->assistanceBox()));
  EXPECT_FALSE(block->panel()->isVisible());
  EXPECT_TRUE(block->hiddenFileBox()->isVisible());
  EXPECT_EQ(calls->tracks, QStringList{u"设置_安全|本机访问限制_允许远程协助本机|关闭"_s});
}

TEST_F(SafeSetupTest, TwoFactorAndDailyRefreshWriteTheServiceAndAskForTheirReloads) {
  // Given before the block is built, so the radio starts on "2" and the later choice of index 1 is
  // a real change.
  setValue(K::vcodeRefreshRule, u"2"_s);
  auto* block = show(new FastCodeSafeWidget(*model));
  EXPECT_FALSE(ticked(block->doubleVerify()->box()));
  click(block->doubleVerify()->box());
  EXPECT_EQ(port->get(u"Security"_s, u"code_access_request"_s), u"1"_s);
  EXPECT_TRUE(ticked(block->doubleVerify()->box()));
  ASSERT_FALSE(port->groups.isEmpty());
  // port->groups lists the reload groups asked for. The two-factor box asks for 9 and the refresh
  // rule for 1, so checking the last entry after each action ties the request to its control.
  EXPECT_EQ(port->groups.last(), 9);
  EXPECT_EQ(block->codeUpdate()->group()->groupValue(), u"2"_s);
  choose(block->codeUpdate()->group(), 1);
  EXPECT_EQ(port->get(u"Security"_s, u"host_id_freq"_s), u"1"_s);
  EXPECT_EQ(port->groups.last(), 1);
  EXPECT_EQ(calls->tracks, (QStringList{u"设置_安全|安全验证方式_识别码远控双重验证|开启"_s, u"设置_安全|验证码更新|每日"_s}));
}

// Tells two states apart: a configuration that was never loaded gives an empty radio value, so no
// item is chosen, while a loaded one without the key falls back to "2".
TEST_F(SafeSetupTest, TheRefreshRadioShowsNothingBeforeLoadingAndAfterEachControlWhenTheLoadedKeyIsMissing) {
  // A separate instance, because the shared one behind the fixture's model cannot be relied on to
  // be unloaded.
  auto fresh = VNRcConfig::create(VNRcConfigRpc::share());
  VNRcConfigModel unloaded(fresh, VNRcConfigRpc::share(), VNUserConfigMgr::share(), quietSafeSetupHooks());
  auto* before = show(new VerifyCodeUpdateWidget(unloaded));
  EXPECT_EQ(before->group()->groupValue(), QString());
  load();
  auto* after = show(new VerifyCodeUpdateWidget(*model));
  EXPECT_EQ(after->group()->groupValue(), u"2"_s);
}

TEST_F(SafeSetupTest, ARuleChangedElsewhereMovesTheRadioAndIsStoredOnceMoreASecondNoticeChangesNothing) {
  setValue(K::vcodeRefreshRule, u"2"_s);
  auto* block = show(new VerifyCodeUpdateWidget(*model));
  // Marked after the widget is built, so only what the change causes is compared. Exactly one
  // entry must follow, although the port already holds "0"; the port lists the section in lower
  // case.
  const qsizetype writes = port->writes.size();
  port->set(u"Security"_s, u"host_id_freq"_s, u"0"_s);
  setValue(K::vcodeRefreshRule, u"0"_s);
  EXPECT_EQ(block->group()->groupValue(), u"0"_s);
  EXPECT_EQ(port->writes.mid(writes), QStringList{u"security/host_id_freq=0"_s});
  EXPECT_EQ(calls->tracks, QStringList{u"设置_安全|验证码更新|永不"_s});
  // Neither a notice for all keys with a null value nor the same rule again may store or track
  // anything. If a repeat did, a notice that follows a store could set off the next store.
  setValue(K::all, QVariant());
  setValue(K::vcodeRefreshRule, u"0"_s);
  EXPECT_EQ(port->writes.size(), writes + 1);
  EXPECT_EQ(calls->tracks.size(), 1);
}

// Checks the defaults of a loaded configuration without seeded values, then that each box writes
// its own key when it is unticked.
TEST_F(SafeSetupTest, AFreshConfigurationTicksClipboardTransferAndMouseButNotTheFolderLimit) {
  load();
  auto* block = show(new FastCodeSafeWidget(*model));
  auto* mouse = show(new RemotedMouseWidget);
  EXPECT_TRUE(ticked(block->clipboard()->box()));
  EXPECT_TRUE(ticked(block->transfer()->box()));
  EXPECT_FALSE(ticked(block->folder()->box()));
  EXPECT_TRUE(ticked(mouse->box()));
  const qsizetype groups = port->groups.size();
  click(block->clipboard()->box());
  // The key forbids, so the box is stored the other way round: unticked gives "1". The mouse key
  // below is stored as shown, and unticked gives "0".
  EXPECT_EQ(port->get(u"base"_s, u"forbidsynclipbrd"_s), u"1"_s);
  EXPECT_FALSE(ticked(block->clipboard()->box()));
  click(mouse->box());
  EXPECT_EQ(port->get(u"base"_s, u"controlled_mouse_priority"_s), u"0"_s);
  EXPECT_FALSE(ticked(mouse->box()));
  EXPECT_EQ(port->groups.size(), groups) << "no reload for permissions";
  EXPECT_EQ(calls->tracks, (QStringList{u"设置_安全|隐私设置_允许同步本机剪贴板|关闭"_s, u"设置_安全|被控鼠标优先|开启"_s}));
}

// Follows one list from empty to full and back. The tick on the box and the stored limit are
// separate: the limit is "1" only while a folder is listed, the tick stays as the user left it.
TEST_F(SafeSetupTest, TheFolderLimitStoresOnlyWithAFolderListedAndKeepsItsBoxAfterTheLastIsDeleted) {
  load();
  auto* folder = show(new AllowVisitFolderWidget(*model));
  const qsizetype groups = port->groups.size();
  const qsizetype writes = port->writes.size();
  click(folder->box());
  EXPECT_TRUE(folder->ticked());
  EXPECT_TRUE(folder->listBox()->isVisible());
  EXPECT_EQ(port->writes.size(), writes) << "ticked with no folder stores nothing";
  calls->picks = {u"/tmp/a"_s};
  QTest::mouseClick(folder->addLink(), Qt::LeftButton);
  const QByteArray json = R"([{"folderpath":"/tmp/a"}])";
  EXPECT_EQ(QByteArray::fromBase64(port->get(u"base"_s, u"folderpathjson"_s).toLatin1()), json);
  // Decoding skips characters outside Base64, so the check above alone would accept stray ones;
  // this one pins the stored text exactly.
  EXPECT_EQ(port->get(u"base"_s, u"folderpathjson"_s), QString::fromLatin1(json.toBase64()));
  EXPECT_EQ(port->get(u"base"_s, u"limitexplorerpath"_s), u"1"_s);
  // An already listed folder changes nothing.
  calls->picks = {u"/tmp/a"_s};
  // Taken after the first folder was stored, so adding /tmp/a a second time must leave the count
  // as it is.
  const qsizetype afterFirst = port->writes.size();
  folder->addFolder();
  EXPECT_EQ(port->writes.size(), afterFirst);
  calls->picks = {u"/tmp/b"_s, u"/tmp/c"_s, u"/tmp/d"_s, u"/tmp/e"_s};
  // One folder is listed already, so four more make five, the number at which the add link is
  // hidden. Its size is retained, so the layout does not jump.
  for (int i = 0; i < 4; ++i) folder->addFolder();
  EXPECT_EQ(folder->folders().size(), 5);
  EXPECT_FALSE(folder->addLink()->isVisible());
  EXPECT_TRUE(folder->addLink()->sizePolicy().retainSizeWhenHidden());
  // A row's folder can still be changed, starting in that folder.
  calls->picks = {u"/tmp/z"_s};
  // Rows count from zero, so 4 is the fifth row, /tmp/e. The picker must open there, and the
  // answer replaces the entry instead of adding a sixth.
  folder->chooseFor(4);
  EXPECT_EQ(calls->asked.last(), u"/tmp/e"_s);
  EXPECT_EQ(folder->folders().last(), u"/tmp/z"_s);
  while (!folder->folders().isEmpty()) folder->deleteRow(0);
  // The last deletion stores an empty text, not an encoded empty list, and turns the limit off
  // while the box remains ticked.
  EXPECT_EQ(port->get(u"base"_s, u"folderpathjson"_s), QString());
  EXPECT_EQ(port->get(u"base"_s, u"limitexplorerpath"_s), u"0"_s);
  EXPECT_TRUE(folder->ticked());
  EXPECT_TRUE(ticked(folder->box()));
  EXPECT_TRUE(folder->addLink()->isVisible());
  EXPECT_EQ(port->groups.size(), groups) << "no reload for the folder limit";
}

// The four stored values of one case, followed by the tags and the sentence they must produce.
struct SummaryCase {
  const char* name;
  QString appAuth, windowUser, noWindowUserPwd, customPassword;
  QStringList tags;
  QString text;
};

TEST_F(SafeSetupTest, TheSummaryCountsTheActiveMethodsWithOneTagEach) {
  // The system user counts only with a password. In the first case "1" with no_window_user_pwd "0"
  // adds its tag, giving 2 with the app authorization; in the third, no_window_user_pwd "1" drops
  // it, leaving only the access password, so 1.
  const QList<SummaryCase> cases = {
      {"app auth and system user", u"1"_s, u"1"_s, u"0"_s, u"0"_s,
       {u"credit-verify-tag-app-auth"_s, u"credit-verify-tag-system-user"_s}, u"2 verification method(s) set"_s},
      {"none", u"0"_s, u"0"_s, u"1"_s, u"0"_s, {},
       u"No verification method is set, so this device cannot be remotely controlled through the device list"_s},
      {"system user without a password", u"0"_s, u"1"_s, u"1"_s, u"1"_s, {u"credit-verify-tag-access-password"_s},
       u"1 verification method(s) set"_s},
  };
  for (const SummaryCase& row : cases) {
    port->set(u"Security"_s, u"useappauthorization"_s, row.appAuth);
    port->set(u"Security"_s, u"usewindowuser"_s, row.windowUser);
    port->set(u"base"_s, u"no_window_user_pwd"_s, row.noWindowUserPwd);
    port->set(u"Security"_s, u"usecustomPassword"_s, row.customPassword);
    load();
    auto* block = show(new HostlistRemoteVerifyWidget(*model));
    QStringList tags;
    for (QWidget* tag : block->summary()->tags()->findChildren<QWidget*>()) {
      // Hidden tags are still children of the row, so visibility relative to the block decides
      // whether a tag counts. The name prefix leaves out the labels and icons inside.
      if (tag->isVisibleTo(block) && tag->objectName().startsWith(u"credit-verify-tag-"_s)) tags << tag->objectName();
    }
    EXPECT_EQ(tags, row.tags) << row.name;
    EXPECT_EQ(block->summary()->summary()->text(), row.text) << row.name;
    // Removes the block from the window and its layout, so the next case is built and shown alone.
    delete block;
  }
}

TEST_F(SafeSetupTest, EditSignedInAsAnotherAccountSendsTheTrackingEventAndOpensNothing) {
  auto* block = show(new HostlistRemoteVerifyWidget(*model));
  // With another account the click only tracks; the event has no value, hence the bar at the end.
  // The same link opens the dialog once the account matches, which shows that the account is asked
  // at each click and not when the block is built.
  calls->mainAccount = false;
  QTest::mouseClick(block->summary()->modifyLink(), Qt::LeftButton);
  EXPECT_EQ(calls->creditTracks, QStringList{u"修改验证方式|"_s});
  EXPECT_EQ(calls->creditDialogs, 0);
  calls->mainAccount = true;
  QTest::mouseClick(block->summary()->modifyLink(), Qt::LeftButton);
  EXPECT_EQ(calls->creditDialogs, 1);
}

TEST_F(SafeSetupTest, ThePrivacyScreenWritesEnableDpmsWithoutAReload) {
  load();
  auto* block = show(new PrivacyScreenWidget(*model));
  // Counted after load(), so any later reload request could only come from the click.
  const qsizetype groups = port->groups.size();
  click(block->box());
  EXPECT_EQ(port->get(u"local_security"_s, u"enableDPMS"_s), u"1"_s);
  EXPECT_TRUE(ticked(block->box()));
  EXPECT_EQ(port->groups.size(), groups);
  EXPECT_EQ(calls->tracks, QStringList{u"设置_安全|隐私设置_隐私屏|开启"_s});
}

// The stored value is the reverse of the box: unticked gives "1", ticked gives "0". Each change
// offers the prompt, but signing in again is left to the callback.
TEST_F(SafeSetupTest, UntickingTheCertificateCheckStoresOneSetsTheModeAndOffersTheRelogin) {
  // As the certificate setting reaches the settings model: directly, whatever an earlier case left.
  config->setCertificateVerify(true);
  auto* block = show(new SafeCertificateWidget);
  EXPECT_TRUE(ticked(block->box()));
  click(block->box());
  EXPECT_EQ(port->get(u"local_security"_s, u"certificate"_s), u"1"_s);
  // Checked before the second click, while the list can hold only the one mode that unticking
  // sent.
  EXPECT_EQ(port->authModes, QList<bool>{false});
  EXPECT_FALSE(ticked(block->box()));
  ASSERT_EQ(calls->prompts.size(), 1);
  EXPECT_EQ(calls->prompts.first(),
            u"Security certificate|Off certificate verification enforced, please relogin for changes to take effect|"
            u"Relogin later|Relogin now"_s);
  EXPECT_EQ(calls->tracks, QStringList{u"设置_安全|强制校验证书|开启"_s});
  // An empty std::function throws when called, so the test stops here if no callback was handed
  // over.
  ASSERT_TRUE(calls->relogin);
  calls->relogin();
  EXPECT_EQ(port->relogins, 1);
  click(block->box());
  EXPECT_EQ(port->get(u"local_security"_s, u"certificate"_s), u"0"_s);
  // The leading bar ties the match to the start of the prompt's text, after the title.
  EXPECT_TRUE(calls->prompts.last().contains(u"|On certificate verification"_s));
}

// A configuration without the key shows "2". Choosing the first item stores "0" and asks for
// reload group 2.
TEST_F(SafeSetupTest, AutoLockUnsetKeepsTheScreenStateAndAutoLockStoresZeroWithItsReload) {
  load();
  auto* block = show(new AutoLockScreenWidget(*model));
  EXPECT_EQ(block->group()->groupValue(), u"2"_s);
  choose(block->group(), 0);
  EXPECT_EQ(port->get(u"local_security"_s, u"autolockdesktop_new"_s), u"0"_s);
  ASSERT_FALSE(port->groups.isEmpty());
  EXPECT_EQ(port->groups.last(), 2);
  EXPECT_EQ(calls->tracks, QStringList{u"设置_安全|隐私设置_自动锁定屏幕|自动锁屏"_s});
  EXPECT_EQ(block->group()->groupValue(), u"0"_s);
}

// The link reports an event without a value, so the recorded entry ends in a bar, and it opens the
// grant page once per click.
TEST_F(SafeSetupTest, TheGrantLinkTracksAndOpensTheDeviceGrantPage) {
  auto* block = show(new RemoteGrantWidget);
  QTest::mouseClick(block->link(), Qt::LeftButton);
  EXPECT_EQ(calls->grants, 1);
  EXPECT_EQ(calls->tracks, QStringList{u"设置_安全|主控授权管理_修改授权指定主控发起免密远控|"_s});
}

// Records the arguments of each bind, joined by bars, and replies with whatever the test has put
// in answer.
class RecordingBinder final : public IClientBinder {
 public:
  QCoro::Task<std::variant<int, bool>> clientBind(QString deviceName, QString macAddress, QString appVersion) override {
    calls << deviceName + u"|"_s + macAddress + u"|"_s + appVersion;
    const std::variant<int, bool> result = answer;
    co_return result;
  }
  QStringList calls;
  // The held type matters as much as the value: true is the bool alternative and 40012 the int
  // one. The test reads them with std::get, which throws on the wrong alternative.
  std::variant<int, bool> answer = true;
};

TEST_F(SafeSetupTest, TheBindOfTheDeviceListGoesToTheInstalledBinderAndAnswersMinusOneWithout) {
  auto binder = std::make_shared<RecordingBinder>();
  VNRcConfigRpc::share().setClientBinder(binder);
  const auto bound = vn::test::awaitTask(GeneralConfigRpc::bindDeviceList(u"pc"_s, u"aa:bb"_s, u"1.2.3"_s));
  EXPECT_EQ(binder->calls, QStringList{u"pc|aa:bb|1.2.3"_s});
  EXPECT_TRUE(std::get<bool>(bound));
  binder->answer = 40012;
  EXPECT_EQ(std::get<int>(vn::test::awaitTask(GeneralConfigRpc::bindDeviceList(u"pc"_s, u"aa:bb"_s, u"1.2.3"_s))), 40012);
  // The service object is shared by the process, so this also keeps the binder from later tests.
  // Without a binder the call still completes and gives the int -1.
  VNRcConfigRpc::share().setClientBinder(nullptr);
  EXPECT_EQ(std::get<int>(vn::test::awaitTask(GeneralConfigRpc::bindDeviceList(u"pc"_s, u"aa:bb"_s, u"1.2.3"_s))), -1);
}

// The page photographed in light and dark (SafeSetupScreenTest.* under a display).
class SafeSetupPhotoTest : public SafeSetupTest, public ::testing::WithParamInterface<PexaThemeMode> {
 protected:
  // Forms the end of the picture's file name, so it must match the Light and Dark the screen test
  // looks for.
  QString mode() const { return GetParam() == PexaThemeMode::dark ? u"Dark"_s : u"Light"_s; }
  // The widget alone at its full height on the page background, as the scroll area shows it.
  void photograph(const QString& name, QWidget* content, int width = 860) {
    PexaThemeConfig::setCurrentThemeMode(GetParam());
    const PexaThemeExtension palette = GetParam() == PexaThemeMode::dark ? PexaThemeExtension::dark() : PexaThemeExtension::light();
    QWidget sheet;
    QPalette colours = sheet.palette();
    colours.setColor(QPalette::Window, palette.bg2);
    colours.setColor(QPalette::WindowText, palette.text1);
    sheet.setPalette(colours);
    sheet.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&sheet);
    column->setContentsMargins(20, 20, 20, 20);
    // The sheet becomes the parent of the content and is a local object, so the content is
    // destroyed when this method returns. Callers pass a new widget and must not touch it
    // afterwards.
    column->addWidget(content);
    // The height is taken after the content was added, since the hint would otherwise cover only
    // the margins.
    sheet.resize(width, sheet.sizeHint().height());
    sheet.show();
    // Gives the event loop time to lay out and paint before the picture is taken.
    QTest::qWait(50);
    const QImage image = sheet.grab().toImage();
    // The platform picks the prefix, so a run under a virtual display and a run without one do not
    // overwrite each other's pictures.
    const QString suite = QGuiApplication::platformName() == u"xcb"_s ? u"SafeSetupScreenTest."_s : u"SafeSetupPageTest."_s;
    QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
    image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/"_s + suite + name + mode() + u".png"_s);
    std::set<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2) {
      for (int x = 0; x < image.width(); x += 2) seen.insert(image.pixel(x, y));
    }
    EXPECT_GT(seen.size(), 4u) << name.toStdString();
    // The margins alone take 40 pixels of height, so this catches content that collapsed.
    EXPECT_GT(image.height(), 200) << name.toStdString() << " is cut";
  }
  // The global delegate pointer is cleared first, because the delegate is a child of the window
  // that the base TearDown destroys. The route factories are emptied after that, when no widget is
  // left to use them, and the theme returns to light for the tests that follow.
  void TearDown() override {
    Global::setHomeRouterDelegate(nullptr);
    SafeSetupTest::TearDown();
    PexaRouterDelegate::clearEngineCallbacks();
    PexaRouteFactories::installMaterialPageRoute({});
    PexaRouteFactories::installDialogRoute({});
    PexaRouteFactories::installBottomSheetRoute({});
    RouterDialog::installAlertDialog({});
    PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
  }
};

TEST_P(SafeSetupPhotoTest, TheSecurityPageSignedOutAndInTheSummariesAndFiveFolders) {
  // Before the widgets are made: they take their colours when built.
  PexaThemeConfig::setCurrentThemeMode(GetParam());
  load();
  photograph(u"pageSignedOut"_s, new SafeSetupWidget(*model));
  signedIn = true;
  // Given as a notice rather than through the port, and repeated after the later loads, which read
  // the configuration from the port again.
  setValue(K::bindDevicelist, true);
  photograph(u"pageSignedIn"_s, new SafeSetupWidget(*model), 860);
  // The same values as the first summary case: app authorization and a system user with a
  // password, so two methods.
  port->set(u"Security"_s, u"useappauthorization"_s, u"1"_s);
  port->set(u"Security"_s, u"usewindowuser"_s, u"1"_s);
  port->set(u"base"_s, u"no_window_user_pwd"_s, u"0"_s);
  load();
  setValue(K::bindDevicelist, true);
  photograph(u"unattendedTwoMethods"_s, new UnattendeSafedWidget(*model));
  // no_window_user_pwd stays "0" from before; it does not matter once the system user is off.
  port->set(u"Security"_s, u"useappauthorization"_s, u"0"_s);
  port->set(u"Security"_s, u"usewindowuser"_s, u"0"_s);
  load();
  setValue(K::bindDevicelist, true);
  photograph(u"unattendedNoMethod"_s, new UnattendeSafedWidget(*model));
  auto* folder = new AllowVisitFolderWidget(*model);
  folder->onTick(false);
  calls->picks = {u"/tmp/a"_s, u"/tmp/b"_s, u"/home/user/Documents/projects"_s, u"/srv/share"_s, u"/tmp/e"_s};
  // Each call takes one answer from the queue, so the five picks give five rows, the full list
  // with its add link hidden.
  for (int i = 0; i < 5; ++i) folder->addFolder();
  // Stops before the picture, since a shorter list would save a different state under this name.
  ASSERT_EQ(folder->folders().size(), 5);
  photograph(u"fiveFolders"_s, folder, 640);
}

TEST_P(SafeSetupPhotoTest, TheReloginPromptOnTheWindowsRouter) {
  PexaThemeConfig::setCurrentThemeMode(GetParam());
  // The window's router with the app's alert card, and the prompt as the product opens it.
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  const vn::toolkit::ScopedTimeSource clockScope(clock);
  PexaRouterDelegate::clearEngineCallbacks();
  RouterKitBridge::install();
  auto* root = new QWidget();
  auto* rootLayout = new QVBoxLayout(root);
  rootLayout->setContentsMargins(0, 0, 0, 0);
  // The root page holds the certificate block, as the settings page does.
  SafeCertificateWidget* block = nullptr;
  // The builder runs when the router makes the page, not here. It fills block through the
  // reference, so block stays null until then.
  auto settings = std::make_shared<PexaMaterialPage>(
      [&block](QWidget* parent) -> QWidget* {
        auto* sheet = new QWidget(parent);
        sheet->setAutoFillBackground(true);
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(40, 40, 40, 40);
        block = new SafeCertificateWidget(sheet);
        column->addWidget(block);
        column->addStretch(1);
        return sheet;
      },
      u"/root"_s);
  // A child of root, which joins the window below, so the delegate is destroyed with the window;
  // TearDown clears the global pointer before that.
  auto* delegate = new PexaRouterDelegate({settings}, u"rootDelegate"_s, root);
  rootLayout->addWidget(delegate->build(root));
  Global::setHomeRouterDelegate(delegate);
  // Puts the real prompt back in place of the fixture's recording one, so the click below opens a
  // dialog on the router and calls->prompts stays empty.
  SafeSetupPageServices::current().showReloginPrompt = SafeSetupPageServices::defaults().showReloginPrompt;
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(root);
  window->resize(900, 640);
  QPalette colours = window->palette();
  colours.setColor(QPalette::Window, GetParam() == PexaThemeMode::dark ? PexaThemeExtension::dark().bg2
                                                                       : PexaThemeExtension::light().bg2);
  window->setPalette(colours);
  window->setAutoFillBackground(true);
  // As the certificate setting reaches the settings model: directly, whatever an earlier case left.
  config->setCertificateVerify(true);
  window->show();
  router_test::settle();
  // The later click goes through this pointer, so the test ends here if the router has not built
  // the page.
  ASSERT_NE(block, nullptr);
  // One millisecond beyond the lock time, so the lock from opening the root page is over before
  // the click asks for another route. The manual clock would not get there by itself.
  clock->advance(PexaRouterDelegate::kOpenLockMs + 1);
  router_test::settle();

  click(block->box());
  PexaAlertDialog* prompt = nullptr;
  // The condition also stores the dialog it finds, so prompt is set once the wait succeeds. The
  // route opens through the event loop, so a single lookup right after the click could be too
  // early.
  ASSERT_TRUE(vn::test::waitUntil([&] { return (prompt = window->findChild<PexaAlertDialog*>()) != nullptr; }, 3000));
  router_test::settle();
  EXPECT_EQ(prompt->options().title.value_or(QString()), u"Security certificate"_s);
  EXPECT_EQ(prompt->options().content.value_or(QString()),
            u"Off certificate verification enforced, please relogin for changes to take effect"_s);
  EXPECT_EQ(prompt->options().cancelText.value_or(QString()), u"Relogin later"_s);
  EXPECT_EQ(prompt->options().sureText.value_or(QString()), u"Relogin now"_s);
  QTest::qWait(50);
  const QImage image = window->grab().toImage();
  const QString suite = QGuiApplication::platformName() == u"xcb"_s ? u"SafeSetupScreenTest."_s : u"SafeSetupPageTest."_s;
  QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
  image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/"_s + suite + u"reloginPrompt"_s + mode() + u".png"_s);
  std::set<QRgb> seen;
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) seen.insert(image.pixel(x, y));
  }
  EXPECT_GT(seen.size(), 8u) << "the prompt looks blank";
  // The card lies whole inside the window.
  const QRect card(prompt->mapTo(window.get(), QPoint(0, 0)), prompt->size());
  EXPECT_TRUE(window->rect().contains(card)) << "the prompt is cut";

  // "Relogin now" closes the prompt and asks the service to sign in again.
  ASSERT_TRUE(prompt->options().sureCallback);
  // Runs the button's callback directly instead of clicking it. The dialog leaves through the
  // event loop, so its removal is waited for before the relogin is counted.
  prompt->options().sureCallback();
  ASSERT_TRUE(vn::test::waitUntil([&] { return window->findChild<PexaAlertDialog*>() == nullptr; }, 3000));
  EXPECT_EQ(port->relogins, 1);
  // Signing in again must not undo the choice: the check remains off, stored as "1".
  EXPECT_EQ(port->get(u"local_security"_s, u"certificate"_s), u"1"_s);
}

// The screen test filters on this prefix and expects 4 tests, two cases in two themes. Renaming it
// would leave the child process without a matching test.
INSTANTIATE_TEST_SUITE_P(Themes, SafeSetupPhotoTest, ::testing::Values(PexaThemeMode::light, PexaThemeMode::dark),
                         [](const auto& info) { return std::string(info.param == PexaThemeMode::light ? "light" : "dark"); });

}  // namespace
