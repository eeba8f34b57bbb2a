#pragma once

#include <QtCore/QString>

class AppLocalizations;

// One function per tip of the connect screens, each the text of one key in the window's
// language, so that screens name a tip by its role rather than by its key.
namespace plugin_config {

QString visitCodeErrorTag(const AppLocalizations& l);
QString userNameOrPasswordErrorTag(const AppLocalizations& l);
QString pleaseInputVisitCodeTag(const AppLocalizations& l);
// "Windows" exactly (case matters) gives the Windows texts; any other word stands in front.
QString pleaseInputSysNameTag(const AppLocalizations& l, const QString& platform);
QString pleaseInputSysPwdTag(const AppLocalizations& l, const QString& platform);
QString rememberTag(const AppLocalizations& l);
QString changeLoginTypeTag(const AppLocalizations& l);
QString visitCodeIsNullErrorTag(const AppLocalizations& l);
QString nameIsNullErrorTag(const AppLocalizations& l);
QString passwordIsNullErrorTag(const AppLocalizations& l);
QString cancelConnectTag(const AppLocalizations& l);
QString connectionBeingEstablishedTag(const AppLocalizations& l);
QString waitingReceiveTag(const AppLocalizations& l);
QString firstSeamlessConn(const AppLocalizations& l);
QString enteringTheRemoteDesktopTag(const AppLocalizations& l);
QString emptyVerificationCodeTag(const AppLocalizations& l);
QString checkCodeErrorTag(const AppLocalizations& l);
QString doubleVerifyByControlledTag(const AppLocalizations& l);
QString sendRequest(const AppLocalizations& l);
QString restartControlTag(const AppLocalizations& l);
QString noResponseTag(const AppLocalizations& l);
QString refusedTag(const AppLocalizations& l);
QString netConnectFailedTag(const AppLocalizations& l);
QString mightBeTag(const AppLocalizations& l);
QString commonMsgDisconnectedTag1(const AppLocalizations& l);
QString commonMsgDisconnectedTag2(const AppLocalizations& l);
QString commonMsgDisconnectedTag3(const AppLocalizations& l);
QString reConnectTips(const AppLocalizations& l);
QString detailsTag(const AppLocalizations& l);
QString settingTag(const AppLocalizations& l);
QString editTag(const AppLocalizations& l);
QString saveTag(const AppLocalizations& l);
QString pleaseEnterTag(const AppLocalizations& l);
QString limitedCharTag(const AppLocalizations& l, qint64 count);
QString copiedTag(const AppLocalizations& l);

}  // namespace plugin_config
