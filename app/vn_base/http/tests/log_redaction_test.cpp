#include <QtCore/QCborArray>
#include <QtCore/QCborMap>

#include <gtest/gtest.h>

#include "base_request.h"
#include "log_redaction.h"
#include "ordered_json.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray dump(const QCborValue& value) { return vn::tool::orderedJson(redactSensitiveForLog(value)); }

TEST(LogRedaction, ValuesTable) {
  struct Case {
    QCborValue input;
    QByteArray expected;
  };
  const Case cases[] = {
      {QCborMap{{u"user"_s, u"a"_s}, {u"Secret"_s, u"x"_s}}, R"({"user":"a","Secret":"[REDACTED]"})"},
      {QCborMap{{u"data"_s, QCborMap{{u"credit_pwd"_s, u"p"_s}, {u"n"_s, 1}}}},
       R"({"data":{"credit_pwd":"[REDACTED]","n":1}})"},
      {QCborArray{QCborMap{{u"remote_keys"_s, QCborArray{1}}}, u"ok"_s},
       R"([{"remote_keys":"[REDACTED]"},"ok"])"},
      {QCborValue(u"{\"authorization\": \"Bearer t\"}"_s), R"("[REDACTED]")"},
      {QCborValue(u"credit_key=abc&x=1"_s), R"("[REDACTED]")"},
      {QCborValue(u"the word secret alone"_s), R"("the word secret alone")"},
      {QCborValue(u"\"secret\" is quoted but not a key"_s), R"("\"secret\" is quoted but not a key")"},
      {QCborValue(42), "42"},
      // The verification request's password digest is accepted by the back end as the password.
      {QCborMap{{u"password"_s, u"900150983cd24fb0d6963f7d28e17f72"_s}, {u"ismd5"_s, true}},
       R"({"password":"[REDACTED]","ismd5":true})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dump(c.input), c.expected) << c.expected.constData();
  }
}

// A caller's further names mask like the built-in ones, at any depth and inside texts; without
// them the same values stay.
TEST(LogRedaction, FurtherNamesOfACaller) {
  const QStringList extra{u"auth"_s, u"Token"_s};
  const QCborMap message{{u"event"_s, u"loginSuccess"_s},
                         {u"data"_s, QCborMap{{u"auth"_s, QCborMap{{u"access_token"_s, u"t1"_s}}},
                                              {u"list"_s, QCborArray{QCborMap{{u"TOKEN"_s, u"t2"_s}}}},
                                              {u"url"_s, u"https://h/p?token=t3"_s}}}};
  EXPECT_EQ(vn::tool::orderedJson(redactSensitiveForLog(message, extra)),
            R"({"event":"loginSuccess","data":{"auth":"[REDACTED]","list":[{"TOKEN":"[REDACTED]"}],)"
            R"("url":"[REDACTED]"}})");
  EXPECT_EQ(dump(message), vn::tool::orderedJson(message));
}

TEST(LogRedaction, UrlsTable) {
  EXPECT_EQ(redactSensitiveUrlPathForLog(u"/app-credit/check-credit-work/123?x=1"_s),
            u"/app-credit/check-credit-work/***?x=1"_s);
  EXPECT_EQ(redactSensitiveUrlPathForLog(u"https://h/app-credit/check-credit-work/9/next"_s),
            u"https://h/app-credit/check-credit-work/***/next"_s);
  EXPECT_EQ(redactUrlForLog(u"/app-credit/check-credit-work/123?x=1"_s),
            u"/app-credit/check-credit-work/***?x=1"_s);

  // The rebuilt address carries the marker percent-encoded and a repeated parameter once, at its
  // first place with its last value; other values keep their encoding.
  const struct {
    QString url;
    QString logged;
  } queries[] = {
      {u"https://h/p?secret=s3&a=1"_s, u"https://h/p?secret=%5BREDACTED%5D&a=1"_s},
      {u"https://h/p?a=1&secret=s1&a=2&Secret=s2&secret=s3"_s,
       u"https://h/p?a=2&secret=%5BREDACTED%5D&Secret=%5BREDACTED%5D"_s},
      {u"https://h/p?authorization=Bearer%20t&next=%2Fhome%3Fx%3D1&q=a+b"_s,
       u"https://h/p?authorization=%5BREDACTED%5D&next=%2Fhome%3Fx%3D1&q=a+b"_s},
      // A name spelt with escapes is still the sensitive name.
      {u"https://h/p?secr%65t=s3"_s, u"https://h/p?secret=%5BREDACTED%5D"_s},
      {u"/app-credit/check-credit-work/123?credit_key=k"_s,
       u"/app-credit/check-credit-work/***?credit_key=%5BREDACTED%5D"_s},
      {u"https://h/p?a=1&a=2"_s, u"https://h/p?a=2"_s},
      // An account name is masked as everywhere else in the log, never whole.
      {u"https://h/publish?version=1&account=demo&lang=zh"_s,
       u"https://h/publish?version=1&account=d***&lang=zh"_s},
      {u"https://h/p?Account=alice%40example.test"_s, u"https://h/p?Account=al***st"_s},
      {u"https://h/p?account="_s, u"https://h/p?account=%3Cempty%3E"_s},
  };
  for (const auto& c : queries) {
    EXPECT_EQ(redactUrlForLog(c.url).toStdString(), c.logged.toStdString());
  }
  EXPECT_EQ(redactUrlForLog(u"no query authorization=abc"_s), u"[REDACTED]"_s);
  EXPECT_EQ(redactUrlForLog(u"https://h/plain"_s), u"https://h/plain"_s);
}

class DumpRequest final : public BaseRequest {
 public:
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getAuthority() const override { return u"h:1"_s; }
  QString getPath() const override { return u"/p"_s; }
  std::optional<QCborMap> getParams() const override {
    return QCborMap{{u"user"_s, u"a"_s}, {u"Secret"_s, u"x"_s}};
  }
  QCborMap getHeaders() const override { return {{u"Authorization"_s, u"Bearer t"_s}}; }
};

TEST(LogRedaction, RequestDumpMasksParamsHeadersAndBody) {
  const QString dumped = DumpRequest().description();
  EXPECT_EQ(dumped,
            u"--- REQUEST ---: \n HttpMethod.post \n url: https://h:1/p ;; \n params: "
            "{\"user\":\"a\",\"Secret\":\"[REDACTED]\"};; \n headers: "
            "{\"Authorization\":\"[REDACTED]\"};; \n body: \"[REDACTED]\";;"_s);
  EXPECT_FALSE(dumped.contains(u"Bearer"_s));
}

}  // namespace
