// The MCP settings page on the demo stack as a user meets it: signed in with the demo account under
// a virtual display, the rail's MCP entry opens the web console's MCP page (the stand-in back end's
// "/ai.html"), which reads the app's MCP state from its address; the user ticks the page's switch,
// whose "toggleMcpServer" is stored and starts the local tool server, which a local client then calls with the demo account's
// API token, and is answered; on streamable HTTP the page shows the MCP address, the user copies
// the assistant's configuration, and only a client with its bearer secret is answered; once the
// page has gone to another origin its requests are ignored.

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtGui/QImage>
#include <QtNetwork/QTcpSocket>

#include <optional>

#include <gtest/gtest.h>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoMcpE2eTest : public vn::test::DemoAppTest {
 protected:
  // The MCP page's reports in the back end's call log, oldest first.
  QList<QJsonObject> pageReports(const QString& report) const {
    QList<QJsonObject> found;
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      const QJsonObject entry = call.contains(u"route"_s) ? call : call.value(u"entry"_s).toObject();
      if (entry.value(u"route"_s).toString() == u"mcp_page"_s && entry.value(u"report"_s).toString() == report) {
        found << entry;
      }
    }
    return found;
  }
  void postToPage(const QJsonObject& action) const {
    QProcess ctl;
    ctl.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-backend-ctl"_s,
              {u"--socket"_s, stackState().value(u"backend"_s).toObject().value(u"control"_s).toString(),
               QString::fromUtf8(QJsonDocument(action).toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(ctl.waitForFinished(20000));
    ASSERT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();
  }
};

TEST_F(DemoMcpE2eTest, TheRailsMcpPageShowsTheStoredStateAndItsToggleIsStoredAndAnsweredOnlyFromTheConsole) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));

  std::optional<ShownText> entry;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<ShownText> texts = shownTexts();
        entry = find(texts, u"迩晴MCP"_s);
        if (!entry) entry = find(texts, u"Tarvel MCP"_s);
        return entry.has_value();
      },
      30000))
      << joined(shownTexts()).toStdString();
  click(entry->area.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return !pageReports(u"loaded"_s).isEmpty(); }, 60000))
      << "the MCP page did not load; " << consoleTail().toStdString();
  const QJsonObject loaded = pageReports(u"loaded"_s).first();
  EXPECT_EQ(loaded.value(u"route_fragment"_s).toString(), u"#/mcpserver"_s);
  EXPECT_EQ(loaded.value(u"params"_s).toArray(),
            (QJsonArray{u"lang"_s, u"theme"_s, u"token"_s, u"data"_s, u"userId"_s, u"product_group"_s}));
  const QJsonObject state = loaded.value(u"data"_s).toObject();
  EXPECT_EQ(state.value(u"enable"_s), QJsonValue(false));
  EXPECT_EQ(state.value(u"mcpServerTransport"_s).toString(), u"stdio"_s);
  EXPECT_EQ(state.value(u"mcpServerPort"_s).toInt(), 8080);
  EXPECT_EQ(state.value(u"httpServerPort"_s).toInt(), 8908);
  EXPECT_FALSE(state.value(u"mcpServerBinary"_s).toString().isEmpty());

  // The page as the user sees it: the console's header band across the content area.
  QImage page;
  const auto headerBlue = [](QRgb p) {
    return qAbs(qRed(p) - 0x37) < 20 && qAbs(qGreen(p) - 0x73) < 20 && qAbs(qBlue(p) - 0xF5) < 20;
  };
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        page = mainWindow().second;
        return !page.isNull() && vn::test::countPixels(page, headerBlue) > 20000;
      },
      30000))
      << "the web page is not drawn";
  vn::test::saveScreen(page, u"DemoMcpE2eTest_page"_s);

  // The page's own pixel (0, 0) is the top left of its header band (the first row that is blue
  // for hundreds of pixels, unlike the small blue icons around it), found anew for each click as
  // the address bar above the page comes and goes; its controls are where the page said they are
  // from there.
  const auto pageOrigin = [&] {
    const QImage now = mainWindow().second;
    for (int y = 0; y < now.height(); ++y) {
      int first = -1;
      int count = 0;
      for (int x = 0; x < now.width(); ++x) {
        if (!headerBlue(now.pixel(x, y))) continue;
        if (first < 0) first = x;
        ++count;
      }
      if (count > 300) return QPoint(first, y);
    }
    return QPoint(-1, -1);
  };
  const QJsonObject controls = loaded.value(u"controls"_s).toObject();
  const auto clickControl = [&](const QString& name) {
    const QJsonObject place = controls.value(name).toObject();
    ASSERT_GT(place.value(u"w"_s).toInt(), 0) << name.toStdString() << " is not on the page";
    const QPoint origin = pageOrigin();
    ASSERT_GE(origin.y(), 0) << "no header band";
    // On the control's left part, where the box or the label's first words are.
    click(origin + QPoint(place.value(u"x"_s).toInt() + qMin(place.value(u"w"_s).toInt() / 2, 40),
                          place.value(u"y"_s).toInt() + place.value(u"h"_s).toInt() / 2));
  };
  const auto replies = [&] { return pageReports(u"reply"_s).size(); };

  // The user ticks the page's switch: stored, then the server manager starts the tool server and
  // installs the MCP program the demo stack published (stdio: none is started), and the answer
  // carries its code and the stored ports.
  clickControl(u"enable"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return replies() >= 1; }, 60000))
      << "no reply to a click at page origin " << pageOrigin().x() << "," << pageOrigin().y() << " + "
      << QJsonDocument(controls).toJson(QJsonDocument::Compact).toStdString() << "; " << consoleTail().toStdString();
  const QJsonObject reply = pageReports(u"reply"_s).first();
  EXPECT_EQ(reply.value(u"event"_s).toString(), u"toggleMcpServer"_s);
  const QJsonObject answer = reply.value(u"reply"_s).toObject();
  const int code = answer.value(u"code"_s).toInt();
  EXPECT_TRUE(code == 0 || code == 5001) << QJsonDocument(answer).toJson().toStdString() << consoleTail().toStdString();
  EXPECT_EQ(answer.value(u"mcpServerTransport"_s).toString(), u"stdio"_s);
  EXPECT_TRUE(consoleHas("[mcp_setup_widget] recv toggleMcpServer"));
  EXPECT_TRUE(consoleHas("ServerManager: initServers result: "));

  // A local tool calls the running app's tool server with the demo account's API token: the back
  // end is asked (with the account's bearer) and the route answers.
  const int httpPort = answer.value(u"httpServerPort"_s).toInt();
  ASSERT_GE(httpPort, 8908);
  QTcpSocket client;
  client.connectToHost(u"127.0.0.1"_s, static_cast<quint16>(httpPort));
  ASSERT_TRUE(client.waitForConnected(10000));
  client.write("GET /hello HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(httpPort) +
               "\r\nConnection: close\r\nX-Ca-Api-Token: vn-demo-mcp-token\r\n\r\n");
  QByteArray raw;
  while (client.state() == QAbstractSocket::ConnectedState && client.waitForReadyRead(20000)) raw += client.readAll();
  raw += client.readAll();
  EXPECT_TRUE(raw.startsWith("HTTP/1.1 200")) << raw.toStdString();
  EXPECT_TRUE(raw.contains("Hello from Modular Controller!")) << raw.toStdString();
  EXPECT_TRUE(raw.contains("Cache-Control: no-store")) << raw.toStdString();
  QStringList verdicts;
  QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
  ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
  for (const QByteArray& line : calls.readAll().split('\n')) {
    const QJsonObject call = QJsonDocument::fromJson(line).object();
    const QJsonObject entry = call.contains(u"route"_s) ? call : call.value(u"entry"_s).toObject();
    if (entry.value(u"route"_s).toString() == u"keyguard/tokenverify"_s) {
      verdicts << entry.value(u"verdict"_s).toString();
      EXPECT_EQ(entry.value(u"path"_s).toString(), u"/hello"_s);
      EXPECT_EQ(entry.value(u"method"_s).toString(), u"GET"_s);
    }
  }
  EXPECT_EQ(verdicts, QStringList{u"ok"_s});

  // The first switch-on installed the published program, asking as a fresh installation.
  bool askedFresh = false;
  {
    QFile log(runtimeDir() + u"/backend/calls.jsonl"_s);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    for (const QByteArray& line : log.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"path"_s).toString() == u"/softwares/VN_MCPSERVER_WINDOWS_X64/publish"_s &&
          call.value(u"query"_s).toString().contains(u"version=0.0.0"_s)) {
        askedFresh = true;
      }
    }
  }
  EXPECT_TRUE(askedFresh);

  // Off again, then streamable HTTP chosen and switched on: the app runs the program on the MCP
  // port, which answers an MCP client.
  clickControl(u"enable"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return replies() >= 2; }, 60000))
      << "no second reply; " << consoleTail().toStdString();
  EXPECT_EQ(pageReports(u"reply"_s).at(1).value(u"event"_s).toString(), u"toggleMcpServer"_s);
  clickControl(u"streamable"_s);
  clickControl(u"enable"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return replies() >= 3; }, 60000))
      << "no third reply; " << consoleTail().toStdString();
  const QJsonObject streamable = pageReports(u"reply"_s).at(2).value(u"reply"_s).toObject();
  EXPECT_EQ(streamable.value(u"mcpServerTransport"_s).toString(), u"streamable_http"_s);
  EXPECT_TRUE(streamable.value(u"code"_s).toInt() == 0 || streamable.value(u"code"_s).toInt() == 5001)
      << QJsonDocument(streamable).toJson().toStdString() << consoleTail().toStdString();
  const int mcpPort = streamable.value(u"mcpServerPort"_s).toInt();
  ASSERT_GE(mcpPort, 8080);
  // The page shows where the program listens, never its secret; the copy button puts the
  // assistant's configuration on the clipboard.
  const QString address = u"http://127.0.0.1:"_s + QString::number(mcpPort) + u"/mcp"_s;
  std::optional<ShownText> shownAddress;
  std::optional<ShownText> copyButton;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<ShownText> texts = shownTexts();
        shownAddress.reset();
        for (const ShownText& shown : texts) {
          if (shown.text.contains(address)) shownAddress = shown;
        }
        copyButton = find(texts, u"复制"_s);
        if (!copyButton) copyButton = find(texts, u"Copy"_s);
        return shownAddress.has_value() && copyButton.has_value();
      },
      30000))
      << joined(shownTexts()).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoMcpE2eTest_address"_s);
  click(copyButton->area.center());
  QJsonObject configuration;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        QProcess xclip;
        xclip.setProcessEnvironment(withDisplay);
        xclip.start(u"xclip"_s, {u"-selection"_s, u"clipboard"_s, u"-o"_s});
        xclip.waitForFinished(5000);
        configuration = QJsonDocument::fromJson(xclip.readAllStandardOutput()).object();
        return !configuration.isEmpty();
      },
      20000))
      << "nothing was copied";
  EXPECT_EQ(configuration.value(u"url"_s).toString(), address);
  const QString authorization = configuration.value(u"headers"_s).toObject().value(u"Authorization"_s).toString();
  ASSERT_TRUE(authorization.startsWith(u"Bearer "_s)) << authorization.toStdString();
  EXPECT_FALSE(shownAddress->text.contains(authorization.mid(7)));
  EXPECT_FALSE(consoleHas(authorization.mid(7).toUtf8().constData())) << "the secret was logged";

  const QByteArray initialize = R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-03-26"}})";
  auto post = [&](const QByteArray& header) {
    QTcpSocket mcp;
    mcp.connectToHost(u"127.0.0.1"_s, static_cast<quint16>(mcpPort));
    if (!mcp.waitForConnected(2000)) return QByteArray();
    mcp.write("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(mcpPort) +
              "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(initialize.size()) +
              "\r\nConnection: close\r\n" + header + "\r\n" + initialize);
    QByteArray raw;
    while (mcp.state() == QAbstractSocket::ConnectedState && mcp.waitForReadyRead(5000)) raw += mcp.readAll();
    raw += mcp.readAll();
    return raw;
  };
  QByteArray mcpRaw;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        mcpRaw = post("Authorization: " + authorization.toUtf8() + "\r\n");
        return mcpRaw.startsWith("HTTP/1.1 200");
      },
      30000))
      << mcpRaw.toStdString();
  EXPECT_TRUE(mcpRaw.contains("\"capabilities\"")) << mcpRaw.toStdString();
  // Without the copied secret the same request is refused.
  const QByteArray refused = post({});
  EXPECT_TRUE(refused.startsWith("HTTP/1.1 401")) << refused.toStdString();
  EXPECT_TRUE(refused.contains("WWW-Authenticate: Bearer")) << refused.toStdString();

  // Switched off: both servers stop and the MCP port is free again.
  clickControl(u"enable"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return replies() >= 4; }, 60000));
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        QTcpSocket probe;
        probe.connectToHost(u"127.0.0.1"_s, static_cast<quint16>(mcpPort));
        return !probe.waitForConnected(500);
      },
      20000))
      << "the MCP program still listens";

  // The same page from another origin (the same server under another name) is not the console's.
  const QString other = u"https://localhost:"_s +
                        stackState().value(u"backend"_s).toObject().value(u"authority"_s).toString().section(u':', 1) +
                        u"/ai.html#/mcpserver?lang=en"_s;
  postToPage({{u"cmd"_s, u"mcpPage.post"_s}, {u"event"_s, u"__navigate"_s}, {u"data"_s, QJsonObject{{u"url"_s, other}}}});
  ASSERT_TRUE(vn::test::waitUntil([&] { return pageReports(u"loaded"_s).size() >= 2; }, 30000))
      << "the page did not go to the other origin";
  postToPage({{u"cmd"_s, u"mcpPage.post"_s},
              {u"event"_s, u"toggleMcpServer"_s},
              {u"data"_s, QJsonObject{{u"enable"_s, false}, {u"mcpServerTransport"_s, u"stdio"_s}}}});
  // The page's host drops it before the page's handler sees it: its origin is not on the bridge's list.
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleHas("[webview_bridge] dropped toggleMcpServer from https://localhost:"); },
                                  30000))
      << consoleTail().toStdString();
  EXPECT_EQ(pageReports(u"reply"_s).size(), 4) << "a page of another origin was answered";
}

}  // namespace
