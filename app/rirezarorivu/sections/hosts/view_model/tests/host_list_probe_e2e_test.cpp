// vn_hostlist_probe signs in against the stand-in back end, loads the cache and drives the group
// entries and the host list view model.

#include <QtCore/QProcess>

#include "host_standin_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class HostListProbeTest : public host_test::HostStandinTest {
 protected:
  QList<QJsonObject> runProbe(const QByteArray& input) {
    QProcess probe;
    probe.start(QString::fromUtf8(VN_HOSTLIST_PROBE_PATH),
                QStringList{u"--ca"_s, standin().caPem(), u"--host"_s, standin().authority(u"api"_s)});
    EXPECT_TRUE(probe.waitForStarted());
    probe.write(input);
    probe.closeWriteChannel();
    EXPECT_TRUE(probe.waitForFinished(60'000));
    const QByteArray out = probe.readAllStandardOutput();
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().right(3000).toStdString()
                                   << out.right(3000).toStdString();
    QList<QJsonObject> answers;
    for (const QByteArray& text : out.split('\n')) {
      const QJsonObject object = QJsonDocument::fromJson(text).object();
      if (!object.isEmpty()) answers.append(object);
    }
    return answers;
  }
  static QList<QJsonObject> answersTo(const QList<QJsonObject>& answers, const QString& cmd) {
    QList<QJsonObject> found;
    for (const QJsonObject& answer : answers) {
      if (answer.value(u"cmd"_s) == cmd) found.append(answer);
    }
    return found;
  }
};

TEST_F(HostListProbeTest, EntriesPagesFiltersAndColumnsOfASignedInAccount) {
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
  EXPECT_GE(finds.first().value(u"page"_s).toInt(), 1);
  EXPECT_FALSE(finds.first().value(u"rowsAfter"_s).toArray().isEmpty());

  const auto columns = answersTo(answers, u"columns"_s);
  ASSERT_EQ(columns.size(), 2);
  const QJsonObject widths = columns.at(0).value(u"widths"_s).toObject();
  EXPECT_EQ(widths.value(u"name"_s).toDouble(), 333);
  EXPECT_EQ(widths.value(u"memo"_s).toDouble(), 313);
  EXPECT_EQ(widths.value(u"group"_s).toDouble(), 254);
  EXPECT_FALSE(columns.at(0).value(u"texts"_s).toArray().isEmpty());
  EXPECT_EQ(columns.at(1).value(u"columns"_s).toArray(),
            (QJsonArray{u"name"_s, u"memo"_s, u"operate"_s}));

  EXPECT_TRUE(answersTo(answers, u"filters"_s).first().contains(u"error"_s));
}

}  // namespace
