#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "fnc_mapping_item.h"
#include "fnc_mapping_payloads.h"
#include "fnc_rpc_result.h"
#include "localization_scope.h"
#include "pexa_plugin_integration_error_helper.h"
#include "qfl_rpc_result.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QVariant json(const char* text) {
  return QJsonDocument::fromJson(QByteArray(text)).toVariant();
}

struct EnvelopeCase {
  const char* reply;
  bool success;
  qint64 errorCode;
  const char* message;
  bool hasPayload;
};

TEST(PexaRpcRecords, EnvelopeIsReadLenientlyByBothProducts) {
  const EnvelopeCase cases[] = {
      {R"({"error":"5","msg":"x"})", false, 5, "x", false},
      {R"({"error":2.7})", false, 2, "", false},
      {R"({"error":"x"})", true, 0, "", false},
      {R"([])", true, 0, "", false},
      {R"({"error":0})", true, 0, "", false},
      {R"({"error":0,"msg":12,"payload":{"a":1}})", true, 0, "12", true},
      {R"({"error":0,"payload":null})", true, 0, "", false},
  };
  for (const EnvelopeCase& c : cases) {
    SCOPED_TRACE(c.reply);
    const FncRpcResult fnc = FncRpcResult::fromJson(QString::fromUtf8(c.reply));
    const QflRpcResult qfl = QflRpcResult::fromJsonString(QString::fromUtf8(c.reply));
    for (const PluginRpcRecord* record : {static_cast<const PluginRpcRecord*>(&fnc),
                                          static_cast<const PluginRpcRecord*>(&qfl)}) {
      EXPECT_EQ(record->success, c.success);
      EXPECT_EQ(record->errorCode, c.errorCode);
      EXPECT_EQ(record->message, QString::fromUtf8(c.message));
      EXPECT_EQ(record->hasPayload(), c.hasPayload);
      EXPECT_FALSE(record->creditVerification.has_value());
    }
  }
}

TEST(PexaRpcRecords, BrokenRepliesFailWithMinusOne) {
  for (const QString& text : {u""_s, u"unknown method: x.y"_s, u"statusCode: 200"_s, u"{"_s}) {
    SCOPED_TRACE(text.toStdString());
    const FncRpcResult fnc = FncRpcResult::fromJson(text);
    EXPECT_FALSE(fnc.success);
    EXPECT_EQ(fnc.errorCode, -1);
    EXPECT_TRUE(fnc.message.startsWith(u"JSON parse error: "_s));
    const QflRpcResult qfl = QflRpcResult::fromJsonString(text);
    EXPECT_FALSE(qfl.success);
    EXPECT_EQ(qfl.errorCode, -1);
    EXPECT_TRUE(qfl.message.startsWith(u"JSON 解析失败: "_s));
  }
}

TEST(PexaRpcRecords, CreditVerificationOnlyFromAnObject) {
  const FncRpcResult text = FncRpcResult::fromJson(u"{\"error\":0,\"credit_verification\":\"k\"}"_s);
  EXPECT_FALSE(text.creditVerification.has_value());
  const FncRpcResult object = FncRpcResult::fromJson(
      u"{\"error\":0,\"credit_verification\":{\"credit_key\":\"ck\"}}"_s);
  EXPECT_TRUE(object.creditVerification.has_value());
}

TEST(PexaRpcRecords, IntegrationErrorTexts) {
  LocalizationScope english{vn::l10n::Locale(u"en")};
  EXPECT_TRUE(PexaPluginIntegrationErrorHelper::isOsNotSupported(150904852));
  EXPECT_TRUE(PexaPluginIntegrationErrorHelper::isOsNotSupported(-150904852));
  EXPECT_FALSE(PexaPluginIntegrationErrorHelper::isOsNotSupported(150904851));
  EXPECT_EQ(PexaPluginIntegrationErrorHelper::tipOf(-150904852, true), u"This device's system is not supported"_s);
  EXPECT_EQ(PexaPluginIntegrationErrorHelper::tipOf(150904852, false), u"The remote system's OS is not supported"_s);
  EXPECT_EQ(PexaPluginIntegrationErrorHelper::tipOf(0x8FEA011, true), u"Thornlet plugin is off"_s);
  EXPECT_EQ(PexaPluginIntegrationErrorHelper::tipOf(0x8FE8000, true), u""_s);
  EXPECT_FALSE(PexaPluginIntegrationErrorHelper::tipOf(0x8FEA002, true).has_value());
  EXPECT_FALSE(PexaPluginIntegrationErrorHelper::tipOf(0x8FEA008, true).has_value());
  EXPECT_FALSE(PexaPluginIntegrationErrorHelper::tipOf(0, true).has_value());
}

TEST(PexaRpcRecords, NetworkingGetters) {
  const QflRpcResult session = QflRpcResult::fromJsonString(
      uR"({"error":0,"payload":{"session":{"virtual_ip":"10.8.0.2"},"error_code":"201416770"}})"_s);
  EXPECT_EQ(session.virtualIp(), u"10.8.0.2"_s);
  EXPECT_TRUE(session.hasBusinessErrorCode());
  EXPECT_EQ(session.businessErrorCode(), 201416770);
  EXPECT_FALSE(session.startSuccess());
  const QflRpcResult direct =
      QflRpcResult::fromJsonString(uR"({"payload":{"virtual_ip":"10.8.0.3","success":"yes"}})"_s);
  EXPECT_EQ(direct.virtualIp(), u"10.8.0.3"_s);
  EXPECT_TRUE(direct.startSuccess());
  const QflRpcResult list = QflRpcResult::fromJsonString(uR"({"payload":[1,2]})"_s);
  EXPECT_TRUE(list.payloadMap().isEmpty());
  EXPECT_TRUE(list.startSuccess());
  EXPECT_EQ(list.virtualIp(), u""_s);
}

TEST(FncMappingRecords, AddressSplits) {
  struct Case {
    QString addr, ip, port;
  };
  const Case cases[] = {{u"192.168.1.5:8080"_s, u"192.168.1.5"_s, u"8080"_s},
                        {u"nas.lan:80"_s, u"nas.lan"_s, u"80"_s},
                        {u"8080"_s, u"8080"_s, u""_s},
                        {u""_s, u""_s, u""_s},
                        {u"a:b:c"_s, u"a"_s, u"c"_s}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.addr.toStdString());
    const FncMappingItem item(true, {}, {}, c.addr, {}, {}, {}, {});
    EXPECT_EQ(item.localIp(), c.ip);
    EXPECT_EQ(item.localPort(), c.port);
    EXPECT_EQ(item.domainText, c.ip);
    EXPECT_EQ(item.portText, c.port);
  }
}

TEST(FncMappingRecords, EnabledValues) {
  struct Case {
    const char* json;
    bool enabled;
  };
  const Case cases[] = {{R"({"enabled":"1"})", true},   {R"({"enabled":"true"})", true},
                        {R"({"enabled":"YES"})", true}, {R"({"enabled":1})", true},
                        {R"({"enabled":"0"})", false},  {R"({"enabled":"no"})", false},
                        {R"({"enabled":""})", false},   {R"({"enabled":0})", false},
                        {R"({"enabled":{}})", false},   {R"({})", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(FncMappingItem::fromJson(json(c.json)).enabled, c.enabled);
  }
}

TEST(FncMappingRecords, ItemFieldsAndDefaults) {
  LocalizationScope english{vn::l10n::Locale(u"en")};
  const FncMappingItem item = FncMappingItem::fromJson(json(
      R"({"id":12,"name":"web","protocol":"TCP","local_addr":"10.0.0.1:80","public_addr":"p.example:9","status":"error","err_msg":"busy","enabled":true})"));
  EXPECT_EQ(item.id, u"12"_s);
  EXPECT_EQ(item.errMsg, u"busy"_s);
  EXPECT_FALSE(item.newAdd);
  EXPECT_EQ(item.publicAddrText, u"Website：p.example:9"_s);
  EXPECT_EQ(item.toString(), u"FncMappingItem{id: 12, name: web, enabled: true, localAddr: 10.0.0.1:80, publicAddr: "
                             u"p.example:9, protocol: TCP}"_s);
  const FncMappingItem blank = FncMappingItem::empty();
  EXPECT_TRUE(blank.enabled);
  EXPECT_TRUE(blank.newAdd);
  EXPECT_FALSE(blank.nameError.has_value());
}

TEST(FncMappingRecords, ListPayloads) {
  const FncMappingListPayload noItems = FncMappingListPayload::fromJson(json(R"({"real_name_status":3})"));
  EXPECT_EQ(noItems.realNameStatus, 0);
  EXPECT_TRUE(noItems.items.isEmpty());
  const FncMappingListPayload mixed = FncMappingListPayload::fromJson(
      json(R"({"real_name_status":"2","items":[{"enabled":1,"err_msg":"e"},"text",{"enabled":0}]})"));
  EXPECT_EQ(mixed.realNameStatusEnum(), FncRealNameStatus::unRealNameWithinGracePeriod);
  ASSERT_EQ(mixed.totalCount(), 3);
  EXPECT_FALSE(mixed.items.at(1).enabled);
  EXPECT_EQ(mixed.items.at(1).id, u""_s);
  EXPECT_EQ(mixed.toString(), u"FncMappingListPayload{total: 3, enabled: 1, disabled: 2, errors: 1}"_s);
  EXPECT_EQ(FncRealNameStatusUtil::fromValue(7), FncRealNameStatus::unkown);
  EXPECT_EQ(FncRealNameStatusUtil::toString(FncRealNameStatus::unRealNameExceededGracePeriod),
            u"FncRealNameStatus.unRealNameExceededGracePeriod"_s);
}

TEST(FncMappingRecords, ResultGettersAndNestedError) {
  const FncRpcResult none = FncRpcResult::fromJson(u"{\"error\":1}"_s);
  EXPECT_FALSE(none.fncMappingListPayload().has_value());
  EXPECT_FALSE(none.nestedError().has_value());
  const FncRpcResult start = FncRpcResult::fromJson(
      uR"({"error":0,"payload":{"bandwidth":"4","mapping_total":10,"mapping_used":2.9,"product_name":"G"}})"_s);
  ASSERT_TRUE(start.fncMappingPayload().has_value());
  EXPECT_EQ(start.fncMappingPayload()->toString(),
            u"FncMappingPayload{bandwidth: 4, mappingTotal: 10, mappingUsed: 2, productName: G}"_s);
  struct Case {
    const char* reply;
    std::optional<qint64> code;
  };
  const Case cases[] = {{R"({"error":5,"payload":{"code":"12","message":"m"}})", 12},
                        {R"({"error":5,"payload":{"code":"x","message":"m"}})", 0},
                        {R"({"error":5,"payload":{"code":67182593}})", std::nullopt},
                        {R"({"error":5,"payload":"text"})", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    const std::optional<FncNestedError> nested = FncRpcResult::fromJson(QString::fromUtf8(c.reply)).nestedError();
    ASSERT_EQ(nested.has_value(), c.code.has_value());
    if (nested) {
      EXPECT_EQ(nested->code, *c.code);
    }
  }
}

}  // namespace
