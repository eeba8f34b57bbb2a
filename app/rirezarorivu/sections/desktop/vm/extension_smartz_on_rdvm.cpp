// The assistant's reminders during a session: measuring the link and the remote processor,
// deciding which card is due (at most one every 180 seconds, each at most once per account),
// the cards' accept actions and their removal.
#include <QtCore/QRectF>

#include <variant>

#include "app_localizations.h"
#include "l10n.h"
#include "model/desktop/r_desktop_property.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "rd_setting_enums.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "system_type.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFluencyNeed = u"needSmartZImproveFluency"_s;
const QString kCpuNeed = u"needSmartZCpuHeight"_s;
const QString kPlaySoundNeed = u"needSmartZPlaySound"_s;
const QString kPrivacyNeed = u"needSmartZPrivacyScreen"_s;
const QString kPerformanceNeed = u"needSmartZImprovePerformace"_s;
const QString kBlackBorderNeed = u"needSmartZDetectBlackBorder"_s;

const QString kDesktopPicture = u"assets/images/auto_reminder/remote_desktop_dialog_message.png"_s;
const QString kSafePicture = u"assets/images/auto_reminder/remote_safe_dialog_message.png"_s;
const QString kMorePicture = u"assets/images/auto_reminder/remote_more_dialog_message.png"_s;

QString flag(bool value) { return value ? u"true"_s : u"false"_s; }

// The latency in milliseconds; anything but an integer counts as 0.
qint64 latencyOf(const std::optional<PropertyValue>& value) {
  if (!value) return 0;
  if (const auto* number = std::get_if<qint32>(&*value)) return *number;
  if (const auto* number = std::get_if<quint32>(&*value)) return *number;
  if (const auto* number = std::get_if<qint64>(&*value)) return *number;
  return 0;
}

}  // namespace

std::optional<bool> RemoteDesktopVM::smartZNeed(const QString& key) const {
  if (!extraStates.contains(key)) return std::nullopt;
  return extraStates.value(key).toBool();
}

void RemoteDesktopVM::setSmartZNeed(const QString& key, bool value) {
  // The true-colour card is never raised by a decision.
  extraStates.insert(key, key == kPerformanceNeed ? false : value);
}

bool RemoteDesktopVM::_isSmartZSmoothSettings() const {
  const DesktopMode mode = propertyData.currentDesktopMode;
  return fpsNumber(propertyData.currentFps) <= 15 && clarityHeight(propertyData.currentClarity) <= 1080 &&
         (mode == DesktopMode::game || mode == DesktopMode::speed);
}

void RemoteDesktopVM::checkSmallz() {
  if (smartZStarted) return;
  smartZStarted = true;
  if (isKvm() && hasDetectBlackBorder()) {
    _checkSmartZForDetectBlackBorder();
  } else {
    _checkSmartZForNetworkAndCpu();
  }
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  smartZTimer = vn::toolkit::periodic(kSmartZCheckMs, [weak] {
    const auto self = weak.lock();
    if (!self || self->isDisposed) return;
    ++self->smartZTickCount;
    VnLogger::info(u"[remote_desktop_vm_smartz] smartZTimer tick: "_s + QString::number(self->smartZTickCount));
    QCoro::Task<> deciding = self->checkSmallzTimerCheek();
  });
  smartZFirstCheck = vn::toolkit::singleShot(kSmartZFirstCheckMs, [weak] {
    const auto self = weak.lock();
    if (!self || self->isDisposed) return;
    QCoro::Task<> deciding = self->checkSmallzTimerCheek();
  });
}

void RemoteDesktopVM::_checkSmartZForNetworkAndCpu() {
  if (const auto connector = _interface()) {
    connector->_setDesktopEnableDiagnosis();
    connector->_setDesktopEnableDiagnosisDetail();
  }
  _startSmartZForNetworkAndCpuTimer();
}

void RemoteDesktopVM::_startSmartZForNetworkAndCpuTimer() {
  _closeSmartZForNetworkAndCpuTimer();
  smartZCountdown = 4;
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  smartZNetworkCpuTimer = vn::toolkit::periodic(kSmartZMeasureMs, [weak] {
    const auto self = weak.lock();
    if (self && !self->isDisposed) self->_smartZMeasureTick();
  });
}

void RemoteDesktopVM::_closeSmartZForNetworkAndCpuTimer() { smartZNetworkCpuTimer.reset(); }

void RemoteDesktopVM::_smartZMeasureTick() {
  const RdPropertyData& p = propertyData;
  if (p.showedSmartZImproveFluency && p.showedSmartZCpuHeight) {
    _closeSmartZForNetworkAndCpuTimer();
    return;
  }
  VnLogger::debug(u"[remote_desktop_vm_smartz] measure tick, countdown: "_s + QString::number(smartZCountdown) +
                  u", networkFine: "_s + flag(smartZNetworkFine) + u", cpuFine: "_s + flag(smartZCpuFine));
  if (smartZCountdown < 1) {
    smartZCountdown = 4;
    if (!(smartZNeed(kFluencyNeed).value_or(false) || p.showedSmartZImproveFluency)) smartZNetworkFine = false;
    if (!(smartZNeed(kCpuNeed).value_or(false) || p.showedSmartZCpuHeight)) smartZCpuFine = false;
    if (smartZNeed(kFluencyNeed).value_or(false) && smartZNeed(kCpuNeed).value_or(false)) {
      _closeSmartZForNetworkAndCpuTimer();
    }
    return;
  }
  try {
    const auto connector = _interface();
    if (!p.showedSmartZImproveFluency && !smartZNetworkFine && !smartZNeed(kFluencyNeed).value_or(false)) {
      const qint64 latency =
          connector ? latencyOf(connector->_getChannelPropertyData(int(RChannelPropertyType::iRealtimeNetworkLatency))) : 0;
      if (latency <= 200) smartZNetworkFine = true;
      if (smartZCountdown == 1) setSmartZNeed(kFluencyNeed, !smartZNetworkFine && !_isSmartZSmoothSettings());
    }
    if (!p.showedSmartZCpuHeight && !smartZCpuFine && !smartZNeed(kCpuNeed).value_or(false)) {
      const std::optional<PropertyValue> value =
          connector ? connector->_getChannelPropertyData(int(RChannelPropertyType::uRemoteCpuUsage)) : std::nullopt;
      if (value) {
        if (const auto* usage = std::get_if<VN_Struct_Int64_>(&*value)) {
          if (usage->l32.asInt32 != 1 || usage->h32.asInt32 <= 90) smartZCpuFine = true;
        } else {
          smartZCpuFine = true;
        }
        if (smartZCountdown == 1) setSmartZNeed(kCpuNeed, !smartZCpuFine);
      }
    }
  } catch (const std::exception& error) {
    VnLogger::error(u"[remote_desktop_vm_smartz] measure error: "_s + QString::fromUtf8(error.what()));
  }
  --smartZCountdown;
}

QCoro::Task<> RemoteDesktopVM::checkSmallzTimerCheek() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  const RdPropertyData& p = propertyData;
  if (p.showedSmartZImproveFluency) smartZFluencyDone = true;
  if (p.showedSmartZCpuHeight) smartZCpuDone = true;
  if (p.showedSmartZPrivacyScreen || p.enablePrivacyScreen) smartZPrivacyScreenDone = true;
  if (p.showedSmartZPlaySound) smartZPlaySoundDone = true;
  if (p.showedSmartZDetectBlackBorder) smartZBlackBorderDone = true;
  setSmartZNeed(kPerformanceNeed, false);
  if (!smartZPlaySoundDone) {
    if (!host() || expressPlatform() != SystemType::windows) {
      smartZPlaySoundDone = true;
    } else if (!p.currentPlayOtherVoice) {
      if (const auto connector = _interface()) {
        connector->controlDesktopQueryClientDeviceStatus();
        co_await vn::toolkit::sleepFor(kSmartZSoundProbeMs);
        if (isDisposed) co_return;
      }
    }
  }
  if (smartZFluencyDone && smartZCpuDone && smartZPrivacyScreenDone && smartZPlaySoundDone && smartZBlackBorderDone) {
    smartZTimer.reset();
    co_return;
  }
  std::optional<SmartZAutoReminderType> raise;
  bool* shown = nullptr;
  RdPropertyData& marks = propertyData;
  if (smartZNeed(kBlackBorderNeed).value_or(false) && !marks.showedSmartZDetectBlackBorder) {
    raise = SmartZAutoReminderType::detectblackborder;
    shown = &marks.showedSmartZDetectBlackBorder;
  } else if (smartZNeed(kFluencyNeed).value_or(false) && !marks.showedSmartZImproveFluency && !_isSmartZSmoothSettings()) {
    raise = SmartZAutoReminderType::smooth;
    shown = &marks.showedSmartZImproveFluency;
  } else if (smartZNeed(kCpuNeed).value_or(false) && !marks.showedSmartZCpuHeight) {
    raise = SmartZAutoReminderType::cpuHigh;
    shown = &marks.showedSmartZCpuHeight;
  } else if (!smartZPlaySoundDone && smartZNeed(kPlaySoundNeed).value_or(false) && !marks.showedSmartZPlaySound &&
             !marks.currentPlayOtherVoice) {
    raise = SmartZAutoReminderType::openPlaysound;
    shown = &marks.showedSmartZPlaySound;
  }
  if (!raise) {
    VnLogger::debug(u"[remote_desktop_vm_smartz] no reminder due, fluency: "_s + flag(smartZFluencyDone) + u", cpu: "_s +
                    flag(smartZCpuDone) + u", privacy: "_s + flag(smartZPrivacyScreenDone) + u", sound: "_s +
                    flag(smartZPlaySoundDone) + u", blackBorder: "_s + flag(smartZBlackBorderDone));
    co_return;
  }
  changeSmartZ(*raise);
  *shown = true;
  QCoro::Task<> saving = _savePropertyData(true);
  co_await std::move(saving);
}

void RemoteDesktopVM::changeSmartZ(SmartZAutoReminderType type, bool isDispose) {
  smartZReminderType = type;
  if (isDispose) return;
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
  _notifyListeners();
}

void RemoteDesktopVM::removeSmartZ(bool isDispose) {
  smartZReminderText.clear();
  smartZResultImage.clear();
  changeSmartZ(SmartZAutoReminderType::none, isDispose);
}

void RemoteDesktopVM::closeSmartZTimer() {
  try {
    _closeSmartZForNetworkAndCpuTimer();
    smartZTimer.reset();
    smartZFirstCheck.reset();
  } catch (const std::exception& error) {
    VnLogger::error(u"closeSmartZTimer error: "_s + QString::fromUtf8(error.what()));
  }
  removeSmartZ(true);
}

void RemoteDesktopVM::confirmSmartZImproveFluency() {
  smartZReminderText = l10n().rdMenuDesktopSmartZImproveFluencyResult2();
  smartZResultImage = kDesktopPicture;
  changeSmartZ(SmartZAutoReminderType::result);
  QCoro::Task<> switching = switchPerformanceMode(PerformanceMode::speed);
}

void RemoteDesktopVM::confirmSmartZImprovePerformance() {
  smartZReminderText = l10n().rdmenuDesktopSmartZImprovePerformaceResult2();
  smartZResultImage = kDesktopPicture;
  changeSmartZ(SmartZAutoReminderType::result);
  QCoro::Task<bool> switching = switchDesktopMode(DesktopMode::realColor, channelId);
}

void RemoteDesktopVM::confirmSmartZPrivacyScreen() {
  smartZReminderText = l10n().rdmenuDesktopSmartZPrivacyScreenResult2();
  smartZResultImage = kSafePicture;
  changeSmartZ(SmartZAutoReminderType::result);
  switchPrivacyScreen(true);
}

void RemoteDesktopVM::confirmSmartZPlaySound() {
  smartZReminderText = l10n().rdmenuDesktopSmartZPlaySoundResult2();
  smartZResultImage = kMorePicture;
  changeSmartZ(SmartZAutoReminderType::result);
  if (!propertyData.currentPlayOtherVoice) QCoro::Task<> playing = switchPlayOtherVoice(true);
}

void RemoteDesktopVM::confirmSmartZDetectBlackBorder() {
  calibrateBlackBorderCoordinateWithRect(true, blackBorderRect);
  smartZReminderText = l10n().rdmenuDesktopSmartZDetectBlackBorderResult2();
  smartZResultImage = kDesktopPicture;
  changeSmartZ(SmartZAutoReminderType::result);
}

void RemoteDesktopVM::_checkSmartZForDetectBlackBorder() {
  if (!propertyData.showedSmartZDetectBlackBorder && isBlackBorderDetected) setSmartZNeed(kBlackBorderNeed, true);
}

void RemoteDesktopVM::_checkSmartZForPlaySound(int state) {
  if (state == 1) setSmartZNeed(kPlaySoundNeed, true);
}

void RemoteDesktopVM::_checkSmartZForPrivacyScreen() {
  const bool due = !isKvm() && !propertyData.enablePrivacyScreenAuto && isSupportBlackScreen &&
                   !propertyData.enablePrivacyScreen && pluginType == PluginType::desktop &&
                   (!isFastCodeControl() || ownedFastcode());
  if (due) {
    setSmartZNeed(kPrivacyNeed, true);
  } else {
    smartZPrivacyScreenDone = true;
  }
}
