/*
 * Drives the one PexaHttp object of the process against a scripted test server and checks both
 * ends of a call: what the server recorded, and what the caller got back as a response or a
 * PHttpError. A test scripts answers by path where it needs them, sends its request through fire
 * or fireFailing, which return when the call has ended, and reads the recorded request with
 * lastCall. Options changed through baseOption() belong to the shared object, not to the single
 * request. The last test replaces the time source, so that it can reach the receive time-out by
 * moving the clock.
 */
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>

#include "await_task.h"
#include "manual_time_source.h"
#include "http_test_support.h"
#include "p_http_error.h"
#include "pexa_http.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::test::awaitTask;

class PexaHttpTest : public vn::test::StandinHttpTest {
 protected:
  // Turns the asynchronous call into a plain return value or a thrown exception; a failed call
  // surfaces here as the PHttpError that fireFailing catches.
  PHttpResponse fire(std::shared_ptr<BaseRequest> call) {
    return awaitTask(PexaHttp::share().fire(std::move(call)));
  }
  // The error a call ends in; fails the test when it succeeds.
  PHttpError fireFailing(std::shared_ptr<BaseRequest> call) {
    // Only PHttpError is caught, so an exception of another type still reaches the test instead of
    // passing for the expected failure.
    try {
      fire(std::move(call));
    } catch (const PHttpError& error) {
      return error;
    }
    // ADD_FAILURE records the failure but does not leave the function, so some value must follow;
    // its code 0 matches none of the codes the tests expect.
    ADD_FAILURE() << "the call succeeded";
    return PHttpError(0, {}, std::shared_ptr<BaseRequest>());
  }
  // Gives an empty object when nothing was recorded, because last() needs a list that is not
  // empty.
  QJsonObject lastCall() {
    const auto calls = standin().calls();
    return calls.isEmpty() ? QJsonObject() : calls.last();
  }
};

// Each half also checks the place where the parameters must not appear; parameters sent twice
// would otherwise go unnoticed.
TEST_F(PexaHttpTest, GetCarriesTheParametersAsQueryAndPostAsJsonBody) {
  auto get = request();
  get->params = QCborMap{{u"a"_s, 1}, {u"b"_s, u"x"_s}};
  const PHttpResponse response = fire(get);
  EXPECT_EQ(response.statusCode, 200);
  QJsonObject call = lastCall();
  EXPECT_EQ(call.value(u"method"_s).toString(), u"GET"_s);
  EXPECT_EQ(call.value(u"query"_s).toString(), u"a=1&b=x"_s);
  EXPECT_EQ(call.value(u"body"_s).toString(), QString());

  auto post = request();
  post->method = HttpMethod::post;
  post->params = QCborMap{{u"a"_s, 1}, {u"b"_s, u"x"_s}};
  fire(post);
  call = lastCall();
  EXPECT_EQ(call.value(u"method"_s).toString(), u"POST"_s);
  EXPECT_EQ(call.value(u"query"_s).toString(), QString());
  EXPECT_EQ(call.value(u"body"_s).toString(), uR"({"a":1,"b":"x"})"_s);
  EXPECT_EQ(call.value(u"headers"_s).toObject().value(u"content-type"_s).toString(),
            u"application/json"_s);
}

// On a name clash the option's default replaces the request's header, while a name that only the
// request uses survives: User-Agent arrives as Vornic/1.0 and X-Own stays 1.
TEST_F(PexaHttpTest, DefaultHeadersWinAndAnEmptyContentTypeMeansJson) {
  PexaHttp::share().baseOption().defaultHeaders.insert(u"User-Agent"_s, u"Vornic/1.0"_s);
  auto call = request();
  call->method = HttpMethod::put;
  call->headers = QCborMap{{u"User-Agent"_s, u"mine"_s}, {u"X-Own"_s, u"1"_s}};
  call->contentType = u""_s;
  // The text goes out as it is, without JSON quotes, although the header says JSON: the header
  // follows contentType and not the kind of body.
  call->body = HttpBody(QCborValue(u"plain"_s));
  fire(call);
  const QJsonObject headers = lastCall().value(u"headers"_s).toObject();
  EXPECT_EQ(headers.value(u"user-agent"_s).toString(), u"Vornic/1.0"_s);
  EXPECT_EQ(headers.value(u"x-own"_s).toString(), u"1"_s);
  EXPECT_EQ(headers.value(u"content-type"_s).toString(), u"application/json"_s);
  EXPECT_EQ(lastCall().value(u"body"_s).toString(), u"plain"_s);

  auto typed = request();
  typed->method = HttpMethod::post;
  typed->contentType = u"text/plain"_s;
  typed->body = HttpBody(QCborValue(u"t"_s));
  fire(typed);
  EXPECT_EQ(lastCall().value(u"headers"_s).toObject().value(u"content-type"_s).toString(),
            u"text/plain"_s);
}

TEST_F(PexaHttpTest, ErrorStatusesCarryTheDecodedBody) {
  standin().script({{u"path"_s, u"/x"_s},
                    {u"status"_s, 404},
                    {u"body"_s, QJsonObject{{u"msg"_s, u"missing"_s}}}});
  const PHttpError error = fireFailing(request());
  EXPECT_EQ(error.code, 404);
  // ASSERT and not EXPECT, since the next line dereferences the pointer.
  ASSERT_NE(error.response(), nullptr);
  EXPECT_EQ(error.response()->data.toMap().value(u"msg"_s).toString(), u"missing"_s);
  // The message slot stays empty: the server's msg is reached through jsonData() and is not copied
  // into error.message.
  EXPECT_EQ(error.toString(), u"PHttpError(code: 404, message: ,url: /x);"_s);
  EXPECT_EQ(error.jsonData()->value(u"msg"_s).toString(), u"missing"_s);
  EXPECT_TRUE(error.description().startsWith(u"--- PHttpError:: ERROR(404) ;; --- code = 404;;"_s));
}

// Covers a port where nobody listens and a connection the server closes; both end in -1, which
// cannot be mistaken for an HTTP status.
TEST_F(PexaHttpTest, NoAnswerGivesMinusOne) {
  auto call = request();
  call->authority = u"127.0.0.1:"_s + QString::number(closedPort());
  const PHttpError refused = fireFailing(call);
  EXPECT_EQ(refused.code, -1);
  // A response object exists even though no answer came, so a non-null pointer does not prove that
  // the server answered; the empty statusCode does.
  ASSERT_NE(refused.response(), nullptr);
  EXPECT_EQ(refused.response()->statusCode, std::nullopt);
  EXPECT_EQ(refused.request(), call);

  standin().script({{u"path"_s, u"/drop"_s}, {u"close"_s, true}});
  EXPECT_EQ(fireFailing(request(u"/drop"_s)).code, -1);
}

TEST_F(PexaHttpTest, CancelByTagEndsTheCallWithTheReason) {
  standin().script({{u"path"_s, u"/slow"_s}, {u"delayMs"_s, 5000}});
  PexaHttp::share().cancel(u"nobody"_s, u"ignored"_s);  // no call under this tag: nothing happens
  auto call = request(u"/slow"_s);
  call->cancelTag = u"t"_s;
  // Has to be scheduled before fireFailing, which returns only when the call is over. After 100 ms
  // the server is still holding back its answer for 5000 ms, so the cancel meets a running call.
  QTimer::singleShot(100, [] {
    PexaHttp::share().cancel(u"unknown"_s, u"x"_s);
    PexaHttp::share().cancel(u"t"_s, u"r"_s);
  });
  const PHttpError error = fireFailing(call);
  EXPECT_EQ(error.code, -1);
  EXPECT_EQ(error.message, u"r"_s);
  // The entry went with the call: a later call under the tag runs undisturbed.
  PexaHttp::share().cancel(u"t"_s, u"late"_s);
  auto next = request();
  next->cancelTag = u"t"_s;
  EXPECT_EQ(fire(next).statusCode, 200);
}

TEST_F(PexaHttpTest, BodiesDecodeByContentType) {
  standin().script({{u"path"_s, u"/list"_s}, {u"body"_s, QJsonArray{1, 2}}});
  standin().script({{u"path"_s, u"/empty"_s}, {u"body"_s, QJsonObject{}}});
  standin().script({{u"path"_s, u"/text"_s},
                    {u"body"_s, u"hello"_s},
                    {u"headers"_s, QJsonObject{{u"Content-Type"_s, u"text/plain"_s}}}});
  // Three outcomes of jsonData() are told apart: valid JSON that is no object gives nullopt, an
  // empty object gives an empty map, and text that is not JSON throws.
  const PHttpResponse list = fire(request(u"/list"_s));
  EXPECT_TRUE(list.data.isArray());
  EXPECT_FALSE(list.jsonData().has_value());
  EXPECT_EQ(fire(request(u"/empty"_s)).jsonData(), QCborMap());
  const PHttpResponse text = fire(request(u"/text"_s));
  EXPECT_EQ(text.data.toString(), u"hello"_s);
  EXPECT_THROW(text.jsonData(), JsonFormatError);
  EXPECT_EQ(text.getResHeaders().value(u"content-type"_s), u"text/plain"_s);
  EXPECT_TRUE(text.isSuccessful());
}

TEST_F(PexaHttpTest, WithoutAnOptionCallsUseTenSecondsAndNoInterceptors) {
  // Sets the defaults explicitly, because the shared object may hold other options at this point.
  PexaHttp::share().setBaseOption(BaseOption::defaults());
  const BaseOption& option = PexaHttp::share().baseOption();
  EXPECT_EQ(option.connectTimeoutMs, 10'000);
  EXPECT_EQ(option.receiveTimeoutMs, 10'000);
  EXPECT_EQ(option.sendTimeoutMs, 10'000);
  EXPECT_TRUE(option.interceptors.empty());
  EXPECT_FALSE(option.connectionClientFactory);
}

TEST_F(PexaHttpTest, TheFactoryGivesTheClientOfEveryCall) {
  int made = 0;
  const auto client = trustingClient();
  PexaHttp::share().baseOption().connectionClientFactory = [&made, client] {
    ++made;
    return client;
  };
  auto call = request();
  // Cleared so that the request brings no client of its own and the factory has to supply one; the
  // call then stores that client in the request.
  call->httpClient.reset();
  fire(call);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(call->httpClient, client);
  // A client that was closed takes no more calls.
  client->close(false);
  auto again = request();
  // The closed client is handed over directly, and its refusal is reported like a missing answer.
  again->httpClient = client;
  EXPECT_EQ(fireFailing(again).code, -1);
}

TEST_F(PexaHttpTest, MultipartBodiesGoOutAsFormData) {
  PexaFormData form;
  form.addField(u"name"_s, u"report"_s);
  form.addFile({u"file"_s, u"log.txt"_s, u"text/plain"_s, QByteArray("line one")});
  auto call = request(u"/upload"_s);
  call->method = HttpMethod::post;
  call->body = HttpBody(form);
  fire(call);
  const QJsonObject sent = lastCall();
  // Only the prefix is compared, since the test does not know the boundary that follows it.
  EXPECT_TRUE(sent.value(u"headers"_s).toObject().value(u"content-type"_s).toString().startsWith(
      u"multipart/form-data; boundary="_s));
  const QString body = sent.value(u"body"_s).toString();
  EXPECT_TRUE(body.contains(u"name=\"file\"; filename=\"log.txt\""_s)) << body.toStdString();
  EXPECT_TRUE(body.contains(u"line one"_s));
  // The description names the file's length instead of its content: "line one" has 8 bytes.
  EXPECT_TRUE(call->description().contains(uR"({"name":"report","file":{"filename":"log.txt","contentType":"text/plain","length":8}})"_s));
}

// Time-outs run on the time seam: no answer for the receive time-out ends the call.
TEST_F(PexaHttpTest, ASilentServerRunsIntoTheReceiveTimeout) {
  // The delay outlasts all the waiting below, about 4 seconds at most (300, 5 and 100 turns of 10
  // ms), so the answer cannot arrive first.
  standin().script({{u"path"_s, u"/silent"_s}, {u"delayMs"_s, 20000}});
  const auto manual = std::make_shared<vn::toolkit::ManualTimeSource>();
  const vn::toolkit::ScopedTimeSource scoped(manual);
  auto state = std::make_shared<vn::test::detail::AwaitState<PHttpResponse>>();
  // Started without waiting for it: awaitTask would hold the test here and leave no chance to move
  // the clock.
  auto runner = vn::test::detail::runInto<PHttpResponse>(PexaHttp::share().fire(request(u"/silent"_s)), state);
  for (int i = 0; i < 300 && standin().calls().isEmpty(); ++i) {
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  ASSERT_FALSE(standin().calls().isEmpty());
  // Let the client see that its request went out.
  for (int i = 0; i < 5; ++i) {
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  // Stops one millisecond short to prove that the call is still pending; a single jump past the
  // limit would also accept a time-out that comes too early.
  manual->advance(BaseOption::kDefaultTimeoutMs - 1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(state->done);
  manual->advance(1);
  // The call ends through the event loop, so it may need a few turns after the clock has moved.
  for (int i = 0; i < 100 && !state->done; ++i) {
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  ASSERT_TRUE(state->done);
  try {
    std::rethrow_exception(state->error);
  } catch (const PHttpError& error) {
    EXPECT_EQ(error.code, -1);
    EXPECT_TRUE(error.message.contains(u"No data arrived"_s)) << error.message.toStdString();
  }
}

}  // namespace
