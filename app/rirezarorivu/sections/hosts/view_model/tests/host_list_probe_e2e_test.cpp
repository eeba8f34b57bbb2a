// vn_hostlist_probe signs in against the stand-in back end, loads the cache and drives the group
// entries and the host list view model.

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include "host_standin_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class HostListProbeTest : public host_test::HostStandinTest {
 protected:
  // The whole script is written at once and the answers are read after the process has ended. The
  // checks are EXPECTs because gtest's ASSERT macros need a function returning void; after a
  // failure the helper still returns what it could parse.
  QList<QJsonObject> runProbe(const QByteArray& input, const QStringList& extra = {}) {
    QProcess probe;
    probe.start(QString::fromUtf8(VN_HOSTLIST_PROBE_PATH),
                QStringList{u"--ca"_s, standin().caPem(), u"--host"_s, standin().authority(u"api"_s)} + extra);
    EXPECT_TRUE(probe.waitForStarted());
    probe.write(input);
    // Marks the end of the commands. The scripts hold no quit command, so without this the probe
    // could wait for more input until the 60 second limit.
    probe.closeWriteChannel();
    EXPECT_TRUE(probe.waitForFinished(60'000));
    const QByteArray out = probe.readAllStandardOutput();
    // Only the last 3000 bytes of each stream go into the message, enough to show how the run
    // ended.
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().right(3000).toStdString()
                                   << out.right(3000).toStdString();
    QList<QJsonObject> answers;
    for (const QByteArray& text : out.split('\n')) {
      // A line that is not a JSON object, such as the empty piece after the last newline, parses
      // to an empty object and is skipped.
      const QJsonObject object = QJsonDocument::fromJson(text).object();
      if (!object.isEmpty()) answers.append(object);
    }
    return answers;
  }
  // Keeps the order of the answers, so index n belongs to the n-th command of that name in the
  // script. Failed commands are found this way too, as they carry their name beside the error.
  static QList<QJsonObject> answersTo(const QList<QJsonObject>& answers, const QString& cmd) {
    QList<QJsonObject> found;
    for (const QJsonObject& answer : answers) {
      if (answer.value(u"cmd"_s) == cmd) found.append(answer);
    }
    return found;
  }
};

TEST_F(HostListProbeTest, EntriesPagesFiltersAndColumnsOfASignedInAccount) {
  // With 20 rows to a page, 45 hosts make pages of 20, 20 and 5. The script therefore finds 5 rows
  // on page 3 and none on page 4.
  generate(45, 2, 3, 1);
  const auto answers = runProbe(
      "signin hosts pw-hosts\nrefresh\nentries\n"
      "select {\"type\":\"all\"}\n"
      "page {\"page\":3}\n"
      "page {\"page\":4}\n"
      "find {\"remote_id\":\"2000000001\"}\n"
      "columns {\"columns\":[\"name\",\"memo\",\"group\",\"operate\"],\"width\":1008}\n"
      "select {\"type\":\"fastcode\"}\n"
      "columns {\"columns\":[\"name\",\"group\",\"memo\",\"macAddress\",\"operate\"]}\n"
      "filters {\"system\":\"nothing\"}\n"
      "select {\"type\":\"bogus\"}\n");

  const auto entries = answersTo(answers, u"entries"_s);
  ASSERT_EQ(entries.size(), 1);
  const QJsonArray list = entries.first().value(u"entries"_s).toArray();
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list.at(0).toObject().value(u"type"_s).toString(), u"history"_s);
  EXPECT_EQ(list.at(1).toObject().value(u"type"_s).toString(), u"all"_s);
  EXPECT_EQ(list.at(1).toObject().value(u"hosts"_s).toArray().size(), 45);
  EXPECT_EQ(list.at(2).toObject().value(u"type"_s).toString(), u"fastcode"_s);
  EXPECT_EQ(list.at(1).toObject().value(u"children"_s).toArray().first().toString(), u"-1"_s);

  const auto selects = answersTo(answers, u"select"_s);
  // The three selects are all, fastcode and bogus in script order, so index 2 is the one that has
  // to fail.
  ASSERT_EQ(selects.size(), 3);
  EXPECT_EQ(selects.at(0).value(u"pages"_s).toInt(), 3);
  EXPECT_EQ(selects.at(0).value(u"rows"_s).toArray().size(), 20);
  EXPECT_TRUE(selects.at(2).contains(u"error"_s)) << "an unknown entry type";

  const auto pages = answersTo(answers, u"page"_s);
  ASSERT_EQ(pages.size(), 2);
  EXPECT_EQ(pages.at(0).value(u"rows"_s).toArray().size(), 5);
  EXPECT_TRUE(pages.at(1).value(u"rows"_s).toArray().isEmpty());

  const auto finds = answersTo(answers, u"find"_s);
  ASSERT_EQ(finds.size(), 1);
  // Only a valid page and a non-empty set of rows are required; the exact page depends on how the
  // generated hosts sort.
  EXPECT_GE(finds.first().value(u"page"_s).toInt(), 1);
  EXPECT_FALSE(finds.first().value(u"rowsAfter"_s).toArray().isEmpty());

  const auto columns = answersTo(answers, u"columns"_s);
  ASSERT_EQ(columns.size(), 2);
  const QJsonObject widths = columns.at(0).value(u"widths"_s).toObject();
  // The three widths add up to 900 of the 1008 asked for, which leaves 108 beside them.
  EXPECT_EQ(widths.value(u"name"_s).toDouble(), 333);
  EXPECT_EQ(widths.value(u"memo"_s).toDouble(), 313);
  EXPECT_EQ(widths.value(u"group"_s).toDouble(), 254);
  EXPECT_FALSE(columns.at(0).value(u"texts"_s).toArray().isEmpty());
  // Asked for while fastcode is selected, so group and macAddress are dropped and the rest keep
  // their order.
  EXPECT_EQ(columns.at(1).value(u"columns"_s).toArray(),
            (QJsonArray{u"name"_s, u"memo"_s, u"operate"_s}));

  EXPECT_TRUE(answersTo(answers, u"filters"_s).first().contains(u"error"_s));
}

TEST_F(HostListProbeTest, LoadingThisPcsEntryShowTypeTimeStoreAndOpening) {
  generate(3);
  // An empty preferences folder, so no display type or time record exists beforehand. It is
  // declared before the run and outlives the probe.
  QTemporaryDir prefs;
  // The order of the lines matters. The load runs while this PC is unbound and creates the
  // placeholder; the second localhost line binds it, and localHost then moves the entry. showType
  // is asked once before the toggle to see the default.
  const auto answers = runProbe(
      "signin hosts pw-hosts\n"
      "setup {\"hostName\":\"Desk PC\",\"own\":\"111222333\"}\n"
      "localhost {\"remoteid\":\"-1\",\"fastcode\":\"111222333\",\"hostname\":\"Desk PC\"}\n"
      "load {\"overlap\":true}\n"
      "localhost {\"remoteid\":\"2000000999\",\"fastcode\":\"111222333\",\"hostname\":\"Desk PC\"}\n"
      "localHost\n"
      "showType {}\n"
      "showType {\"toggle\":\"single\"}\n"
      "timeStore {\"save\":[{\"id\":\"77\",\"kind\":\"end\",\"plugin\":0,\"time\":\"2024-01-02 03:04:05.123\"}]}\n"
      "timeStore {\"together\":true,\"save\":[{\"id\":\"77\",\"kind\":\"end\",\"plugin\":3,"
      "\"time\":\"2024-01-02 04:00:00.000\"},{\"id\":\"77\",\"kind\":\"start\",\"plugin\":0,"
      "\"time\":\"2024-01-02 03:00:00.000\"}]}\n"
      "open {\"remote_id\":\"2000000001\",\"type\":\"double\"}\n"
      "open {\"host\":{\"remote_id\":\"55\",\"state\":{\"state\":1,\"fastcode\":\"111222333\"}},"
      "\"type\":\"file\"}\n"
      "open {\"remote_id\":\"2000000002\",\"type\":\"detail\"}\n",
      {u"--prefs"_s, prefs.path()});

  const auto loads = answersTo(answers, u"load"_s);
  ASSERT_EQ(loads.size(), 1);
  EXPECT_TRUE(loads.first().value(u"loaded"_s).toBool());
  // Reported from inside the load, while the first refresh was still running.
  EXPECT_TRUE(loads.first().value(u"refreshingMeanwhile"_s).toBool());
  EXPECT_EQ(callsTo(u"/remotes"_s).size(), 1) << "the overlapping refresh sent nothing";
  EXPECT_TRUE(loads.first().value(u"hosts"_s).toArray().contains(u"-1"_s)) << "the unbound PC's placeholder";
  const QStringList events = [&] {
    QStringList lines;
    for (const QJsonValue& value : loads.first().value(u"events"_s).toArray()) lines << value.toString();
    return lines;
  }();
  // Two refreshes were asked for, but the dropped one must not open or close an overlay of its
  // own.
  EXPECT_EQ(events.count(u"loading"_s), 1);
  EXPECT_EQ(events.count(u"dismiss"_s), 1);

  const auto local = answersTo(answers, u"localHost"_s);
  ASSERT_EQ(local.size(), 1);
  // A missing key would be undefined, not null, so the probe has to answer an explicit null here.
  EXPECT_TRUE(local.first().value(u"placeholder"_s).isNull()) << "bound: the placeholder moved";
  const QJsonObject bound = local.first().value(u"bound"_s).toObject();
  EXPECT_EQ(bound.value(u"name"_s).toString(), u"Desk PC"_s);
  EXPECT_TRUE(bound.value(u"online"_s).toBool());
  EXPECT_EQ(bound.value(u"os_name"_s).toString(), u"windows"_s);

  const auto shows = answersTo(answers, u"showType"_s);
  ASSERT_EQ(shows.size(), 2);
  EXPECT_EQ(shows.at(0).value(u"type"_s).toString(), u"list"_s) << "no preference, three hosts";
  EXPECT_EQ(shows.at(0).value(u"shown"_s).toArray().size(), 3) << "this PC is not shown";
  EXPECT_EQ(shows.at(1).value(u"type"_s).toString(), u"single"_s);
  // The default of true makes a missing key fail the check instead of passing as false.
  EXPECT_FALSE(shows.at(1).value(u"listStyle"_s).toBool(true));

  const auto stores = answersTo(answers, u"timeStore"_s);
  ASSERT_EQ(stores.size(), 2);
  // Compared as text, so the order of the fields counts as well. Plugin 0 is stored under the name
  // desktop, and 3 below as file.
  EXPECT_EQ(stores.at(0).value(u"key_finish_remote_time"_s).toString(),
            uR"({"77":{"remoteId":"77","name":"","time":"2024-01-02 03:04:05.123","pluginName":"desktop"}})"_s);
  // The records are keyed by host id, so the second end for host 77 replaces the first:
  // 03:04:05.123 becomes 04:00:00.000. The start saved in the same command goes to its own key and
  // leaves the end alone.
  EXPECT_EQ(stores.at(1).value(u"key_finish_remote_time"_s).toString(),
            uR"({"77":{"remoteId":"77","name":"","time":"2024-01-02 04:00:00.000","pluginName":"file"}})"_s);
  EXPECT_EQ(stores.at(1).value(u"key_start_remote_time"_s).toString(),
            uR"({"77":{"remoteId":"77","name":"","time":"2024-01-02 03:00:00.000","pluginName":"desktop"}})"_s);

  const auto opens = answersTo(answers, u"open"_s);
  ASSERT_EQ(opens.size(), 3);
  EXPECT_EQ(opens.at(0).value(u"opened"_s).toArray(), QJsonArray{u"open:2000000001:desktop"_s});
  EXPECT_EQ(opens.at(1).value(u"events"_s).toArray(), QJsonArray{});
  // The host is given inline, online and with the same fastcode that setup named as own, so an
  // alert comes up.
  EXPECT_TRUE(opens.at(1).value(u"opened"_s).toArray().contains(u"connectSelfAlert"_s)) << "this PC's own ID";
  // The detail type selects the host and asks for one reload.
  EXPECT_EQ(opens.at(2).value(u"selected"_s).toObject().value(u"remote_id"_s).toString(), u"2000000002"_s);
  EXPECT_EQ(opens.at(2).value(u"reloads"_s).toInt(), 1);
}

TEST_F(HostListProbeTest, BadArgumentsOfTheNewCommandsAreAnsweredAndTheProbeGoesOn) {
  generate(2);
  QTemporaryDir prefs;
  // One kind of bad input to a line: cut-off JSON, an unknown host, an unknown type, a plugin
  // number out of range and an array in place of an object. The plain load at the end shows that
  // the process still answers.
  const auto answers = runProbe(
      "signin hosts pw-hosts\n"
      "load {\"overlap\":\n"
      "open {\"remote_id\":\"404\",\"type\":\"double\"}\n"
      "open {\"remote_id\":\"2000000001\",\"type\":\"fly\"}\n"
      "timeStore {\"save\":[{\"id\":\"7\",\"plugin\":99,\"time\":\"2024-01-02 03:04:05.123\"}]}\n"
      "showType []\n"
      "load {}\n",
      {u"--prefs"_s, prefs.path()});
  // Used only in the failure message, to show which commands were answered.
  QStringList seen;
  for (const QJsonObject& answer : answers) seen << answer.value(u"cmd"_s).toString();
  const auto loads = answersTo(answers, u"load"_s);
  // The broken line counts too: it is answered under its command name, so the good load is at
  // index 1.
  ASSERT_EQ(loads.size(), 2) << seen.join(u',').toStdString();
  EXPECT_TRUE(loads.at(0).contains(u"error"_s)) << "broken JSON";
  EXPECT_TRUE(loads.at(1).value(u"loaded"_s).toBool()) << "the probe went on after the bad lines";
  // Exactly one answer each: a rejected command must neither stay silent nor answer twice.
  for (const QString& cmd : {u"timeStore"_s, u"showType"_s}) {
    const auto got = answersTo(answers, cmd);
    ASSERT_EQ(got.size(), 1) << cmd.toStdString();
    EXPECT_TRUE(got.first().contains(u"error"_s)) << cmd.toStdString();
  }
  const auto opens = answersTo(answers, u"open"_s);
  ASSERT_EQ(opens.size(), 2);
  EXPECT_FALSE(opens.at(0).contains(u"error"_s)) << "a host the list does not know is a bare, offline one";
  EXPECT_EQ(opens.at(0).value(u"opened"_s).toArray(), QJsonArray{}) << "an offline account host opens nothing";
  EXPECT_TRUE(opens.at(1).contains(u"error"_s)) << "an unknown tap";
}

}  // namespace
