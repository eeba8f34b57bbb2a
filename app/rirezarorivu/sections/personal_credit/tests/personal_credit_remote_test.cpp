// The signature and signed connect parameters of a personal-authorisation connect, and how the
// keys of a host's connect answer are filed under the account the attempt was made for.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <memory>

#include "await_task.h"
#include "personal_credit_credential_repository.h"
#include "personal_credit_records.h"
#include "personal_credit_response_handler.h"
#include "personal_credit_signature_service.h"
#include "recording_logger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(PersonalCreditSignatureTest, TheSignatureIsTheMd5OfIdAndSecretJoined) {
  const Md5PersonalCreditSignatureService md5;
  EXPECT_EQ(md5.sign(u"abc"_s, u"def"_s), u"e80b5017098950fc58aad83c8c14978e"_s);
  EXPECT_EQ(md5.sign(u"ab"_s, u"cdef"_s), u"e80b5017098950fc58aad83c8c14978e"_s);
  EXPECT_EQ(md5.sign({}, u"def"_s), std::nullopt);
  EXPECT_EQ(md5.sign(u"abc"_s, {}), std::nullopt);
  // UTF-8 bytes, lowercase hex.
  EXPECT_EQ(md5.sign(u"é"_s, u"x"_s)->size(), 32);
  EXPECT_EQ(*md5.sign(u"é"_s, u"x"_s), md5.sign(u"é"_s, u"x"_s)->toLower());
}

TEST(PersonalCreditSignatureTest, TheConnectParametersCarryVersionApplySignatureAndKeyLast) {
  auto md5 = std::make_shared<Md5PersonalCreditSignatureService>();
  std::optional<PersonalCreditClientSecret> secret = PersonalCreditClientSecret{u"abc"_s, u"def"_s};
  const PersonalCreditConnectAdapter adapter(md5, [&] { return secret; });
  EXPECT_EQ(adapter.buildConnectParamsJson({}),
            uR"({"credit_version":"2","is_credit_apply":"0","credit_signature":"e80b5017098950fc58aad83c8c14978e"})"_s);
  EXPECT_EQ(adapter.buildConnectParamsJson({u""_s}), adapter.buildConnectParamsJson({}));
  const QString withKey = *adapter.buildConnectParamsJson({u"k\"1"_s});
  EXPECT_TRUE(withKey.endsWith(uR"(,"credit_key":"k\"1"})"_s)) << withKey.toStdString();
  EXPECT_EQ(QJsonDocument::fromJson(withKey.toUtf8()).object().value(u"credit_key"_s).toString(), u"k\"1"_s);
  // Without a valid secret nothing is built.
  secret = PersonalCreditClientSecret{u"abc"_s, {}};
  EXPECT_EQ(adapter.buildConnectParamsJson({u"k"_s}), std::nullopt);
  secret.reset();
  EXPECT_EQ(adapter.buildConnectParamsJson({u"k"_s}), std::nullopt);
}

TEST(PersonalCreditSignatureTest, TheAttemptsTextMasksTheHostAndHidesTheKey) {
  PersonalCreditAttemptContext attempt{3, u"demo"_s, u"1"_s, false, u"secret-key"_s};
  EXPECT_EQ(attempt.toString(),
            u"PersonalCreditAttemptContext(attemptId: 3, remoteId: **, isApply: false, hasCredential: true)"_s);
  attempt.remoteId = u"123456789"_s;
  attempt.key.clear();
  EXPECT_EQ(attempt.toString(),
            u"PersonalCreditAttemptContext(attemptId: 3, remoteId: 12***, isApply: false, hasCredential: false)"_s);
}

// A repository that records its writes and answers what the test says.
class RecordingRepository final : public PersonalCreditCredentialRepository {
 public:
  QStringList writes;
  bool answer = true;
  QCoro::Task<std::optional<PersonalCreditCredential>> get(QString) override { co_return std::nullopt; }
  QCoro::Task<bool> putForAccount(QString account, QString remote, QString key) override {
    writes << u"one "_s + account + u' ' + remote + u'=' + key;
    const bool ok = answer;
    co_return ok;
  }
  QCoro::Task<bool> putAllForAccount(QString account, QList<std::pair<QString, QString>> keys) override {
    QStringList pairs;
    for (const auto& [remote, key] : keys) pairs << remote + u'=' + key;
    writes << u"all "_s + account + u' ' + pairs.join(u',');
    const bool ok = answer;
    co_return ok;
  }
};

TEST(PersonalCreditResponseTest, TheAnswersKeysAreFiledUnderTheAttemptsAccount) {
  struct Case {
    const char* name;
    QString signedIn;
    QList<PersonalCreditRemoteKeyEntry> entries;
    QString currentKey;
    bool stores;
    PersonalCreditResponseResult result;
    QStringList writes;
    QString warning;
  };
  const Case cases[] = {
      {"the current host's null key removes it although the answer has a key",
       u"demo"_s,
       {{u"7"_s, true, {}}, {u"8"_s, true, u"k8"_s}},
       u"answer-key"_s,
       true,
       {false, 2, 0, false},
       {u"all demo 7=,8=k8"_s},
       {}},
      {"another account's answer stores nothing",
       u"other"_s,
       {{u"7"_s, true, u"k7"_s}},
       u"k"_s,
       true,
       PersonalCreditResponseResult::droppedResult(),
       {},
       u"[personal_credit] response dropped: account context mismatch"_s},
      {"nobody signed in drops it as well",
       {},
       {{u"7"_s, true, u"k7"_s}},
       {},
       true,
       PersonalCreditResponseResult::droppedResult(),
       {},
       u"[personal_credit] response dropped: account context mismatch"_s},
      {"entries without a host or a key member are skipped; the later entry wins",
       u"demo"_s,
       {{{}, true, u"x"_s}, {u"9"_s, false, {}}, {u"8"_s, true, u"a"_s}, {u"8"_s, true, u"b"_s}},
       u"current"_s,
       true,
       {false, 1, 2, true},
       {u"all demo 8=b"_s, u"one demo 7=current"_s},
       {}},
      {"a failed write stores nothing",
       u"demo"_s,
       {{u"7"_s, true, u"k7"_s}},
       {},
       false,
       {false, 0, 0, true},
       {u"all demo 7=k7"_s},
       u"[personal_credit] persist remote_keys failed, count=1"_s},
      {"only the answer's own key, refused",
       u"demo"_s,
       {},
       u"current"_s,
       false,
       {false, 0, 0, false},
       {u"one demo 7=current"_s},
       u"[personal_credit] persist current credit key failed"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vn::test::RecordingLogger log;
    VnLogger::setImpl(&log);
    auto repository = std::make_shared<RecordingRepository>();
    repository->answer = c.stores;
    const QString signedIn = c.signedIn;
    PersonalCreditResponseHandler handler(repository, [signedIn]() -> std::optional<QString> {
      if (signedIn.isEmpty()) return std::nullopt;
      return signedIn;
    });
    const PersonalCreditAttemptContext attempt{1, u"demo"_s, u"7"_s, false, u"presented"_s};
    const PersonalCreditResponseResult result = vn::test::awaitTask(handler.handle(attempt, c.entries, c.currentKey));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(repository->writes, c.writes);
    if (!c.warning.isEmpty()) {
      EXPECT_TRUE(log.contains(u"warning:"_s + c.warning)) << log.lines().join(u'\n').toStdString();
    }
    for (const QString& line : log.lines()) {
      EXPECT_FALSE(line.contains(u"k7"_s) || line.contains(u"k8"_s) || line.contains(u"presented"_s))
          << "a key in the log: " << line.toStdString();
    }
    VnLogger::setImpl(nullptr);
  }
}

}  // namespace
