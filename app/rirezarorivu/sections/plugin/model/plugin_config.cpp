#include "plugin_config.h"

#include "app_localizations.h"

using namespace Qt::Literals::StringLiterals;

namespace plugin_config {

QString visitCodeErrorTag(const AppLocalizations& l) { return l.visitCodeErrorTips(); }
QString userNameOrPasswordErrorTag(const AppLocalizations& l) { return l.usernamePasswordErrorTips(); }
QString pleaseInputVisitCodeTag(const AppLocalizations& l) { return l.pleaseInputVisitCode(); }
QString pleaseInputSysNameTag(const AppLocalizations& l, const QString& platform) {
  return platform == u"Windows"_s ? l.pleaseInputWindowAccountTips(platform) : l.pleaseInputAccountTips(platform);
}
QString pleaseInputSysPwdTag(const AppLocalizations& l, const QString& platform) {
  return platform == u"Windows"_s ? l.pleaseInputWindowPasswordTips(platform) : l.pleaseInputPasswordTips(platform);
}
QString rememberTag(const AppLocalizations& l) { return l.remember(); }
QString changeLoginTypeTag(const AppLocalizations& l) { return l.changeLoginType(); }
QString visitCodeIsNullErrorTag(const AppLocalizations& l) { return l.visitCodeEmptyTips(); }
QString nameIsNullErrorTag(const AppLocalizations& l) { return l.accountEmptyTips(); }
QString passwordIsNullErrorTag(const AppLocalizations& l) { return l.unlockClientDontNull(); }
QString cancelConnectTag(const AppLocalizations& l) { return l.cancelConnect(); }
QString connectionBeingEstablishedTag(const AppLocalizations& l) { return l.connectionBeingEstablished(); }
QString waitingReceiveTag(const AppLocalizations& l) { return l.waitingReceive(); }
QString firstSeamlessConn(const AppLocalizations& l) { return l.firstSeamlessConnection(); }
QString enteringTheRemoteDesktopTag(const AppLocalizations& l) { return l.enteringTheRemoteDesktop(); }
QString emptyVerificationCodeTag(const AppLocalizations& l) { return l.emptyVerificationCode(); }
QString checkCodeErrorTag(const AppLocalizations& l) { return l.searchCheckCodeTip(); }
QString doubleVerifyByControlledTag(const AppLocalizations& l) { return l.doubleVerifyByControlled(); }
QString sendRequest(const AppLocalizations& l) { return l.send_request(); }
QString restartControlTag(const AppLocalizations& l) { return l.restartControl(); }
QString noResponseTag(const AppLocalizations& l) { return l.noResponseByControlledClient(); }
QString refusedTag(const AppLocalizations& l) { return l.refuseByControlledClient(); }
QString netConnectFailedTag(const AppLocalizations& l) { return l.netConnectFailed(); }
QString mightBeTag(const AppLocalizations& l) { return l.mightBe(); }
QString commonMsgDisconnectedTag1(const AppLocalizations& l) { return l.commonMsgDisconnected1(); }
QString commonMsgDisconnectedTag2(const AppLocalizations& l) { return l.commonMsgDisconnected2(); }
QString commonMsgDisconnectedTag3(const AppLocalizations& l) { return l.commonMsgDisconnected3(); }
QString reConnectTips(const AppLocalizations& l) { return l.retry_connect_tips(); }
QString detailsTag(const AppLocalizations& l) { return l.details(); }
QString settingTag(const AppLocalizations& l) { return l.setting(); }
QString editTag(const AppLocalizations& l) { return l.edit(); }
QString saveTag(const AppLocalizations& l) { return l.save(); }
QString pleaseEnterTag(const AppLocalizations& l) { return l.pleaseEnter(); }
QString limitedCharTag(const AppLocalizations& l, qint64 count) { return l.limitedChar(count); }
QString copiedTag(const AppLocalizations& l) { return l.copied(); }

}  // namespace plugin_config
