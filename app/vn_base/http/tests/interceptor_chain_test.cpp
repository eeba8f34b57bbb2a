#include "await_task.h"
#include "base_interceptor.h"
#include "http_test_support.h"
#include "p_http_error.h"
#include "pexa_http.h"
#include "pexa_log_interceptor.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::test::awaitTask;

// Writes what it sees into a shared trace and does what the test told it to.
class TracingInterceptor : public BaseInterceptor {
 public:
  TracingInterceptor(QString name, QStringList* trace) : _name(std::move(name)), _trace(trace) {}

  InterceptorStep::Kind onRequestDoes = InterceptorStep::Kind::next;
  InterceptorStep::Kind onErrorDoes = InterceptorStep::Kind::next;

  QCoro::Task<InterceptorStep> onRequest(HttpRequestOptions& options) override {
    *_trace << _name + u".request"_s;
    options.setHeader(u"X-Seen-" + _name, u"1"_s);
    if (onRequestDoes == InterceptorStep::Kind::resolve) {
      HttpEngineResponse answer;
      answer.statusCode = 200;
      answer.data = QCborMap{{u"from"_s, _name}};
      answer.requestOptions = options;
      co_return InterceptorStep::resolve(answer);
    }
    if (onRequestDoes == InterceptorStep::Kind::reject) {
      co_return InterceptorStep::reject(
          HttpEngineException(HttpExceptionType::unknown, options, u"refused by "_s + _name));
    }
    co_return InterceptorStep::next();
  }
  QCoro::Task<InterceptorStep> onResponse(HttpEngineResponse&) override {
    *_trace << _name + u".response"_s;
    co_return InterceptorStep::next();
  }
  QCoro::Task<InterceptorStep> onError(HttpEngineException& error) override {
    *_trace << _name + u".error"_s;
    if (onErrorDoes == InterceptorStep::Kind::resolve) {
      HttpEngineResponse answer;
      answer.statusCode = 200;
      answer.data = QCborMap{{u"rescued"_s, true}};
      answer.requestOptions = error.requestOptions;
      co_return InterceptorStep::resolve(answer);
    }
    co_return InterceptorStep::next();
  }

 private:
  QString _name;
  QStringList* _trace;
};

class OtherKind final : public TracingInterceptor {
 public:
  using TracingInterceptor::TracingInterceptor;
};

class InterceptorChainTest : public vn::test::StandinHttpTest {
 protected:
  void install(std::vector<std::shared_ptr<BaseInterceptor>> chain) {
    PexaHttp::share().baseOption().interceptors = std::move(chain);
  }
  QStringList trace;
};

TEST_F(InterceptorChainTest, HooksRunInListOrderPerPhase) {
  auto a = std::make_shared<TracingInterceptor>(u"a"_s, &trace);
  auto b = std::make_shared<OtherKind>(u"b"_s, &trace);
  install({a, b});
  awaitTask(PexaHttp::share().fire(request()));
  EXPECT_EQ(trace, (QStringList{u"a.request"_s, u"b.request"_s, u"a.response"_s, u"b.response"_s}));
  const QJsonObject headers = standin().calls().last().value(u"headers"_s).toObject();
  EXPECT_EQ(headers.value(u"x-seen-a"_s).toString(), u"1"_s);
  EXPECT_EQ(headers.value(u"x-seen-b"_s).toString(), u"1"_s);

  trace.clear();
  standin().script({{u"path"_s, u"/x"_s}, {u"status"_s, 500}});
  EXPECT_THROW(awaitTask(PexaHttp::share().fire(request())), PHttpError);
  EXPECT_EQ(trace, (QStringList{u"a.request"_s, u"b.request"_s, u"a.error"_s, u"b.error"_s}));
}

TEST_F(InterceptorChainTest, ResolvingOrRejectingEndsThePhase) {
  auto a = std::make_shared<TracingInterceptor>(u"a"_s, &trace);
  auto b = std::make_shared<OtherKind>(u"b"_s, &trace);
  install({a, b});

  a->onRequestDoes = InterceptorStep::Kind::resolve;
  const PHttpResponse answered = awaitTask(PexaHttp::share().fire(request()));
  EXPECT_EQ(answered.data.toMap().value(u"from"_s).toString(), u"a"_s);
  EXPECT_EQ(trace, QStringList{u"a.request"_s});
  EXPECT_TRUE(standin().calls().isEmpty());  // nothing was sent

  trace.clear();
  a->onRequestDoes = InterceptorStep::Kind::reject;
  try {
    awaitTask(PexaHttp::share().fire(request()));
    ADD_FAILURE() << "the call succeeded";
  } catch (const PHttpError& error) {
    EXPECT_EQ(error.code, -1);
    EXPECT_EQ(error.message, u"refused by a"_s);
  }
  EXPECT_EQ(trace, QStringList{u"a.request"_s});

  trace.clear();
  a->onRequestDoes = InterceptorStep::Kind::next;
  a->onErrorDoes = InterceptorStep::Kind::resolve;
  standin().script({{u"path"_s, u"/x"_s}, {u"status"_s, 503}});
  const PHttpResponse rescued = awaitTask(PexaHttp::share().fire(request()));
  EXPECT_TRUE(rescued.data.toMap().value(u"rescued"_s).toBool());
  EXPECT_EQ(trace, (QStringList{u"a.request"_s, u"b.request"_s, u"a.error"_s}));
}

TEST_F(InterceptorChainTest, ARequestsOwnInterceptorReplacesTheOptionsOfItsKind) {
  class OwnRequest : public vn::test::ScriptedRequest {
   public:
    std::shared_ptr<BaseInterceptor> own;
    QList<std::shared_ptr<BaseInterceptor>> whiteInterceptors() const override { return {own}; }
  };
  install({std::make_shared<TracingInterceptor>(u"option"_s, &trace),
           std::make_shared<OtherKind>(u"other"_s, &trace)});
  auto call = std::make_shared<OwnRequest>();
  call->authority = standin().authority(u"api"_s);
  call->httpClient = trustingClient();
  call->own = std::make_shared<TracingInterceptor>(u"own"_s, &trace);
  awaitTask(PexaHttp::share().fire(call));
  EXPECT_EQ(trace, (QStringList{u"own.request"_s, u"other.request"_s, u"own.response"_s,
                                u"other.response"_s}));
}

TEST_F(InterceptorChainTest, TheLogInterceptorWritesThePathOnly) {
  QStringList lines;
  install({std::make_shared<PexaLogInterceptor>([&lines](const QString& line) { lines << line; })});
  auto call = request(u"/ok"_s);
  call->params = QCborMap{{u"secret"_s, u"s"_s}};
  awaitTask(PexaHttp::share().fire(call));
  EXPECT_EQ(lines, (QStringList{uR"([log_interceptor] [onRequest] {"uriPath":"/ok"})"_s,
                                uR"([log_interceptor] [onResponse] {"uriPath":"/ok","statusCode":"200"})"_s}));

  lines.clear();
  standin().script({{u"path"_s, u"/missing"_s}, {u"status"_s, 404}, {u"body"_s, QJsonObject{{u"e"_s, 1}}}});
  EXPECT_THROW(awaitTask(PexaHttp::share().fire(request(u"/missing"_s))), PHttpError);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines.at(1),
            uR"([log_interceptor] [onError] {"uriPath":"/missing","error":"HttpException [bad response]: status 404","response":"{\"e\":1}"})"_s);
}

}  // namespace
