// The power-strip panel on real data: the app on the demo stack under a virtual display, signed in
// to the demo account, the hardware tab opened from the rail and the office strip's card clicked, as
// a user does. The panel shows its tabs and a card per outlet with the seed's remarks and bound
// hosts (S1 and S2 by their names); S4 shows the off countdown set at the device. S3, switched on
// at the device with a countdown, is switched off from its card after the confirmation, and the
// page then deletes S3's countdown alone, reads the status and every outlet's countdown.
// Texts are looked up by what they say; the painted switch by its colour.

#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <optional>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QRgb kPowerboardBrandBlue = 0xFF3773F5;
const QString kStrip = u"Office power strip 办公室排插"_s;
const QString kStripSn = u"J5PA00007002"_s;

class DemoHardwarePowerboardE2eTest : public vn::test::DemoAppTest {
 protected:
  static std::optional<ShownText> exactly(const QList<ShownText>& texts, std::initializer_list<QString> wanted) {
    for (const ShownText& shown : texts) {
      for (const QString& text : wanted) {
        if (shown.text == text) return shown;
      }
    }
    return std::nullopt;
  }
  static int countOf(const QList<ShownText>& texts, const QString& wanted) {
    return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const ShownText& t) { return t.text == wanted; }));
  }
  // The box of the brand-blue disc inside `area`: rows with at least 16 blue pixels.
  static QRect blueBox(const QImage& picture, const QRect& area) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area.intersected(rgb.rect());
    QRect box;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
      QRect row;
      for (int x = inside.left(); x <= inside.right(); ++x) {
        if (vn::test::nearColor(rgb.pixel(x, y), kPowerboardBrandBlue, 6)) row |= QRect(x, y, 1, 1);
      }
      if (row.width() >= 16) box |= row;
    }
    return box;
  }
  QString suite() const { return QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_suite()->name()); }
  void openHardwareTab() {
    const QString password = startStack();
    ASSERT_FALSE(password.isEmpty());
    openApp();
    signIn(password);
    if (::testing::Test::HasFatalFailure()) return;
    std::optional<ShownText> entry;
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          entry = exactly(shownTexts(), {u"Hardware"_s, u"硬件"_s});
          return entry.has_value() && backendLogged("remotes");
        },
        60000))
        << "no Hardware entry: " << joined(shownTexts()).toStdString();
    const auto pageShown = [&] { return exactly(shownTexts(), {u"All Hardware"_s, u"全部硬件"_s}).has_value(); };
    for (int attempt = 0; attempt < 4 && !pageShown(); ++attempt) {
      click(entry->area.center());
      vn::test::waitUntil(pageShown, 10000);
    }
    ASSERT_TRUE(vn::test::waitUntil([&] { return countOf(shownTexts(), kStrip) > 0; }, 60000))
        << "the strip is not listed: " << joined(shownTexts()).toStdString();
  }
  // The panel's title: the second text of the strip's name, right of its card.
  std::optional<ShownText> openPanel(const QString& name = kStrip, const QString& titleStart = u"Office power strip"_s) {
    const std::optional<ShownText> card = exactly(shownTexts(), {name});
    if (!card) return std::nullopt;
    click(card->area.center());
    std::optional<ShownText> title;
    vn::test::waitUntil(
        [&] {
          title.reset();
          QList<ShownText> named;
          for (const ShownText& shown : shownTexts()) {
            if (shown.text.startsWith(titleStart)) named << shown;
          }
          if (named.size() < 2) return false;
          std::sort(named.begin(), named.end(),
                    [](const ShownText& a, const ShownText& b) { return a.area.left() < b.area.left(); });
          title = named.last();
          return true;
        },
        30000);
    return title;
  }
  QList<ShownText> panelTexts(const ShownText& title) const {
    QList<ShownText> inside;
    for (const ShownText& shown : shownTexts()) {
      if (shown.area.left() >= title.area.left() - 40) inside << shown;
    }
    return inside;
  }
  QRect dialogSureButton(const QImage& before) {
    const QImage was = before.convertToFormat(QImage::Format_RGB32);
    QRect sure;
    vn::test::waitUntil(
        [&] {
          const QImage rgb = mainWindow().second.convertToFormat(QImage::Format_RGB32);
          sure = QRect();
          for (int y = 0; y < rgb.height(); ++y) {
            for (int x = 0; x < rgb.width(); ++x) {
              if (!vn::test::nearColor(rgb.pixel(x, y), kPowerboardBrandBlue, 24)) continue;
              if (was.rect().contains(x, y) && vn::test::nearColor(was.pixel(x, y), kPowerboardBrandBlue, 24)) continue;
              sure |= QRect(x, y, 1, 1);
            }
          }
          return sure.width() > 40 && sure.height() > 20 && sure.width() < 300 && sure.height() < 80;
        },
        10000);
    return sure;
  }
  // The device calls of the strip, in order, from the back end's call log.
  QStringList plugCalls(const QString& sn = kStripSn) const {
    QStringList found;
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      if (!line.contains(sn.toUtf8())) continue;
      for (const char* api : {"set_plug_status", "plug_cntdown_del", "get_plug_status", "plug_cntdown_get"}) {
        if (line.contains(api)) found << QString::fromUtf8(line);
      }
    }
    return found;
  }
};

TEST_F(DemoHardwarePowerboardE2eTest, TheOfficeStripsCardsShowTheSeedAndS3SwitchesOffFromItsCard) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  openHardwareTab();
  if (HasFatalFailure()) return;
  // S3 on at the device before the panel reads it.
  const ScriptRun on = script(u"demo-stack"_s, {u"hardware"_s, u"switch"_s, kStripSn, u"2"_s, u"on"_s});
  ASSERT_EQ(on.code, 0) << on.err.toStdString();
  // S4 gets a 3930 s off countdown at the device; the panel's entry read shows it.
  const ScriptRun countdown =
      script(u"demo-stack"_s, {u"hardware"_s, u"countdown"_s, kStripSn, u"3"_s, u"3930"_s, u"off"_s});
  ASSERT_EQ(countdown.code, 0) << countdown.err.toStdString();
  // And S3 one to switch off in 10 minutes, which switching it off by hand ends.
  const ScriptRun s3Countdown =
      script(u"demo-stack"_s, {u"hardware"_s, u"countdown"_s, kStripSn, u"2"_s, u"600"_s, u"off"_s});
  ASSERT_EQ(s3Countdown.code, 0) << s3Countdown.err.toStdString();
  const std::optional<ShownText> title = openPanel();
  ASSERT_TRUE(title) << "no panel of the strip: " << joined(shownTexts()).toStdString();
  QList<ShownText> texts;
  const bool framed = vn::test::waitUntil(
      [&] {
        texts = panelTexts(*title);
        return exactly(texts, {u"Details"_s, u"详情"_s}) && exactly(texts, {u"electric"_s, u"电量统计"_s}) &&
               exactly(texts, {u"S1"_s}) && exactly(texts, {u"S3"_s}) && exactly(texts, {u"打印机 Printer"_s}) &&
               countOf(texts, u"Bound"_s) + countOf(texts, u"已绑定"_s) >= 2 &&
               exactly(texts, {u"总经理办公室"_s}) && exactly(texts, {u"400800"_s}) &&
               exactly(texts, {u"Tap to bind"_s, u"点击绑定"_s}) && exactly(texts, {u"S4"_s}) &&
               exactly(texts, {u"Turn off in 1h5m"_s, u"1h5m后关闭"_s});
      },
      30000);
  vn::test::saveScreen(mainWindow().second, suite() + u"_panel"_s);
  ASSERT_TRUE(framed) << "the panel's tabs or cards: " << joined(texts).toStdString();
  ASSERT_TRUE(vn::test::waitUntil([&] { return plugCalls().filter(u"plug_cntdown_get"_s).size() >= 4; }, 30000));

  // S3's card lies below the fold: the panel is scrolled with the wheel until its card shows whole.
  const QString mainId = QString::number(mainWindow().first);
  std::optional<ShownText> shownRemark;
  for (int turn = 0; turn < 12; ++turn) {
    shownRemark = exactly(panelTexts(*title), {u"打印机 Printer"_s});
    const int height = mainWindow().second.height();
    if (shownRemark && shownRemark->area.bottom() + 100 < height && shownRemark->area.top() > 120) break;
    xdotool({u"mousemove"_s, u"--window"_s, mainId, QString::number(title->area.center().x()),
             QString::number(height / 2), u"click"_s, u"--repeat"_s, u"2"_s, u"5"_s});
    QThread::msleep(300);
  }
  ASSERT_TRUE(shownRemark) << joined(panelTexts(*title)).toStdString();
  // S3's card: from its remark down to the next card. Its switch is the blue disc at the right.
  const ShownText remark = *shownRemark;
  const QRect card(title->area.left() - 40, remark.area.top() - 40, 10000, 80);
  QRect button;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        button = blueBox(mainWindow().second, card);
        return button.width() >= 20 && button.height() >= 20;
      },
      15000))
      << "S3's switch does not show it on";
  const qsizetype before = plugCalls().size();
  const QImage beforeTap = mainWindow().second;
  click(button.center());
  const QRect sure = dialogSureButton(beforeTap);
  vn::test::saveScreen(mainWindow().second, suite() + u"_confirm"_s);
  ASSERT_GT(sure.width(), 40) << "no confirmation; " << consoleTail().toStdString();
  click(sure.center());
  const bool read = vn::test::waitUntil(
      [&] { return plugCalls().mid(before).filter(u"plug_cntdown_get"_s).size() >= 4; }, 30000);
  vn::test::saveScreen(mainWindow().second, suite() + u"_afterConfirm"_s);
  ASSERT_TRUE(read) << "sure at " << sure.x() << "," << sure.y() << " " << sure.width() << "x" << sure.height() << "; "
                    << plugCalls().mid(before).join(u'\n').toStdString();
  const QStringList made = plugCalls().mid(before);
  ASSERT_GE(made.size(), 7) << made.join(u'\n').toStdString();
  EXPECT_TRUE(made[0].contains(u"set_plug_status"_s) && made[0].contains(u"index=2"_s) && made[0].contains(u"status=0"_s))
      << made[0].toStdString();
  EXPECT_TRUE(made[1].contains(u"plug_cntdown_del"_s) && made[1].contains(u"index=2"_s)) << made.join(u'\n').toStdString();
  EXPECT_TRUE(made.filter(u"plug_cntdown_del"_s).filter(u"index=3"_s).isEmpty()) << "S4's countdown stays";
  EXPECT_TRUE(made[2].contains(u"get_plug_status"_s)) << made.join(u'\n').toStdString();
  EXPECT_EQ(made.mid(3, 4).filter(u"plug_cntdown_get"_s).size(), 4) << made.join(u'\n').toStdString();
  ASSERT_TRUE(vn::test::waitUntil([&] { return blueBox(mainWindow().second, card).width() < 20; }, 15000))
      << "S3 still shows on";
  vn::test::saveScreen(mainWindow().second, suite() + u"_off"_s);
}

// The PDU's power on its electricity tab follows its outlets: read at entry, then pushed when an
// outlet is switched at the device, it is one reading in watts, 40 W more for the outlet switched
// on, never the pushed figure read as a thousandth (0 W beside outlets drawing power).
TEST_F(DemoHardwarePowerboardE2eTest, ThePowerIsOneReadingInWattsAtEntryAndAfterAPush) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString pdu = u"机房 PDU A1"_s;
  const QString pduSn = u"J9PR00007003"_s;
  openHardwareTab();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(vn::test::waitUntil([&] { return countOf(shownTexts(), pdu) > 0; }, 30000));
  // S1 and S2 on before the panel reads the PDU, the others off: 80 W.
  for (int outlet = 0; outlet < 8; ++outlet) {
    const ScriptRun run = script(u"demo-stack"_s, {u"hardware"_s, u"switch"_s, pduSn, QString::number(outlet),
                                                   outlet < 2 ? u"on"_s : u"off"_s});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
  }
  const std::optional<ShownText> title = openPanel(pdu, pdu);
  ASSERT_TRUE(title) << "no panel of the PDU: " << joined(shownTexts()).toStdString();
  // The electricity tab's whole-device figure: its row reads the label, a space and the watts.
  std::optional<ShownText> tab;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (tab = exactly(panelTexts(*title), {u"electric"_s, u"电量统计"_s,
                                                                                  u"Electricity"_s})).has_value(); },
                                  30000))
      << joined(panelTexts(*title)).toStdString();
  click(tab->area.center());
  const auto totalPower = [&]() -> std::optional<QString> {
    for (const ShownText& shown : panelTexts(*title)) {
      for (const QString& label : {u"Current Power (W) "_s, u"当前功耗 (W) "_s}) {
        if (shown.text.startsWith(label)) return shown.text.mid(label.size());
      }
    }
    return std::nullopt;
  };
  std::optional<QString> shown;
  const bool read = vn::test::waitUntil(
      [&] {
        shown = totalPower();
        return shown == u"80"_s;
      },
      30000);
  vn::test::saveScreen(mainWindow().second, suite() + u"_totalPowerRead"_s);
  ASSERT_TRUE(read) << "the total power read at entry: " << shown.value_or(u"(none)"_s).toStdString() << "; "
                    << joined(panelTexts(*title)).toStdString();
  QThread::msleep(1500);  // the entry's reads settle
  // S3 switched on at the device: the push alone brings the new reading.
  const ScriptRun on = script(u"demo-stack"_s, {u"hardware"_s, u"switch"_s, pduSn, u"2"_s, u"on"_s});
  ASSERT_EQ(on.code, 0) << on.err.toStdString();
  const bool pushed = vn::test::waitUntil(
      [&] {
        shown = totalPower();
        return shown && shown != u"80"_s;
      },
      15000);
  vn::test::saveScreen(mainWindow().second, suite() + u"_totalPowerPushed"_s);
  ASSERT_TRUE(pushed) << "the push changed nothing: " << shown.value_or(u"(none)"_s).toStdString();
  EXPECT_EQ(shown, u"120"_s) << "three outlets on at 40 W each";
}

// The PDU's outlet 5 switched on at the device itself: the push alone turns card S6 on (the app
// reads no status for it) and the page ends outlet 5's countdown on the device, and no other.
TEST_F(DemoHardwarePowerboardE2eTest, APduOutletSwitchedAtTheDeviceShowsFromThePushAndEndsOnlyItsCountdown) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString pdu = u"机房 PDU A1"_s;
  const QString pduSn = u"J9PR00007003"_s;
  openHardwareTab();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(vn::test::waitUntil([&] { return countOf(shownTexts(), pdu) > 0; }, 30000));
  for (const QStringList& countdown : {QStringList{u"5"_s, u"600"_s, u"off"_s}, QStringList{u"1"_s, u"900"_s, u"on"_s}}) {
    const ScriptRun set = script(u"demo-stack"_s, QStringList{u"hardware"_s, u"countdown"_s, pduSn} + countdown);
    ASSERT_EQ(set.code, 0) << set.err.toStdString();
  }
  const std::optional<ShownText> title = openPanel(pdu, pdu);
  ASSERT_TRUE(title) << "no panel of the PDU: " << joined(shownTexts()).toStdString();
  ASSERT_TRUE(vn::test::waitUntil([&] { return plugCalls(pduSn).filter(u"plug_cntdown_get"_s).size() >= 8; }, 30000))
      << plugCalls(pduSn).join(u'\n').toStdString();
  // S6's card brought into view with the wheel.
  const QString mainId = QString::number(mainWindow().first);
  std::optional<ShownText> label;
  for (int turn = 0; turn < 16; ++turn) {
    label = exactly(panelTexts(*title), {u"S6"_s});
    const int height = mainWindow().second.height();
    if (label && label->area.bottom() + 120 < height && label->area.top() > 120) break;
    xdotool({u"mousemove"_s, u"--window"_s, mainId, QString::number(title->area.center().x()),
             QString::number(height / 2), u"click"_s, u"--repeat"_s, u"2"_s, u"5"_s});
    QThread::msleep(300);
  }
  ASSERT_TRUE(label) << joined(panelTexts(*title)).toStdString();
  const QRect card(title->area.left() - 40, label->area.top(), 10000, 90);
  EXPECT_LT(blueBox(mainWindow().second, card).width(), 20) << "S6 shows on before the switch";
  QThread::msleep(1500);  // the entry's reads settle
  const qsizetype before = plugCalls(pduSn).size();
  const ScriptRun on = script(u"demo-stack"_s, {u"hardware"_s, u"switch"_s, pduSn, u"5"_s, u"on"_s});
  ASSERT_EQ(on.code, 0) << on.err.toStdString();
  const bool shown = vn::test::waitUntil(
      [&] {
        const QRect button = blueBox(mainWindow().second, card);
        return button.width() >= 20 && button.height() >= 20;
      },
      15000);
  vn::test::saveScreen(mainWindow().second, suite() + u"_pduPushed"_s);
  // The push rebuilds the cards; the panel stays where the user scrolled it.
  const std::optional<ShownText> labelAfter = exactly(panelTexts(*title), {u"S6"_s});
  ASSERT_TRUE(labelAfter && std::abs(labelAfter->area.top() - label->area.top()) <= 4)
      << "S6 was at y " << label->area.top() << ", now "
      << (labelAfter ? QString::number(labelAfter->area.top()) : u"not shown"_s).toStdString() << ": "
      << joined(panelTexts(*title)).toStdString();
  ASSERT_TRUE(shown) << "S6 stays off after the push";
  ASSERT_TRUE(vn::test::waitUntil([&] { return !plugCalls(pduSn).mid(before).filter(u"plug_cntdown_del"_s).isEmpty(); },
                                  15000))
      << plugCalls(pduSn).mid(before).join(u'\n').toStdString();
  QThread::msleep(1000);
  const QStringList made = plugCalls(pduSn).mid(before);
  const QStringList deleted = made.filter(u"plug_cntdown_del"_s);
  for (const QString& call : deleted) EXPECT_TRUE(call.contains(u"index=5"_s)) << call.toStdString();
  EXPECT_TRUE(made.filter(u"get_plug_status"_s).isEmpty()) << "the push alone: " << made.join(u'\n').toStdString();
}

}  // namespace
