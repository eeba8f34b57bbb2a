// vn_ad_probe through its standard input and output: a view rule used up by the third showing,
// the counters it leaves and a line that is no command.
#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

using namespace Qt::Literals::StringLiterals;

namespace {

QList<QJsonObject> runProbe(const QStringList& commands) {
  QProcess probe;
  probe.start(QString::fromUtf8(VN_AD_PROBE_PATH), {});
  if (!probe.waitForStarted(10'000)) return {};
  probe.write(commands.join(u'\n').toUtf8() + '\n');
  probe.closeWriteChannel();
  if (!probe.waitForFinished(30'000)) return {};
  QList<QJsonObject> answers;
  for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
    if (!line.isEmpty()) answers.append(QJsonDocument::fromJson(line).object());
  }
  return answers;
}

}  // namespace

TEST(AdProbe, AViewRuleIsUsedUpAfterTheThirdShowing) {
  const QString load = uR"({"cmd":"load","position":"VN_UIKIT_HOME","userId":"300001","answer":{"campaigns":[
    {"campaign_id":7,"is_valid":true,"advertisements":[
      {"advertisement_id":71,"level":1,"is_valid":true,"rules":[{"column":"views_num","condition":"ge","value":"3"}],
       "medias":[{"width":190,"height":88,"media_url":"a"}]},
      {"advertisement_id":72,"level":2,"is_valid":true,"medias":[{"width":190,"height":88,"media_url":"b"}]}]}]}})"_s
                           .simplified();
  const QString choose = uR"({"cmd":"choose","position":"VN_UIKIT_HOME","width":190,"height":88})"_s;
  const QList<QJsonObject> answers =
      runProbe({load, choose, choose, choose, choose, uR"({"cmd":"read","adId":"71"})"_s, u"garbage"_s});
  ASSERT_EQ(answers.size(), 7);
  EXPECT_EQ(answers[0].value(u"campaigns"_s).toInt(), 1);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(answers[i].value(u"ad"_s).toObject().value(u"advertisementId"_s).toInt(), 71) << i;
  EXPECT_EQ(answers[4].value(u"ad"_s).toObject().value(u"advertisementId"_s).toInt(), 72);
  EXPECT_EQ(answers[5].value(u"record"_s).toObject().value(u"view_num"_s).toInt(), 3);
  EXPECT_FALSE(answers[6].value(u"ok"_s).toBool());
}
