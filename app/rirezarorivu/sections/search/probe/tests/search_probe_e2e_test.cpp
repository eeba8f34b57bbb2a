// vn_hostlist_probe searches the cache of an account with thousands of hosts and groups on the
// stand-in back end: the loads the first search starts, the page the results give, the history
// files and the marked text of a row.

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include "host_standin_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SearchProbeTest : public host_test::HostStandinTest {
 protected:
  QList<QJsonObject> runProbe(const QByteArray& input) {
    QProcess probe;
    probe.start(QString::fromUtf8(VN_HOSTLIST_PROBE_PATH),
                QStringList{u"--ca"_s, standin().caPem(), u"--host"_s, standin().authority(u"api"_s)});
    EXPECT_TRUE(probe.waitForStarted());
    probe.write(input);
    probe.closeWriteChannel();
    EXPECT_TRUE(probe.waitForFinished(90'000));
    const QByteArray out = probe.readAllStandardOutput();
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().right(3000).toStdString();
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
  static QJsonObject sectionOf(const QJsonObject& state, int tab, int section) {
    return state.value(u"tabs"_s).toArray().at(tab).toObject().value(u"sections"_s).toArray().at(section).toObject();
  }

  QTemporaryDir data;
};

TEST_F(SearchProbeTest, FirstSearchLoadsOnceAndTheRefreshedListIsSearchedAgain) {
  generate(3000, 400);
  const QByteArray script =
      "signin hosts pw-hosts\n"
      "searchAccount {\"name\":\"hosts\",\"data\":\"" + data.path().toUtf8() + "\"}\n"
      "hardware [{\"type\":5,\"device_id\":1,\"name\":\"Host socket\",\"description\":\"hall\","
      "\"logo_x150\":\"https://img.test/s.png\"},{\"type\":6,\"device_id\":2,\"name\":\"Box\","
      "\"description\":\"Host 12 box\",\"logo_x150\":\"https://img.test/b.png\"}]\n"
      "search    \n"
      "search Host 1\n"
      "search Host 12\n"
      "settle\n"
      "more {\"tab\":2,\"section\":0}\n"
      "highlight {\"tab\":0,\"section\":0,\"row\":0}\n"
      "history {\"op\":\"save\"}\n"
      "search 800000005\n"
      "highlight {\"tab\":0,\"section\":0,\"row\":0}\n"
      "history {\"op\":\"save\"}\n"
      "history {\"op\":\"load\"}\n"
      "tabIndex\n"
      "search 1234567890123\n";
  const auto answers = runProbe(script);

  const auto searches = answersTo(answers, u"search"_s);
  ASSERT_EQ(searches.size(), 5);
  EXPECT_EQ(searches[0].value(u"page"_s).toString(), u"SearchPageWidgetType.noHistoryPageType"_s);
  EXPECT_FALSE(searches[0].value(u"remotesRefreshed"_s).toBool());
  EXPECT_EQ(searches[0].value(u"hardwareLoads"_s).toInt(), 0);
  EXPECT_EQ(searches[2].value(u"hardwareLoads"_s).toInt(), 1);

  const auto settled = answersTo(answers, u"settle"_s);
  ASSERT_EQ(settled.size(), 1);
  ASSERT_TRUE(settled[0].value(u"loaded"_s).toBool());
  EXPECT_EQ(settled[0].value(u"hosts"_s).toInt(), 3000);
  EXPECT_EQ(settled[0].value(u"page"_s).toString(), u"SearchPageWidgetType.resultPageType"_s);
  EXPECT_EQ(settled[0].value(u"hardwareLoads"_s).toInt(), 1);
  // "Host 12", "Host 120".."Host 129", "Host 1200".."Host 1299": 111 names.
  const QJsonObject names = sectionOf(settled[0], 2, 0);
  EXPECT_EQ(names.value(u"total"_s).toInt(), 111);
  EXPECT_EQ(names.value(u"rows"_s).toArray().size(), 10);
  EXPECT_TRUE(names.value(u"hasMore"_s).toBool());
  EXPECT_EQ(sectionOf(settled[0], 5, 0).value(u"rows"_s).toArray(), QJsonArray{u"Box"_s});

  // One refresh for all the typing: the host pages were asked for from the start once.
  int firstPages = 0;
  for (const QJsonObject& call : callsTo(u"/remotes"_s)) {
    if (QUrlQuery(call.value(u"query"_s).toString()).queryItemValue(u"offset"_s) == u"0"_s) ++firstPages;
  }
  EXPECT_EQ(firstPages, 1);

  const auto mores = answersTo(answers, u"more"_s);
  ASSERT_EQ(mores.size(), 1);
  EXPECT_EQ(sectionOf(mores[0], 2, 0).value(u"rows"_s).toArray().size(), 111);
  EXPECT_FALSE(sectionOf(mores[0], 2, 0).value(u"hasMore"_s).toBool());

  const auto highlights = answersTo(answers, u"highlight"_s);
  ASSERT_EQ(highlights.size(), 2);
  const QJsonArray spans = highlights[0].value(u"spans"_s).toArray();
  ASSERT_FALSE(spans.isEmpty());
  EXPECT_EQ(spans.at(0).toObject().value(u"text"_s).toString(), u"Host 12"_s);
  EXPECT_EQ(spans.at(0).toObject().value(u"style"_s).toString(), u"marked"_s);
  EXPECT_EQ(spans.at(0).toObject().value(u"color"_s).toString(), u"#ff3773f5"_s);
  EXPECT_EQ(spans.at(0).toObject().value(u"position"_s).toInt(), 0);
  // The account host of that partner ID: its name, then the ID in groups of three, all of it marked.
  const QString text = highlights[1].value(u"text"_s).toString();
  EXPECT_TRUE(text.startsWith(u"Host 6 ("_s)) << text.toStdString();
  EXPECT_TRUE(text.endsWith(u"800 000 005)"_s)) << text.toStdString();
  QString marked;
  for (const QJsonValue& span : highlights[1].value(u"spans"_s).toArray()) {
    if (span.toObject().value(u"style"_s).toString() == u"secondaryMarked"_s) {
      marked += span.toObject().value(u"text"_s).toString();
      EXPECT_EQ(span.toObject().value(u"size"_s).toDouble(), 12);
    }
  }
  EXPECT_EQ(marked, u"800 000 005"_s);

  EXPECT_EQ(searches[3].value(u"page"_s).toString(), u"SearchPageWidgetType.authCodePageType"_s);
  EXPECT_EQ(searches[3].value(u"jumps"_s).toInt(), 1);
  EXPECT_EQ(searches[4].value(u"page"_s).toString(), u"SearchPageWidgetType.noResultPageType"_s);

  const auto histories = answersTo(answers, u"history"_s);
  ASSERT_EQ(histories.size(), 3);
  EXPECT_EQ(histories[2].value(u"history"_s).toArray(),
            (QJsonArray{QJsonObject{{u"index"_s, 1}, {u"inputString"_s, u"800000005"_s}},
                        QJsonObject{{u"index"_s, 0}, {u"inputString"_s, u"Host 12"_s}}}))
      << QJsonDocument(histories[2]).toJson().toStdString();
  EXPECT_EQ(histories[2].value(u"page"_s).toString(), u"SearchPageWidgetType.historyPageType"_s);
  QFile file(histories[2].value(u"file"_s).toString());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), R"([{"index":1,"inputString":"800000005"},{"index":0,"inputString":"Host 12"}])");
  const auto tabs = answersTo(answers, u"tabIndex"_s);
  ASSERT_EQ(tabs.size(), 1);
  EXPECT_EQ(tabs[0].value(u"index"_s).toInt(), 1);
}

}  // namespace
