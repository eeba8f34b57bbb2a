// The service facade run through the probe against the stand-in library and service: what each
// operation hands the library, what it answers, and what it gives back.

#include <gtest/gtest.h>

#include "facade_probe_support.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::service_e2e;

namespace {

QList<QJsonObject> callsNamed(const ProbeRun& probe, const QString& fn) {
  QList<QJsonObject> named;
  for (const QJsonObject& call : probe.calls()) {
    if (call.value("fn"_L1).toString() == fn) named.append(call);
  }
  return named;
}

TEST(ServiceFacadeLinkOffTest, EveryGuardedOperationGivesItsDefaultAndTheLibraryIsNeverOpened) {
  ProbeRun probe({u"--link"_s, u"off"_s});
  ASSERT_TRUE(probe.started());
  ASSERT_TRUE(probe.waitForStderr(u"[probe] isConnect false"_s)) << probe.stderrText().toStdString();

  const QString empty;
  const std::pair<QString, QJsonValue> cases[] = {
      {u"getConfig \"base\", \"autologin\", \"1\""_s, empty},
      {u"setConfig \"base\", \"autologin\", \"1\""_s, 0},
      {u"getServiceLoginStatus"_s, 0},
      {u"isSupportExtendscreen"_s, -1},
      {u"isConnect"_s, false},
      {u"waitConnect"_s, false},
      {u"updateConfig 3"_s, false},
      {u"stopService"_s, false},
      {u"uiUpdateInstall \"/tmp/setup\""_s, false},
      {u"loginWithConfig"_s, false},
      {u"logoutNodisconnectplugin"_s, false},
      {u"unbind true"_s, false},
      {u"refreshProjectionCode \"h\", \"s\", \"x\", \"0\""_s, false},
      {u"rediscoveryWakeup"_s, false},
      {u"responseRemoteControlRequest 1, 2, true, false, true"_s, false},
      {u"sendWinUserControlResponse 1, 2"_s, false},
      {u"sendChangeControlResponse 1, 2"_s, false},
      {u"setAcceptRejectMouseKey 1, 3"_s, false},
      {u"saveControlPermission 1, 3"_s, false},
      {u"updateControlPermission 1, 3"_s, false},
      {u"sendVoiceResponse 1, 2"_s, false},
      {u"saveVoiceParam 1, 2"_s, false},
      {u"sendChatMessage 1, \"hi\""_s, false},
      {u"stopPlugin 1"_s, false},
      {u"setRiskInfo \"k\", \"t\", \"{}\""_s, false},
      {u"sendRemoteupdateResponse 1"_s, false},
      {u"sendOpenClientCloudDiskResponse 1, true"_s, false},
      {u"getClientId"_s, empty},
      {u"getSecretId"_s, empty},
      {u"getCreditQrcode"_s, empty},
      {u"getSensitiveProcess true"_s, empty},
      {u"getSensitiveProcessInfo"_s, empty},
      {u"readCredForSystem \"a\", \"b\""_s, empty},
      {u"pluginStartQfl \"{}\""_s, empty},
      {u"pluginStopQfl \"{}\""_s, empty},
      {u"pluginStateQfl \"{}\""_s, empty},
      {u"pluginStartFnc \"{}\""_s, empty},
      {u"pluginStopFnc \"{}\""_s, empty},
      {u"pluginMappingCreateFnc \"{}\""_s, empty},
      {u"pluginMappingListFnc \"{}\""_s, empty},
      {u"pluginMappingUpdateFnc \"{}\""_s, empty},
      {u"pluginMappingDeleteFnc \"{}\""_s, empty},
      {u"startUsbipClient"_s, false},
      {u"usbip.startPlugin {\"pluginname\":\"usbip\"}, \"r1\", \"/bin/app\""_s, -1},
      {u"usbip.stopPlugin \"r1\""_s, -1},
      {u"getDeviceStatus"_s, empty},
      {u"getServiceProperty 5"_s, QJsonValue::Null},
      {u"getRpcLoginInfo true"_s, QJsonValue::Null},
      {u"getConfigFromService \"autologin\", \"base\", \"1\""_s, u"1"_s},
      {u"switchVersion"_s, QJsonValue::Null},
      {u"reLogin"_s, QJsonValue::Null},
      {u"sendCommand \"stop_all_fastcontrol_plugin\""_s, QJsonValue::Null},
      {u"notifyControlStatus true"_s, QJsonValue::Null},
      {u"mapDevice \"a\", \"b\""_s, QJsonValue::Null},
      {u"setService false"_s, QJsonValue::Null},
      {u"verify.setUseSystemUser true"_s, QJsonValue::Null},
  };
  for (const auto& [line, expected] : cases) {
    const QJsonObject answer = runOp(probe, line);
    ASSERT_FALSE(answer.isEmpty()) << line.toStdString();
    EXPECT_FALSE(answer.contains("error"_L1)) << line.toStdString();
    EXPECT_EQ(answer.value("result"_L1), expected) << line.toStdString();
  }
  // With the link off the verification settings go straight to the model.
  EXPECT_EQ(eventLines(probe, u"model"_s).size(), 1);
  EXPECT_TRUE(probe.finish());
  EXPECT_FALSE(probe.stderrText().contains(u"rpclient dllpath"_s));
  EXPECT_FALSE(QFileInfo::exists(probe.libraryLogPath()));
}

TEST(ServiceFacadeLinkOffTest, BadCommandsAreAnsweredWithAnErrorAndTheProbeGoesOn) {
  ProbeRun probe({u"--link"_s, u"off"_s});
  ASSERT_TRUE(probe.started());
  EXPECT_TRUE(runOp(probe, u"getConfig \"base\""_s).value("error"_L1).toString().contains(
      u"missing argument"_s));
  EXPECT_TRUE(runOp(probe, u"unbind \"yes\""_s).value("error"_L1).toString().contains(u"bool"_s));
  EXPECT_TRUE(runOp(probe, u"getConfig [unclosed"_s).contains("error"_L1));
  EXPECT_EQ(resultOf(probe, u"getServiceLoginStatus"_s), QJsonValue(0));
  EXPECT_TRUE(probe.finish());
}

// The main link on, the service not running.
class ServiceStoppedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(probe.started());
    ASSERT_TRUE(probe.waitForStderr(u"[probe] isConnect false"_s))
        << probe.stderrText().toStdString();
    callsBefore = probe.calls().size();
  }
  QStringList namesSince() const { return probe.callNames().mid(callsBefore); }

  ProbeRun probe{{u"--link"_s, u"on"_s}};
  qsizetype callsBefore = 0;
};

TEST_F(ServiceStoppedTest, GuardedCallsStillReachTheLibraryAndConfigurationAccessOnlyAsks) {
  EXPECT_EQ(resultOf(probe, u"loginWithConfig"_s), QJsonValue(false));
  EXPECT_EQ(namesSince(), QStringList{u"login_with_config"_s});

  callsBefore = probe.calls().size();
  EXPECT_EQ(resultOf(probe, u"getConfigFromService \"autologin\", \"base\", \"1\""_s),
            QJsonValue(u"1"_s));
  EXPECT_EQ(namesSince(), QStringList{u"is_connect"_s});

  callsBefore = probe.calls().size();
  EXPECT_EQ(resultOf(probe, u"setConfigToService \"UseCustomPassword\", \"Security\", \"s3cret\""_s),
            QJsonValue(false));
  EXPECT_EQ(namesSince(), QStringList{u"is_connect"_s});
  EXPECT_TRUE(probe.waitForStderr(
      u"- warning -  [service_config_file] [setConfigToService] service not connected, value "
      "dropped: Security/UseCustomPassword"_s));
  EXPECT_FALSE(probe.stderrText().contains(u"s3cret"_s));

  callsBefore = probe.calls().size();
  EXPECT_EQ(resultOf(probe, u"getServiceProperty 5"_s), QJsonValue(QJsonValue::Null));
  EXPECT_EQ(resultOf(probe, u"getRpcLoginInfo true"_s), QJsonValue(QJsonValue::Null));
  EXPECT_EQ(namesSince(), (QStringList{u"is_connect"_s, u"is_connect"_s}));
  EXPECT_TRUE(eventLines(probe, u"updateRpcLoginInfo"_s).isEmpty());
}

TEST_F(ServiceStoppedTest, VerificationChangesAreRefusedAndNothingIsWritten) {
  for (const QString& line :
       {u"verify.setUseSystemUser true"_s, u"verify.setUseCustomPassword \"pw\""_s}) {
    EXPECT_EQ(runOp(probe, line).value("error"_L1).toString(),
              u"Controlled configuration service is unavailable"_s)
        << line.toStdString();
  }
  EXPECT_TRUE(eventLines(probe, u"model"_s).isEmpty());
  EXPECT_EQ(namesSince(), (QStringList{u"is_connect"_s, u"is_connect"_s}));
}

// A service and a probe with the main link started and connected.
class ConnectedFacadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(service.ready());
    ASSERT_TRUE(probe.started());
    ASSERT_TRUE(probe.waitForStderr(u"[probe] isConnect true"_s))
        << probe.stderrText().toStdString();
    index = probe.calls().at(3).value("ret"_L1).toInteger();
  }
  bool control(const QJsonObject& command) {
    return service.command(command).value("ok"_L1).toBool();
  }
  QJsonObject lastCall(const QString& fn) const { return callsNamed(probe, fn).last(); }

  ServiceRun service;
  ProbeRun probe{{u"--link"_s, u"on"_s}};
  qint64 index = -1;
};

TEST_F(ConnectedFacadeTest, FixedArgumentsAndTheChangeControlCodeBuffer) {
  EXPECT_EQ(resultOf(probe, u"switchVersion"_s), QJsonValue(QJsonValue::Null));
  EXPECT_EQ(callArgs(lastCall(u"switch_version"_s)), (QJsonArray{index, 1}));
  EXPECT_EQ(resultOf(probe, u"sendRemoteupdateResponse 3"_s), QJsonValue(true));
  EXPECT_EQ(callArgs(lastCall(u"send_remoteupdate_response"_s)), (QJsonArray{index, 3, 1}));
  EXPECT_EQ(resultOf(probe, u"responseRemoteControlRequest 7, 2, true, false, true"_s),
            QJsonValue(true));
  EXPECT_EQ(callArgs(lastCall(u"send_control_response2"_s)), (QJsonArray{index, 7, 2, 1, 0, 1}));
  EXPECT_EQ(resultOf(probe, u"notifyOverseasApiChanged \"p\", \"c\", \"s\", \"s2\", \"u\""_s),
            QJsonValue(QJsonValue::Null));
  EXPECT_EQ(callArgs(lastCall(u"notify_server_change_api"_s)),
            (QJsonArray{index, u"p"_s, u"c"_s, u"s"_s, u"s2"_s, u"u"_s}));
  EXPECT_EQ(resultOf(probe, u"writefallbackinfo \"a\", \"\", \"c\""_s), QJsonValue(true));
  EXPECT_EQ(callArgs(lastCall(u"write_fallback_info"_s)), (QJsonArray{index, u"a"_s, u""_s, u"c"_s}));

  EXPECT_EQ(resultOf(probe, u"refreshChangeControlCode \"t\""_s), QJsonValue(u"654321"_s));
  ASSERT_TRUE(control({{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"refresh_change_control_code"_s},
                       {u"results"_s, QJsonArray{false}}}));
  EXPECT_EQ(resultOf(probe, u"refreshChangeControlCode \"t\""_s), QJsonValue(u""_s));
  // A code longer than the buffer is cut by the library, never read past its end.
  ASSERT_TRUE(control({{u"cmd"_s, u"set"_s}, {u"change_control_code"_s, QString(300, u'7')}}));
  EXPECT_EQ(resultOf(probe, u"refreshChangeControlCode \"t\""_s), QJsonValue(QString(255, u'7')));
  EXPECT_TRUE(probe.finish());
}

TEST_F(ConnectedFacadeTest, ReleasedTextsGoBackOnceAndKeptTextsNever) {
  ASSERT_TRUE(control({{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"get_credit_qrcode"_s},
                       {u"ret"_s, u"qr-content"_s}}));
  EXPECT_EQ(resultOf(probe, u"addCredForSystem \"sys\", \"user\", \"pw\""_s),
            QJsonValue(QJsonValue::Null));
  const std::pair<QString, QString> released[] = {
      {u"getConfig \"base\", \"macaddress\", \"\""_s, u"00-11-22-33-44-55"_s},
      {u"getCreditQrcode"_s, u"qr-content"_s},
      {u"getSensitiveProcess true"_s, QString()},
      {u"getSensitiveProcessInfo"_s, QString()},
      {u"readCredForSystem \"sys\", \"user\""_s, u"pw"_s},
  };
  for (const auto& [line, expected] : released) {
    EXPECT_EQ(resultOf(probe, line), QJsonValue(expected)) << line.toStdString();
  }
  const QString partners[] = {u"pluginStartQfl"_s,         u"pluginStopQfl"_s,
                              u"pluginStateQfl"_s,         u"pluginStartFnc"_s,
                              u"pluginStopFnc"_s,          u"pluginMappingCreateFnc"_s,
                              u"pluginMappingListFnc"_s,   u"pluginMappingUpdateFnc"_s,
                              u"pluginMappingDeleteFnc"_s};
  for (const QString& op : partners) {
    const QString answer = resultOf(probe, op + u" \"{\\\"id\\\":7}\""_s).toString();
    const QJsonObject echo = QJsonDocument::fromJson(answer.toUtf8()).object();
    EXPECT_EQ(echo.value("echo"_L1).toString(), u"{\"id\":7}"_s) << op.toStdString();
  }
  EXPECT_EQ(resultOf(probe, u"getClientId"_s), QJsonValue(u"standin-client-id"_s));
  EXPECT_EQ(resultOf(probe, u"getSecretId"_s), QJsonValue(u"standin-secret-id"_s));
  EXPECT_TRUE(resultOf(probe, u"getRpcLoginInfo"_s).isObject());

  probe.write("exit");
  ASSERT_TRUE(probe.waitForStderr(u"[probe] exit done"_s));
  // 5 + 9 texts came back; every one was the library's own, none of the kept ones.
  const QList<QJsonObject> releases = callsNamed(probe, u"vn_rpc_client_release_string"_s);
  EXPECT_EQ(releases.size(), 14);
  for (const QJsonObject& release : releases) {
    EXPECT_TRUE(release.value("known"_L1).toBool());
  }
  const QJsonObject uninit = lastCall(u"vn_rpc_client_uninit"_s);
  EXPECT_EQ(uninit.value("texts_out"_L1).toInt(), 14);
  EXPECT_EQ(uninit.value("texts_back"_L1).toInt(), 14);
  EXPECT_EQ(uninit.value("texts_outstanding"_L1).toInt(), 0);
  EXPECT_EQ(uninit.value("records_outstanding"_L1).toInt(), 0);
  EXPECT_TRUE(probe.finish());
}

TEST(ServiceFacadeUsbipTest, UsbCallsGoToTheUsbClientWithTheirArguments) {
  ServiceRun service;
  ASSERT_TRUE(service.ready());
  ProbeRun probe({u"--usbip"_s});
  ASSERT_TRUE(probe.started());
  ASSERT_TRUE(probe.waitForStderr(u"[probe] startUsbipClient true"_s));
  const qint64 index = probe.calls().at(3).value("ret"_L1).toInteger();
  ASSERT_TRUE(service.command({{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"start_usbip_plugin"_s},
                               {u"ret"_s, 4321}})
                  .value("ok"_L1)
                  .toBool());
  EXPECT_EQ(resultOf(probe, u"usbip.startPlugin {\"pluginname\":\"usbip\",\"remoteid\":\"r1\"}, "
                            "\"r1\", \"/opt/app\""_s),
            QJsonValue(4321));
  const QJsonArray startArgs = callArgs(callsNamed(probe, u"start_usbip_plugin"_s).last());
  ASSERT_EQ(startArgs.size(), 4);
  EXPECT_EQ(startArgs[0].toInteger(), index);
  EXPECT_EQ(QJsonDocument::fromJson(startArgs[1].toString().toUtf8()).object(),
            (QJsonObject{{u"pluginname"_s, u"usbip"_s}, {u"remoteid"_s, u"r1"_s}}));
  EXPECT_EQ(startArgs[2], QJsonValue(u"r1"_s));
  EXPECT_EQ(startArgs[3], QJsonValue(u"/opt/app"_s));

  EXPECT_EQ(resultOf(probe, u"usbip.stopPlugin \"r1\""_s), QJsonValue(1));
  EXPECT_EQ(resultOf(probe, u"updateDeviceStatus \"1-2\", 3"_s), QJsonValue(QJsonValue::Null));
  EXPECT_EQ(callArgs(callsNamed(probe, u"update_dev_status"_s).last()),
            (QJsonArray{index, u"1-2"_s, 3}));
  EXPECT_EQ(resultOf(probe, u"getDeviceStatus"_s), QJsonValue(u"[]"_s));
  EXPECT_TRUE(callsNamed(probe, u"vn_rpc_client_release_string"_s).isEmpty());
  EXPECT_TRUE(probe.finish());
}

}  // namespace
