// vn_account_probe's manager commands against the stand-in back end, in folders of the test's.

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>

#include "account_e2e_fixture.h"
#include "qstring_print.h"

using namespace Qt::Literals::StringLiterals;

namespace account_test {
namespace {

class ManagerProbeTest : public AccountStandinTest {
 protected:
  QList<QJsonObject> runProbe(const QStringList& lines) {
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, _dir.filePath(u"D"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, _dir.filePath(u"C"_s));
    environment.insert(u"VN_PROGRAMDATA_DIR"_s, _dir.filePath(u"pd"_s));
    probe.setProcessEnvironment(environment);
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
    _errors = QString::fromUtf8(probe.readAllStandardError());
    QList<QJsonObject> answers;
    const QList<QByteArray> out = probe.readAllStandardOutput().split('\n');
    for (const QByteArray& line : out) {
      if (!line.trimmed().isEmpty()) answers.append(QJsonDocument::fromJson(line).object());
    }
    EXPECT_EQ(answers.size(), lines.size()) << _errors.toStdString();
    return answers;
  }

  // Account names are masked, tokens never printed.
  static void expectNothingSecret(const QList<QJsonObject>& answers, const QString& secret) {
    for (const QJsonObject& answer : answers) {
      const QString text = QString::fromUtf8(QJsonDocument(answer).toJson());
      EXPECT_FALSE(text.contains(secret)) << text.toStdString();
      EXPECT_FALSE(text.contains(u"access_token"_s)) << text.toStdString();
    }
  }

  QTemporaryDir _dir;
  QString _errors;
};

TEST_F(ManagerProbeTest, SignInRefreshAddAndSignOut) {
  addUser(u"second@x"_s, u"43"_s);
  const QList<QJsonObject> answers = runProbe({
      uR"(login {"name":"a","password":"secret-1"})"_s,
      u"clientid cid-9"_s,
      uR"(login {"name":"a","password":"secret-1"})"_s,
      u"refresh"_s,
      uR"(add {"name":"second@x","password":"secret-1"})"_s,
      uR"(logout {"clearAuth":false})"_s,
      u"logout"_s,
      uR"(login {"name":"a"})"_s,
      u"login [1]"_s,
      u"refresh"_s,
  });
  ASSERT_EQ(answers.size(), 10);
  // Without a client id nothing is sent.
  EXPECT_FALSE(answers[0].value(u"ok"_s).toBool());
  EXPECT_EQ(answers[0].value(u"state"_s).toString(), u"LoginState.failure"_s);
  EXPECT_TRUE(answers[2].value(u"ok"_s).toBool()) << _errors.toStdString();
  EXPECT_EQ(answers[2].value(u"state"_s).toString(), u"LoginState.success"_s);
  EXPECT_EQ(answers[2].value(u"completions"_s).toInt(), 1);
  EXPECT_TRUE(answers[3].value(u"ok"_s).toBool());
  EXPECT_TRUE(answers[4].value(u"ok"_s).toBool());
  EXPECT_EQ(answers[5].value(u"state"_s).toString(), u"LoginState.logout"_s);
  EXPECT_TRUE(answers[5].value(u"hasAccount"_s).toBool());
  EXPECT_FALSE(answers[6].value(u"hasAccount"_s).toBool());
  EXPECT_FALSE(answers[7].value(u"ok"_s).toBool());  // no password: refused before any request
  EXPECT_EQ(requestsTo(u"/authorization"_s).size(), 2);
  // A malformed argument is refused with a clear error and the probe carries on.
  EXPECT_TRUE(answers[8].value(u"error"_s).isString());
  EXPECT_FALSE(answers[9].value(u"ok"_s).toBool());
  expectNothingSecret(answers, u"second@x"_s);
}

TEST_F(ManagerProbeTest, AutomaticSignInAfterARestartSignsTheLastAccountIn) {
  addUser(u"second@x"_s, u"43"_s);
  // Nothing kept yet: no sign-in is tried.
  const QList<QJsonObject> first = runProbe({
      u"autologin start"_s,
      u"clientid cid-9"_s,
      uR"(login {"name":"second@x","password":"secret-1"})"_s,
  });
  ASSERT_EQ(first.size(), 3);
  EXPECT_FALSE(first[0].value(u"ok"_s).toBool());
  EXPECT_EQ(requestsTo(u"/authorization"_s).size(), 1);
  ASSERT_TRUE(first[2].value(u"ok"_s).toBool()) << _errors.toStdString();

  // The next start signs the last account in from what it kept.
  const QList<QJsonObject> second = runProbe({u"autologin start"_s});
  ASSERT_EQ(second.size(), 1);
  EXPECT_TRUE(second[0].value(u"ok"_s).toBool()) << _errors.toStdString();
  EXPECT_EQ(second[0].value(u"state"_s).toString(), u"LoginState.success"_s);
  EXPECT_EQ(second[0].value(u"account"_s).toString(), first[2].value(u"account"_s).toString());
  expectNothingSecret(first + second, u"second@x"_s);
}

TEST_F(ManagerProbeTest, RefusedSwitchKeepsTheOldAccountAndAGoodOneTakesOver) {
  addUser(u"second@x"_s, u"43"_s);
  const QList<QJsonObject> answers = runProbe({
      u"clientid cid-9"_s,
      uR"(login {"name":"a","password":"secret-1"})"_s,
      uR"(switch {"name":"second@x","password":"wrong"})"_s,
      uR"(switch {"name":"second@x","password":"secret-1"})"_s,
      u"switch not-json"_s,
  });
  ASSERT_EQ(answers.size(), 5);
  ASSERT_TRUE(answers[1].value(u"ok"_s).toBool()) << _errors.toStdString();
  const QString first = answers[1].value(u"account"_s).toString();
  EXPECT_FALSE(answers[2].value(u"switched"_s).toBool());
  EXPECT_TRUE(answers[2].value(u"ok"_s).toBool());
  EXPECT_EQ(answers[2].value(u"account"_s).toString(), first);
  EXPECT_TRUE(answers[2].value(u"messages"_s).toArray().contains(u"main connectGroupCloseAllConnection"_s));
  EXPECT_TRUE(answers[3].value(u"switched"_s).toBool()) << _errors.toStdString();
  EXPECT_EQ(answers[3].value(u"state"_s).toString(), u"LoginState.success"_s);
  EXPECT_NE(answers[3].value(u"account"_s).toString(), first);
  EXPECT_TRUE(answers[4].value(u"error"_s).isString());
  expectNothingSecret(answers, u"second@x"_s);
}

TEST_F(ManagerProbeTest, SignInPageAddressKeepsItsFragmentAndHidesTheToken) {
  const QList<QJsonObject> answers = runProbe({
      uR"(url https://web.test/login#/page?x=1 {"useToken":true,"token":"tok-secret","isAddAccount":true})"_s,
      uR"(url https://web.test/login {"token":"tok-secret"})"_s,
      u"url"_s,
      u"url https://web.test/login [1]"_s,
  });
  ASSERT_EQ(answers.size(), 4);
  const QString withToken = answers[0].value(u"url"_s).toString();
  EXPECT_TRUE(answers[0].value(u"hasToken"_s).toBool()) << withToken.toStdString();
  EXPECT_TRUE(withToken.startsWith(u"https://web.test/login#/page?x=1&"_s)) << withToken.toStdString();
  EXPECT_TRUE(withToken.contains(u"isAddAccount=1"_s)) << withToken.toStdString();
  // Without useToken the token stays out.
  EXPECT_FALSE(answers[1].value(u"hasToken"_s).toBool());
  EXPECT_TRUE(answers[1].value(u"url"_s).toString().startsWith(u"https://web.test/login?"_s));
  EXPECT_TRUE(answers[2].value(u"error"_s).isString());
  EXPECT_TRUE(answers[3].value(u"error"_s).isString());
  expectNothingSecret(answers, u"tok-secret"_s);
}

}  // namespace
}  // namespace account_test
