#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

#include <functional>

#include "hardware_checks.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "plug_api.h"
#include "smartplug_api.h"

using namespace Qt::Literals::StringLiterals;

namespace {

PHttpResponse answerOf(const QCborValue& data, int status = 200) {
  PHttpResponse response;
  response.data = data;
  response.statusCode = status;
  return response;
}

QCborValue json(const char* text) { return QCborValue::fromJsonValue(QJsonDocument::fromJson(text).object()); }

// The error a check threw, or none when it passed.
std::optional<PHttpError> thrownBy(const std::function<void()>& check) {
  try {
    check();
  } catch (const PHttpError& error) {
    return error;
  }
  return std::nullopt;
}

TEST(PlugResultCheckTest, OnlyResultZeroPassesAndTheErrorCarriesTheResult) {
  const PHttpResponse ok = answerOf(json(R"({"result":0})"));
  EXPECT_FALSE(thrownBy([&] { _detailThrowIfPlugResultFailed(ok.jsonData(), ok); }));

  struct Case {
    std::optional<QCborMap> body;
    qint64 code;
  };
  const Case cases[] = {{json(R"({"result":7,"message":"busy"})").toMap(), 7},
                        {json(R"({"other":1})").toMap(), -1},
                        {std::nullopt, -1}};
  for (const Case& c : cases) {
    const PHttpResponse response = answerOf(c.body ? QCborValue(*c.body) : QCborValue());
    const auto error = thrownBy([&] { _detailThrowIfPlugResultFailed(c.body, response); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 200);
    EXPECT_EQ(error->message, u"plug result="_s + QString::number(c.code));
    const ResponseError read = ResponseError::of(*error);
    EXPECT_EQ(read.code, c.code);
    EXPECT_EQ(read.desc, u"plug/result_"_s + QString::number(c.code));
  }
}

TEST(ServiceCodeCheckTest, AbsentOrZeroPassesAndTheServersOwnKeyWins) {
  struct Case {
    const char* body;
    std::optional<QString> desc;  // none: passes
  };
  const Case cases[] = {
      {R"({})", std::nullopt},
      {R"({"code":0,"error":"x"})", std::nullopt},
      {R"({"code":3,"error":""})", u"smartplug/rename_failed"_s},
      {R"({"code":"3"})", u"smartplug/rename_failed"_s},
      {R"({"code":3,"error":"smartplug/record_not_exist"})", u"smartplug/record_not_exist"_s},
  };
  for (const Case& c : cases) {
    const PHttpResponse response = answerOf(json(c.body));
    const auto error = thrownBy(
        [&] { _detailThrowIfStdSmartplugCodeFailed(u"smartplug/rename_failed"_s, response.jsonData(), response); });
    ASSERT_EQ(error.has_value(), c.desc.has_value()) << c.body;
    if (!error) continue;
    EXPECT_EQ(ResponseError::of(*error).desc, *c.desc) << c.body;
    EXPECT_EQ(ResponseError::of(*error).code, 3);
    EXPECT_EQ(error->message, u"smartplug-std code=3"_s);
  }
  // No body at all has no code, so it passes.
  const PHttpResponse empty = answerOf(QCborValue());
  EXPECT_FALSE(thrownBy([&] { _throwIfStdSmartplugCodeFailedForSim(u"k"_s, std::nullopt, empty); }));
}

TEST(XmlOrJsonCheckTest, CodeAndMessageComeFromEitherForm) {
  struct Case {
    QCborValue data;
    qint64 code;  // 0: passes
    std::optional<QString> message;
  };
  const Case cases[] = {
      {u"<xml><code> 5 </code><message> busy </message></xml>"_s, 5, u"busy"_s},
      {u"<xml><message>no code</message></xml>"_s, 0, std::nullopt},
      {u"<xml><code>-2</code></xml>"_s, -2, std::nullopt},
      {u"<CODE>5</CODE>"_s, 0, std::nullopt},
      {json(R"({"code":4,"message":"bad"})"), 4, u"bad"_s},
      {json(R"({"result":4})"), 0, std::nullopt},
      {QCborValue(12), 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const PHttpResponse response = answerOf(c.data);
    const auto error = thrownBy(
        [&] { _detailThrowIfSmartplugXmlOrJsonCodeFailed(u"updateNameOrDesc"_s, u"smartplug/rename_failed"_s, response); });
    ASSERT_EQ(error.has_value(), c.code != 0) << c.data.toDiagnosticNotation().toStdString();
    if (!error) continue;
    EXPECT_EQ(error->message, u"updateNameOrDesc code="_s + QString::number(c.code));
    const QCborMap patched = error->response()->data.toMap();
    EXPECT_EQ(patched.value(u"error"_s).toString(), u"smartplug/rename_failed"_s);
    EXPECT_EQ(patched.value(u"code"_s).toInteger(), c.code);
    EXPECT_EQ(patched.contains(u"message"_s), c.message.has_value());
    if (c.message) {
      EXPECT_EQ(patched.value(u"message"_s).toString(), *c.message);
    }
  }
}

TEST(ErrorTestsTest, RecordMissingApiMissingAndAuthFailure) {
  const auto errorWith = [](const char* body) { return PHttpError(200, u"x"_s, answerOf(json(body))); };
  EXPECT_TRUE(_detailIsRecordNotExist(errorWith(R"({"error":"smartplug/record_not_exist"})")));
  EXPECT_FALSE(_detailIsRecordNotExist(errorWith(R"({"error":"smartplug/other"})")));
  EXPECT_TRUE(_isPlugAuthFailed(errorWith(R"({"code":99})")));
  EXPECT_TRUE(_isPlugAuthFailed(errorWith(R"({"error":"plug/result_99"})")));
  EXPECT_TRUE(_isPlugApiNotExist(errorWith(R"({"code":1})")));
  EXPECT_FALSE(_isPlugApiNotExist(errorWith(R"({"code":11})")));
  // An error without an answer reads as an empty body.
  EXPECT_FALSE(_isPlugAuthFailed(PHttpError(-1, u"x"_s, std::shared_ptr<BaseRequest>())));
  const ResponseError none(nullptr);
  EXPECT_EQ(none.code, -9999);
  EXPECT_TRUE(none.desc.isEmpty());
}

TEST(ResponseErrorTest, AMessageTextHoldingJsonIsReadAsAnObject) {
  const PHttpResponse nested = answerOf(json(R"({"message":"{\"a\":1}","code":2})"));
  EXPECT_EQ(ResponseError(&nested).message->value(u"a"_s).toInteger(), 1);
  const PHttpResponse plain = answerOf(json(R"({"message":"plain"})"));
  EXPECT_FALSE(ResponseError(&plain).message);
  const PHttpResponse list = answerOf(QCborValue(u"[1]"_s));
  EXPECT_TRUE(ResponseError(&list).body.isEmpty());
}

TEST(PlugErrorTextTest, DeviceAndTimerResultsReadInEnglish) {
  const LocalizationScope english(vn::l10n::Locale(u"en"));
  const auto read = [](qint64 code, const QString& desc) {
    const PHttpResponse response = answerOf(QCborMap{{u"code"_s, code}, {u"error"_s, desc}});
    return ResponseError(&response);
  };
  struct Case {
    qint64 code;
    std::optional<QString> device;
    QString timer;
  };
  const Case cases[] = {
      {1, u"API not found"_s, u"Save failed"_s},
      {3, u"Verification failed"_s, u"Save failed"_s},
      {7, u"Countdown already exists"_s, u"Save failed"_s},
      {8, u"Countdown limit reached"_s, u"Schedule limit reached. Please delete some and try again."_s},
      {9, u"Countdown does not exist"_s, u"Schedule does not exist"_s},
      {11, std::nullopt, u"Save failed"_s},
      {12, u"Schedule already exists, please add again"_s, u"Schedule already exists, please add again"_s},
      {99, u"Authentication failed"_s, u"Save failed"_s},
      {100, u"Not bound"_s, u"Save failed"_s},
      {10, u"Unknown error, code 10"_s, u"Save failed"_s},
      {42, u"Unknown error, code 42"_s, u"Save failed"_s},
      {-1, u"Unknown error, code -1"_s, u"Save failed"_s},
  };
  for (const Case& c : cases) {
    const ResponseError error = read(c.code, u"plug/result_"_s + QString::number(c.code));
    EXPECT_EQ(plugResultErrorMessage(error), c.device) << c.code;
    EXPECT_EQ(plugTimerErrorMessage(error), c.timer) << c.code;
  }
  // A service failure is no device result: the screen words it itself.
  EXPECT_FALSE(plugResultErrorMessage(read(7, u"smartplug/bind_failed"_s)));
  EXPECT_FALSE(plugTimerErrorMessage(read(8, QString())));
  EXPECT_EQ(plugTimerToggleFailedMessage(true), u"Failed to enable schedule"_s);
  EXPECT_EQ(plugTimerToggleFailedMessage(false), u"Failed to disable schedule"_s);
}

QUrlQuery queryOf(const BaseRequest& request) { return QUrlQuery(request.uri()); }

TEST(SPPlugRequestTest, TheKeySignsSerialAndTimeWithTheInstalledSeparator) {
  const QString separator = SPPlugRequest::signSeparator();
  ASSERT_FALSE(separator.isEmpty());
  const SPPlugRequest request(SmartPlugApiType::setPlugStatus, u"SN1"_s, u"1700000000"_s,
                              QCborMap{{u"index"_s, u"2"_s}, {u"status"_s, u"1"_s}, {u"sn"_s, u"other"_s}});
  const QCborMap params = *request.getParams();
  QStringList keys;
  for (auto it = params.cbegin(); it != params.cend(); ++it) keys.append(it.key().toString());
  EXPECT_EQ(keys, (QStringList{u"index"_s, u"status"_s, u"sn"_s, u"_api"_s, u"time"_s, u"key"_s}));
  EXPECT_EQ(params.value(u"sn"_s).toString(), u"SN1"_s);  // the request's own serial wins
  EXPECT_EQ(params.value(u"_api"_s).toString(), u"set_plug_status"_s);
  EXPECT_EQ(params.value(u"key"_s).toString(), SPPlugRequest::signKey(u"SN1"_s, separator, u"1700000000"_s));
  EXPECT_EQ(*request.getParams(), params);
  EXPECT_EQ(request.uri().path(), u"/plug/"_s);

  const QString key = params.value(u"key"_s).toString();
  EXPECT_EQ(key.size(), 32);
  EXPECT_EQ(key, key.toLower());
  EXPECT_NE(SPPlugRequest::signKey(u"SN1"_s, separator, u"1700000001"_s), key);
  EXPECT_NE(SPPlugRequest::signKey(u"SN2"_s, separator, u"1700000000"_s), key);
  EXPECT_NE(SPPlugRequest::signKey(u"SN1"_s, u"wrong"_s, u"1700000000"_s), key);
}

TEST(HardwareRequestsTest, WireFormsOfTheFamily) {
  const PlugTimerDelRequest del(u"S"_s, u"1"_s, u"60"_s, u"127"_s, std::nullopt);
  EXPECT_EQ(queryOf(del).toString(), u"_api=plug_timer_del&sn=S&index=1&timer=60&repeat=127"_s);
  const PlugTimerSetRequest set(u"S"_s, u"1"_s, u"60"_s, u"127"_s, u"1"_s, u"0"_s, u"9"_s);
  EXPECT_EQ(queryOf(set).toString(),
            u"_api=plug_timer_set&sn=S&index=1&timer=60&repeat=127&enabled=1&action=0&timer_id=9"_s);
  EXPECT_EQ(GetPlugStatusRequest(u"S"_s).receiveTimeoutMs, 18'000);

  const SetPowerStripRemarkRequest memo(u"S"_s, u"2"_s, u"a&b=c 打印机"_s);
  EXPECT_EQ(memo.getHttpMethod(), HttpMethod::post);
  EXPECT_EQ(memo.getContentType(), u"application/x-www-form-urlencoded"_s);
  EXPECT_EQ(memo.getBody().value.toString(),
            u"sn=S&index=2&memo=a%26b%3Dc%20%E6%89%93%E5%8D%B0%E6%9C%BA&_format=json"_s);
  EXPECT_FALSE(memo.uri().hasQuery());

  const UpdateHardwareDetailRequest rename(u"S"_s, u"n"_s, std::nullopt);
  EXPECT_EQ(queryOf(rename).toString(), u"sn=S&name=n"_s);
  EXPECT_EQ(HardwareLogsRequest(u"S"_s, u"1"_s).uri().path(), u"/smart-plug/get-status-logs"_s);
  // A serial number never reaches another path: on the wire its slash stays encoded, once.
  EXPECT_EQ(OpenAllPlugRequest(u"../x"_s).uri().path(QUrl::FullyEncoded), u"/smartplug/all-switch/..%2Fx/open"_s);
  const ActivateSimRequest sim(u"S"_s, u"89"_s);
  EXPECT_EQ(sim.getContentType(), u"application/json"_s);
  EXPECT_EQ(sim.getBody().value.toMap().value(u"iccid"_s).toString(), u"89"_s);
}

}  // namespace
