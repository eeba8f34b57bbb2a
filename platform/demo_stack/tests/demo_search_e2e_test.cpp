// The host search on real data: the app on the demo stack under a virtual display, signed in to the
// demo account (300 hosts) through its sign-in page, the top bar's search box clicked and "office"
// typed as a user types; the panel shows All with a section of ten rows and "View All Devices";
// Tab, Down and Enter open the highlighted host on the device page. Texts are looked up by what
// they say, not by the widgets that show them.

#include <QtCore/QCryptographicHash>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QSet>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <signal.h>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoSearchE2eTest : public vn::test::DemoAppTest {};

TEST_F(DemoSearchE2eTest, TypingATextManyDemoHostsHoldShowsTheirResultsAndEnterOpensOne) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(consoleHas("[showAddHostFailed]"));

  // The search box of the top bar, once the account's hosts are in.
  std::optional<ShownText> box;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<ShownText> texts = shownTexts();
        box = find(texts, u"Search/Connect Device"_s);
        if (!box) box = find(texts, u"搜索/连接设备"_s);
        return box.has_value() && backendLogged("remotes");
      },
      60000))
      << "box shown: " << box.has_value() << ", hosts asked for: " << backendLogged("remotes") << [&] {
           vn::test::saveScreen(mainWindow().second, u"DemoSearchE2eTest_noBox"_s);
           QStringList shown;
           for (const ShownText& text : shownTexts()) shown << text.text;
           return QString(u"\nshown: "_s + shown.join(u" | "_s));
         }().toStdString()
      << "no search box in the top bar";
  const QString window = QString::number(mainWindow().first);
  ASSERT_EQ(xdotool({u"windowfocus"_s, u"--sync"_s, window}), 0);
  ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, window, QString::number(box->area.center().x()),
                     QString::number(box->area.center().y()), u"click"_s, u"1"_s}),
            0);
  // The panel's field has the focus; the text typed as a keyboard types.
  QThread::msleep(800);
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"60"_s, u"office"_s}), 0);
  QList<ShownText> texts;
  // The rows of the devices' section, above its "View All Devices" (the groups' section follows).
  auto rows = [&texts] {
    std::optional<ShownText> more = find(texts, u"View All Devices"_s);
    if (!more) more = find(texts, u"查看全部设备"_s);
    QSet<QString> names;
    for (const ShownText& shown : texts) {
      if (shown.text.contains(u"Office"_s) && shown.area.height() == 36 && more && shown.area.top() < more->area.top())
        names.insert(shown.text);
    }
    return static_cast<int>(names.size());
  };
  const bool shown = vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        return (find(texts, u"View All Devices"_s) || find(texts, u"查看全部设备"_s)) && rows() >= 10;
      },
      30000);
  const QImage results = mainWindow().second;
  vn::test::saveScreen(results, u"DemoSearchE2eTest_results"_s);
  ASSERT_TRUE(shown) << "the results of \"office\" are not shown; rows " << rows() << "\n" << consoleTail().toStdString();
  QStringList rowTexts;
  for (const ShownText& t : texts) {
    if (t.text.contains(u"Office"_s) && t.area.height() == 36) rowTexts << u"%1@%2,%3"_s.arg(t.text).arg(t.area.x()).arg(t.area.y());
  }
  EXPECT_EQ(rows(), 10) << "a section shows ten rows before \"more\": " << rowTexts.join(u" | "_s).toStdString();
  // The keyword is marked in blue in the rows.
  const auto blue = [](QRgb p) {
    return qAbs(qRed(p) - 0x37) < 40 && qAbs(qGreen(p) - 0x73) < 40 && qAbs(qBlue(p) - 0xF5) < 40;
  };
  int markedRows = 0;
  for (const ShownText& row : texts) {
    if (row.text.contains(u"Office"_s) && row.area.height() == 36 && results.rect().contains(row.area))
      markedRows += vn::test::countPixels(results, blue, row.area) > 8 ? 1 : 0;
  }
  EXPECT_GE(markedRows, 8);

  // Tab leaves the field; Down and Enter open the second hit on the device page.
  ASSERT_EQ(xdotool({u"key"_s, u"Tab"_s}), 0);
  ASSERT_EQ(xdotool({u"key"_s, u"Down"_s}), 0);
  ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);
  const bool opened = vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        return !find(texts, u"View All Devices"_s) && !find(texts, u"查看全部设备"_s) &&
               (find(texts, u"All Devices"_s) || find(texts, u"全部设备"_s));
      },
      30000);
  EXPECT_TRUE(opened) << "the device page with All Devices did not open\n" << consoleTail().toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoSearchE2eTest_opened"_s);

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

}  // namespace
