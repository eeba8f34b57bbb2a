/*
 * Checks the way from a request to its answer without a socket: how paths are normalized, how
 * HttpRouter finds a handler and turns thrown errors into statuses, what body RawResponse builds,
 * and how HttpService compares texts. The router tests build a task by hand, give it to the router
 * and wait for the coroutine's result. Their fixture gives each test a new router and a recording
 * logger.
 */
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <stdexcept>

#include "await_task.h"
#include "http_errors.h"
#include "http_router.h"
#include "http_service.h"
#include "model_utils.h"
#include "p_http_error.h"
#include "qstring_print.h"
#include "raw_response.h"
#include "recording_logger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Only the id, method and path are filled in; the rest of the task keeps its defaults.
HttpRequestTask taskFor(const QString& method, const QString& path) {
  HttpRequestTask task;
  task.taskId = u"1-1"_s;
  task.method = method;
  task.path = path;
  return task;
}

HttpResult run(const HttpRouter& router, const QString& method, const QString& path) {
  return vn::test::awaitTask(router.handle(taskFor(method, path)));
}

QJsonObject bodyOf(const HttpResult& result) { return result.body.toObject(); }

}  // namespace

TEST(NormalizePath, GivesOneCanonicalFormPerPath) {
  // Empty input becomes the root, and ".." cannot climb above it. In "/a/./b/../c?x=1#top" the "."
  // goes, ".." takes "b" with it and the query and fragment are cut, leaving "/a/c". Letter case
  // stays, and "%2F" stays escaped, so it does not turn into a separator.
  const struct {
    QString in;
    QString out;
  } cases[] = {
      {u""_s, u"/"_s},
      {u" "_s, u"/"_s},
      {u"?x=1"_s, u"/"_s},
      {u"/../.."_s, u"/"_s},
      {u"api/v1//test/"_s, u"/api/v1/test"_s},
      {u"/a/./b/../c?x=1#top"_s, u"/a/c"_s},
      {u"/API/v1/Test"_s, u"/API/v1/Test"_s},
      {u"/hello/"_s, u"/hello"_s},
      {u"/a%2Fb"_s, u"/a%2Fb"_s},
  };
  for (const auto& c : cases) EXPECT_EQ(normalizePath(c.in), c.out) << c.in.toStdString();
}

TEST(NormalizePath, RequestTargetsWithAnAuthorityOrSchemeAreFormatErrors) {
  // As a URL reference, "//x" names a host and not a path, so it is refused instead of being
  // folded to "/x". A broken percent escape is refused too.
  EXPECT_THROW(normalizeHttpPath(u"//x"_s), vn::httpserver::FormatError);
  EXPECT_THROW(normalizeHttpPath(u"http://evil/x"_s), vn::httpserver::FormatError);
  EXPECT_THROW(normalizeHttpPath(u"/a%zz"_s), vn::httpserver::FormatError);
  EXPECT_EQ(normalizeHttpPath(u"/hello/"_s), u"/hello"_s);
}

TEST(RawResponse, AlwaysCodeMessageAndData) {
  const HttpResult ok = RawResponse::success(u"t"_s, u"done"_s);
  EXPECT_EQ(ok.statusCode, 200);
  // The whole object is compared, so an extra key would fail as well. With no data given, `data`
  // is an empty object and not null.
  EXPECT_EQ(bodyOf(ok), (QJsonObject{{u"code"_s, 0}, {u"message"_s, u"done"_s}, {u"data"_s, QJsonObject()}}));
  EXPECT_EQ(ok.contentType, u"application/json; charset=utf-8"_s);

  const HttpResult failed = RawResponse::fail(u"t"_s, 101, u"bad"_s, QJsonValue(u"{\"a\":1}"_s));
  // `fail` reports through the body's code and leaves the HTTP status at 200; `error` below sets
  // the status as well.
  EXPECT_EQ(failed.statusCode, 200);
  EXPECT_EQ(bodyOf(failed).value(u"code"_s).toInt(), 101);
  // The JSON text of an object becomes the object; the text of a list stays text.
  EXPECT_EQ(bodyOf(failed).value(u"data"_s).toObject(), (QJsonObject{{u"a"_s, 1}}));
  const HttpResult list = RawResponse::success(u"t"_s, u"m"_s, QJsonValue(u"[1,2]"_s));
  EXPECT_EQ(bodyOf(list).value(u"data"_s).toString(), u"[1,2]"_s);

  const HttpResult error = RawResponse::error(u"t"_s, 504, u"Gateway Timeout"_s, 504);
  EXPECT_EQ(error.statusCode, 504);
  EXPECT_EQ(bodyOf(error).value(u"code"_s).toInt(), 504);
}

TEST(ModelUtils, LenientBoolAndDecode) {
  EXPECT_TRUE(ModelUtils::toNonNullBool(true));
  EXPECT_TRUE(ModelUtils::toNonNullBool(u"TRUE"_s));
  EXPECT_FALSE(ModelUtils::toNonNullBool(u"yes"_s));
  EXPECT_TRUE(ModelUtils::toNonNullBool(2));
  EXPECT_FALSE(ModelUtils::toNonNullBool(0));
  EXPECT_FALSE(ModelUtils::toNonNullBool(QJsonValue()));
  EXPECT_FALSE(ModelUtils::toNonNullBool(QJsonArray{1}));
  // Text that does not decode, and a value that is not text, come back unchanged.
  EXPECT_EQ(ModelUtils::tryDecode(u"not json"_s), QJsonValue(u"not json"_s));
  EXPECT_EQ(ModelUtils::tryDecode(u"{\"k\":true}"_s), QJsonValue(QJsonObject{{u"k"_s, true}}));
  EXPECT_EQ(ModelUtils::tryDecode(7), QJsonValue(7));
}

TEST(ConstantTimeEquals, ComparesWholeTexts) {
  EXPECT_TRUE(HttpService::_constantTimeEquals(u"t1"_s, u"t1"_s));
  // A prefix is tried from both sides, so a comparison that stops at the end of either text would
  // be caught.
  EXPECT_FALSE(HttpService::_constantTimeEquals(u"t1"_s, u"t10"_s));
  EXPECT_FALSE(HttpService::_constantTimeEquals(u"t10"_s, u"t1"_s));
  EXPECT_FALSE(HttpService::_constantTimeEquals(u""_s, u"x"_s));
  EXPECT_TRUE(HttpService::_constantTimeEquals(u""_s, u""_s));
  // A prefix padded with NUL bytes still differs by length.
  EXPECT_FALSE(HttpService::_constantTimeEquals(u"ab"_s, QString(u"ab"_s) + QChar(0)));
  EXPECT_TRUE(HttpService::_constantTimeEquals(u"jeton-é"_s, u"jeton-é"_s));
}

// Fixture of the router tests: the log is a member, so it lives as long as the global logger
// points to it.
class RouterTest : public ::testing::Test {
 protected:
  void SetUp() override { VnLogger::setImpl(&log); }
  // Runs before the members are destroyed, so the global pointer never outlasts the log.
  void TearDown() override { VnLogger::setImpl(nullptr); }

  static HttpHandler throwing(std::function<void()> raise) {
    // The co_return after the call makes this lambda a coroutine. What `raise` throws is therefore
    // kept in the task and comes out where the router awaits it, as with a real handler, and not
    // at the call itself.
    return [raise](HttpRequestTask) -> QCoro::Task<HttpResult> {
      raise();
      co_return HttpResult();
    };
  }

  vn::test::RecordingLogger log;
  HttpRouter router;
};

TEST_F(RouterTest, MethodsAndPathsFindTheirHandler) {
  router.get(u"/hello"_s, [](HttpRequestTask task) -> QCoro::Task<HttpResult> {
    co_return RawResponse::success(task.taskId, u"hi "_s + task.path);
  });
  router.post(u"/other"_s, [](HttpRequestTask task) -> QCoro::Task<HttpResult> {
    co_return RawResponse::success(task.taskId, u"posted"_s);
  });
  // The route is found by the normalized path, but the handler still sees the path as it was sent,
  // with its trailing slash.
  EXPECT_EQ(bodyOf(run(router, u"GET"_s, u"/hello/"_s)).value(u"message"_s).toString(), u"hi /hello/"_s);
  // "/hello" is registered for GET alone. POST has a route of its own, so the miss is a 404 on the
  // path, while PUT below gets a 405 on the method.
  const HttpResult notFound = run(router, u"POST"_s, u"/hello"_s);
  EXPECT_EQ(notFound.statusCode, 404);
  EXPECT_EQ(bodyOf(notFound).value(u"message"_s).toString(), u"Path /hello Not Found"_s);
  const HttpResult notAllowed = run(router, u"PUT"_s, u"/hello"_s);
  EXPECT_EQ(notAllowed.statusCode, 405);
  EXPECT_EQ(bodyOf(notAllowed).value(u"message"_s).toString(), u"Method PUT Not Allowed"_s);
  // A path that cannot be normalized becomes a 400 answer; the exception does not reach the
  // caller.
  const HttpResult format = run(router, u"GET"_s, u"//x"_s);
  EXPECT_EQ(format.statusCode, 400);
  EXPECT_EQ(bodyOf(format).value(u"message"_s).toString(), u"Bad Request (FormatException)"_s);
}

TEST_F(RouterTest, EveryHandlerFailureBecomesAnAnswer) {
  // Bad input maps to 400, a timeout to 504, socket and protocol errors to 502, and the rest to
  // 500, even a thrown int that is no std::exception. PHttpError brings its own status, here 403.
  // The messages are fixed texts, without the exception's own words.
  const struct {
    std::function<void()> raise;
    int status;
    QString message;
  } cases[] = {
      {[] { throw vn::httpserver::TimeoutError("slow"); }, 504, u"Gateway Timeout"_s},
      {[] { throw vn::httpserver::FormatError("bad"); }, 400, u"Bad Request (FormatException)"_s},
      {[] { throw std::invalid_argument("arg"); }, 400, u"Bad Request (ArgumentError)"_s},
      {[] { throw vn::httpserver::HandshakeError("tls"); }, 400, u"Bad Request (HandshakeException)"_s},
      {[] { throw vn::httpserver::SocketError("sock"); }, 502, u"Bad Gateway (SocketException)"_s},
      {[] { throw vn::httpserver::ProtocolError("http"); }, 502, u"Bad Gateway (HttpException)"_s},
      {[] { throw std::runtime_error("boom"); }, 500, u"Internal Server Error"_s},
      {[] { throw 42; }, 500, u"Internal Server Error"_s},
      {[] { throw PHttpError(403, u"Forbidden"_s, PHttpResponse{}); }, 403, u"Pexa Http Error"_s},
  };
  for (const auto& c : cases) {
    // Registering the same path again replaces the handler; otherwise each row would meet the
    // first row's error.
    router.get(u"/x"_s, throwing(c.raise));
    const HttpResult result = run(router, u"GET"_s, u"/x"_s);
    EXPECT_EQ(result.statusCode, c.status) << c.message.toStdString();
    EXPECT_EQ(bodyOf(result).value(u"code"_s).toInt(), c.status) << c.message.toStdString();
    EXPECT_EQ(bodyOf(result).value(u"message"_s).toString(), c.message);
  }
  // The exception's own text, "arg", goes to the log, while the client got only the fixed message.
  EXPECT_TRUE(log.contains(u"[httpserver] Bad Request (Argument): arg"_s));
}
