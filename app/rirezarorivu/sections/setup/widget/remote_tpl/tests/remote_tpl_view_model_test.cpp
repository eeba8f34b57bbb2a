// The template's rules between settings, its load, save and restore, on scripted services.
#include <QtCore/QCborMap>
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app_localizations.h"
#include "l10n.h"
#include "remote_tpl_fakes.h"
#include "remote_tpl_presets.h"
#include "remote_tpl_view_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Readable in a failure, and in key order.
std::string text(const QCborMap& map) {
  return QJsonDocument(map.toJsonObject()).toJson(QJsonDocument::Compact).toStdString();
}

// What the back end receives of the balance template: the cloud-storage keys do not travel.
QCborMap balanceAsSaved() { return RemoteTemplateModuleConfig::fromJson(balanceRemoteTemplate().toJson()).toJson(); }

// Gives each test a new view model on scripted services and counts its publications. The members
// are destroyed in reverse order, so the model goes before the services and the widget it refers
// to.
class RemoteTplViewModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context = std::make_unique<QWidget>();
    services = std::make_shared<FakeRemoteTplServices>();
    model = std::make_unique<RemoteTplViewModel>(context.get(), services);
    // Counting the signal lets a test tell a published change from a silent edit of the record.
    QObject::connect(model.get(), &RemoteTplViewModel::configChanged, [this] { ++published; });
  }
  const RemoteTemplateModuleConfig& config() const { return *model->config(); }
  // Runs a coroutine to its end inside a plain test function by processing events until it is
  // ready. A task that never finishes would hang here.
  void run(QCoro::Task<> task) {
    QCoro::Task<> running = std::move(task);
    while (!running.isReady()) QCoreApplication::processEvents();
  }

  std::unique_ptr<QWidget> context;
  std::shared_ptr<FakeRemoteTplServices> services;
  std::unique_ptr<RemoteTplViewModel> model;
  int published = 0;
};

// Checks the balance row field by field, then the difference between `custom` and the modes that
// have a preset.
TEST(RemoteTplPresetsTest, TheTableAndTheBalanceTemplate) {
  const RemoteTemplateModuleConfig balance = balanceRemoteTemplate();
  EXPECT_EQ(balance.performanceMode, PerformanceMode::balance);
  EXPECT_EQ(balance.clarity, Clarity::hd);
  EXPECT_EQ(balance.fps, FPSType::fps30);
  EXPECT_EQ(balance.fpsLock, false);
  EXPECT_EQ(balance.desktopMode, DesktopMode::game);
  EXPECT_EQ(balance.enableHardDecode, true);
  // Everything else stays at the defaults.
  RemoteTemplateModuleConfig defaults = RemoteTemplateModuleConfig::defaultConfig();
  // Only the mode and the rate are changed, so equality also shows that the defaults already agree
  // with balance in the clarity, lock, desktop mode and hardware decoding.
  defaults.performanceMode = PerformanceMode::balance;
  defaults.fps = FPSType::fps30;
  EXPECT_EQ(text(balance.toJson()), text(defaults.toJson()));

  RemoteTemplateModuleConfig custom = balance;
  // uhd8k occurs in no preset, so it can be told apart: it survives `custom` and is replaced by
  // uhd once highQuality is applied.
  custom.clarity = Clarity::uhd8k;
  applyPerformancePreset(custom, PerformanceMode::custom);
  EXPECT_EQ(custom.clarity, Clarity::uhd8k) << "custom keeps the choices";
  applyPerformancePreset(custom, PerformanceMode::highQuality);
  EXPECT_EQ(custom.clarity, Clarity::uhd);
  EXPECT_EQ(custom.desktopMode, DesktopMode::realColor);
  applyPerformancePreset(custom, PerformanceMode::highPerformance);
  EXPECT_EQ(custom.clarity, Clarity::hf);
  EXPECT_EQ(custom.fps, FPSType::fps60);
}

// Table of the rules by which one setting changes another. Each row prepares a record, performs
// one switch and checks the result along with the toast, if one is due.
TEST_F(RemoteTplViewModelTest, CouplingRules) {
  struct Case {
    const char* name;
    // `given` edits a balance template before it is set, `act` makes the one change under test,
    // and `expect` reads the published record. An empty `toast` means that none may appear.
    std::function<void(RemoteTemplateModuleConfig&)> given;
    std::function<void(RemoteTplViewModel&)> act;
    std::function<void(const RemoteTemplateModuleConfig&)> expect;
    QString toast;
  };
  const AppLocalizations& t = l10n();
  const QList<Case> cases{
      {"fps144 while uhd8k", [](auto& c) { c.clarity = Clarity::uhd8k; }, [](auto& m) { m.switchFps(FPSType::fps144); },
       [](const auto& c) {
         // The rate was chosen last, so the clarity gives way: uhd8k becomes hf while fps144
         // stays, and the high rate also brings the game mode.
         EXPECT_EQ(c.clarity, Clarity::hf);
         EXPECT_EQ(c.fps, FPSType::fps144);
         EXPECT_EQ(c.desktopMode, DesktopMode::game);
         EXPECT_EQ(c.performanceMode, PerformanceMode::custom);
       },
       t.fps144HightClarityTips()},
      {"uhd8k while fps144", [](auto& c) { c.fps = FPSType::fps144; }, [](auto& m) { m.switchClarity(Clarity::uhd8k); },
       [](const auto& c) {
         // Same conflict from the other side: the clarity stays and fps144 falls to fps60.
         EXPECT_EQ(c.clarity, Clarity::uhd8k);
         EXPECT_EQ(c.fps, FPSType::fps60);
         EXPECT_EQ(c.performanceMode, PerformanceMode::custom);
       },
       t.uhd8kHightFpsTips()},
      {"fps60 gives game", [](auto& c) { c.desktopMode = DesktopMode::quality; }, [](auto& m) { m.switchFps(FPSType::fps60); },
       [](const auto& c) { EXPECT_EQ(c.desktopMode, DesktopMode::game); }, {}},
      {"fps30 keeps the mode", [](auto& c) { c.desktopMode = DesktopMode::quality; },
       [](auto& m) { m.switchFps(FPSType::fps30); }, [](const auto& c) { EXPECT_EQ(c.desktopMode, DesktopMode::quality); }, {}},
      {"lock on gives game", [](auto& c) { c.desktopMode = DesktopMode::speed; }, [](auto& m) { m.switchFpsLock(true); },
       [](const auto& c) {
         // Locking replaces the speed desktop mode with game, and as a change to a preset field it
         // makes the performance mode custom.
         EXPECT_EQ(c.desktopMode, DesktopMode::game);
         EXPECT_EQ(c.fpsLock, true);
         EXPECT_EQ(c.performanceMode, PerformanceMode::custom);
       },
       {}},
      {"lock off in game gives intellect",
       [](auto& c) {
         // Lock and game mode are set together, the state that switching the lock on produces;
         // releasing it then leads to intellect.
         c.fpsLock = true;
         c.desktopMode = DesktopMode::game;
       },
       [](auto& m) { m.switchFpsLock(false); }, [](const auto& c) { EXPECT_EQ(c.desktopMode, DesktopMode::intellect); }, {}},
      {"lock off elsewhere keeps the mode",
       [](auto& c) {
         // Here the mode is not game, so unlocking has no reason to replace it.
         c.fpsLock = true;
         c.desktopMode = DesktopMode::quality;
       },
       [](auto& m) { m.switchFpsLock(false); }, [](const auto& c) { EXPECT_EQ(c.desktopMode, DesktopMode::quality); }, {}},
      {"a mode other than game unlocks", [](auto& c) { c.fpsLock = true; },
       [](auto& m) { m.switchDesktopMode(DesktopMode::realColor); },
       [](const auto& c) {
         // The starting record is balance, whose mode is game, so moving to realColor has to
         // release the lock.
         EXPECT_EQ(c.fpsLock, false);
         EXPECT_EQ(c.performanceMode, PerformanceMode::custom);
       },
       {}},
      {"game keeps the lock", [](auto& c) { c.fpsLock = true; }, [](auto& m) { m.switchDesktopMode(DesktopMode::game); },
       [](const auto& c) { EXPECT_EQ(c.fpsLock, true); }, {}},
      {"hard decode is custom", [](auto&) {}, [](auto& m) { m.switchEnableHardDecode(false); },
       [](const auto& c) { EXPECT_EQ(c.performanceMode, PerformanceMode::custom); }, {}},
      {"render mode leaves the mode", [](auto&) {}, [](auto& m) { m.switchRenderMode(RenderMode::software); },
       [](const auto& c) {
         EXPECT_EQ(c.renderMode, RenderMode::software);
         // Still balance, because the render mode is not one of the fields a preset sets.
         EXPECT_EQ(c.performanceMode, PerformanceMode::balance);
       },
       {}},
      {"background leaves the mode", [](auto&) {}, [](auto& m) { m.switchEnableDesktopBackground(false); },
       [](const auto& c) {
         EXPECT_EQ(c.enableDesktopBackground, false);
         EXPECT_EQ(c.performanceMode, PerformanceMode::balance);
       },
       {}},
      {"resolution 1 turns the privacy screen on black", [](auto&) {}, [](auto& m) { m.switchResolution(1); },
       [](const auto& c) {
         // One switch changes three fields: the resolution, the privacy screen and its mode.
         EXPECT_EQ(c.resolutionWithControl, 1);
         EXPECT_EQ(c.enablePrivacyScreen, true);
         EXPECT_EQ(c.privacyModeEnum, PrivacyModeEnum::onlyBlack);
       },
       {}},
      {"resolution 0 sets working",
       [](auto& c) {
         // Starts from the state that switchResolution(1) leaves behind.
         c.resolutionWithControl = 1;
         c.enablePrivacyScreen = true;
         c.privacyModeEnum = PrivacyModeEnum::onlyBlack;
       },
       [](auto& m) { m.switchResolution(0); },
       [](const auto& c) {
         EXPECT_EQ(c.privacyModeEnum, PrivacyModeEnum::working);
         // Going back to 0 resets the privacy mode only; the screen itself stays on until it is
         // switched off.
         EXPECT_EQ(c.enablePrivacyScreen, true);
       },
       {}},
      {"privacy off sets resolution 0",
       [](auto& c) {
         // Switching the privacy screen off must bring the resolution from 1 back to 0.
         c.resolutionWithControl = 1;
         c.enablePrivacyScreen = true;
       },
       [](auto& m) { m.switchEnablePrivacyScreen(false); }, [](const auto& c) { EXPECT_EQ(c.resolutionWithControl, 0); }, {}},
      {"privacy on in black sets resolution 1", [](auto& c) { c.privacyModeEnum = PrivacyModeEnum::onlyBlack; },
       [](auto& m) { m.switchEnablePrivacyScreen(true); }, [](const auto& c) { EXPECT_EQ(c.resolutionWithControl, 1); }, {}},
      {"privacy on working keeps resolution 0", [](auto&) {}, [](auto& m) { m.switchEnablePrivacyScreen(true); },
       [](const auto& c) { EXPECT_EQ(c.resolutionWithControl, 0); }, {}},
      {"black while privacy on sets 1", [](auto& c) { c.enablePrivacyScreen = true; },
       [](auto& m) { m.switchPrivacyMode(PrivacyModeEnum::onlyBlack); },
       [](const auto& c) { EXPECT_EQ(c.resolutionWithControl, 1); }, {}},
      {"black while privacy off keeps 0", [](auto&) {}, [](auto& m) { m.switchPrivacyMode(PrivacyModeEnum::onlyBlack); },
       [](const auto& c) { EXPECT_EQ(c.resolutionWithControl, 0); }, {}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Each row begins with a fresh balance template, so no row depends on the one before it.
    RemoteTemplateModuleConfig start = balanceRemoteTemplate();
    row.given(start);
    model->setConfig(start);
    services->toasts.clear();
    // Holding the old pointer keeps that record alive, so a new one cannot land at the same
    // address and make the comparison fail by chance.
    const auto before = model->config();
    row.act(*model);
    EXPECT_NE(model->config(), before) << "a change publishes a new record";
    row.expect(config());
    // Compares the whole list, so an extra toast fails a row just as a missing one does.
    EXPECT_EQ(services->toasts, row.toast.isEmpty() ? QStringList() : QStringList{row.toast});
  }
}

// Each row sets one side of a conflict and tries to switch on the other. The switch must be
// refused without a trace, while switching off in the same state must work.
TEST_F(RemoteTplViewModelTest, ConflictsRefuseOnlySwitchingOn) {
  struct Case {
    const char* name;
    std::function<void(RemoteTemplateModuleConfig&)> given;
    // Takes the direction as an argument, so the same row serves for both the refused and the
    // accepted call.
    std::function<void(RemoteTplViewModel&, bool)> flip;
    std::function<std::optional<bool>(const RemoteTemplateModuleConfig&)> field;
    QString toast;
  };
  const AppLocalizations& t = l10n();
  // Two texts cover all rows: one for the three mouse modes among themselves, one for the remote
  // mouse against the privacy screen.
  const QString mice = t.gameMouseControlledConflict();
  const QString privacy = t.remoteMousePrivacyScreenConflict();
  auto remote = [](RemoteTplViewModel& m, bool on) { m.switchRemoteMouse(on); };
  auto game = [](RemoteTplViewModel& m, bool on) { m.switchGameMouse(on); };
  auto immerse = [](RemoteTplViewModel& m, bool on) { m.switchImmerseMode(on); };
  auto screen = [](RemoteTplViewModel& m, bool on) { m.switchEnablePrivacyScreen(on); };
  const QList<Case> cases{
      {"remote mouse while game mouse", [](auto& c) { c.gameMouse = true; }, remote, [](const auto& c) { return c.remoteMouse; }, mice},
      {"remote mouse while immersive", [](auto& c) { c.isImmerseMode = true; }, remote, [](const auto& c) { return c.remoteMouse; }, mice},
      {"remote mouse while privacy", [](auto& c) { c.enablePrivacyScreen = true; }, remote,
       [](const auto& c) { return c.remoteMouse; }, privacy},
      {"game mouse while remote mouse", [](auto& c) { c.remoteMouse = true; }, game, [](const auto& c) { return c.gameMouse; }, mice},
      {"game mouse while immersive", [](auto& c) { c.isImmerseMode = true; }, game, [](const auto& c) { return c.gameMouse; }, mice},
      {"immersive while game mouse", [](auto& c) { c.gameMouse = true; }, immerse, [](const auto& c) { return c.isImmerseMode; }, mice},
      {"immersive while remote mouse", [](auto& c) { c.remoteMouse = true; }, immerse,
       [](const auto& c) { return c.isImmerseMode; }, mice},
      {"privacy while remote mouse", [](auto& c) { c.remoteMouse = true; }, screen,
       [](const auto& c) { return c.enablePrivacyScreen; }, privacy},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    RemoteTemplateModuleConfig start = balanceRemoteTemplate();
    row.given(start);
    model->setConfig(start);
    services->toasts.clear();
    const int before = published;
    // Taken after setConfig() and before the attempt, to show that a refusal leaves no field half
    // changed.
    const QCborMap json = config().toJson();
    row.flip(*model, true);
    EXPECT_EQ(services->toasts, QStringList{row.toast});
    EXPECT_EQ(published, before) << "a refused switch publishes nothing";
    EXPECT_EQ(text(config().toJson()), text(json));
    // An unset field passes as well as false; what matters is that the refused setting did not
    // become true.
    EXPECT_NE(row.field(config()), std::optional<bool>(true));
    // Off is always taken, even in the same conflict.
    RemoteTemplateModuleConfig on = start;
    row.given(on);
    model->setConfig(on);
    services->toasts.clear();
    // For example, with the game mouse on, switching the remote mouse off raises no toast and
    // leaves its field at false.
    row.flip(*model, false);
    EXPECT_TRUE(services->toasts.isEmpty());
    EXPECT_EQ(row.field(config()), std::optional<bool>(false));
  }
}

// Shows both forms of switchPerformanceMode(): the default edits the record silently, while
// passing true also publishes it.
TEST_F(RemoteTplViewModelTest, AModeChoiceAppliesItsPresetAndPublishesOnlyWhenAsked) {
  model->setConfig(balanceRemoteTemplate());
  const int before = published;
  model->switchPerformanceMode(PerformanceMode::highQuality);
  // The preset has been applied to the record in place, but no signal has gone out.
  EXPECT_EQ(published, before);
  model->switchPerformanceMode(PerformanceMode::highPerformance, true);
  // Exactly one more publication, although the preset changes several fields at once.
  EXPECT_EQ(published, before + 1);
  EXPECT_EQ(config().clarity, Clarity::hf);
  EXPECT_EQ(config().fps, FPSType::fps60);
  EXPECT_EQ(config().desktopMode, DesktopMode::game);
}

TEST_F(RemoteTplViewModelTest, NoStoredTemplateStartsFromBalanceAndSavesIt) {
  EXPECT_FALSE(model->canSave());
  // The constructor uses the plain defaults, whose mode is speed. Balance comes in only once
  // load() has found that nothing is stored.
  EXPECT_EQ(config().performanceMode, PerformanceMode::speed) << "the record's defaults before the load";
  run(model->load());
  EXPECT_TRUE(model->canSave());
  // The expected value takes the JSON round trip too, because load() publishes the balance preset
  // through refresh().
  EXPECT_EQ(text(config().toJson()), text(balanceAsSaved()));
  run(model->save());
  ASSERT_EQ(services->saved.size(), 1);
  // What is sent equals what was shown, since nothing was edited between load and save.
  EXPECT_EQ(text(services->saved[0]), text(balanceAsSaved()));
  EXPECT_FALSE(services->saved[0].contains(u"enableCloudStorage"_s));
  EXPECT_FALSE(services->saved[0].contains(u"cloudStoragePermission"_s));
  EXPECT_EQ(services->toasts, QStringList{l10n().remoteTplSaveSuccess()});
  // Loading is not tracked; the single entry comes from the save.
  EXPECT_EQ(services->tracked, QStringList{u"保存"_s});
}

TEST_F(RemoteTplViewModelTest, AStoredTemplateIsShownAsStored) {
  // A deliberately incomplete record: the clarity is written in capitals, the rate is an unknown
  // name, and the other keys are missing.
  RemoteTemplateModuleConfig stored = RemoteTemplateModuleConfig::fromJson(
      QCborMap{{u"clarity"_s, u"UHD"_s}, {u"fps"_s, u"fps99"_s}, {u"performanceMode"_s, u"custom"_s}});
  services->loadAnswer = FakeRemoteTplServices::storing(stored);
  run(model->load());
  // "UHD" is read as uhd, while "fps99" leaves the rate without a value instead of falling back to
  // a default.
  EXPECT_EQ(config().clarity, Clarity::uhd);
  EXPECT_FALSE(config().fps.has_value());
  // Missing keys are not all treated alike: this one reads as true, while the screen rotation
  // stays unset.
  EXPECT_EQ(config().enableScreenFlowRemotedMouse, true);
  EXPECT_FALSE(config().screenRotation.has_value());
  // The stored mode is kept; the balance preset is not applied over a template that exists.
  EXPECT_EQ(config().performanceMode, PerformanceMode::custom);
}

TEST_F(RemoteTplViewModelTest, AFailedLoadKeepsSaveOffAndAFailedSaveKeepsTheEdits) {
  // An answer without a value stands for a failed request, unlike the empty payload used further
  // down.
  services->loadAnswer.reset();
  run(model->load());
  EXPECT_FALSE(model->canSave());
  run(model->save());
  EXPECT_TRUE(services->saved.isEmpty()) << "the defaults must not overwrite a template that was not read";
  // save() returned before reaching the services, so not even the click was tracked.
  EXPECT_TRUE(services->tracked.isEmpty());

  // An empty payload is a successful answer with nothing stored. It also shows that load() can be
  // repeated after a failure and then turns saving on.
  services->loadAnswer = UserConfigPayload{};
  run(model->load());
  ASSERT_TRUE(model->canSave());
  // Balance has the other mouse modes off, so this edit is accepted and gives the saves something
  // to carry.
  model->switchGameMouse(true);
  services->saveAnswer = false;
  run(model->save());
  EXPECT_EQ(services->toasts.last(), l10n().remoteTplSaveFail());
  EXPECT_EQ(config().gameMouse, true) << "the edits stay";
  services->saveAnswer = true;
  run(model->save());
  // The fake records a module before it answers, so the refused attempt counts as well and the
  // second entry is the successful one.
  ASSERT_EQ(services->saved.size(), 2);
  // The edit made before the failure reached the back end without being repeated.
  EXPECT_EQ(services->saved[1].value(u"gameMouse"_s).toBool(), true);
  EXPECT_EQ(services->toasts.last(), l10n().remoteTplSaveSuccess());
}

TEST_F(RemoteTplViewModelTest, RestoreShowsBalanceWithoutSendingAndToastsAfterCloseAreSkipped) {
  run(model->load());
  // Moves the record away from balance first, so that restoring it has a visible effect.
  model->switchClarity(Clarity::uhd8k);
  model->restoreDefaults();
  // Compared with the template directly, without a round trip, because restoreDefaults() sets the
  // record and does not call refresh().
  EXPECT_EQ(text(config().toJson()), text(balanceRemoteTemplate().toJson()));
  EXPECT_TRUE(services->saved.isEmpty());
  // Restoring is tracked as a click of its own even though nothing is saved.
  EXPECT_EQ(services->tracked, QStringList{u"恢复默认设置"_s});

  services->toasts.clear();
  // Destroying the widget clears the view model's guarded pointer while the view model itself
  // lives on, as when the dialog's content is gone.
  context.reset();
  // Accepted, and it creates the conflict that the next call runs into.
  model->switchGameMouse(true);
  model->switchRemoteMouse(true);  // refused: its toast has no dialog left
  EXPECT_TRUE(services->toasts.isEmpty());
  // The refusal holds without a toast: the remote mouse keeps the false it had in balance.
  EXPECT_EQ(config().remoteMouse, false);
}

TEST_F(RemoteTplViewModelTest, TheNavigationListsFivePagesInOrder) {
  const QList<RemoteTplNavModel> pages = model->navigations();
  ASSERT_EQ(pages.size(), 5);
  using T = RemoteTplNavHandlerType;
  // The order matters as much as the content, because the entries are compared position by
  // position.
  const QList<T> expected{T::desktop, T::mouse, T::remoteFile, T::safe, T::more};
  for (int i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i].type, expected[i]);
    // The labels are functions that take the current texts, so they have to be called to be
    // checked.
    EXPECT_FALSE(pages[i].label(l10n()).isEmpty());
  }
  // One label is compared in full, which would reveal a text attached to the wrong page.
  EXPECT_EQ(pages[1].label(l10n()), l10n().mouseAndShortcut());
}

}  // namespace
