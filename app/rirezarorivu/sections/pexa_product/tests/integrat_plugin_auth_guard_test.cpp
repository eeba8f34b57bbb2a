/*
 * Drives IntegratPluginAuthGuard::executeWithAuth with scripted services, so that saved
 * credentials, replies and the login dialog are in the test's hands. A test fills savedKind,
 * secrets, codes and attempts, calls run, then reads what the lambdas recorded in calls, dialogs,
 * cleared and saves. The guard tries a saved credential first; when none is stored or the reply is
 * an authentication error it opens the dialog, whose onRequest callback leads back to the same
 * executor queue. The services capture the fixture, so they are installed before run and taken out
 * before the fixture dies.
 */
#include <gtest/gtest.h>

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <vector>

#include "await_task.h"
#include "integrat_plugin_auth_guard.h"
#include "localization_scope.h"
#include "recording_logger.h"
#include "string_extensions.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// One recorded executor call. An auth without a value means that no credentials were passed, which
// differs from an AuthParams that is present but empty, as a noPwd login sends.
struct Call {
  QString method;
  std::optional<QString> remoteId;
  std::optional<AuthParams> auth;
  std::optional<QString> tag;
};

// A host "r1" with saved credentials of a scripted kind; the executor answers from a queue of
// error codes; the dialog runs scripted attempts through its callbacks.
class IntegratPluginAuthGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    host = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, u"r1"_s}, {u"name"_s, u"Office"_s}});
    IntegratPluginAuthGuardServices s;
    s.findHost = [this](const QString& id) { return id == u"r1"_s ? host : nullptr; };
    // The kind is read when the guard asks, so a test may change savedKind between two runs. The
    // tests below pair 2 with visitPwd, 1 with sysAccPwd and 4 with creditPwd.
    s.getVisitType = [this](std::shared_ptr<const VNHost>) -> QCoro::Task<qint64> {
      const qint64 kind = savedKind;
      co_return kind;
    };
    s.canAutoLogin = [](std::shared_ptr<const VNHost>) -> QCoro::Task<bool> { co_return true; };
    s.isSupportLoginType = [](const VNHost&, HostLoginType) { return true; };
    // An absent key comes back from QMap::value as an empty QString, so a test lists just the
    // secrets it wants to exist.
    s.savedSecret = [this](QString what, QString) -> QCoro::Task<QString> {
      const QString value = secrets.value(what);
      co_return value;
    };
    s.clearLoginInfo = [this](const QString& id) { cleared.push_back(id); };
    s.setNameAndPwd = [this](const QString& id, const QString& n, const QString& p) { saves.push_back(id + u":"_s + n + u":"_s + p); };
    s.setVisitPwd = [this](const QString& id, const QString& p) { saves.push_back(id + u":pwd:"_s + p); };
    s.setVisitType = [this](const QString& id, qint64 t) { saves.push_back(id + u":type:"_s + QString::number(t)); };
    s.clientId = []() -> QCoro::Task<QString> { co_return u"cid"_s; };
    s.clientSecret = []() -> QCoro::Task<QString> { co_return u"csecret"_s; };
    s.encryptPassword = [](const QString& text) -> QString { return u"enc("_s + text + u")"_s; };
    s.nowMicros = [] { return qint64(1700000000000001); };
    // The arguments are taken by value because a coroutine frame copies value parameters, while a
    // reference parameter could outlive the caller's temporary after a suspension.
    s.execute = [this](QString method, QString, std::optional<QString> remoteId, std::optional<AuthParams> auth,
                       std::optional<QString> tag) -> QCoro::Task<PluginExecuteResult> {
      calls.push_back({method, remoteId, auth, tag});
      // Takes the next code from the front, and 0 once the queue is empty. With codes {150724619,
      // 0} the first call is rejected and the second accepted, whether the calls come from saved
      // credentials or from the dialog.
      const qint64 code = codes.empty() ? 0 : codes.front();
      if (!codes.empty()) codes.erase(codes.begin());
      // A rejection is still built with success(), because the code travels inside the JSON
      // record; the last argument is what makes isSuccess false.
      const QString reply = u"{\"error\":"_s + QString::number(code) + u"}"_s;
      co_return PluginExecuteResult::success(FncRpcResult::fromJson(reply), reply, code == 0);
    };
    // Plays the user at the dialog. Attempts run in order while the reply is still an
    // authentication error; the first other reply saves that attempt and closes the dialog with
    // it. When the attempts run out, or there were none, nullopt stands for a closed dialog.
    s.showDialog = [this](IntegratLoginDialogRequest request) -> QCoro::Task<std::optional<PluginExecuteResult>> {
      dialogs.push_back(request);
      std::optional<PluginExecuteResult> last;
      for (const IntegratLoginResult& attempt : attempts) {
        last = co_await request.onRequest(attempt);
        if (!IntegratPluginAuthGuard::isAuthDisplayError(*last)) {
          co_await request.onSaveAuth(attempt);
          co_return last;
        }
      }
      co_return std::nullopt;
    };
    IntegratPluginAuthGuard::setServices(std::move(s));
  }
  // Swaps in empty services, since the installed lambdas hold this and would point to a destroyed
  // fixture in the next test. The logger is detached for the same reason.
  void TearDown() override {
    IntegratPluginAuthGuard::setServices({});
    VnLogger::setImpl(nullptr);
  }

  PluginExecuteResult run(const QString& method, std::optional<QString> remoteId) {
    return awaitTask(IntegratPluginAuthGuard::executeWithAuth(method, u"{}"_s, std::move(remoteId)));
  }

  // Fixes the language, because the dialog error texts are compared word for word in English.
  LocalizationScope english{vn::l10n::Locale(u"en")};
  vn::test::RecordingLogger log;
  std::shared_ptr<VNHost> host;
  qint64 savedKind = 2;
  QMap<QString, QString> secrets;
  std::vector<qint64> codes;
  std::vector<IntegratLoginResult> attempts;
  std::vector<Call> calls;
  std::vector<IntegratLoginDialogRequest> dialogs;
  std::vector<QString> cleared;
  std::vector<QString> saves;
};

// The first two rows use a guarded method but name no remote host, by nullopt or by an empty id.
// The others name r1 but use methods that need no sign-in. calls grows over the loop, so back() is
// the newest call.
TEST_F(IntegratPluginAuthGuardTest, UnguardedOrThisPcGoesStraightToTheExecutor) {
  for (const auto& [method, remoteId] : std::vector<std::pair<QString, std::optional<QString>>>{
           {u"qfl.start"_s, std::nullopt}, {u"qfl.start"_s, u""_s}, {u"qfl.state"_s, u"r1"_s},
           {u"fnc.mapping.list"_s, u"r1"_s}, {u"qfl.stop"_s, u"r1"_s}, {u"fnc.mapping.delete"_s, u"r1"_s}}) {
    run(method, remoteId);
    ASSERT_FALSE(calls.empty());
    EXPECT_FALSE(calls.back().auth.has_value()) << method.toStdString();
  }
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(IntegratPluginAuthGuardTest, SavedAccessPasswordIsSentEncryptedWithoutADialog) {
  secrets[u"visitPwd"_s] = u"s3cret"_s;
  const PluginExecuteResult result = run(u"fnc.mapping.create"_s, u"r1"_s);
  EXPECT_TRUE(result.isSuccess);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].auth, (AuthParams{{u"password"_s, u"enc(s3cret)"_s}}));
  EXPECT_TRUE(dialogs.empty());
}

// The scripted code is spent on the saved password; attempts is empty, so the dialog then closes
// without a further call. A rejected access password leaves the stored login alone, while a
// rejected account login clears it, which is why cleared is checked in both halves.
TEST_F(IntegratPluginAuthGuardTest, RejectedSavedPasswordOpensThePasswordTabWithItsError) {
  secrets[u"visitPwd"_s] = u"old"_s;
  codes = {134340641};
  run(u"qfl.start"_s, u"r1"_s);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].errorText, u"Incorrect access password"_s);
  EXPECT_EQ(dialogs[0].loginType, HostLoginType::visitPwd);
  EXPECT_TRUE(cleared.empty());

  savedKind = 1;
  secrets[u"sysName"_s] = u"admin"_s;
  codes = {134340609};
  run(u"qfl.start"_s, u"r1"_s);
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[1].errorText, u"Incorrect username or password"_s);
  EXPECT_EQ(dialogs[1].loginType, HostLoginType::sysAccPwd);
  EXPECT_EQ(cleared, std::vector<QString>{u"r1"_s});
  // A saved name with an empty password still sends both fields.
  EXPECT_EQ(calls.back().auth, (AuthParams{{u"username"_s, u"admin"_s}, {u"password"_s, u"enc()"_s}}));
}

// savedKind is 2 but no visitPwd is stored, so nothing is sent before the dialog opens. The
// nullopt from the dialog becomes the canceled result.
TEST_F(IntegratPluginAuthGuardTest, ClosingTheDialogGivesACanceledResult) {
  const PluginExecuteResult result = run(u"fnc.start"_s, u"r1"_s);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].errorText, u""_s);
  EXPECT_EQ(dialogs[0].status, PersonalCreditControlStatus::personalCreditControlBefore);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(result.canceled);
  EXPECT_FALSE(result.isSuccess);
  EXPECT_EQ(result.error, u"canceled"_s);
  EXPECT_EQ(result.result, u"cancel"_s);
}

// With nothing saved, the codes fall to the dialog's attempts one by one: 134340641 rejects the
// password, 150724621 rejects the authorisation request, and 0 accepts the account.
TEST_F(IntegratPluginAuthGuardTest, ManualAttemptsBuildTheirFieldsAndSaveOnSuccess) {
  attempts = {{HostLoginType::visitPwd, u""_s, u"wrong"_s, false},
              {HostLoginType::creditPwd, u""_s, u""_s, true},
              {HostLoginType::sysAccPwd, u"root"_s, u"pw"_s, false}};
  codes = {134340641, 150724621, 0};
  const PluginExecuteResult result = run(u"fnc.mapping.update"_s, u"r1"_s);
  EXPECT_TRUE(result.isSuccess);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].auth, (AuthParams{{u"password"_s, u"enc(wrong)"_s}}));
  // The tag of a manual attempt is the text of nowMicros, fixed in SetUp so that it can be
  // compared exactly.
  EXPECT_EQ(calls[0].tag, u"1700000000000001"_s);
  // The true flag in the second attempt asks for authorisation: credit_apply and a signature are
  // sent in place of credit_key. The signature is the MD5 of the client id followed directly by
  // the client secret, here "cid" and "csecret".
  EXPECT_EQ(calls[1].auth, (AuthParams{{u"credit_control"_s, u"1"_s},
                                       {u"credit_apply"_s, u"1"_s},
                                       {u"credit_signature"_s, HashString::pexaMd5(u"cidcsecret"_s)},
                                       {u"clientid"_s, u"cid"_s}}));
  EXPECT_EQ(calls[1].auth->value(u"credit_signature"_s), calls[1].auth->value(u"credit_signature"_s).toLower());
  EXPECT_EQ(calls[2].auth, (AuthParams{{u"username"_s, u"root"_s}, {u"password"_s, u"enc(pw)"_s}}));
  // Just the accepted attempt is stored, with its password in plain form rather than the enc()
  // form that was sent, and then its kind, 1.
  EXPECT_EQ(saves, (std::vector<QString>{u"r1:root:pw"_s, u"r1:type:1"_s}));
}

// With the flag false the same login kind sends credit_key, even when it is empty. The noPwd
// attempt must give a present, empty AuthParams: an optional without a value would not compare
// equal to AuthParams{}.
TEST_F(IntegratPluginAuthGuardTest, AuthorisationWithoutSavedKeySendsAnEmptyKey) {
  attempts = {{HostLoginType::creditPwd, u""_s, u""_s, false}, {HostLoginType::noPwd, u""_s, u""_s, false}};
  codes = {150724619, 0};
  run(u"qfl.start"_s, u"r1"_s);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].auth, (AuthParams{{u"credit_control"_s, u"1"_s}, {u"credit_key"_s, u""_s}, {u"clientid"_s, u"cid"_s}}));
  EXPECT_EQ(calls[1].auth, AuthParams{});
}

// The stored key goes out as it is, without enc(). This rejection is shown through the status of
// the authorisation tab, so errorText stays empty, unlike a wrong password.
TEST_F(IntegratPluginAuthGuardTest, SavedAuthorisationRejectedSetsTheTabStatus) {
  savedKind = 4;
  secrets[u"creditPwd"_s] = u"ck"_s;
  codes = {150724621};
  run(u"qfl.start"_s, u"r1"_s);
  EXPECT_EQ(calls[0].auth, (AuthParams{{u"credit_control"_s, u"1"_s}, {u"credit_key"_s, u"ck"_s}, {u"clientid"_s, u"cid"_s}}));
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].loginType, HostLoginType::creditPwd);
  EXPECT_EQ(dialogs[0].status, PersonalCreditControlStatus::personalCreditControlReject);
  EXPECT_EQ(dialogs[0].errorText, u""_s);
}

// findHost knows r1 alone, so r9 gives a null host. The dialog must cope with that, and its status
// is None here, where a known host without saved credentials gets Before.
TEST_F(IntegratPluginAuthGuardTest, UnknownHostOpensAnEmptyDialog) {
  run(u"qfl.start"_s, u"r9"_s);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].host, nullptr);
  EXPECT_EQ(dialogs[0].loginType, HostLoginType::visitPwd);
  EXPECT_EQ(dialogs[0].status, PersonalCreditControlStatus::personalCreditControlNone);
}

// The first result carries no record, so its transport code 150724620 decides. The second is
// judged by the code in its record. Code 5 shows that an ordinary failure is not taken for a
// sign-in problem, which would open the dialog.
TEST(IntegratPluginAuthGuardCodes, AuthDisplayErrorReadsTheRecordThenTheTransportCode) {
  const PluginExecuteResult transport =
      PluginExecuteResult::failure(false, u"e"_s, u"Error: e"_s, std::nullopt, qint64(150724620));
  EXPECT_TRUE(IntegratPluginAuthGuard::isAuthDisplayError(transport));
  const PluginExecuteResult record =
      PluginExecuteResult::success(FncRpcResult::fromJson(u"{\"error\":150716431}"_s), u""_s, false);
  EXPECT_TRUE(IntegratPluginAuthGuard::isAuthDisplayError(record));
  const PluginExecuteResult other =
      PluginExecuteResult::success(FncRpcResult::fromJson(u"{\"error\":5}"_s), u""_s, false);
  EXPECT_FALSE(IntegratPluginAuthGuard::isAuthDisplayError(other));
}

}  // namespace
