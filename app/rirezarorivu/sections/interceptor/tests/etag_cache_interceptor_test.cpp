#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include "await_task.h"
#include "chain_fixture.h"
#include "etag_cache_interceptor.h"
#include "shared_preferences_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using EtagCacheTest = ChainTest;


TEST_F(EtagCacheTest, A304IsAnsweredFromTheStoredEntry) {
  standin().script({{u"path"_s, u"/x"_s},
                    {u"etag"_s, u"\"v1\""_s},
                    {u"body"_s, QJsonObject{{u"hosts"_s, QJsonArray{1, 2}}}}});
  auto call = appRequest(u"/x"_s);
  call->params = QCborMap{{u"page"_s, 1}};
  call->moreExtra = {{u"cache"_s, true}};
  const QString url = call->url();

  const PHttpResponse first = fire(call);
  EXPECT_EQ(first.statusCode, 200);
  const QVariant stored =
      vn::test::awaitTask(SharedPreferencesUtils::getData(u"etag_cache_"_s + url));
  const QJsonObject entry = QJsonDocument::fromJson(stored.toString().toUtf8()).object();
  EXPECT_EQ(entry.value(u"etag"_s).toString(), u"\"v1\""_s);
  EXPECT_EQ(entry.value(u"statusCode"_s).toInt(), 200);
  EXPECT_EQ(entry.value(u"body"_s).toObject().value(u"hosts"_s).toArray().size(), 2);
  EXPECT_EQ(log.matching(u"[EtagCache] [onResponse] saved cache for "_s + url).size(), 1);

  log.clear();
  auto again = appRequest(u"/x"_s);
  again->params = call->params;
  again->moreExtra = call->moreExtra;
  const PHttpResponse second = fire(again);
  EXPECT_EQ(callHeaders().last().value(u"if-none-match"_s).toString(), u"\"v1\""_s);
  EXPECT_EQ(second.statusCode, 200);
  EXPECT_EQ(second.data.toMap().value(u"hosts"_s).toArray().size(), 2);
  EXPECT_EQ(log.matching(u"info:[EtagCache] [onError] 304 => return cached data for "_s + url).size(), 1);
  EXPECT_EQ(log.matching(u"[log_interceptor]"_s),
            QStringList{u"info:[log_interceptor] [onRequest] {\"uriPath\":\"/x\"}"_s});
}

TEST_F(EtagCacheTest, WithoutTheFlagNothingIsStoredOrSent) {
  standin().script({{u"path"_s, u"/x"_s}, {u"etag"_s, u"\"v1\""_s}});
  auto call = appRequest(u"/x"_s);
  fire(call);
  fire(call);
  EXPECT_FALSE(callHeaders().last().contains(u"if-none-match"_s));
  EXPECT_FALSE(vn::test::awaitTask(SharedPreferencesUtils::getData(u"etag_cache_"_s + call->url()))
                   .isValid());
}

TEST_F(EtagCacheTest, AnEntryThatIsNotJsonCountsAsMissing) {
  standin().script({{u"path"_s, u"/x"_s}, {u"etag"_s, u"\"v1\""_s}});
  auto call = appRequest(u"/x"_s);
  call->moreExtra = {{u"cache"_s, true}};
  // The caller asks conditionally itself; the stored entry is broken.
  call->headers = {{u"If-None-Match"_s, u"\"v1\""_s}};
  vn::test::awaitTask(
      SharedPreferencesUtils::setData(u"etag_cache_"_s + call->url(), u"{not json"_s));
  const PHttpError error = fireFailing(call);
  EXPECT_EQ(error.code, 304);
  EXPECT_TRUE(log.matching(u"304 => return cached data"_s).isEmpty());
}

}  // namespace
