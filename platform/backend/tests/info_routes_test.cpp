// The account centre's counts: per account, token checked, scripted answers by route and account.

#include <QtCore/QDateTime>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include <memory>

#include "backend_standin_process.h"
#include "install_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class InfoRoutesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir.filePath(u"backend"_s), QStringList{u"api"_s});
    // The user ids are fixed because later expectations quote them: counts set for "2" are bo's,
    // and bo's first helpdesk token is "doze-2-1".
    for (const auto& [name, id] : {std::pair{u"ann"_s, u"1"_s}, std::pair{u"bo"_s, u"2"_s}}) {
      standin->command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, name}, {u"password"_s, u"pw"_s}, {u"userid"_s, id}});
      // The issue command takes the name alone, so the tests get a token without going through a
      // password login.
      tokens.insert(name, standin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, name}})
                              .value(u"access_token"_s)
                              .toString());
    }
  }
  // Sends a GET and blocks until it is answered, returning status and raw body. The target is
  // joined straight to the authority, so it must start with a slash and be percent-encoded
  // already. An empty `who` leaves the Authorization header out altogether, while a name with no
  // entry in `tokens` would send a Bearer header with nothing after it.
  std::pair<int, QByteArray> get(const QString& target, const QString& who) {
    QNetworkRequest request{QUrl(u"http://"_s + standin->authority(u"api"_s) + target)};
    if (!who.isEmpty()) request.setRawHeader("Authorization", "Bearer " + tokens.value(who).toUtf8());
    request.setRawHeader("X-AppID", vn::platform::installSetting(u"account"_s, u"app_id"_s).toUtf8());
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Bounds the wait to ten seconds. Without an answer the status attribute is invalid and reads
    // as 0, so the caller's status check fails instead of the test hanging. The loop is the
    // timer's context object, so a timer still pending when this function returns never touches
    // the dead loop.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    // Status and body are copied out before the reply is handed over for deletion.
    const std::pair<int, QByteArray> result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                                            reply->readAll()};
    reply->deleteLater();
    return result;
  }
  // Uses EXPECT, so a wrong status is recorded and the body is still parsed. A body that is no
  // JSON object becomes an empty object, whose numbers read as 0; callers that expect 0 therefore
  // pass a default of -1 to tell a real 0 from a missing value.
  QJsonObject getJson(const QString& target, const QString& who) {
    const auto [status, body] = get(target, who);
    EXPECT_EQ(status, 200) << target.toStdString();
    return QJsonDocument::fromJson(body).object();
  }

  QTemporaryDir dir;
  std::unique_ptr<vn::backend::BackendStandinProcess> standin;
  QHash<QString, QString> tokens;
  QNetworkAccessManager manager;
};

TEST_F(InfoRoutesTest, EachAccountGetsItsOwnCountsAndTheTokenIsChecked) {
  EXPECT_EQ(get(u"/orders?page=1&limit=1&isdustbin=0"_s, {}).first, 401);
  EXPECT_EQ(get(u"/records/newstotal"_s, {}).first, 401);
  // Only bo gets counts. Ann's total of 0 below then shows that numbers set for user 2 do not leak
  // into another account.
  standin->command({{u"cmd"_s, u"infos.counts"_s}, {u"userId"_s, u"2"_s}, {u"orders"_s, 7},
                    {u"coupons"_s, QJsonObject{{u"expired"_s, 1}, {u"unused"_s, 3}, {u"used"_s, 2}}},
                    {u"notices"_s, QJsonObject{{u"all_counts"_s, 5}, {u"readed_counts"_s, 2}}}});
  EXPECT_EQ(getJson(u"/orders?page=1&limit=1&isdustbin=0"_s, u"ann"_s).value(u"total"_s).toInt(-1), 0);
  const QJsonObject orders = getJson(u"/orders?page=1&limit=1&isdustbin=0"_s, u"bo"_s);
  EXPECT_EQ(orders.value(u"total"_s).toInt(), 7);
  EXPECT_TRUE(orders.value(u"data"_s).isArray());
  EXPECT_EQ(getJson(u"/old-coupons/tags"_s, u"bo"_s).value(u"unused"_s).toInt(), 3);
  EXPECT_EQ(getJson(u"/records/newstotal"_s, u"bo"_s).value(u"readed_counts"_s).toInt(), 2);

  QList<QJsonObject> logged;
  for (const QJsonObject& call : standin->calls()) {
    if (call.value(u"route"_s).toString() == u"orders"_s) logged << call;
  }
  // The three are the call refused with 401, ann's and bo's, so a refused request is logged as
  // well. ASSERT stops the test here because last() on an empty list is not allowed.
  ASSERT_EQ(logged.size(), 3);
  // The last entry is bo's, with the user id taken from the token; the query values are logged as
  // text, not as numbers.
  EXPECT_EQ(logged.last().value(u"userId"_s).toString(), u"2"_s);
  EXPECT_EQ(logged.last().value(u"page"_s).toString(), u"1"_s);
  EXPECT_EQ(logged.last().value(u"limit"_s).toString(), u"1"_s);
  EXPECT_EQ(logged.last().value(u"isdustbin"_s).toString(), u"0"_s);

  standin->reset();
  // bo is added and given a token again after the reset, so that the request below passes the
  // token check and its total speaks for the counts alone.
  standin->command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"bo"_s}, {u"password"_s, u"pw"_s}, {u"userid"_s, u"2"_s}});
  tokens.insert(u"bo"_s, standin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"bo"_s}})
                             .value(u"access_token"_s)
                             .toString());
  EXPECT_EQ(getJson(u"/orders"_s, u"bo"_s).value(u"total"_s).toInt(-1), 0) << "reset forgets the counts";
}

TEST_F(InfoRoutesTest, AnAccountsOwnServiceIsDescribedWithItsBadgeWhichTheBackEndServes) {
  const QJsonObject guide{{u"guide_title"_s, QJsonObject{{u"en"_s, u"Team plan benefits"_s}}},
                          {u"highlight_features"_s, QJsonObject{{u"en"_s, QJsonArray{u"Team management"_s}},
                                                                {u"icon"_s, QJsonArray{u"group"_s}}}}};
  // The service is given flat, but the answer spreads it out: grade becomes extends.grade_name,
  // team_creator becomes extends.teaminfo.member.is_creator, and the guide and the icon move up
  // beside the service object.
  standin->command({{u"cmd"_s, u"account.addUser"_s}, {u"name"_s, u"cy"_s}, {u"password"_s, u"pw"_s}, {u"userid"_s, u"3"_s},
                    {u"service"_s, QJsonObject{{u"grade"_s, u"team"_s},
                                               {u"product_name"_s, QJsonObject{{u"en"_s, u"Team"_s}, {u"zh_cn"_s, u"团队版"_s}}},
                                               {u"expiredate"_s, 1767139200},
                                               {u"team_creator"_s, false},
                                               {u"icon"_s, u"Team.svg"_s},
                                               {u"service_guide"_s, guide}}}});
  tokens.insert(u"cy"_s, standin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, u"cy"_s}})
                             .value(u"access_token"_s)
                             .toString());
  const QJsonObject answer = getJson(u"/console/me-extend"_s, u"cy"_s);
  const QJsonObject service = answer.value(u"service"_s).toObject();
  EXPECT_EQ(service.value(u"expiredate"_s).toInteger(), 1767139200);
  const QJsonObject extends = service.value(u"extends"_s).toObject();
  EXPECT_EQ(extends.value(u"grade_name"_s).toString(), u"team"_s);
  EXPECT_EQ(extends.value(u"product_name"_s).toObject().value(u"zh_cn"_s).toString(), u"团队版"_s);
  // The false given above has to arrive as the number 0. toInt returns its default for a JSON
  // boolean, so an unconverted false would read as -1 and fail.
  EXPECT_EQ(extends.value(u"teaminfo"_s).toObject().value(u"member"_s).toObject().value(u"is_creator"_s).toInt(-1), 0);
  EXPECT_EQ(answer.value(u"service_guide"_s).toObject(), guide);
  const QString icon = answer.value(u"icon"_s).toString();
  EXPECT_EQ(icon, u"http://"_s + standin->authority(u"api"_s) + u"/service-icons/Team.svg"_s);

  // The badge needs no token, its name any case; an unknown one is not found.
  for (const QString& name : {u"Team.svg"_s, u"Team.SVG"_s, u"pro.svg"_s}) {
    const auto [status, body] = get(u"/service-icons/"_s + name, {});
    EXPECT_EQ(status, 200) << name.toStdString();
    EXPECT_TRUE(body.startsWith("<svg")) << name.toStdString();
  }
  EXPECT_EQ(get(u"/service-icons/nothing.svg"_s, {}).first, 404);

  // An account without a service of its own keeps the fixed free one and no badge.
  const QJsonObject plain = getJson(u"/console/me-extend"_s, u"ann"_s);
  // The default makes a missing icon key read as "x" and fail, so the key has to be present as
  // text even without a badge.
  EXPECT_EQ(plain.value(u"icon"_s).toString(u"x"_s), u""_s);
  EXPECT_FALSE(plain.contains(u"service_guide"_s));
  EXPECT_EQ(plain.value(u"service"_s).toObject().value(u"extends"_s).toObject().value(u"grade_name"_s).toString(), u"free"_s);
}

// The demo seed as scripts/run serves it: each account's own service and numbers.
TEST_F(InfoRoutesTest, TheDemoSeedsAccountsAnswerWithTheirOwnServicesAndCounts) {
  QFile secrets(dir.filePath(u"secrets.json"_s));
  ASSERT_TRUE(secrets.open(QIODevice::WriteOnly));
  secrets.write(R"({"accounts": {"demo": {"password": "pw-demo-info"}, "lin": {"password": "pw-lin-info"}}})");
  // StandinSeed::load refuses a secrets file that other users may read, so the mode is narrowed to
  // the owner before the seeded process starts.
  secrets.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // Closing flushes the buffered text, which the new process has to find complete.
  secrets.close();
  // The new process is constructed before the assignment destroys the one from SetUp, so both
  // exist for a moment; the separate "seeded" directory keeps their data apart. The tokens of ann
  // and bo were issued by the old process and are not used below.
  standin = std::make_unique<vn::backend::BackendStandinProcess>(
      QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir.filePath(u"seeded"_s), QStringList{u"api"_s},
      QStringList{u"--seed"_s, QString::fromUtf8(VN_DEMO_SEED), u"--secrets"_s, secrets.fileName()});
  // No account is added here: demo and lin have to come from the seed and the secrets file.
  for (const QString& name : {u"demo"_s, u"lin"_s}) {
    tokens.insert(name, standin->command({{u"cmd"_s, u"account.issue"_s}, {u"name"_s, name}}).value(u"access_token"_s).toString());
    ASSERT_FALSE(tokens.value(name).isEmpty()) << name.toStdString();
  }
  // Expected values for one seeded account; they must be changed together with the demo seed.
  // `unread` means that fewer notices are read than exist, so the exact notice counts stay free to
  // change.
  struct Row {
    QString name;
    QString grade;
    QString icon;
    qint64 orders;
    qint64 unusedCoupons;
    bool unread;
  } rows[] = {{u"demo"_s, u"pro"_s, u"Pro.svg"_s, 7, 3, true}, {u"lin"_s, u"team"_s, u"Team.svg"_s, 2, 1, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name.toStdString());
    const QJsonObject answer = getJson(u"/console/me-extend"_s, row.name);
    const QJsonObject extends = answer.value(u"service"_s).toObject().value(u"extends"_s).toObject();
    EXPECT_EQ(extends.value(u"grade_name"_s).toString(), row.grade);
    EXPECT_EQ(extends.value(u"teaminfo"_s).toObject().value(u"member"_s).toObject().value(u"is_creator"_s).toInt(-1), 0);
    const QJsonObject features = answer.value(u"service_guide"_s).toObject().value(u"highlight_features"_s).toObject();
    EXPECT_EQ(features.value(u"en"_s).toArray().size(), 3);
    const QUrl icon(answer.value(u"icon"_s).toString());
    EXPECT_TRUE(icon.path().endsWith(u"/service-icons/"_s + row.icon)) << icon.toString().toStdString();
    // get() puts the authority in front itself, so only the path of the full icon address is
    // passed on, and without a token.
    const auto [status, body] = get(icon.path(), {});
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(body.contains("<svg"));
    EXPECT_EQ(getJson(u"/orders?page=1&limit=1&isdustbin=0"_s, row.name).value(u"total"_s).toInteger(), row.orders);
    EXPECT_EQ(getJson(u"/old-coupons/tags"_s, row.name).value(u"unused"_s).toInteger(), row.unusedCoupons);
    const QJsonObject notices = getJson(u"/records/newstotal"_s, row.name);
    EXPECT_EQ(notices.value(u"readed_counts"_s).toInteger() < notices.value(u"all_counts"_s).toInteger(), row.unread);
  }
}

TEST_F(InfoRoutesTest, ScriptedAnswersAreSentAsTheyAreForOneAccountOrAll) {
  // Without a userId the answer holds for every account. The lone brace is no valid JSON, which
  // shows that a text body is sent byte for byte and not parsed first.
  standin->command({{u"cmd"_s, u"infos.set"_s}, {u"route"_s, u"/orders"_s}, {u"status"_s, 201}, {u"body"_s, u"{"_s}});
  // An answer for one account wins over the general one set before it: ann gets this, bo still
  // gets 201. Without a status it is sent as 200, and a JSON body is written compactly, as [1,2].
  standin->command({{u"cmd"_s, u"infos.set"_s}, {u"route"_s, u"/orders"_s}, {u"userId"_s, u"1"_s},
                    {u"body"_s, QJsonArray{1, 2}}});
  EXPECT_EQ(get(u"/orders"_s, u"bo"_s), (std::pair<int, QByteArray>{201, "{"}));
  EXPECT_EQ(get(u"/orders"_s, u"ann"_s), (std::pair<int, QByteArray>{200, "[1,2]"}));
  // Only known routes can be scripted; a refused command surfaces as an exception from command().
  EXPECT_THROW(standin->command({{u"cmd"_s, u"infos.set"_s}, {u"route"_s, u"/elsewhere"_s}}), std::exception);
}

}  // namespace

namespace {

TEST_F(InfoRoutesTest, TheHelpdeskTokenNamesItsAccountCountsUpAndLastsAnHour) {
  const QString path = u"/eweihelpdesk/feedback/authorize"_s;
  EXPECT_EQ(get(path, {}).first, 401);
  const qint64 before = QDateTime::currentMSecsSinceEpoch();
  const QJsonObject first = getJson(path, u"bo"_s);
  // The token is made of the user id and a counter kept for each account: bo gets 2-1 and then
  // 2-2, while ann still starts at 1-1. The refused call above used up no number.
  EXPECT_EQ(first.value(u"token"_s).toString(), u"doze-2-1"_s);
  EXPECT_GE(first.value(u"expire_at"_s).toInteger(), before + 3'600'000);
  EXPECT_LE(first.value(u"expire_at"_s).toInteger(), QDateTime::currentMSecsSinceEpoch() + 3'600'000);
  EXPECT_EQ(getJson(path, u"bo"_s).value(u"token"_s).toString(), u"doze-2-2"_s);
  EXPECT_EQ(getJson(path, u"ann"_s).value(u"token"_s).toString(), u"doze-1-1"_s);
  // infos.set covers it like the counts.
  standin->command({{u"cmd"_s, u"infos.set"_s}, {u"route"_s, path}, {u"status"_s, 500}});
  // The scripted status was set without a userId, so it reaches ann although she has just been
  // given a token on this route.
  EXPECT_EQ(get(path, u"ann"_s).first, 500);
}

TEST_F(InfoRoutesTest, TheLinksPagesNameThemselvesAndShowTheirQuery) {
  // The %3C is decoded to "<" and then escaped for HTML, so the page must hold "&lt;" and neither
  // the encoded form nor a raw bracket. No token is needed for these pages.
  const auto [status, body] = get(u"/s/ticket?log_file=a%3Cb.zip"_s, {});
  EXPECT_EQ(status, 200);
  EXPECT_TRUE(body.contains("<h1>/s/ticket</h1>")) << body.toStdString();
  EXPECT_TRUE(body.contains("log_file=a&lt;b.zip")) << "the query, escaped";
  EXPECT_EQ(get(u"/account-centre/orders"_s, {}).first, 200);
}

TEST_F(InfoRoutesTest, TheClientFeaturesOfferTheLogUploadHereUntilTheControlDropsIt) {
  // Asked without a token here and with ann's further down; the route answers both.
  const QJsonObject offered = getJson(u"/console/client/features"_s, QString());
  EXPECT_EQ(offered.value(u"log_upload_api"_s).toString(), standin->authority(u"api"_s));
  EXPECT_GT(offered.value(u"expire_ttl"_s).toInt(), 0);

  // The switch takes a JSON boolean only, so a text such as "no" is refused instead of being read
  // as true or false.
  EXPECT_ANY_THROW(standin->command({{u"cmd"_s, u"infos.features"_s}, {u"log_upload_api"_s, u"no"_s}}));
  EXPECT_TRUE(standin->command({{u"cmd"_s, u"infos.features"_s}, {u"log_upload_api"_s, false}}).value(u"ok"_s).toBool());
  // Switched off, the key is left out of the answer entirely, not sent empty or as false.
  EXPECT_FALSE(getJson(u"/console/client/features"_s, u"ann"_s).contains(u"log_upload_api"_s));
  EXPECT_TRUE(standin->command({{u"cmd"_s, u"infos.features"_s}, {u"log_upload_api"_s, true}}).value(u"ok"_s).toBool());
  EXPECT_TRUE(getJson(u"/console/client/features"_s, QString()).contains(u"log_upload_api"_s));
}

}  // namespace

namespace {

// The feedback form's log names its fields in the order they came, nested members and escaped
// quotes included, as the form's order is part of what the helpdesk reads.
TEST_F(InfoRoutesTest, TheFeedbackLogNamesTheFieldsInTheOrderSent) {
  QNetworkRequest request{QUrl(u"http://"_s + standin->authority(u"api"_s) + u"/feedback/create?extra=1"_s)};
  request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
  // The order is not alphabetical on purpose: QJsonObject sorts its keys, so names taken from a
  // parsed object would start with _format. The quote, comma and colon inside zeta's value and the
  // members nested in meta would each mislead a scan that simply splits the text.
  const QByteArray body = R"({"zeta":"a\"b,c:","account":"ann","meta":{"inner":1,"x":[1,{"y":2}]},"_format":"json"})";
  QNetworkReply* reply = manager.post(request, body);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
  reply->deleteLater();
  QJsonObject line;
  // Keeps the last matching call. If none was logged, `line` stays empty and the comparison of
  // names fails.
  for (const QJsonObject& call : standin->calls()) {
    if (call.value(u"route"_s).toString() == u"feedback/create"_s) line = call;
  }
  // Only the top-level names count, so inner, x and y are absent, and the query's field follows
  // those of the body.
  EXPECT_EQ(line.value(u"names"_s).toArray(),
            (QJsonArray{u"zeta"_s, u"account"_s, u"meta"_s, u"_format"_s, u"extra"_s}));
  EXPECT_EQ(line.value(u"fields"_s).toObject().value(u"zeta"_s).toString(), u"a\"b,c:"_s);
}

}  // namespace
