/*
 * Edits one remote template in memory and moves it to and from the stored user configuration. A
 * switch operation changes the current record in place, adjusts the settings that depend on it,
 * then calls refresh(), which swaps in a copy and emits configChanged. load() has to succeed
 * before save() does anything, and both are coroutines that may outlive the view model, so they
 * hold their own reference to the services and check a guarded pointer after waiting.
 */
#include "remote_tpl_view_model.h"

#include <exception>
#include <utility>

#include "app_localizations.h"
#include "l10n.h"
#include "module_name.h"
#include "remote_tpl_presets.h"
#include "toast/pexa_toast.h"
#include "track_log.h"
#include "vn_config_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Rethrowing is the way to get at the type behind an exception_ptr. A null pointer, or something
// thrown that is not a std::exception, ends up as "unknown".
QString exceptionText(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return u"unknown"_s;
}

}  // namespace

QCoro::Task<std::optional<UserConfigPayload>> RemoteTplViewModel::Services::load() {
  QCoro::Task<std::optional<UserConfigPayload>> loading =
      VNConfigMgr::share().loadConfig({ModuleName::remoteTemplate}, ConfigModuleType::user);
  std::optional<UserConfigPayload> payload = co_await std::move(loading);
  co_return payload;
}

QCoro::Task<bool> RemoteTplViewModel::Services::save(ConfigModule module) {
  QCoro::Task<bool> saving = VNConfigMgr::share().setConfig({std::move(module)});
  const bool stored = co_await std::move(saving);
  co_return stored;
}

void RemoteTplViewModel::Services::track(const QString& value) {
  TrackLog::Event event;
  event.clientPage = u"设置_桌面远控"_s;
  event.action = u"远控模板"_s;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

void RemoteTplViewModel::Services::toast(QWidget* context, const QString& text) {
  PexaToastOptions options;
  options.position = ToastPosition::center;
  PexaToast::showToast(context, text, options);
}

RemoteTplViewModel::RemoteTplViewModel(QWidget* context, std::shared_ptr<Services> services, QObject* parent)
    : QObject(parent),
      _config(std::make_shared<RemoteTemplateModuleConfig>(RemoteTemplateModuleConfig::defaultConfig())),
      _context(context),
      _services(services ? std::move(services) : std::make_shared<Services>()) {}

RemoteTplViewModel::~RemoteTplViewModel() = default;

// The pointer is replaced instead of the record being overwritten, so whoever still holds the
// previous config() keeps the old object. The signal comes last, so listeners read the new record.
void RemoteTplViewModel::setConfig(RemoteTemplateModuleConfig config) {
  _config = std::make_shared<RemoteTemplateModuleConfig>(std::move(config));
  Q_EMIT configChanged();
}

QList<RemoteTplNavModel> RemoteTplViewModel::navigations() const {
  using T = RemoteTplNavHandlerType;
  return {
      {[](const AppLocalizations& t) { return t.rdMenuDesktopMenu(); }, T::desktop},
      {[](const AppLocalizations& t) { return t.mouseAndShortcut(); }, T::mouse},
      {[](const AppLocalizations& t) { return t.remoteFile(); }, T::remoteFile},
      {[](const AppLocalizations& t) { return t.safe(); }, T::safe},
      {[](const AppLocalizations& t) { return t.commonMore(); }, T::more},
  };
}

// The JSON round trip makes a separate object, and it carries over only what toJson() writes and
// fromJson() reads back.
void RemoteTplViewModel::refresh() { setConfig(RemoteTemplateModuleConfig::fromJson(_config->toJson())); }

void RemoteTplViewModel::showToast(const QString& text) {
  // The QPointer turns null when the dialog's content is destroyed, which can happen while a save
  // is still waiting for its answer.
  if (!_context) {
    VnLogger::info(u"[remote_tpl_view_model] [showToast] dialog closed, skipped"_s);
    return;
  }
  _services->toast(_context, text);
}

// Without `isNeedRefresh` the record changes silently. makeCustom() relies on that: the calling
// switch refreshes once at its end, so one user action gives one configChanged.
void RemoteTplViewModel::switchPerformanceMode(PerformanceMode mode, bool isNeedRefresh) {
  applyPerformancePreset(edited(), mode);
  if (isNeedRefresh) refresh();
}

void RemoteTplViewModel::switchClarity(Clarity clarity) {
  edited().clarity = clarity;
  // 8K and 144 fps exclude each other, and the latest choice wins: picking uhd8k at fps144 lowers
  // the rate to fps60 and tells the user.
  if (clarity == Clarity::uhd8k && edited().fps == FPSType::fps144) {
    edited().fps = FPSType::fps60;
    showToast(l10n().uhd8kHightFpsTips());
  }
  makeCustom();
  refresh();
}

void RemoteTplViewModel::switchFps(FPSType fps) {
  // The reverse of the rule in switchClarity(): here the rate wins, so uhd8k drops to hf.
  if (fps == FPSType::fps144 && edited().clarity == Clarity::uhd8k) {
    edited().clarity = Clarity::hf;
    showToast(l10n().fps144HightClarityTips());
  }
  edited().fps = fps;
  // The two highest rates force the game desktop mode; fps15 and fps30 leave it alone.
  if (fps == FPSType::fps60 || fps == FPSType::fps144) edited().desktopMode = DesktopMode::game;
  makeCustom();
  refresh();
}

void RemoteTplViewModel::switchFpsLock(bool on) {
  edited().fpsLock = on;
  if (on) {
    // Unlocking moves only the game mode on to intellect; another mode, such as quality, is kept.
    edited().desktopMode = DesktopMode::game;
  } else if (edited().desktopMode == DesktopMode::game) {
    edited().desktopMode = DesktopMode::intellect;
  }
  makeCustom();
  refresh();
}

void RemoteTplViewModel::switchDesktopMode(DesktopMode mode) {
  edited().desktopMode = mode;
  // A locked rate goes with the game mode only, so choosing another mode releases the lock. An
  // unset lock counts as off.
  if (edited().fpsLock.value_or(false) && mode != DesktopMode::game) edited().fpsLock = false;
  makeCustom();
  refresh();
}

void RemoteTplViewModel::switchEnableHardDecode(bool on) {
  edited().enableHardDecode = on;
  makeCustom();
  refresh();
}

void RemoteTplViewModel::switchRenderMode(RenderMode mode) {
  // The render mode is not part of a preset, so the performance mode does not become custom here.
  edited().renderMode = mode;
  refresh();
}

void RemoteTplViewModel::switchEnableDesktopBackground(bool on) {
  edited().enableDesktopBackground = on;
  refresh();
}

void RemoteTplViewModel::switchFitMode(DesktopResolutionType type) {
  edited().fitMode = type;
  refresh();
}

void RemoteTplViewModel::switchResolution(int resolution) {
  edited().resolutionWithControl = resolution;
  // Resolution 1 goes together with a black privacy screen, so both are set. Other values put the
  // privacy mode back to working but leave the privacy screen on or off as it was.
  if (resolution == 1) {
    edited().enablePrivacyScreen = true;
    edited().privacyModeEnum = PrivacyModeEnum::onlyBlack;
  } else {
    edited().privacyModeEnum = PrivacyModeEnum::working;
  }
  refresh();
}

void RemoteTplViewModel::switchScreenRotate(BoxRotation rotation) {
  edited().screenRotation = rotation;
  refresh();
}

void RemoteTplViewModel::switchMouseRotate(BoxRotation rotation) {
  edited().mouseRotation = rotation;
  refresh();
}

void RemoteTplViewModel::switchIsFullScreen(bool on) {
  edited().isFullScreen = on;
  refresh();
}

void RemoteTplViewModel::switchScreenFlowRemoteMouse(bool on) {
  edited().enableScreenFlowRemotedMouse = on;
  refresh();
}

void RemoteTplViewModel::switchSplitScreenEnable(bool on) {
  edited().splitScreenEnable = on;
  refresh();
}

void RemoteTplViewModel::switchRemoteMouse(bool on) {
  // Conflicts are checked only when switching on. Switching off always goes through, so a stored
  // record with conflicting settings can still be corrected.
  if (on) {
    if (edited().gameMouse.value_or(false) || edited().isImmerseMode.value_or(false)) {
      showToast(l10n().gameMouseControlledConflict());
      return;
    }
    if (edited().enablePrivacyScreen.value_or(false)) {
      showToast(l10n().remoteMousePrivacyScreenConflict());
      return;
    }
  }
  edited().remoteMouse = on;
  refresh();
}

void RemoteTplViewModel::switchGameMouse(bool on) {
  // Remote mouse, game mouse and immersive mode refuse each other. The check comes before the
  // edit, so a refusal leaves the record untouched and publishes nothing.
  if (on && (edited().remoteMouse.value_or(false) || edited().isImmerseMode.value_or(false))) {
    showToast(l10n().gameMouseControlledConflict());
    return;
  }
  edited().gameMouse = on;
  refresh();
}

void RemoteTplViewModel::switchImmerseMode(bool on) {
  if (on && (edited().remoteMouse.value_or(false) || edited().gameMouse.value_or(false))) {
    showToast(l10n().gameMouseControlledConflict());
    return;
  }
  edited().isImmerseMode = on;
  refresh();
}

void RemoteTplViewModel::switchEnablePrivacyScreen(bool on) {
  if (on && edited().remoteMouse.value_or(false)) {
    showToast(l10n().remoteMousePrivacyScreenConflict());
    return;
  }
  edited().enablePrivacyScreen = on;
  // Keeps the resolution in step with the screen: off gives 0, on in onlyBlack gives 1, and on in
  // another mode keeps the current value.
  if (!on) {
    edited().resolutionWithControl = 0;
  } else if (edited().privacyModeEnum == PrivacyModeEnum::onlyBlack) {
    edited().resolutionWithControl = 1;
  }
  refresh();
}

void RemoteTplViewModel::switchPrivacyMode(PrivacyModeEnum mode) {
  edited().privacyModeEnum = mode;
  // With the privacy screen off, only the mode is remembered; switchEnablePrivacyScreen(true) sets
  // the resolution later.
  if (mode == PrivacyModeEnum::onlyBlack && edited().enablePrivacyScreen.value_or(false)) {
    edited().resolutionWithControl = 1;
  }
  refresh();
}

void RemoteTplViewModel::switchPlayRemoteVoice(bool on) {
  edited().playRemoteVoice = on;
  refresh();
}

void RemoteTplViewModel::switchSendClipboardContent(bool on) {
  edited().sendClipboardContent = on;
  refresh();
}

void RemoteTplViewModel::switchAcceptClipboardContent(bool on) {
  edited().acceptClipboardContent = on;
  refresh();
}

void RemoteTplViewModel::switchFolderShare(bool on) {
  edited().folderShare = on;
  refresh();
}

void RemoteTplViewModel::switchStorageMapping(bool on) {
  edited().storageMapping = on;
  refresh();
}

void RemoteTplViewModel::setLoaded() {
  if (_loaded) return;
  _loaded = true;
  Q_EMIT canSaveChanged();
}

QCoro::Task<> RemoteTplViewModel::load() {
  // The view model can be destroyed while the request runs. The guarded pointer reveals that, and
  // the shared services stay alive in the coroutine.
  const QPointer<RemoteTplViewModel> self(this);
  const std::shared_ptr<Services> services = _services;
  try {
    QCoro::Task<std::optional<UserConfigPayload>> loading = services->load();
    const std::optional<UserConfigPayload> payload = co_await std::move(loading);
    if (!self) co_return;
    // No payload means the read failed, and save stays off. A payload without a remote-template
    // module means nothing is stored yet, and balance is used.
    if (!payload) {
      VnLogger::warning(u"[remote_tpl_view_model] [load] failed, save stays off"_s);
      co_return;
    }
    const RemoteTemplateModuleConfig* stored = nullptr;
    for (const ConfigModule& module : payload->configurations) {
      if (module.module() != ModuleName::remoteTemplate) continue;
      stored = module.configAs<RemoteTemplateModuleConfig>();
      break;
    }
    if (stored) {
      setConfig(*stored);
    } else {
      switchPerformanceMode(PerformanceMode::balance, true);
    }
    // Comes after the record is in place, so a listener to canSaveChanged already finds the loaded
    // template.
    setLoaded();
  } catch (...) {
    VnLogger::warning(u"[remote_tpl_view_model] [load] "_s + exceptionText(std::current_exception()));
  }
}

QCoro::Task<> RemoteTplViewModel::save() {
  // Set before the first wait, `_saving` makes a second call during a running save return without
  // sending or tracking.
  if (!_loaded || _saving) co_return;
  const QPointer<RemoteTplViewModel> self(this);
  const std::shared_ptr<Services> services = _services;
  _saving = true;
  try {
    // A snapshot, because the switches edit `_config` in place and could otherwise change the
    // record while it is being sent.
    auto copy = std::make_shared<const RemoteTemplateModuleConfig>(
        RemoteTemplateModuleConfig::fromJson(_config->toJson()));
    ConfigModule module(copy, ConfigModuleType::user);
    QCoro::Task<bool> saving = services->save(std::move(module));
    const bool stored = co_await std::move(saving);
    if (self) {
      _saving = false;
      showToast(stored ? l10n().remoteTplSaveSuccess() : l10n().remoteTplSaveFail());
      if (!stored) VnLogger::warning(u"[remote_tpl_view_model] [save] refused"_s);
    }
  } catch (...) {
    VnLogger::warning(u"[remote_tpl_view_model] [save] "_s + exceptionText(std::current_exception()));
    if (self) _saving = false;
  }
  // Reached after success, refusal and exception alike, but not after the early return. It uses
  // the local `services` because the view model may be gone.
  services->track(u"保存"_s);
}

void RemoteTplViewModel::restoreDefaults() {
  // `_loaded` is not touched, so restoring after a failed load does not turn saving on.
  setConfig(balanceRemoteTemplate());
  _services->track(u"恢复默认设置"_s);
}
