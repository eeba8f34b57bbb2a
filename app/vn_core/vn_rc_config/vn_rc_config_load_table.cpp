#include "vn_rc_config_load_table.h"

using namespace Qt::Literals::StringLiterals;

const std::vector<RcConfigRead>& rcConfigServiceReads() {
  using F = RcConfigRead::Form;
  using K = VNRcConfigKeys;
  static const QString base = u"base"_s;
  static const QString security = u"Security"_s;
  static const QString local = u"local_security"_s;
  static const QString notify = u"mesage_notify"_s;
  static const std::vector<RcConfigRead> reads{
      {K::updateMode, base, u"UpdateMode"_s, u"0"_s, F::text},
      {K::autoRun, u"Common"_s, u"autorun"_s, u"1"_s, F::notZero},
      {K::autoLogin, base, u"autologin"_s, u"1"_s, F::notZero},
      {K::remoteControlSettingSyn, base, u"is_recover_last_rtparam"_s, u"1"_s, F::notZero},
      {K::useSystemUser, security, u"usewindowuser"_s, u"1"_s, F::notZero},
      {K::useCustomPassword, security, u"usecustomPassword"_s, u"0"_s, F::notZero},
      {K::useAppAuth, security, u"useappauthorization"_s, u"0"_s, F::onlyOne},
      {K::useDoubleVerification, security, u"code_access_request"_s, u"0"_s, F::notZero},
      {K::vcodeRefreshRule, security, u"host_id_freq"_s, u"2"_s, F::text},
      {K::autoLockScreen, local, u"autolockdesktop_new"_s, u"2"_s, F::text},
      {K::deviceMessage, notify, u"devicemessage"_s, u"1"_s, F::notZero},
      {K::controlMessage, notify, u"controlmessage"_s, u"1"_s, F::notZero},
      {K::advertMessage, notify, u"advertmessage"_s, u"1"_s, F::notZero},
      {K::screenshotsPath, base, u"screenshots_path"_s, {}, F::text},
      {K::ipFilterEnable, security, u"Enable"_s, u"0"_s, F::notZero},
      {K::timeFilterEnable, security, u"EnableLimitLoginAccess"_s, u"0"_s, F::notZero},
      {K::timeLimit, security, u"limitloginaccesstime"_s, {}, F::semicolonList},
      {K::certificateVerify, local, u"certificate"_s, u"0"_s, F::onlyZero},
      {K::mousePriority, base, u"controlled_mouse_priority"_s, u"1"_s, F::notZero},
      {K::privacyScreen, local, u"enableDPMS"_s, u"0"_s, F::notZero},
      {K::teamCircle, base, u"team_circle_tip"_s, u"1"_s, F::onlyOne},
      {K::remoteControlMoveUpShowTitle, base, u"full_screen_move_up"_s, u"1"_s, F::notZero},
      {K::remoteControlCloseConfirm, base, u"remote_window_close_confirm"_s, u"1"_s, F::notZero},
      {K::enableGameDriver, base, u"enable_game_driver"_s, u"0"_s, F::onlyOne},
      {K::aiReportCloseConfirm, base, u"aireport_window_close_confirm"_s, u"1"_s, F::notZero},
      {K::enableAiConversationFloatingBall, base, u"enable_ai_conversation_floating_ball"_s,
       u"0"_s, F::onlyOne},
      {K::syncClipboardByFastcode, base, u"forbidsynclipbrd"_s, u"0"_s, F::onlyZero},
      {K::transferFileByFastcode, base, u"forbiddragdroptort"_s, u"0"_s, F::onlyZero},
      {K::visitFolderByFastcode, base, u"limitexplorerpath"_s, u"0"_s, F::notZero},
      {K::cloudStorageCachePath, base, u"cloud_disk_cache_dir"_s, {}, F::text},
      {K::betaPushEnabled, base, u"beta_push_enabled"_s, u"-1"_s, F::optionalFlag},
      {K::preventSleepOnStartup, base, u"prevent_sleep_on_startup"_s, u"0"_s, F::notZero},
      {K::enableRemotePrint, base, u"enable_remote_print"_s, u"0"_s, F::onlyOne},
  };
  return reads;
}

QVariant rcConfigConvert(RcConfigRead::Form form, const QString& stored) {
  using F = RcConfigRead::Form;
  switch (form) {
    case F::notZero:
      return stored != u"0"_s;
    case F::onlyOne:
      return stored == u"1"_s;
    case F::onlyZero:
      return stored == u"0"_s;
    case F::text:
      return stored;
    case F::optionalFlag:
      return stored == u"-1"_s ? QVariant() : QVariant(stored != u"0"_s);
    case F::semicolonList:
      return stored.split(u';', Qt::SkipEmptyParts);
  }
  return {};
}
