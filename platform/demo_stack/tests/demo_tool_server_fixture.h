/*
 * Drives the running app from outside and checks it by what it leaves behind: requests go out
 * through curl and the back end's control program, and effects are read from a call log that the
 * query helpers filter. A test first calls startToolServer and stores the result in port, because
 * curl builds its address from that field. The log holds calls from the whole run, so a test that
 * wants the effect of one step compares counts taken before and after it.
 */
#pragma once

// The local tool server of the app on the demo stack as a local tool meets it: the app is signed in
// with the demo account, the MCP page switches the tool server on, and curl calls the running app
// with the demo account's API token; the back-end stand-in answers the host manager.

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

#include "demo_app_fixture.h"

namespace vn::test {

using namespace Qt::Literals::StringLiterals;

class DemoToolServerTest : public DemoAppTest {
 protected:
  // Reads the log afresh on each call, which lets a waitUntil loop see new lines. A line with an
  // "entry" object is unwrapped to it. A blank or half-written line parses to an empty object and
  // stays in the list, so filter by field instead of trusting the list's size. A log that can't be
  // opened gives an empty list.
  QList<QJsonObject> backendCalls() const {
    QList<QJsonObject> found;
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      found << (call.contains(u"entry"_s) ? call.value(u"entry"_s).toObject() : call);
    }
    return found;
  }
  QList<QJsonObject> pageReports(const QString& report) const {
    QList<QJsonObject> found;
    for (const QJsonObject& entry : backendCalls()) {
      if (entry.value(u"route"_s).toString() == u"mcp_page"_s && entry.value(u"report"_s).toString() == report) {
        found << entry;
      }
    }
    return found;
  }
  // A failed ASSERT here returns only from this method; the caller runs on unless it checks for a
  // fatal failure.
  void backendCtl(const QJsonObject& command) const {
    QProcess ctl;
    ctl.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-backend-ctl"_s,
              {u"--socket"_s, stackState().value(u"backend"_s).toObject().value(u"control"_s).toString(),
               QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(ctl.waitForFinished(20000));
    ASSERT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();
  }
  // Signs in and switches the tool server on from the MCP page; its port.
  int startToolServer() {
    const QString password = startStack();
    EXPECT_FALSE(password.isEmpty());
    if (password.isEmpty()) return 0;
    openApp();
    signIn(password);
    // openApp and signIn return nothing, so their fatal failures are picked up here. This method
    // returns an int and can't use ASSERT itself; 0 tells the test that no server started.
    if (::testing::Test::HasFatalFailure()) return 0;
    std::optional<ShownText> entry;
    const bool shown = waitUntil(
        [&] {
          const QList<ShownText> texts = shownTexts();
          entry = find(texts, u"迩晴MCP"_s);
          if (!entry) entry = find(texts, u"Tarvel MCP"_s);
          return entry.has_value();
        },
        30000);
    EXPECT_TRUE(shown) << joined(shownTexts()).toStdString();
    if (!shown) return 0;
    click(entry->area.center());
    // The page must have reported itself loaded before the event is posted to it; its reply then
    // carries the port.
    EXPECT_TRUE(waitUntil([&] { return !pageReports(u"loaded"_s).isEmpty(); }, 60000))
        << consoleTail().toStdString();
    backendCtl({{u"cmd"_s, u"mcpPage.post"_s},
                {u"event"_s, u"toggleMcpServer"_s},
                {u"data"_s, QJsonObject{{u"enable"_s, u"yes"_s}, {u"mcpServerTransport"_s, u"stdio"_s}}}});
    EXPECT_TRUE(waitUntil([&] { return !pageReports(u"reply"_s).isEmpty(); }, 60000))
        << consoleTail().toStdString();
    if (pageReports(u"reply"_s).isEmpty()) return 0;
    return pageReports(u"reply"_s).first().value(u"reply"_s).toObject().value(u"httpServerPort"_s).toInt();
  }

  struct Reply {
    int status = 0;
    QJsonObject body;
  };
  // One curl call as a local tool makes it.
  Reply curl(const QString& method, const QString& pathAndQuery, const QJsonObject& body = {}) const {
    // The status is written after the body on a line of its own. The 150 s limit ends curl before
    // the 180 s wait below gives up.
    QStringList arguments{u"-s"_s, u"-o"_s, u"-"_s, u"-w"_s, u"\n%{http_code}"_s, u"-X"_s, method,
                          u"-H"_s, u"X-Ca-Api-Token: vn-demo-mcp-token"_s, u"--max-time"_s, u"150"_s};
    if (method == u"POST"_s) {
      arguments << u"-H"_s << u"Content-Type: application/json"_s << u"--data"_s
                << QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    arguments << u"http://127.0.0.1:"_s + QString::number(port) + pathAndQuery;
    QProcess process;
    process.start(u"curl"_s, arguments);
    EXPECT_TRUE(process.waitForFinished(180000));
    const QByteArray out = process.readAllStandardOutput();
    // Splitting at the last newline keeps newlines inside the body: {"code":0}, newline, 200 gives
    // status 200 and code 0.
    const qsizetype split = out.lastIndexOf('\n');
    Reply reply;
    reply.status = out.mid(split + 1).trimmed().toInt();
    reply.body = QJsonDocument::fromJson(out.left(split)).object();
    return reply;
  }
  // The HTTP status and the body's code are separate: an unknown host answers 200 with code 102. A
  // missing code also reads as 0, so the message check is what catches an empty body.
  static void expectAnswer(const Reply& reply, int status, int code, const QString& message) {
    EXPECT_EQ(reply.status, status) << message.toStdString();
    EXPECT_EQ(reply.body.value(u"code"_s).toInt(), code) << QJsonDocument(reply.body).toJson().toStdString();
    EXPECT_EQ(reply.body.value(u"message"_s).toString(), message);
  }
  QList<QJsonObject> remotesCalls() const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : backendCalls()) {
      // Adding a host may POST to the same path, so the method is checked too.
      if (call.value(u"path"_s).toString() == u"/remotes"_s && call.value(u"method"_s).toString() == u"GET"_s) {
        found << call;
      }
    }
    return found;
  }

  qsizetype callsTo(const QString& path) const {
    qsizetype count = 0;
    for (const QJsonObject& call : backendCalls()) {
      if (call.value(u"path"_s).toString() == path) ++count;
    }
    return count;
  }
  qsizetype detailCalls(const QString& remoteId) const {
    qsizetype count = 0;
    for (const QJsonObject& call : backendCalls()) {
      if (call.value(u"path"_s).toString() == u"/console/remotes/"_s + remoteId) ++count;
    }
    return count;
  }

  // Stays 0 until the test assigns it; startToolServer only returns the number.
  int port = 0;
};

}  // namespace vn::test
