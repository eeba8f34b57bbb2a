#include "home_fastcode_view_model.h"

#include "home_tasks.h"
#include "home_view_model.h"
#include "vcode_refreshing_rule.h"

#include <QtCore/QCborMap>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>

#include <algorithm>

#include "app_account.h"
#include "app_localizations.h"
#include "app_window_manager.h"
#include "check_verify_code_mgr.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "global.h"
#include "home_services.h"
#include "l10n.h"
#include "toast/pexa_toast.h"
#include "track_log.h"
#include "vn_account_mgr.h"
#include "vn_core_link_base_interface.h"
#include "vn_rc_config.h"
#include "vn_rc_config_keys.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<HomeFastcodeServices>& installedFastcodeServices() {
  static std::shared_ptr<HomeFastcodeServices> services;
  return services;
}

// The signs a code may hold besides letters and digits.
const QString kCodeSigns = u"!#$%^&*(),.?:{}|<>=+/;~[]-@\\\"`"_s;
const QString kCodeDigits = u"0123456789"_s;
const QString kCodeLetters = u"abcdefghijkmnopqrstuvwxyz"_s;
const QString kCodeChars = kCodeLetters + kCodeDigits;

bool fcIsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool fcIsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

void fcNotify(HomeViewModel& vm) {
  if (vm._disposed) return;
  Q_EMIT vm.changed();
}

QString fcRuleTrackValue(const QString& rule) {
  if (rule == u"0"_s) return u"长期验证码"_s;
  if (rule == u"1"_s) return u"今日验证码"_s;
  return u"单次验证码"_s;
}

}  // namespace

QList<ViCodeTypeModel> ViCodeTypeModel::items() {
  return {
      {u"0"_s, [](const AppLocalizations& t) { return t.homeLongTimeCode(); }},
      {u"1"_s, [](const AppLocalizations& t) { return t.homeTodayCode(); }},
      {u"2"_s, [](const AppLocalizations& t) { return t.homeOneTimeCode(); }},
  };
}

QList<ViCodeUpdateTypeModel> ViCodeUpdateTypeModel::items() {
  return {
      {ViCodeUpdateType::refresh, [](const AppLocalizations& t) { return t.homeUpdateVicode(); }},
      {ViCodeUpdateType::custom, [](const AppLocalizations& t) { return t.homeCustomVicode(); }},
  };
}

// --- default services -------------------------------------------------------------------------

bool HomeFastcodeServices::rpcConnected() { return VNRpcclientMgr::share().isConnect(); }
std::optional<VnrcLoginInfo> HomeFastcodeServices::heldLoginInfo() { return VNAccountMgr::share().rpcLoginInfo(); }
std::optional<VnrcLoginInfo> HomeFastcodeServices::rpcLoginInfo(bool update) {
  return VNRpcclientMgr::share().getRpcLoginInfo(update);
}
QString HomeFastcodeServices::getConfig(const QString& section, const QString& key, const QString& defaultValue) {
  return VNRpcclientMgr::share().getConfig(section, key, defaultValue);
}
QString HomeFastcodeServices::decryptCode(const QString& cipher, const QString& factor) {
  return ExtensionEncryptOnString::decrypt(cipher, true, factor);
}
QString HomeFastcodeServices::vcodeRefreshRule() {
  const auto config = VNRcConfig::share();
  return config ? config->textField(VNRcConfigKeys::vcodeRefreshRule) : QString();
}
void HomeFastcodeServices::setVcodeRefreshRules(const QString& rule) { VNRcConfigRpc::share().setVcodeRefreshRules(rule); }
void HomeFastcodeServices::refreshDeviceVerifyCode(const QString& code) {
  VNRpcclientMgr::share().refreshDeviceVerifyCode(code);
}
QCoro::Task<bool> HomeFastcodeServices::checkVerifyCode(const QString& code) {
  return CheckVerifyCodeMgr::share().checkVerifyCode(code);
}
bool HomeFastcodeServices::isLoginSuccessState() { return AppAccount::current().isLoginSuccessState(); }
void HomeFastcodeServices::sendToConnectGroupWindow(const QString& method, const QVariantMap& args) {
  vn::home::runDetached(
      [](QString name, QVariantMap map) -> QCoro::Task<> {
        const QString windowId = co_await AppWindowManager::share().getWindowId(u"badgeConnectGroup"_s);
        if (windowId == u"-1"_s) co_return;
        co_await AppWindowManager::share().sendMessageToSub(name, windowId, QCborMap::fromVariantMap(map));
      }(method, args),
      u"[home_fastcode] [sendToConnectGroupWindow] "_s);
}
void HomeFastcodeServices::track(const QString& action, const QString& value) {
  TrackLog::Event event;
  event.clientPage = HomeFastCodeViewModel::kTrackPage;
  event.action = action;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}
void HomeFastcodeServices::toastTop(const QString& text) {
  PexaToastOptions options;
  options.position = ToastPosition::top;
  options.topPosition = HomeServices::kTopToastOffset;
  PexaToast::showToast(Global::appContextOrNull(), text, options);
}

HomeFastcodeServices& HomeFastcodeServices::instance() {
  static HomeFastcodeServices defaults;
  const auto& services = installedFastcodeServices();
  return services ? *services : defaults;
}
void HomeFastcodeServices::install(std::shared_ptr<HomeFastcodeServices> services) {
  installedFastcodeServices() = std::move(services);
}

// --- the view model's members -----------------------------------------------------------------

namespace HomeFastCodeViewModel {

ErrorPriority _errorPriority = ErrorPriority::none;
bool clickErrorTextGenerate = false;
int submitFailCount = 0;

QString fastcode() {
  const auto info = HomeFastcodeServices::instance().heldLoginInfo();
  if (!info) return kNoFastcode;
  return info->fastcode;
}

QCoro::Task<std::optional<VnrcLoginInfo>> getLoginInfo(HomeViewModel& vm, bool isUpdateLogininfo, clientInfoSrc src) {
  auto& services = HomeFastcodeServices::instance();
  if (src == clientInfoSrc::controlShell) {
    if (auto held = services.heldLoginInfo()) {
      vm.loginInfo = held;
      fcNotify(vm);
      co_return held;
    }
  }
  auto answer = services.rpcLoginInfo(isUpdateLogininfo);
  vm.loginInfo = answer;
  fcNotify(vm);
  co_return answer;
}

QCoro::Task<QString> getVerificationCode(HomeViewModel& vm) {
  auto& services = HomeFastcodeServices::instance();
  if (!services.rpcConnected()) co_return kNoViCode;
  const QString cipher = services.getConfig(u"base"_s, u"encry_pwd"_s, QString());
  const QString factor = services.getConfig(u"base"_s, u"encry_password_key"_s, QString());
  const QString rule = services.getConfig(u"Security"_s, u"host_id_freq"_s, u"2"_s);
  if (cipher.isEmpty() || factor.isEmpty()) co_return kNoViCode;
  setViCodeUpdateType(vm, rule);
  const QString code = services.decryptCode(cipher, factor);
  if (code.isEmpty()) co_return kNoViCode;
  vm.viCode = code;
  fcNotify(vm);
  co_return code;
}

void setViCodeUpdateType(HomeViewModel& vm, const QString& rule) {
  fcNotify(vm);
  _sendMsgToConnectGroupWindow(rule);
}

void updateViCodeUpdateType(HomeViewModel& vm, const QString& rule) {
  auto& services = HomeFastcodeServices::instance();
  services.setVcodeRefreshRules(rule);
  services.track(kTrackPrefix + u"验证码更新频率"_s, fcRuleTrackValue(rule));
  fcNotify(vm);
  _sendMsgToConnectGroupWindow(rule);
}

void _sendMsgToConnectGroupWindow(const QString& rule) {
  HomeFastcodeServices::instance().sendToConnectGroupWindow(u"verifyCodeRuleChange"_s,
                                                            {{u"verifyCodeRule"_s, rule}});
}

void updateViCode(HomeViewModel& vm, const QString& code) {
  vm.viCode = code;
  fcNotify(vm);
}
void updateIsShowVICode(HomeViewModel& vm, bool show) {
  vm.isShowVICode = show;
  fcNotify(vm);
}
void setShowVicodePopup(HomeViewModel& vm, bool value) {
  vm.showVicodePopup = value;
  fcNotify(vm);
}
void updateIsEditVIcode(HomeViewModel& vm, bool value) {
  vm.isEditVIcode = value;
  fcNotify(vm);
}
void updateShowErrorText(HomeViewModel& vm, bool value) {
  vm.showErrorText = value;
  fcNotify(vm);
}
void updateErrorPriority(HomeViewModel& vm, ErrorPriority priority) {
  _errorPriority = priority;
  fcNotify(vm);
}
void incrementSubmitFailCount(HomeViewModel& vm) {
  ++submitFailCount;
  fcNotify(vm);
}
void resetSubmitFailCount(HomeViewModel& vm) {
  submitFailCount = 0;
  fcNotify(vm);
}

QString showFastcode(const QString& text) {
  if (text.isEmpty()) return kEmptyFastcode;
  static const QRegularExpression run(u"\\d{9,10}"_s);
  if (!run.match(text).hasMatch()) return text;
  return text.left(3) + u' ' + text.mid(3, 3) + u' ' + text.mid(6);
}

QString showVicodeType() {
  const AppLocalizations& texts = l10n();
  const QString rule = HomeFastcodeServices::instance().vcodeRefreshRule();
  if (rule == u"0"_s) return texts.homeLongTimeCode();
  if (rule == u"1"_s) return texts.homeTodayCode();
  return texts.homeOneTimeCode();
}

QString ruleToast(const QString& rule) {
  const AppLocalizations& texts = l10n();
  if (rule == u"0"_s) return texts.homeModifySuccessNeverChange();
  if (rule == u"1"_s) return texts.homeModifySuccessChangeEveryday();
  return texts.homeModifySuccessChangeEverytime();
}

QString generateViCode() {
  // The code guards access to this device, so it is drawn from the system's secure source.
  QRandomGenerator* random = QRandomGenerator::system();
  const auto pick = [random](const QString& from) { return from.at(random->bounded(int(from.size()))); };
  QList<QChar> chars{pick(kCodeLetters), pick(kCodeDigits)};
  for (int i = 0; i < 4; ++i) chars << pick(kCodeChars);
  for (qsizetype i = chars.size() - 1; i > 0; --i) std::swap(chars[i], chars[random->bounded(int(i + 1))]);
  QString code;
  for (QChar c : chars) code += c;
  return code;
}

bool meetsCodeRules(const QString& code) {
  if (code.size() < 4 || code.size() > 8) return false;
  bool letter = false;
  bool digit = false;
  bool sign = false;
  for (QChar c : code) {
    if (fcIsAsciiLetter(c)) letter = true;
    else if (fcIsAsciiDigit(c)) digit = true;
    else if (kCodeSigns.contains(c)) sign = true;
  }
  return int(letter) + int(digit) + int(sign) >= 2;
}

bool admittedByCodeFilter(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) {
    return fcIsAsciiLetter(c) || fcIsAsciiDigit(c) || c == u'_' || kCodeSigns.contains(c);
  });
}

}  // namespace HomeFastCodeViewModel
