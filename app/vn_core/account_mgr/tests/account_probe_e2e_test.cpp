#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>

#include "account_e2e_fixture.h"
#include "qstring_print.h"

using namespace Qt::Literals::StringLiterals;
using namespace account_test;

namespace {

class AccountProbeTest : public AccountStandinTest {
 protected:
  // Runs the probe on `lines` against the stand-in and gives its answer lines.
  QList<QJsonObject> runProbe(const QStringList& lines) {
    QProcess probe;
    probe.setProgram(QString::fromUtf8(VN_ACCOUNT_PROBE_PATH));
    probe.setArguments({u"--ca"_s, standin().caPem(),
                        u"--host"_s, u"stdApi="_s + standin().authority(u"api"_s),
                        u"--host"_s, u"userApi="_s + standin().authority(u"user"_s),
                        u"--host"_s, u"secondNetworkProductApi="_s + standin().authority(u"passport"_s)});
    probe.start();
    EXPECT_TRUE(probe.waitForStarted(10'000));
    probe.write((lines.join(u'\n') + u'\n').toUtf8());
    probe.closeWriteChannel();
    EXPECT_TRUE(probe.waitForFinished(60'000));
    EXPECT_EQ(probe.exitCode(), 0);
    QList<QJsonObject> answers;
    const QList<QByteArray> out = probe.readAllStandardOutput().split('\n');
    for (const QByteArray& line : out) {
      if (!line.trimmed().isEmpty()) answers.append(QJsonDocument::fromJson(line).object());
    }
    EXPECT_EQ(answers.size(), lines.size()) << probe.readAllStandardError().toStdString();
    return answers;
  }
};

TEST_F(AccountProbeTest, TokenAndErrorTextCommands) {
  const QString issued = QString::fromUtf8(
      QJsonDocument(QJsonObject{{u"access_token"_s, jwt(R"({"uid":"42","exp":1700000100,"isa":1700000000})")},
                                {u"refresh_token"_s, u"r"_s},
                                {u"refresh_ttl"_s, u"0"_s}})
          .toJson(QJsonDocument::Compact));
  const QList<QJsonObject> answers = runProbe({
      u"now 1700000070"_s,
      u"token "_s + issued,
      u"advance 1"_s,
      u"token "_s + issued,
      u"token [1,2]"_s,
      uR"(errtext 401 {"error":"user/wrong_password","message":{"limit":5,"retry_count":2}})"_s,
      u"errtext 500 {\"error\":\"x\",\"code\":0}"_s,
      u"errtext -"_s,
  });
  ASSERT_EQ(answers.size(), 8);
  EXPECT_EQ(answers[1].value(u"uid"_s).toString(), u"42"_s);
  EXPECT_EQ(answers[1].value(u"expirseTime"_s).toInteger(), T + 100);
  EXPECT_EQ(answers[1].value(u"refreshTtl"_s).toString(), QString::number(T + 2592000));
  EXPECT_TRUE(answers[1].value(u"isValid"_s).toBool());
  EXPECT_FALSE(answers[3].value(u"isValid"_s).toBool());
  EXPECT_FALSE(answers[4].value(u"isFormatValid"_s).toBool());
  EXPECT_EQ(answers[4].value(u"refreshTtl"_s).toString(), u"0"_s);
  EXPECT_EQ(answers[5].value(u"text"_s).toString(), u"Wrong account/password, 3 tries left"_s);
  EXPECT_EQ(answers[6].value(u"text"_s).toString(), u"Login failed, retry"_s);
  EXPECT_EQ(answers[7].value(u"code"_s).toInteger(), -9999);
  EXPECT_TRUE(answers[7].value(u"statusCode"_s).isNull());
  for (const QJsonObject& answer : answers) {
    EXPECT_FALSE(answer.contains(u"error"_s)) << QJsonDocument(answer).toJson().toStdString();
  }
}

TEST_F(AccountProbeTest, SignInRefreshDetailUpdateAndServiceAgainstTheBackEnd) {
  const QList<QJsonObject> answers = runProbe({
      u"now 1700000000"_s,
      uR"(send password {"name":"a","password":"secret-1","clientId":"client-1","keep":"a"})"_s,
      uR"(send refresh {"account":"a","clientId":"client-1","keep":"a"})"_s,
      uR"(send detail {"account":"a","clientId":"client-1"})"_s,
      uR"(send update {"account":"a","clientId":"client-1","userId":"42","nick":"n"})"_s,
      uR"(service {"account":"a","clientId":"client-1"})"_s,
      u"advance 299"_s,
      uR"(service {"account":"a"})"_s,
      u"called 42"_s,
      u"called 43"_s,
      uR"(send password {"name":"a","password":"wrong"})"_s,
  });
  ASSERT_EQ(answers.size(), 11);
  const QJsonObject token = answers[1].value(u"token"_s).toObject();
  EXPECT_EQ(answers[1].value(u"status"_s).toInt(), 200);
  EXPECT_EQ(token.value(u"uid"_s).toString(), u"42"_s);
  EXPECT_EQ(token.value(u"domain"_s).toString(), standin().authority(u"token"_s));
  EXPECT_EQ(answers[2].value(u"status"_s).toInt(), 200);
  EXPECT_EQ(answers[3].value(u"body"_s).toObject().value(u"code"_s).toString(), u"0"_s);
  EXPECT_EQ(answers[4].value(u"status"_s).toInt(), 200);
  EXPECT_TRUE(answers[5].value(u"result"_s).toBool());
  EXPECT_EQ(answers[5].value(u"nick"_s).toString(), u"n"_s);
  EXPECT_EQ(answers[5].value(u"infoCalls"_s).toInt(), 1);
  EXPECT_TRUE(answers[7].value(u"result"_s).toBool());
  EXPECT_EQ(answers[7].value(u"infoCalls"_s).toInt(), 1);
  EXPECT_TRUE(answers[8].value(u"result"_s).toBool());
  EXPECT_FALSE(answers[9].value(u"result"_s).toBool());
  EXPECT_EQ(answers[10].value(u"status"_s).toInt(), 401);
  EXPECT_EQ(answers[10].value(u"desc"_s).toString(), u"user/wrong_password"_s);
  EXPECT_EQ(answers[10].value(u"text"_s).toString(), u"Wrong account/password, 4 tries left"_s);

  EXPECT_EQ(requestsTo(u"/console/me-extend"_s).size(), 1);
  EXPECT_EQ(requestsTo(u"/authorize/refreshing"_s).first().value(u"host"_s).toString(), u"token"_s);
  // The probe prints claims, never the tokens.
  for (const QJsonObject& answer : answers) {
    const QString line = QString::fromUtf8(QJsonDocument(answer).toJson());
    EXPECT_FALSE(line.contains(u"standin-refresh-"_s)) << line.toStdString();
    EXPECT_FALSE(line.contains(u"eyJ"_s)) << line.toStdString();
  }
}

TEST_F(AccountProbeTest, BadCommandLinesGetAnErrorAndTheProbeGoesOn) {
  const QList<QJsonObject> answers = runProbe({
      u"token {not json"_s,
      u"errtext abc {}"_s,
      u"send nothing {}"_s,
      u"send password [1]"_s,
      u"send refresh {\"account\":\"none\"}"_s,
      u"service {\"account\":\"none\"}"_s,
      u"advance 5"_s,
      u"now soon"_s,
      u"unknown"_s,
      u"errtext 429 <html>"_s,
  });
  ASSERT_EQ(answers.size(), 10);
  for (qsizetype i = 0; i < 9; ++i) {
    EXPECT_TRUE(answers[i].contains(u"error"_s)) << i;
  }
  EXPECT_EQ(answers[8].value(u"cmd"_s).toString(), u"unknown"_s);
  EXPECT_EQ(answers[9].value(u"text"_s).toString(), u"Too many attempts, try later"_s);
  EXPECT_TRUE(requests().isEmpty());
}

}  // namespace
