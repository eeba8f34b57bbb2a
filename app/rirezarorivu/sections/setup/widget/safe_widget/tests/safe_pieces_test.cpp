// The security page's pieces through their real widgets: the global section by sign-in state,
// the blacklist line and the one blacklist dialog on a real router, the join and leave of the
// unattended section, and the lock dialog's close when its navigator fails. The photo cases also
// run under a virtual display (sections_setup_safe_pieces_screen_tests).

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <qcoro/qcorotimer.h>
#include <qcoro/qcorosignal.h>

#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include "blacklist_dialog_manager.h"
#include "blacklist_webview_widget.h"
#include "checkbox/pexa_checkbox.h"
#include "dialog/pexa_alert_dialog.h"
#include "icon/pexa_icon_fonts.h"
#include "locale_settings_controller.h"
#include "app_localizations.h"
#include "l10n.h"
#include "localization_scope.h"
#include "pexa_navigator.h"
#include "router_dialog.h"
#include "router_kit_bridge.h"
#include "pexa_theme_extension.h"
#include "theme_config.h"
#include "notice/loading_widget.h"
#include "pexa_router.h"
#include "rc_config_store_fixture.h"
#include "recording_logger.h"
#include "router_test_support.h"
#include "safe_pieces_services.h"
#include "safe_pieces_widgets.h"
#include "safe_setup_models.h"
#include "set_lock_password_dialog.h"
#include "setup_cells.h"
#include "setup_sections.h"
#include "text/pexa_link.h"
#include "vn_event_bus.h"
#include "vn_logger.h"
#include "vn_rc_config.h"
#include "vn_user_config_mgr.h"
#include "vnrc_config_model.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using K = VNRcConfigKeys;

namespace {

std::unique_ptr<LocalizationScope> englishSafePiecesScope() {
  LocaleSettingsController::instance();
  return std::make_unique<LocalizationScope>(vn::l10n::Locale(u"en"_s));
}

struct Calls {
  int logins = 0;
  QStringList tracks;
  QStringList blacklists;
  int binds = 0;
  bool bindAnswer = true;
  // When set, a bind waits until the test starts it.
  QTimer* bindGate = nullptr;
  std::optional<bool> confirmAnswer;
  QStringList confirms;
  QList<bool> unbinds;
  bool unbindAnswer = true;
  QStringList toasts;
  QList<std::optional<bool>> modelBinds;
  QList<std::optional<bool>> modelUnbinds;
};

VNRcConfigModel::Hooks recordingHooks(const std::shared_ptr<Calls>& calls) {
  VNRcConfigModel::Hooks hooks;
  hooks.isBlockMarkingCampaign = []() -> QCoro::Task<std::optional<bool>> { co_return std::nullopt; };
  hooks.blockMarkingCampaign = [](bool) -> QCoro::Task<> { co_return; };
  hooks.applyPreventSleep = [](bool) {};
  hooks.markManualBind = [] {};
  hooks.bindClient = [calls](std::optional<bool> bindRes) -> QCoro::Task<std::variant<int, bool>> {
    calls->modelBinds << bindRes;
    co_return std::variant<int, bool>(bindRes.value_or(false));
  };
  hooks.unBindClient = [calls](bool, std::optional<bool> unBindRes) -> QCoro::Task<bool> {
    calls->modelUnbinds << unBindRes;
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

void installRecording(const std::shared_ptr<Calls>& calls, const bool* signedIn) {
  SafePiecesServices& services = SafePiecesServices::current();
  services = SafePiecesServices::defaults();
  services.signedIn = [signedIn] { return *signedIn; };
  services.requestLogin = [calls](QWidget*) { ++calls->logins; };
  services.track = [calls](const QString& page, const QString& action, const QString& value) {
    calls->tracks << page + u"|"_s + action + u"|"_s + value;
  };
  services.showBlacklist = [calls](QWidget*, const QString& tab) { calls->blacklists << tab; };
  services.bind = [calls](QWidget*) -> QCoro::Task<bool> {
    ++calls->binds;
    if (calls->bindGate != nullptr) co_await qCoro(calls->bindGate, &QTimer::timeout);
    const bool answer = calls->bindAnswer;
    co_return answer;
  };
  services.confirmUnbind = [calls](QWidget*, QString text, QString title) -> QCoro::Task<std::optional<bool>> {
    calls->confirms << title + u"|"_s + text;
    const std::optional<bool> answer = calls->confirmAnswer;
    co_return answer;
  };
  services.unBindDeviceList = [calls](bool clear) {
    calls->unbinds << clear;
    return calls->unbindAnswer;
  };
  services.toast = [calls](const QString& message) { calls->toasts << message; };
}

class SafePiecesTest : public RcConfigStoreTest {
 protected:
  void SetUp() override {
    RcConfigStoreTest::SetUp();
    PexaIconFonts::ensureLoaded();
    SetupSections::clearForTest();
    config = VNRcConfig::share();
    model = std::make_unique<VNRcConfigModel>(config, VNRcConfigRpc::share(), VNUserConfigMgr::share(),
                                              recordingHooks(calls));
    installRecording(calls, &signedIn);
    window = std::make_unique<QWidget>();
    window->resize(900, 900);
    layout = new QVBoxLayout(window.get());
  }
  void TearDown() override {
    window.reset();
    model.reset();
    SafePiecesServices::current() = SafePiecesServices::defaults();
    SetupSections::clearForTest();
    RcConfigStoreTest::TearDown();
  }
  template <class Piece>
  Piece* show(Piece* piece) {
    layout->addWidget(piece);
    window->show();
    QCoreApplication::processEvents();
    return piece;
  }
  void setValue(K key, const QVariant& value) {
    config->callbackRpcVNRcConfigChange(key, {{vnRcConfigKeyName(key), value}});
  }
  static void tick(UnattendeSafedWidget* section) { QTest::mouseClick(section->checkbox()->checkbox(), Qt::LeftButton); }

  // After the locale controller, whose own scope would otherwise take over.
  std::unique_ptr<LocalizationScope> english = englishSafePiecesScope();
  std::shared_ptr<Calls> calls = std::make_shared<Calls>();
  bool signedIn = false;
  std::shared_ptr<VNRcConfig> config;
  std::unique_ptr<VNRcConfigModel> model;
  std::unique_ptr<QWidget> window;
  QVBoxLayout* layout = nullptr;
};

TEST_F(SafePiecesTest, SignedOutTheGlobalSectionHasNoPrivacyProtectionAndNoHostAuthorisation) {
  auto* signedOut = show(new GlobalSafeWidget);
  const QStringList out = signedOut->placed();
  EXPECT_EQ(out, (QStringList{u"BlackListWidget"_s, u"IpLimitWidget"_s, u"NoDisturbWidget"_s,
                              u"section:Local access restriction"_s, u"SensitiveProcessWidget"_s,
                              u"section:Sensitive process detection"_s, u"SafeCertificateWidget"_s,
                              u"section:Security certificate"_s, u"HistoryRulesWidget"_s, u"RemotedMouseWidget"_s,
                              u"section:Controlled device mouse priority"_s, u"AutoLockScreenWidget"_s,
                              u"section:Auto-lock this device after remote session ends"_s}));
  signedIn = true;
  auto* in = show(new GlobalSafeWidget);
  EXPECT_TRUE(in->placed().contains(u"section:Privacy Protection"_s));
  EXPECT_TRUE(in->placed().contains(u"LockAppWidget"_s));
  EXPECT_EQ(in->placed().last(), u"RemoteGrantWidget"_s);
  EXPECT_EQ(in->placed().size(), out.size() + 3);
}

TEST_F(SafePiecesTest, TheBlacklistLineAsksForSignInSignedOutAndOpensTheDialogSignedIn) {
  auto* line = show(new BlackListWidget);
  QTest::mouseClick(line->viewLink(), Qt::LeftButton);
  EXPECT_EQ(calls->logins, 1);
  EXPECT_TRUE(calls->blacklists.isEmpty());
  EXPECT_TRUE(calls->tracks.isEmpty());
  signedIn = true;
  QTest::mouseClick(line->viewLink(), Qt::LeftButton);
  EXPECT_EQ(calls->blacklists, QStringList{QString()});
  EXPECT_EQ(calls->tracks, QStringList{u"设置_安全|本机访问限制_查看远控黑名单|"_s});
}

TEST_F(SafePiecesTest, LeavingAsksFirstACancelKeepsTheBoxTickedAndAFailureToastsAndStaysJoined) {
  setValue(K::bindDevicelist, true);
  auto* section = show(new UnattendeSafedWidget(*model));
  ASSERT_TRUE(section->joined());
  EXPECT_TRUE(section->checkbox()->options().value);
  QSignalSpy finished(section, &UnattendeSafedWidget::finished);

  calls->confirmAnswer = std::nullopt;
  tick(section);
  ASSERT_TRUE(vn::test::waitUntil([&] { return finished.size() == 1; }, 2000));
  ASSERT_EQ(calls->confirms.size(), 1);
  EXPECT_TRUE(calls->confirms.first().startsWith(u"Remove from Device List|After removing it from the device list, "_s));
  EXPECT_TRUE(calls->confirms.first().endsWith(u"Confirm removal?"_s));
  EXPECT_TRUE(section->checkbox()->options().value);
  EXPECT_FALSE(section->joining());
  EXPECT_FALSE(section->checkbox()->options().disabled) << "a new tap works at once";
  EXPECT_TRUE(calls->unbinds.isEmpty());

  calls->confirmAnswer = false;
  calls->unbindAnswer = false;
  tick(section);
  ASSERT_TRUE(vn::test::waitUntil([&] { return finished.size() == 2; }, 2000));
  EXPECT_EQ(calls->unbinds, QList<bool>{false});
  EXPECT_EQ(calls->toasts, QStringList{u"Close Failed"_s});
  EXPECT_TRUE(section->joined());
  EXPECT_TRUE(section->checkbox()->options().value);
  EXPECT_EQ(calls->modelUnbinds, QList<std::optional<bool>>{false}) << "the model is still told";
  EXPECT_EQ(calls->tracks, QStringList{u"设置_安全|加入设备列表|关闭"_s});

  calls->confirmAnswer = true;
  calls->unbindAnswer = true;
  tick(section);
  ASSERT_TRUE(vn::test::waitUntil([&] { return finished.size() == 3; }, 2000));
  EXPECT_EQ(calls->unbinds, (QList<bool>{false, true}));
  EXPECT_FALSE(section->joined());
  EXPECT_FALSE(section->checkbox()->options().value);
}

TEST_F(SafePiecesTest, AJoinHandsTheJoinedFlagToTheModelAndASecondTapWhileJoiningDoesNothing) {
  setValue(K::bindDevicelist, false);
  auto* section = show(new UnattendeSafedWidget(*model));
  ASSERT_FALSE(section->joined());
  QSignalSpy finished(section, &UnattendeSafedWidget::finished);
  calls->bindAnswer = true;
  QTimer gate;
  gate.setSingleShot(true);
  calls->bindGate = &gate;
  section->setAddtoRemoteList(false);
  EXPECT_TRUE(section->joining());
  EXPECT_TRUE(section->checkbox()->options().disabled);
  section->setAddtoRemoteList(false);
  gate.start(0);
  ASSERT_TRUE(vn::test::waitUntil([&] { return finished.size() == 1; }, 2000));
  calls->bindGate = nullptr;
  EXPECT_EQ(calls->binds, 1);
  EXPECT_TRUE(section->joined());
  EXPECT_EQ(calls->modelBinds, QList<std::optional<bool>>{true}) << "the join's outcome, not a fixed false";

  calls->bindAnswer = false;
  setValue(K::bindDevicelist, false);
  setValue(K::all, QVariant());
  ASSERT_FALSE(section->joined()) << "a full reload reads the model again";
  section->setAddtoRemoteList(false);
  ASSERT_TRUE(vn::test::waitUntil([&] { return finished.size() == 2; }, 2000));
  EXPECT_FALSE(section->joined());
  EXPECT_EQ(calls->modelBinds.last(), std::optional<bool>(false));
}

TEST_F(SafePiecesTest, ClosingTheLockDialogWhoseNavigatorFailsLogsAndAnswersFalse) {
  vn::test::RecordingLogger log;
  VnLogger::setImpl(&log);
  int closed = 0;
  SetLockPasswordDialog::Options options;
  options.dismiss = []() -> bool { throw std::runtime_error("navigator gone"); };
  options.onClose = [&closed] { ++closed; };
  auto* dialog = show(new SetLockPasswordDialog(std::move(options)));
  EXPECT_FALSE(dialog->closeDialog());
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(log.contains(u"debug:[set_lockpwd_dialog] [_closeDialog] error: navigator gone"_s));
  VnLogger::setImpl(nullptr);

  SetLockPasswordDialog::Options popping;
  popping.dismiss = [] { return true; };
  auto* second = show(new SetLockPasswordDialog(std::move(popping)));
  EXPECT_TRUE(second->closeDialog());
}

// The one blacklist dialog on a real router, with a page that reports its loads.
class BlacklistDialogTest : public router_test::RouterTest {
 protected:
  void SetUp() override {
    RouterTest::SetUp();
    PexaIconFonts::ensureLoaded();
    BlacklistDialogManager::resetForTest();
    VNEventBus::resetForTest();
    _productPage = BlacklistWebviewWidget::pageBuilder();
    BlacklistWebviewWidget::pageBuilder() = [this](BlacklistWebviewWidget& frame, const QString& tab) {
      tabs << tab;
      auto* page = new QLabel(u"blacklist page "_s + tab);
      page->setObjectName(u"blacklistTestPage"_s);
      frame.setWebview(page);
      frame.subscribe([this](const SetupBlacklistEvent& event) {
        events << (event.type == WebviewCommonEventType::loadUrl ? u"loadUrl"_s
                                                                 : u"setUrlParams:"_s + event.params->tab);
      });
    };
    delegate = makeDelegate({u"/root"_s});
    window->resize(900, 700);
    router_test::settle();
  }
  void TearDown() override {
    BlacklistWebviewWidget::pageBuilder() = _productPage;
    BlacklistDialogManager::resetForTest();
    VNEventBus::resetForTest();
    RouterTest::TearDown();
  }
  QWidget* context() const { return shown(delegate, *delegate->getPages().first()); }
  QList<BlacklistWebviewWidget*> frames() const { return window->findChildren<BlacklistWebviewWidget*>(); }
  static void drain() {
    vn::test::waitUntil([] { return VNEventBus::pendingCount() == 0; }, 2000);
    router_test::settle();
  }

  // After the locale controller, whose own scope would otherwise take over.
  std::unique_ptr<LocalizationScope> english = englishSafePiecesScope();
  PexaRouterDelegate* delegate = nullptr;
  BlacklistWebviewWidget::PageBuilder _productPage;
  QStringList tabs;
  QStringList events;
};

TEST_F(BlacklistDialogTest, OneDialogAtATimeTheSecondJumpReloadsItAndAfterBackANewOneOpens) {
  BlacklistDialogManager::showWebviewDialog(context(), QString());
  ASSERT_TRUE(vn::test::waitUntil([&] { return frames().size() == 1; }, 2000));
  BlacklistWebviewWidget* frame = frames().first();
  EXPECT_TRUE(BlacklistDialogManager::isDialogOpen());
  EXPECT_EQ(frame->dialog()->options().title.value_or(QString()), u"Remote control blacklist"_s);
  EXPECT_EQ(frame->body()->size(), QSize(560, 400));
  EXPECT_TRUE(frame->spinner()->isVisibleTo(frame)) << "the spinner shows until the page is loaded";
  frame->setLoaded(true);
  EXPECT_FALSE(frame->spinner()->isVisibleTo(frame));

  BlacklistDialogManager::showWebviewDialog(context(), u"1"_s);
  BlacklistDialogManager::showWebviewDialog(context(), QString());
  drain();
  EXPECT_EQ(frames().size(), 1);
  EXPECT_EQ(events, (QStringList{u"setUrlParams:1"_s, u"loadUrl"_s}));
  EXPECT_EQ(tabs, QStringList{QString()});

  // Back: the dialog goes, and the next jump opens a new one at its tab.
  PexaRouter::pop(frame);
  ASSERT_TRUE(vn::test::waitUntil([&] { return frames().isEmpty(); }, 2000));
  EXPECT_FALSE(BlacklistDialogManager::isDialogOpen());
  clock->advance(400);
  BlacklistDialogManager::showWebviewDialog(context(), u"2"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return frames().size() == 1; }, 2000));
  EXPECT_EQ(tabs, (QStringList{QString(), u"2"_s}));
  // The close button clears the mark too.
  frames().first()->closeDialog();
  ASSERT_TRUE(vn::test::waitUntil([&] { return frames().isEmpty(); }, 2000));
  EXPECT_FALSE(BlacklistDialogManager::isDialogOpen());
}

TEST_F(BlacklistDialogTest, ADialogHiddenByAnotherOwnerLeavesNoMarkAndTheLinkOpensItAgain) {
  BlacklistDialogManager::showWebviewDialog(context(), QString());
  ASSERT_TRUE(vn::test::waitUntil([&] { return frames().size() == 1; }, 2000));
  // Hidden from outside, as the app lock hides the router's dialogs: none of the page's own
  // close actions runs.
  PexaRouter::hideDialog(context());
  ASSERT_TRUE(vn::test::waitUntil([&] { return frames().isEmpty(); }, 2000));
  EXPECT_FALSE(BlacklistDialogManager::isDialogOpen());
  clock->advance(400);
  BlacklistDialogManager::showWebviewDialog(context(), u"1"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return frames().size() == 1; }, 2000)) << "the link opened nothing";
  EXPECT_EQ(tabs, (QStringList{QString(), u"1"_s}));
  drain();
  EXPECT_TRUE(events.isEmpty()) << "a reload went to a dialog that is gone";
  frames().first()->closeDialog();
  ASSERT_TRUE(vn::test::waitUntil([&] { return frames().isEmpty(); }, 2000));
}

// The pieces the issue names, photographed (SafePiecesScreenTest.* under a display).
class SafePiecesPhotoTest : public BlacklistDialogTest {
 protected:
  void SetUp() override {
    PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
    BlacklistDialogTest::SetUp();
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, PexaThemeExtension::light().bg2);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
  }
  void photograph(const QString& name, QWidget* target = nullptr) {
    QTest::qWait(50);
    const QImage image = (target != nullptr ? target : window.get())->grab().toImage();
    const QString suite =
        QGuiApplication::platformName() == u"xcb"_s ? u"SafePiecesScreenTest."_s : u"SafePiecesPageTest."_s;
    QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
    image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/"_s + suite + name + u".png"_s);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
      for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 4u) << name.toStdString();
  }
};

TEST_F(SafePiecesPhotoTest, TheGlobalSectionTheBlacklistDialogLoadingAndLoaded) {
  SafePiecesServices::current() = SafePiecesServices::defaults();
  SafePiecesServices::current().signedIn = [] { return true; };
  // The section alone at its full height, as the security page's scroll area shows it.
  QWidget sheet;
  sheet.setPalette(window->palette());
  sheet.setAutoFillBackground(true);
  auto* sheetLayout = new QVBoxLayout(&sheet);
  sheetLayout->setContentsMargins(20, 20, 20, 20);
  sheetLayout->addWidget(new GlobalSafeWidget(&sheet));
  sheet.resize(860, sheet.sizeHint().height());
  sheet.show();
  photograph(u"global"_s, &sheet);
  sheet.hide();
  BlacklistDialogManager::showWebviewDialog(context(), QString());
  ASSERT_TRUE(vn::test::waitUntil([&] { return frames().size() == 1; }, 2000));
  photograph(u"blacklistLoading"_s);
  frames().first()->setLoaded(true);
  photograph(u"blacklistLoaded"_s);
  frames().first()->closeDialog();
  SafePiecesServices::current() = SafePiecesServices::defaults();
}

TEST_F(SafePiecesPhotoTest, TheLeaveConfirmation) {
  // The app's alert card, as the engine's router bridge installs it.
  RouterDialog::installAlertDialog([](const PexaAlertDialogValues& values, QWidget* parent) -> QWidget* {
    return new PexaAlertDialog(RouterKitBridge::alertDialogOptions(values), parent);
  });
  const AppLocalizations& texts = getLocalizations(context());
  auto answer = std::make_shared<std::optional<std::optional<bool>>>();
  auto asking = [](std::shared_ptr<std::optional<std::optional<bool>>> into, QWidget* where, QString text,
                   QString title) -> QCoro::Task<> {
    auto confirming = SafePiecesServices::defaults().confirmUnbind(where, std::move(text), std::move(title));
    *into = co_await std::move(confirming);
  };
  asking(answer, context(), texts.cancelJoinDeviceListTips(), texts.cancelJoinDeviceList());
  PexaAlertDialog* dialog = nullptr;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (dialog = window->findChild<PexaAlertDialog*>()) != nullptr; }, 2000));
  EXPECT_EQ(dialog->options().title.value_or(QString()), u"Remove from Device List"_s);
  photograph(u"leaveConfirmation"_s);
  // Cancelled: no answer.
  PexaNavigator::of(dialog)->maybePop();
  ASSERT_TRUE(vn::test::waitUntil([&] { return answer->has_value(); }, 2000));
  EXPECT_FALSE(answer->value().has_value());
  RouterDialog::installAlertDialog({});
}

}  // namespace
