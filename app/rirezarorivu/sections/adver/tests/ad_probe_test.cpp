// vn_ad_probe through its standard input and output: a view rule used up by the third showing,
// the counters it leaves and a line that is no command; the request limit and the re-show
// deadline on the probe's clock; counters kept in the ad boxes of a folder from one run to the
// next; where a click on an ad goes.
#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QDateTime>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sends all commands at once and closes the input, so the probe answers them and exits. Answer i
// belongs to command i, which the tests use to index the list. A probe that does not start or
// finish in time gives an empty list, so callers assert the size before indexing.
QList<QJsonObject> runProbe(const QStringList& commands, const QStringList& arguments = {}) {
  QProcess probe;
  // Days end at local midnight of a fixed zone.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Set for the child process only, and it is the zone that at() uses, so both sides agree on when
  // a day ends whatever the machine's own zone is.
  environment.insert(u"TZ"_s, u"Asia/Shanghai"_s);
  probe.setProcessEnvironment(environment);
  probe.start(QString::fromUtf8(VN_AD_PROBE_PATH), arguments);
  if (!probe.waitForStarted(10'000)) return {};
  // A command is one line of input, which is why the multi-line literals in the tests go through
  // simplified() first.
  probe.write(commands.join(u'\n').toUtf8() + '\n');
  probe.closeWriteChannel();
  if (!probe.waitForFinished(30'000)) return {};
  QList<QJsonObject> answers;
  for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
    // The output ends in a line break, so split() leaves an empty last piece that is no answer.
    if (!line.isEmpty()) answers.append(QJsonDocument::fromJson(line).object());
  }
  return answers;
}

}  // namespace

TEST(AdProbe, AViewRuleIsUsedUpAfterTheThirdShowing) {
  // Ad 71 is at level 1 with a rule on three views, ad 72 at level 2 with none. Both fit the
  // requested size, so the second can be chosen only once the first has dropped out.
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
  // Each choice counts a view: the counter is 0, 1 and 2 before these three, still below the
  // rule's 3.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(answers[i].value(u"ad"_s).toObject().value(u"advertisementId"_s).toInt(), 71) << i;
  // The counter now stands at 3, "3 ge 3" holds and ad 71 is passed over.
  EXPECT_EQ(answers[4].value(u"ad"_s).toObject().value(u"advertisementId"_s).toInt(), 72);
  // Still 3, because the fourth showing was counted for ad 72.
  EXPECT_EQ(answers[5].value(u"record"_s).toObject().value(u"view_num"_s).toInt(), 3);
  // A line that is no command still gets an answer line, or the size check above would have
  // failed.
  EXPECT_FALSE(answers[6].value(u"ok"_s).toBool());
}

namespace {

// Builds a clock command for a wall time in March 2026 in the probe's zone. With it a test moves
// over hours or days without waiting.
QString at(int day, int hour, int minute, int second = 0, int ms = 0) {
  const QDateTime local(QDate(2026, 3, day), QTime(hour, minute, second, ms), QTimeZone(QByteArray("Asia/Shanghai")));
  return uR"({"cmd":"clock","ms":%1})"_s.arg(local.toMSecsSinceEpoch());
}

// The only ad carries no rules, so the number of views does not use it up. The load also names
// user 300001 for the commands after it.
const QString kHomeLoad = uR"({"cmd":"load","position":"VN_UIKIT_HOME","userId":"300001","answer":{"campaigns":[
  {"campaign_id":7,"is_valid":true,"advertisements":[
    {"advertisement_id":71,"level":1,"is_valid":true,"medias":[{"width":190,"height":88,"media_url":"a"}]}]}]}})"_s
                              .simplified();

}  // namespace

TEST(AdProbe, FrequencyAndQuantityLimitASessionPositionAndDaysStartAtLocalMidnight) {
  QStringList commands{
      at(10, 10, 0),
      uR"({"cmd":"frequency","config":{"userid":300001,"ad_keys":{"VN_UIKIT_REMOTE_AD":{"frequency":300,"quantity":20}}}})"_s,
      uR"({"cmd":"request","position":"VN_UIKIT_REMOTE_AD"})"_s,  // 2: the first
      at(10, 10, 4),
      uR"({"cmd":"request","position":"VN_UIKIT_REMOTE_AD"})"_s,  // 4: 4 min later
      at(10, 10, 6),
      uR"({"cmd":"request","position":"VN_UIKIT_REMOTE_AD"})"_s,  // 6: 6 min later
  };
  // Requests 3 to 21, six minutes apart, so the 300 second interval is not what refuses any of
  // them. The time is 11:00 plus n * 6 minutes: n = 3 gives 11:18, n = 10 gives 12:00 and n = 21
  // gives 13:06.
  for (int n = 3; n <= 21; ++n) {
    commands << at(10, 11 + n * 6 / 60, n * 6 % 60) << uR"({"cmd":"request","position":"VN_UIKIT_REMOTE_AD"})"_s;
  }
  // One second past local midnight, which is still 16:00:01 of the previous day in UTC. A day
  // counted in UTC would not have reset the counter here.
  commands << at(11, 0, 0, 1) << uR"({"cmd":"limit","position":"VN_UIKIT_REMOTE_AD"})"_s
           << uR"({"cmd":"request","position":"VN_UIKIT_REMOTE_WAITINGAD"})"_s
           << uR"({"cmd":"request","position":"VN_UIKIT_REMOTE_WAITINGAD"})"_s;
  const QList<QJsonObject> answers = runProbe(commands);
  ASSERT_EQ(answers.size(), commands.size());
  EXPECT_TRUE(answers[2].value(u"allowed"_s).toBool());
  // 240 seconds after the first request, below the 300 configured.
  EXPECT_FALSE(answers[4].value(u"allowed"_s).toBool());
  // 360 seconds after the first request but only two minutes after the refused one, so a refusal
  // does not restart the interval.
  EXPECT_TRUE(answers[6].value(u"allowed"_s).toBool());
  // Request n of the loop is answered at index 6 + 2 * (n - 2), as each one follows a clock
  // command: n = 3 is at 8, n = 20 at 42 and the 21st at 44.
  const qsizetype twentieth = 6 + 2 * (20 - 2);
  EXPECT_TRUE(answers[twentieth].value(u"allowed"_s).toBool());
  // The count is 20 although 21 requests were sent by then, so the one refused at 10:04 was not
  // counted.
  EXPECT_EQ(answers[twentieth].value(u"request_count"_s).toInt(), 20);
  EXPECT_FALSE(answers[twentieth + 2].value(u"allowed"_s).toBool()) << "the 21st of the day";
  const QJsonObject nextDay = answers[answers.size() - 3];
  // The defaults -1 and true are the opposite of what is expected, so a missing field fails
  // instead of passing as zero or false.
  EXPECT_EQ(nextDay.value(u"request_count"_s).toInt(-1), 0);
  EXPECT_FALSE(nextDay.value(u"request_limit"_s).toBool(true));
  // A position the configuration does not name is never limited.
  EXPECT_TRUE(answers[answers.size() - 2].value(u"allowed"_s).toBool());
  EXPECT_TRUE(answers.last().value(u"allowed"_s).toBool());
}

// The deadline command on 10 March at 10:00 blocks the position for seven days. On 17 March at
// 10:00:00.000 it is still blocked, and one millisecond later it may show again.
TEST(AdProbe, TheReShowDeadlineHoldsUpToItsMillisecond) {
  const QList<QJsonObject> answers = runProbe({
      kHomeLoad, at(10, 10, 0),
      uR"({"cmd":"couldShow","position":"VN_UIKIT_STARTUP_POP"})"_s,
      uR"({"cmd":"deadline","position":"VN_UIKIT_STARTUP_POP"})"_s,
      at(17, 10, 0), uR"({"cmd":"couldShow","position":"VN_UIKIT_STARTUP_POP"})"_s,
      at(17, 10, 0, 0, 1), uR"({"cmd":"couldShow","position":"VN_UIKIT_STARTUP_POP"})"_s,
  });
  ASSERT_EQ(answers.size(), 8);
  EXPECT_TRUE(answers[2].value(u"value"_s).toBool());
  // The key ends in the user named by the load, so the deadline is per user as well as per
  // position.
  EXPECT_EQ(answers[3].value(u"key"_s).toString(), u"VN_UIKIT_STARTUP_POP_deadLine_300001"_s);
  EXPECT_FALSE(answers[5].value(u"value"_s).toBool(true));
  EXPECT_TRUE(answers[7].value(u"value"_s).toBool());
}

TEST(AdProbe, CountersKeptInTheAdBoxesOfAFolderOutliveTheRun) {
  QTemporaryDir folder;
  // The folder is all that the three runs share; each one is a new process.
  const QStringList store{u"--store"_s, folder.path()};
  const QString choose = uR"({"cmd":"choose","position":"VN_UIKIT_HOME","width":190,"height":88})"_s;
  const QList<QJsonObject> first = runProbe({kHomeLoad, at(10, 10, 0), choose, choose}, store);
  ASSERT_EQ(first.size(), 4);
  EXPECT_EQ(first[3].value(u"ad"_s).toObject().value(u"advertisementId"_s).toInt(), 71);

  // The next run reads the kept list and counters without loading anything.
  const QList<QJsonObject> second = runProbe(
      {uR"({"cmd":"read","adId":"71"})"_s, choose, uR"({"cmd":"read","adId":"71"})"_s,
       uR"({"cmd":"pref","key":"VN_UIKIT_HOME_"})"_s},
      store);
  ASSERT_EQ(second.size(), 4);
  // isNull() is false for a missing field, so the probe has to write the null explicitly.
  EXPECT_TRUE(second[0].value(u"record"_s).isNull()) << "no position named yet in this run";
  // No load has named a user in this run, so the list kept for 300001 is not found and nothing is
  // chosen or counted.
  EXPECT_EQ(second[1].value(u"ad"_s).toObject().value(u"advertisementId"_s).toInt(), 0)
      << "the list is kept for the user it was fetched for";
  // Loading an empty answer serves to name the position and the user; the campaigns must come from
  // the first run.
  const QList<QJsonObject> third = runProbe(
      {uR"({"cmd":"load","position":"VN_UIKIT_HOME","userId":"300001","answer":{}})"_s, choose,
       uR"({"cmd":"read","adId":"71"})"_s},
      store);
  ASSERT_EQ(third.size(), 3);
  EXPECT_EQ(third[0].value(u"campaigns"_s).toInt(), 0) << "an empty answer keeps the list";
  EXPECT_EQ(third[1].value(u"ad"_s).toObject().value(u"advertisementId"_s).toInt(), 71);
  const QJsonObject record = third[2].value(u"record"_s).toObject();
  // Two views from the first run, none from the second, which chose nothing, and one from the
  // choice just made.
  EXPECT_EQ(record.value(u"view_num"_s).toInt(), 3) << "two views of the first run and this one";
  EXPECT_EQ(record.value(u"type"_s).toString(), u"VN_UIKIT_HOME"_s);
  EXPECT_EQ(record.value(u"cam_id"_s).toInt(), 7);
}

// Where a click goes: the click parameters after "&" or "?", never a token, and the browser only
// for https links to the installation's ad link hosts.
TEST(AdProbe, AClickLinkCarriesItsParametersAndOnlyAllowedHttpsLinksReachTheBrowser) {
  struct Case {
    QString track;
    QString url;
    bool browser;
  };
  const QString params = u"media_id=7&position_id=8&banner_id=9&userid=300001"_s;
  // The first link already has a query, so its parameters follow "&"; the others get "?". Plain
  // http to an allowed host, a file link and an https link to another host still get their
  // parameters but stay out of the browser. An empty link stays empty, without parameters.
  const QList<Case> cases = {
      {u"https://127.0.0.1:18443/ad-track/1?a=1"_s, u"https://127.0.0.1:18443/ad-track/1?a=1&"_s + params, true},
      {u"https://127.0.0.1:18443/ad-track/1"_s, u"https://127.0.0.1:18443/ad-track/1?"_s + params, true},
      {u"http://127.0.0.1:18443/ad-track/1"_s, u"http://127.0.0.1:18443/ad-track/1?"_s + params, false},
      {u"file:///etc/passwd"_s, u"file:///etc/passwd?"_s + params, false},
      {u"https://ads.example.test/t"_s, u"https://ads.example.test/t?"_s + params, false},
      {QString(), QString(), false},
  };
  QStringList commands;
  for (const Case& c : cases) {
    const QJsonObject ad{{u"advertisementId"_s, 1}, {u"mediaId"_s, 7}, {u"positionId"_s, 8}, {u"bannerId"_s, 9},
                         {u"userId"_s, u"300001"_s}, {u"trackUrl"_s, c.track}};
    commands << QString::fromUtf8(QJsonDocument(QJsonObject{{u"cmd"_s, u"link"_s}, {u"ad"_s, ad}}).toJson(QJsonDocument::Compact));
  }
  const QList<QJsonObject> answers = runProbe(commands);
  // The loop below indexes both lists with the same i, so a missing answer must stop the test
  // here.
  ASSERT_EQ(answers.size(), cases.size());
  for (qsizetype i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].track.toStdString());
    EXPECT_EQ(answers[i].value(u"url"_s).toString(), cases[i].url);
    EXPECT_EQ(answers[i].value(u"browser"_s).toBool(), cases[i].browser);
    EXPECT_FALSE(answers[i].value(u"url"_s).toString().contains(u"token"_s));
  }
}
