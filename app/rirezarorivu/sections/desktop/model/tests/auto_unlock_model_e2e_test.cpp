// The saved lock-screen passwords through the main window's model, against the stand-in service
// with this engine's main client: what the service is asked, what it answers, and that the
// password reaches no log in the clear.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include "auto_unlock_model.h"
#include "await_task.h"
#include "main_client_e2e.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;

namespace {

const QString kSecret = u"Zq7-secret"_s;

class AutoUnlockModelE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service = vn::service_e2e::startServiceWithMainClient(); }
  static void TearDownTestSuite() { vn::service_e2e::stopServiceWithMainClient(service); }
  void SetUp() override { ASSERT_NE(service, nullptr); }
  // The arguments of the service's requests of `fn`, in order.
  static QList<QJsonArray> requestsOf(const QString& fn) {
    QList<QJsonArray> found;
    for (const QJsonObject& request : service->requests()) {
      if (request.value("fn"_L1).toString() == fn) found.append(request.value("args"_L1).toArray());
    }
    return found;
  }
  // Every log of the runtime folder: the service's and the client library's call logs.
  static QString allLogs() {
    QString text;
    const QDir folder(qEnvironmentVariable("VN_RUNTIME_DIR"));
    for (const QString& name : folder.entryList({u"*.log"_s, u"*.jsonl"_s}, QDir::Files)) {
      QFile file(folder.filePath(name));
      if (file.open(QIODevice::ReadOnly)) text += QString::fromUtf8(file.readAll());
    }
    return text;
  }
  static inline ServiceRun* service = nullptr;
};

TEST_F(AutoUnlockModelE2eTest, StoreReadAndDeleteReachTheServiceByAccountAndRemoteId) {
  AutoUnlockModel& model = AutoUnlockModel::share();
  EXPECT_EQ(vn::test::awaitTask(model.dealCredForSystem(0, u"alice"_s, u"R1"_s, kSecret)), QString());
  EXPECT_EQ(vn::test::awaitTask(model.dealCredForSystem(1, u"alice"_s, u"R1"_s, QString())), kSecret);
  // Another host or account has none.
  EXPECT_EQ(vn::test::awaitTask(model.dealCredForSystem(1, u"alice"_s, u"R2"_s, QString())), QString());
  EXPECT_EQ(vn::test::awaitTask(model.dealCredForSystem(1, QString(), u"R1"_s, QString())), QString());
  EXPECT_EQ(vn::test::awaitTask(model.dealCredForSystem(2, u"alice"_s, u"R1"_s, QString())), QString());
  EXPECT_EQ(vn::test::awaitTask(model.dealCredForSystem(1, u"alice"_s, u"R1"_s, QString())), QString());
  // An unknown type asks nothing.
  const qsizetype asked = service->requests().size();
  EXPECT_EQ(vn::test::awaitTask(model.dealCredForSystem(3, u"alice"_s, u"R1"_s, kSecret)), QString());
  EXPECT_EQ(service->requests().size(), asked);

  const QList<QJsonArray> reads = requestsOf(u"read_cred_for_system"_s);
  ASSERT_GE(reads.size(), 2);
  // The service's log leaves out the client index: account, remote id (and password).
  EXPECT_EQ(reads.first().at(0).toString(), u"alice"_s);
  EXPECT_EQ(reads.first().at(1).toString(), u"R1"_s);
  const QList<QJsonArray> adds = requestsOf(u"add_cred_for_system"_s);
  ASSERT_EQ(adds.size(), 1);
  EXPECT_TRUE(adds.first().at(2).toString().startsWith(u"sha256:"_s)) << adds.first().at(2).toString().toStdString();
  ASSERT_EQ(requestsOf(u"delete_cred_for_system"_s).size(), 1);
  EXPECT_EQ(requestsOf(u"delete_cred_for_system"_s).first(), (QJsonArray{u"alice"_s, u"R1"_s}));
  EXPECT_FALSE(allLogs().contains(kSecret));
}

TEST_F(AutoUnlockModelE2eTest, AScriptedAnswerIsReadBack) {
  ASSERT_TRUE(service->command({{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"read_cred_for_system"_s},
                                {u"results"_s, QJsonArray{kSecret}}})
                  .value("ok"_L1)
                  .toBool());
  EXPECT_EQ(vn::test::awaitTask(AutoUnlockModel::share().dealCredForSystem(1, u"bob"_s, u"R9"_s, QString())), kSecret);
  EXPECT_FALSE(allLogs().contains(kSecret));
}

}  // namespace
