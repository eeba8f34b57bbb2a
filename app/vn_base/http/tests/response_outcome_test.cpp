/*
 * Checks without a server how a request and the base option combine into parameters, headers and
 * time-outs, and how responses and errors are read and dumped as text. Both tests build on
 * GetRequest, a request with fixed parts whose method can be switched. The dumps are compared as
 * whole strings, so a change of their format shows up here.
 */
#include <QtCore/QCborArray>

#include <gtest/gtest.h>

#include "base_option.h"
#include "base_request.h"
#include "http_utils.h"
#include "p_http_error.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class GetRequest : public BaseRequest {
 public:
  HttpMethod method = HttpMethod::get;
  HttpMethod getHttpMethod() const override { return method; }
  QString getAuthority() const override { return u"h"_s; }
  QString getPath() const override { return u"/x"_s; }
  std::optional<QCborMap> getParams() const override { return QCborMap{{u"a"_s, 1}}; }
  // Spelled in lower case, unlike the option's User-Agent, so the merge must match names
  // regardless of case.
  QCborMap getHeaders() const override { return {{u"user-agent"_s, u"mine"_s}}; }
  std::optional<qint64> connectTimeoutMs() const override { return 5000; }
};

TEST(HttpUtilsShaping, ParamsHeadersAndTimeouts) {
  GetRequest get;
  BaseOption option;
  option.defaultHeaders = {{u"User-Agent"_s, u"app"_s}};
  option.receiveTimeoutMs = 7000;
  EXPECT_EQ(HttpUtils::getParams(get, option), (QCborMap{{u"a"_s, 1}}));
  const QCborMap headers = HttpUtils::getHeaders(get, option);
  // One entry and not two: the option's spelling and value replace the request's.
  EXPECT_EQ(headers.size(), 1);
  EXPECT_EQ(headers.value(u"User-Agent"_s).toString(), u"app"_s);
  EXPECT_EQ(HttpUtils::getConnectTimeOutMs(get, option), 5000);
  // The request's value comes before the option's: 7000 holds until the request sets 1000. The
  // send time-out, set by neither, stays at 10000.
  EXPECT_EQ(HttpUtils::getReceiveTimeOutMs(get, option), 7000);
  get.receiveTimeoutMs = 1000;
  EXPECT_EQ(HttpUtils::getReceiveTimeOutMs(get, option), 1000);
  EXPECT_EQ(HttpUtils::getSendTimeOutMs(get, option), 10000);
  EXPECT_EQ(get.url(), u"https://h/x?a=1"_s);
  EXPECT_TRUE(get.getBody().isNone());

  GetRequest post;
  post.method = HttpMethod::post;
  // With POST the same parameters leave the query and the URL and become the JSON body.
  EXPECT_TRUE(HttpUtils::getParams(post, option).isEmpty());
  EXPECT_EQ(post.url(), u"https://h/x"_s);
  EXPECT_EQ(post.getBody().value.toString(), uR"({"a":1})"_s);
}

TEST(ResponseOutcome, ResponseReadersAndDumps) {
  PHttpResponse response;
  EXPECT_FALSE(response.isSuccessful());
  response.statusCode = 204;
  EXPECT_TRUE(response.isSuccessful());
  response.data = QCborArray{1};
  EXPECT_FALSE(response.jsonData().has_value());
  // Text is parsed when it is read, so a body kept as a string still yields its map.
  response.data = QCborValue(u"{\"k\":2}"_s);
  EXPECT_EQ(response.jsonData()->value(u"k"_s).toInteger(), 2);
  response.data = QCborMap{{u"b"_s, 1}, {u"a"_s, 2}};
  // The dump keeps the order of insertion, b before a, and does not sort the keys.
  EXPECT_EQ(response.toString(), uR"({"b":1,"a":2})"_s);
  response.headers[u"set-cookie"_s] = QStringList{u"a"_s, u"b"_s};
  EXPECT_EQ(response.getResHeaders().value(u"set-cookie"_s), u"a,b"_s);
  response.request = std::make_shared<GetRequest>();
  EXPECT_EQ(response.description(),
            u"--- RESPONSE --- \n url: https://h/x?a=1 ;; \n statusCode: 204;; \n headers: "
            "{\"set-cookie\":\"a,b\"};; \n extra: {};; \n data: {\"b\":1,\"a\":2};;"_s);

  const PHttpError withoutAnswer(-1, u"m"_s, std::make_shared<GetRequest>());
  EXPECT_EQ(withoutAnswer.response(), nullptr);
  EXPECT_EQ(withoutAnswer.request()->getPath(), u"/x"_s);
  EXPECT_FALSE(withoutAnswer.jsonData().has_value());
  EXPECT_EQ(withoutAnswer.toString(), u"PHttpError(code: -1, message: m,url: /x);"_s);
  EXPECT_TRUE(withoutAnswer.description().contains(u"--- data = null;;"_s));

  PHttpResponse notJson;
  // Reading the body of a failed call does not throw: text that is not JSON gives nullopt.
  notJson.data = QCborValue(u"<html>"_s);
  const PHttpError htmlError(500, {}, notJson);
  EXPECT_FALSE(htmlError.jsonData().has_value());
}

}  // namespace
