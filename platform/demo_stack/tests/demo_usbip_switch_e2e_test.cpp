// USB mapping switched on in a live desktop session on a system without USB/IP: the session's core
// says the host offers USB mapping, the "More" menu shows its switch, and switching it on on this
// kernel (no USB/IP modules) tells the user which module is missing instead of a bare "Switch
// failed", and no USB helper is started.

#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QThread>
#include <QtGui/QImage>

#include "demo_session_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::kLiveHostId;
using vn::test::kLiveHostName;
using vn::test::waitUntil;

namespace {

// The desktop property that says the host offers USB over IP.
constexpr int kSupportUsbipProperty = 12;

class DemoUsbipSwitchE2eTest : public vn::test::DemoSessionTest {
 protected:
  void SetUp() override {
    DemoSessionTest::SetUp();
    const QJsonObject properties{
        {u"control_desktop_get_property"_s,
         QJsonObject{{QString::number(kSupportUsbipProperty), QJsonObject{{u"tag"_s, 0}, {u"value"_s, 1}}}}}};
    environment.insert(u"VN_CORE_STANDIN_PROPERTIES"_s,
                       QString::fromUtf8(QJsonDocument(properties).toJson(QJsonDocument::Compact)));
  }
  // A click of the user's on session window `xid` at `point` of its own pixels.
  void clickIn(quint32 xid, QPoint point) const {
    const QString id = QString::number(xid);
    xdotool({u"windowfocus"_s, u"--sync"_s, id});
    xdotool({u"mousemove"_s, u"--window"_s, id, QString::number(point.x()), QString::number(point.y()), u"click"_s,
             u"1"_s});
  }
  std::optional<ShownText> startingWith(qint64 window, const QStringList& prefixes) const {
    for (const ShownText& text : shownTexts(window)) {
      for (const QString& prefix : prefixes) {
        if (text.text.startsWith(prefix)) return text;
      }
    }
    return std::nullopt;
  }
};

TEST_F(DemoUsbipSwitchE2eTest, SwitchingUsbMappingOnWithoutTheKernelModulesSaysWhichIsMissing) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  if (QFileInfo(u"/sys/module/usbip_core"_s).isDir()) GTEST_SKIP() << "this kernel has USB/IP";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_NO_FATAL_FAILURE(openApp());
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  LiveHost live;
  ASSERT_NO_FATAL_FAILURE(openLiveHost(QString::fromUtf16(kLiveHostName), QString::fromUtf16(kLiveHostId), live));
  ASSERT_TRUE(waitUntil([&] { return consoleHas("desktop _receiveWindowMessage init"); }, 30000))
      << consoleTail().toStdString();

  // The toolbar above the picture opens its menus from its first button.
  std::optional<ShownText> more;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const ShownText& text : shownTexts(live.session)) {
          if ((text.text == u"More"_s || text.text == u"更多"_s) && text.area.top() > 30 && text.area.top() < 200) more = text;
        }
        if (more) return true;
        for (const ShownText& text : shownTexts(live.session)) {
          if (text.text == u"Desktop"_s || text.text == u"桌面"_s) {
            clickIn(live.xid, text.area.center());
            break;
          }
        }
        QThread::msleep(800);
        return false;
      },
      20000))
      << "no More menu: " << joined(shownTexts(live.session)).toStdString();
  clickIn(live.xid, more->area.center());
  std::optional<ShownText> usb;
  ASSERT_TRUE(waitUntil([&] { return (usb = startingWith(live.session, {u"USBIP "_s})).has_value(); }, 10000))
      << "no USB mapping switch: " << joined(shownTexts(live.session)).toStdString();
  vn::test::saveScreen(display.grabWindow(live.xid), u"DemoUsbipSwitchE2eTest_moreMenu"_s);

  // The switch at the right end of the entry's row: its knob is the row's right-most light run.
  const QImage window = display.grabWindow(live.xid);
  const int y = usb->area.center().y();
  int right = -1;
  int left = -1;
  for (int x = window.width() - 1; x > usb->area.left() + 40; --x) {
    const QRgb p = window.pixel(x, y);
    if (qRed(p) > 190 && qGreen(p) > 190 && qBlue(p) > 190) {
      if (right < 0) right = x;
      left = x;
    } else if (right >= 0 && left - x > 3) {
      break;
    }
  }
  // The switch is drawn off: no pixel of the "on" blue right of the entry's title.
  const QRect switchRow(usb->area.right() + 1, y - 10, window.width() - usb->area.right() - 1, 20);
  const auto onBlue = [&switchRow](const QImage& shot) {
    return vn::test::countPixels(shot, [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 120 && qGreen(p) < 170; },
                                 switchRow);
  };
  ASSERT_EQ(onBlue(window), 0) << "the switch is drawn on before the tap";
  clickIn(live.xid, right < 0 ? QPoint(usb->area.right() + 22, y) : QPoint((left + right) / 2, y));

  std::optional<ShownText> told;
  ASSERT_TRUE(waitUntil(
      [&] {
        told = startingWith(live.session, {u"USB mapping needs the kernel module "_s, u"USB映射需要内核模块 "_s});
        return told.has_value();
      },
      20000))
      << "the missing module was not told: " << joined(shownTexts(live.session)).toStdString() << "\n"
      << consoleTail(60).toStdString();
  EXPECT_TRUE(told->text.contains(u"usbip-core"_s)) << told->text.toStdString();
  EXPECT_FALSE(startingWith(live.session, {u"Switch failed"_s, u"切换失败"_s}).has_value());
  vn::test::saveScreen(display.grabWindow(live.xid), u"DemoUsbipSwitchE2eTest_missingModule"_s);
  // The menu is still open and its switch is drawn off again, as the session's state is.
  ASSERT_TRUE(startingWith(live.session, {u"USBIP "_s}).has_value()) << "the More menu closed";
  EXPECT_TRUE(waitUntil([&] { return onBlue(display.grabWindow(live.xid)) == 0; }, 5000))
      << "the open menu still draws the switch on ("
      << vn::test::saveScreen(display.grabWindow(live.xid), u"DemoUsbipSwitchE2eTest_switchStillOn"_s).toStdString()
      << ")";
  // Nothing was handed to the service's USB helper.
  EXPECT_FALSE(consoleHas("startPlugin"));
}

}  // namespace
