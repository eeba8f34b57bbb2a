/*
 * Checks the request objects, the answer models and the reconnect delays as plain values, with no
 * server involved.
 */
#include <gtest/gtest.h>

#include "vn_http_config.h"
#include "web_socket_retry.h"
#include "ws_models.h"
#include "ws_requests.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(WsRequestsTest, TheFourCallsHaveTheirMethodsPathsAndBodies) {
  // The quotes in the name show that the body is escaped as JSON: they must come out as \" in the
  // text below.
  const RequestBindTerminal bind(u"my \"pc\""_s, u"cid"_s, u"42"_s);
  EXPECT_EQ(bind.getHttpMethod(), HttpMethod::put);
  EXPECT_EQ(bind.getPath(), u"/terminals/bind"_s);
  EXPECT_EQ(bind.getHeaders(), (QCborMap{{u"EX-Clientid"_s, u"cid"_s}}));
  EXPECT_EQ(bind.requestBody().value.toString(), uR"({"mac":"","pc_name":"my \"pc\"","remoteid":"42"})"_s);

  const RequestWssServer login(u"cid"_s, u"sec"_s);
  EXPECT_EQ(login.getHttpMethod(), HttpMethod::post);
  EXPECT_EQ(login.getPath(), u"/clients/login"_s);
  EXPECT_EQ(login.getParams(),
            (QCborMap{{u"client_id"_s, u"cid"_s}, {u"secret"_s, u"sec"_s}, {u"login_target"_s, u"ws"_s}}));

  EXPECT_FALSE(RequestClientId().accessTokenSupport());
  EXPECT_EQ(RequestClientId().getPath(), u"/clients"_s);
  EXPECT_TRUE(RequestUnbindTerminal().forbidRefreshToken());
  EXPECT_EQ(RequestUnbindTerminal().getHttpMethod(), HttpMethod::delete_);
  for (const VNBaseRequest* r : std::initializer_list<const VNBaseRequest*>{&bind, &login})
    EXPECT_EQ(r->getHostType(), HostType::stdApi);
}

TEST(WsModelsTest, AnswersThatAreNotMapsLeaveEmptyModels) {
  // Values are converted, not rejected: the number 12 becomes the text "12", and a null value
  // becomes an empty string.
  const auto info = ClientInfo::formJson(QVariantMap{{u"client_id"_s, 12}, {u"secret"_s, QVariant()}});
  EXPECT_EQ(info.clientId, u"12"_s);
  EXPECT_EQ(info.secret, QString());
  // Input of the wrong type does not throw; both optionals stay unset.
  const auto target = WSSLoginInfo::formJson(u"not a map"_s);
  EXPECT_FALSE(target.endpoint.has_value());
  EXPECT_FALSE(target.clientAuth.has_value());
  const auto full = WSSLoginInfo::formJson(QVariantMap{
      {u"endpoint"_s, u"wss://h/ws"_s},
      {u"client_auth"_s, QVariantMap{{u"auth"_s, u"a"_s}, {u"client_id"_s, u"c"_s}, {u"expire_ttl"_s, 60}}}});
  EXPECT_EQ(full.endpoint, u"wss://h/ws"_s);
  EXPECT_EQ(full.clientAuth->expireTtl, 60);
}

TEST(WebSocketRetryTest, BackOffScheduleAndServerHints) {
  // One object is used throughout, so the order of the calls matters. The first six delays are 5,
  // 15, three values from 20 to 119, then 120.
  WebSocketRetry retry;
  EXPECT_EQ(retry.getRetryConnectTime(), 5);
  EXPECT_EQ(retry.getRetryConnectTime(), 15);
  for (int i = 0; i < 3; ++i) {
    const int s = retry.getRetryConnectTime();
    EXPECT_GE(s, 20);
    EXPECT_LE(s, 119);
  }
  EXPECT_EQ(retry.getRetryConnectTime(), 120);
  // A failure without any response starts the schedule again, so the next delay is 5 and not
  // another 120.
  retry.handleWebSocketConnectFail(std::nullopt);
  EXPECT_EQ(retry.getRetryConnectTime(), 5);

  // A 404 counts as an authentication failure, and the 429 after it must clear that flag again.
  WsHandshakeResponse notFound{404, {}};
  retry.handleWebSocketConnectFail(notFound);
  EXPECT_TRUE(retry.isAuthFailed);
  // The retry-after value here is a date and not a number of seconds; the delay that follows is
  // 120.
  WsHandshakeResponse busy{429, {{"retry-after", "Wed, 21 Oct 2015 07:28:00 GMT"}}};
  retry.handleWebSocketConnectFail(busy);
  EXPECT_FALSE(retry.isAuthFailed);
  EXPECT_EQ(retry.getRetryConnectTime(), 120);
  // The hint of 3 seconds on this status does not replace the 120 already in force.
  WsHandshakeResponse teapot{418, {{"retry-after", "3"}}};
  retry.handleWebSocketConnectFail(teapot);
  EXPECT_EQ(retry.getRetryConnectTime(), 120);  // once set, it stays
}

}  // namespace
