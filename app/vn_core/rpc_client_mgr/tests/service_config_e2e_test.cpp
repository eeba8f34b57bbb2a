// The service configuration file, the service properties and the service's sign-in record, read
// and written through the probe against the connected stand-in service.

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>

#include "facade_probe_support.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::service_e2e;

namespace {

class ServiceConfigE2eTest : public ::testing::Test {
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
  bool setProperty(int id, int type, const QJsonValue& value) {
    return control({{u"cmd"_s, u"property"_s}, {u"id"_s, id}, {u"type"_s, type},
                    {u"value"_s, value}});
  }
  // The library calls made by `line`, from its answer back.
  QList<QJsonObject> callsOf(const QString& line, QJsonValue* result) {
    const qsizetype before = probe.calls().size();
    *result = resultOf(probe, line);
    return probe.calls().mid(before);
  }

  ServiceRun service;
  ProbeRun probe{{u"--link"_s, u"on"_s}};
  qint64 index = -1;
};

TEST_F(ServiceConfigE2eTest, ReadsAskTheServiceSectionFirstAndGiveItsTextEvenAnEmptyOne) {
  QJsonValue result;
  const QList<QJsonObject> calls =
      callsOf(u"getConfigFromService \"autologin\", \"base\", \"1\""_s, &result);
  ASSERT_EQ(calls.size(), 3);
  EXPECT_EQ(calls[0].value("fn"_L1).toString(), u"is_connect"_s);
  EXPECT_EQ(calls[1].value("fn"_L1).toString(), u"get_config"_s);
  EXPECT_EQ(callArgs(calls[1]), (QJsonArray{index, u"base"_s, u"autologin"_s, u"1"_s}));
  EXPECT_EQ(calls[2].value("fn"_L1).toString(), u"vn_rpc_client_release_string"_s);
  EXPECT_EQ(result, QJsonValue(u"1"_s));

  ASSERT_TRUE(control({{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"get_config"_s},
                       {u"results"_s, QJsonArray{u""_s}}}));
  EXPECT_EQ(resultOf(probe, u"getConfigFromService \"autologin\", \"base\", \"1\""_s),
            QJsonValue(u""_s));
  EXPECT_TRUE(probe.finish());
}

TEST_F(ServiceConfigE2eTest, AWriteIsReadBackUnderAnotherCaseAndStoredOnce) {
  EXPECT_EQ(resultOf(probe, u"setConfigToService \"UseCustomPassword\", \"Security\", \"1\""_s),
            QJsonValue(true));
  EXPECT_EQ(resultOf(probe, u"getConfigFromService \"usecustomPassword\", \"Security\", \"0\""_s),
            QJsonValue(u"1"_s));
  EXPECT_EQ(resultOf(probe, u"setConfigToService \"usecustompassword\", \"security\", \"0\""_s),
            QJsonValue(true));
  EXPECT_EQ(resultOf(probe, u"getConfigFromService \"UseCustomPassword\", \"Security\", \"1\""_s),
            QJsonValue(u"0"_s));
  QFile file(service.configPath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_EQ(text.count(QRegularExpression(u"(?im)^usecustompassword="_s)), 1) << text.toStdString();
  EXPECT_EQ(text.count(QRegularExpression(u"(?im)^\\[security\\]"_s)), 1) << text.toStdString();
  EXPECT_TRUE(probe.finish());
}

// Without a signed-in account the binding writes under the empty account name; the empty text is
// a key like any other, read back from the service rather than answered with the default.
TEST_F(ServiceConfigE2eTest, TheEmptyKeyIsStoredAndReadBackLikeAnyOther) {
  EXPECT_EQ(resultOf(probe, u"setConfigToService \"\", \"need_bind\", \"1\""_s), QJsonValue(true));
  EXPECT_EQ(service.command({{u"cmd"_s, u"config"_s}, {u"section"_s, u"need_bind"_s},
                             {u"key"_s, u""_s}})
                .value("value"_L1),
            QJsonValue(u"1"_s));
  QJsonValue result;
  const QList<QJsonObject> calls =
      callsOf(u"getConfigFromService \"\", \"need_bind\", \"0\""_s, &result);
  EXPECT_EQ(result, QJsonValue(u"1"_s));
  ASSERT_GE(calls.size(), 2);
  EXPECT_EQ(callArgs(calls[1]), (QJsonArray{index, u"need_bind"_s, u""_s, u"0"_s}));
  // Another section's empty key is another value.
  EXPECT_EQ(resultOf(probe, u"getConfigFromService \"\", \"base\", \"d\""_s), QJsonValue(u"d"_s));
  EXPECT_TRUE(probe.finish());
}

TEST_F(ServiceConfigE2eTest, PropertiesAreConvertedByTagAndEveryRecordGoesBack) {
  ASSERT_TRUE(setProperty(20, 6, u"peer name"_s));
  ASSERT_TRUE(setProperty(21, 7, QJsonArray{3, -4}));
  ASSERT_TRUE(setProperty(22, 8, QJsonArray{1920, 1080}));
  ASSERT_TRUE(setProperty(23, 9, 77));
  ASSERT_TRUE(setProperty(24, 4, 1.5));
  ASSERT_TRUE(setProperty(25, 0, 42));
  ASSERT_TRUE(setProperty(26, 10, -9));
  ASSERT_TRUE(setProperty(27, 11, 5));
  ASSERT_TRUE(setProperty(28, 200, 5));
  const std::pair<int, QJsonValue> cases[] = {
      {20, u"peer name"_s},
      // Read after the record was given back (and wiped by the library).
      {21, QJsonObject{{u"x"_s, 3}, {u"y"_s, -4}}},
      {22, QJsonObject{{u"width"_s, 1920}, {u"height"_s, 1080}}},
      {23, QJsonObject{{u"position"_s, 77}}},
      {24, 1.5},
      {25, 42},
      {26, -9},
      {27, QJsonValue::Null},
      {28, QJsonValue::Null},
  };
  for (const auto& [id, expected] : cases) {
    QJsonValue result;
    const QList<QJsonObject> calls =
        callsOf(u"getServiceProperty "_s + QString::number(id), &result);
    EXPECT_EQ(result, expected) << id;
    ASSERT_EQ(calls.size(), 3) << id;
    EXPECT_EQ(callArgs(calls[1]), (QJsonArray{index, id, QJsonValue::Null})) << id;
    EXPECT_EQ(calls[2].value("fn"_L1).toString(), u"vn_rpc_client_release_vnparam"_s) << id;
    EXPECT_TRUE(calls[2].value("known"_L1).toBool()) << id;
  }

  // No record: null and nothing to give back.
  QJsonValue result;
  QList<QJsonObject> calls = callsOf(u"getServiceProperty 29"_s, &result);
  EXPECT_EQ(result, QJsonValue(QJsonValue::Null));
  EXPECT_EQ(calls.size(), 2);

  // An empty name goes as null, a given one as its text.
  calls = callsOf(u"getServiceProperty 5, \"\""_s, &result);
  EXPECT_EQ(callArgs(calls.at(1)), (QJsonArray{index, 5, QJsonValue::Null}));
  calls = callsOf(u"getServiceProperty 14, \"0\""_s, &result);
  EXPECT_EQ(callArgs(calls.at(1)), (QJsonArray{index, 14, u"0"_s}));

  probe.write("exit");
  ASSERT_TRUE(probe.waitForStderr(u"[probe] exit done"_s));
  const QJsonObject uninit = probe.calls().last();
  EXPECT_EQ(uninit.value("records_out"_L1).toInt(), 9);
  EXPECT_EQ(uninit.value("records_back"_L1).toInt(), 9);
  EXPECT_TRUE(probe.finish());
}

TEST_F(ServiceConfigE2eTest, TheSignInRecordLosesTheIdPrefixAndReachesTheAccountManager) {
  ASSERT_TRUE(control({{u"cmd"_s, u"set"_s},
                       {u"login_info"_s, QJsonObject{{u"fastcode"_s, u"k1234567890"_s},
                                                     {u"remoteid"_s, u""_s}}}}));
  QJsonValue result;
  const QList<QJsonObject> calls = callsOf(u"getRpcLoginInfo true"_s, &result);
  const QJsonObject info = result.toObject();
  EXPECT_EQ(info.value("fastcode"_L1), QJsonValue(u"1234567890"_s));
  EXPECT_EQ(info.value("remoteid"_L1), QJsonValue(u"-1"_s));
  // No property-11 record: assistance is on.
  EXPECT_EQ(info.value("assistance"_L1), QJsonValue(true));
  QStringList names;
  for (const QJsonObject& call : calls) names << call.value("fn"_L1).toString();
  EXPECT_EQ(names, (QStringList{u"is_connect"_s, u"get_service_property"_s, u"get_login_info"_s}));
  EXPECT_EQ(callArgs(calls[1]), (QJsonArray{index, 11, QJsonValue::Null}));
  EXPECT_EQ(callArgs(calls[2]), (QJsonArray{index, 1000}));
  QList<QJsonObject> updates = eventLines(probe, u"updateRpcLoginInfo"_s);
  ASSERT_EQ(updates.size(), 1);
  EXPECT_EQ(updates[0].value("updateRpcLoginInfo"_L1).toObject(), info);
  EXPECT_EQ(updates[0].value("notify"_L1), QJsonValue(true));

  // A numeric partner ID stays as it is; property 11 of 2 turns assistance off.
  ASSERT_TRUE(control({{u"cmd"_s, u"set"_s},
                       {u"login_info"_s, QJsonObject{{u"fastcode"_s, 987654321}}}}));
  ASSERT_TRUE(setProperty(11, 0, 2));
  const QJsonObject second = resultOf(probe, u"getRpcLoginInfo false"_s).toObject();
  EXPECT_EQ(second.value("fastcode"_L1), QJsonValue(u"987654321"_s));
  EXPECT_EQ(second.value("assistance"_L1), QJsonValue(false));
  updates = eventLines(probe, u"updateRpcLoginInfo"_s);
  ASSERT_EQ(updates.size(), 2);
  EXPECT_EQ(updates[1].value("notify"_L1), QJsonValue(false));

  ASSERT_TRUE(setProperty(11, 0, 1));
  EXPECT_EQ(resultOf(probe, u"getRpcLoginInfo"_s).toObject().value("assistance"_L1),
            QJsonValue(true));

  // No text from the service: no record, and the account manager hears nothing.
  ASSERT_TRUE(control({{u"cmd"_s, u"set"_s}, {u"login_info"_s, QJsonValue::Null}}));
  EXPECT_EQ(resultOf(probe, u"getRpcLoginInfo true"_s), QJsonValue(QJsonValue::Null));
  EXPECT_EQ(eventLines(probe, u"updateRpcLoginInfo"_s).size(), 3);

  // Connected, the verification settings reach the model.
  EXPECT_EQ(resultOf(probe, u"verify.setUseSystemUser true"_s), QJsonValue(QJsonValue::Null));
  EXPECT_EQ(eventLines(probe, u"model"_s).size(), 1);
  EXPECT_TRUE(probe.finish());
}

}  // namespace
