// Adding a PC by its ID as a user does: the app on the demo stack under a virtual display, signed
// in to the demo account, the device page's add icon clicked, "Add ID Device" picked, an ID the
// account does not list yet, a code and a note typed and OK clicked; the back end receives the ID
// and the note, the page closes, and the local list of the account holds the ID with its code
// protected. Texts are
// looked up by what they say.

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoAddDeviceE2eTest : public vn::test::DemoAppTest {
 protected:
  // Waits for a text the main window shows as it is, in English or Chinese.
  std::optional<ShownText> waitFor(const QString& english, const QString& chinese, int ms = 30000) {
    std::optional<ShownText> found;
    vn::test::waitUntil(
        [&] {
          found.reset();
          for (const ShownText& shown : shownTexts()) {
            if (shown.text == english || shown.text == chinese) found = shown;
          }
          return found.has_value();
        },
        ms);
    return found;
  }
  void typeInto(const ShownText& field, const QString& text) {
    click(field.area.center());
    QThread::msleep(300);
    ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"40"_s, text}), 0);
  }
  // The back end's log lines of the add.
  QString fastcodeCalls() const {
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      if (line.contains("fastcode-records")) lines << QString::fromUtf8(line);
    }
    return lines.join(u'\n');
  }
  // The account's local ID list, wherever the accounts folder lies under the test's folder.
  QByteArray localList() {
    QDirIterator files(filePath(u"."_s), {u"config"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString path = files.next();
      if (!path.contains(u"/fsCodeData/"_s)) continue;
      QFile file(path);
      if (file.open(QIODevice::ReadOnly)) return file.readAll();
    }
    return {};
  }
};

TEST_F(DemoAddDeviceE2eTest, AnIdTypedIntoTheAddDevicePageReachesTheAccount) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;

  // The device destination of the rail, then its add icon.
  ASSERT_TRUE(waitFor(u"Device"_s, u"设备"_s, 60000));
  std::optional<ShownText> rail;
  for (const ShownText& shown : shownTexts()) {
    if (shown.text == u"Device"_s || shown.text == u"设备"_s) rail = shown;
  }
  click(rail ? rail->area.center() : QPoint(62, 136));
  std::optional<ShownText> icon;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        for (const ShownText& shown : shownTexts()) {
          if ((shown.text == u"Add Device"_s || shown.text == u"添加设备"_s) && shown.area.width() < 60) icon = shown;
        }
        return icon.has_value();
      },
      60000))
      << "no add icon on the device page: " << joined(shownTexts()).toStdString();
  click(icon->area.center());
  const std::optional<ShownText> item = waitFor(u"Add ID Device"_s, u"添加识别码设备"_s);
  vn::test::saveScreen(mainWindow().second, u"DemoAddDeviceE2eTest_menu"_s);
  ASSERT_TRUE(item) << "the add menu did not open: " << joined(shownTexts()).toStdString();
  // The menu takes a press once the pointer has entered its row.
  ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, QString::number(mainWindowId()), QString::number(item->area.center().x()),
                     QString::number(item->area.center().y())}),
            0);
  QThread::msleep(300);
  click(item->area.center());

  const std::optional<ShownText> field = waitFor(u"Device ID"_s, u"识别码"_s);
  ASSERT_TRUE(field) << "the add-device page did not open: " << joined(shownTexts()).toStdString() << "\n"
                     << consoleTail().toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoAddDeviceE2eTest_page"_s);
  typeInto(*field, u"913 575 208"_s);
  const std::optional<ShownText> code = waitFor(u"Code (optional)"_s, u"验证码(选填)"_s);
  ASSERT_TRUE(code);
  typeInto(*code, u"ab12"_s);
  const std::optional<ShownText> note = waitFor(u"Note (optional)"_s, u"备注(选填)"_s);
  ASSERT_TRUE(note);
  typeInto(*note, u"Lab"_s);
  std::optional<ShownText> ok;
  for (const ShownText& shown : shownTexts()) {
    if (shown.text == u"OK"_s || shown.text == u"确定"_s) ok = shown;
  }
  ASSERT_TRUE(ok) << joined(shownTexts()).toStdString();
  click(ok->area.center());

  ASSERT_TRUE(vn::test::waitUntil([&] { return fastcodeCalls().contains(u"913575208"_s); }, 30000))
      << "the add was not sent\n" << consoleTail().toStdString();
  EXPECT_TRUE(fastcodeCalls().contains(uR"({\"fastcode\":\"913575208\",\"memo\":\"Lab\"})"_s)) << fastcodeCalls().toStdString();
  EXPECT_TRUE(vn::test::waitUntil([&] { return !find(shownTexts(), u"Code (optional)"_s) && !find(shownTexts(), u"验证码(选填)"_s); },
                                  30000))
      << "the page stays open after the add\n" << fastcodeCalls().toStdString() << "\n" << consoleTail(15).toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoAddDeviceE2eTest_added"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return localList().contains("913575208"); }, 30000)) << "not in the local list";
  EXPECT_FALSE(localList().contains("ab12")) << "the code is kept protected";
}

}  // namespace
