// The power-on through the back end, against the stand-in.

#include "host_standin_fixture.h"
#include "vn_hardware_mgr.h"
#include "wakdeup_host_request.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class HardwareWakeupTest : public host_test::HostStandinTest {
 protected:
  QList<QJsonObject> wakeups() const { return callsTo(u"/wakeup/remote-wakeup"_s); }
  static QString digest(const QString& text) {
    return QString::fromLatin1("sha256:" +
                               QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
  }
};

TEST_F(HardwareWakeupTest, TheKeyAndPasswordGoInTheQueryAndNeverIntoALogLine) {
  EXPECT_TRUE(awaitTask(VNHardwareMgr::share().remoteWakeupHost(u"K"_s, u"77"_s, u"pw"_s)));
  ASSERT_EQ(wakeups().size(), 1);
  const QJsonObject call = wakeups().first();
  EXPECT_EQ(call.value(u"method"_s).toString(), u"GET"_s);
  // The stand-in's own log keeps both secrets as digests only.
  EXPECT_EQ(call.value(u"query"_s).toString(),
            u"key="_s + digest(u"K"_s) + u"&remoteid=77&wakeuppwd="_s + digest(u"pw"_s));


  // A failed call writes the request into the log, without either secret.
  answer(u"GET"_s, u"/wakeup/remote-wakeup"_s, 500, QJsonObject{{u"error"_s, u"x"_s}}, 1);
  EXPECT_FALSE(awaitTask(VNHardwareMgr::share().remoteWakeupHost(u"K"_s, u"77"_s, u"pw"_s)));
  QStringList lines = log.lines().filter(u"remote-wakeup"_s);
  lines.append(WakdeupHostRequest(u"K"_s, u"77"_s, u"pw"_s).description());
  ASSERT_GE(lines.size(), 2);
  for (const QString& line : lines) {
    EXPECT_TRUE(line.contains(u"remoteid=77"_s)) << line.toStdString();
    EXPECT_FALSE(line.contains(u"=K"_s) || line.contains(u"\"K\""_s)) << line.toStdString();
    EXPECT_FALSE(line.contains(u"=pw"_s) || line.contains(u"\"pw\""_s)) << line.toStdString();
  }
}

TEST_F(HardwareWakeupTest, NoPasswordNoPasswordKeyAndAFailedCallIsFalse) {
  EXPECT_TRUE(awaitTask(VNHardwareMgr::share().remoteWakeupHost(u"K"_s, u"77"_s)));
  ASSERT_EQ(wakeups().size(), 1);
  EXPECT_FALSE(wakeups().first().value(u"query"_s).toString().contains(u"wakeuppwd"_s));

  // A port where nothing listens.
  VNHttpConfig::setBaseUrl(HostType::stdApi, u"127.0.0.1:"_s + QString::number(closedPort()));
  EXPECT_FALSE(awaitTask(VNHardwareMgr::share().remoteWakeupHost(u"K"_s, u"77"_s)));
}

}  // namespace
