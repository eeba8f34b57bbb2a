// The account centre on real data: the app on the demo stack under a virtual display, signed in
// through its sign-in page; the rail's account entry clicked as a user clicks it. The panel shows
// the account's plan and the counts the stand-in back end holds for it; the contact and about pages
// slide out beside it; the log menu hands the log folder to the shell helper; the cells' links
// reach the browser (a stand-in on the test's PATH that records what it is given). Texts are looked
// up by what they say, not by the widgets that show them.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoAccountCentreE2eTest : public vn::test::DemoAppTest {
 protected:
  void SetUp() override {
    DemoAppTest::SetUp();
    // The desktop's browser launcher, as the app finds it: it records each address, one a line.
    QDir().mkpath(filePath(u"browser"_s));
    const QString launcher = filePath(u"browser/xdg-open"_s);
    QFile script(launcher);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$VN_BROWSER_CALLS\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(u"VN_BROWSER_CALLS"_s, filePath(u"browser-calls.txt"_s));
    environment.insert(u"PATH"_s, filePath(u"browser"_s) + u":"_s + environment.value(u"PATH"_s));
  }
  // What the browser was given, as host-less paths: the stack serves the pages on a port of its own.
  QStringList browserCalls() const {
    QFile calls(filePath(u"browser-calls.txt"_s));
    if (!calls.open(QIODevice::ReadOnly)) return {};
    QStringList paths;
    for (const QString& line : QString::fromUtf8(calls.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
      const QUrl url(line);
      paths << (url.scheme() == u"https"_s && url.host() == u"127.0.0.1"_s ? url.path() : line);
    }
    return paths;
  }
  QString shellHelperCalls() const {
    QFile log(runtimeDir() + u"/shell-helper-calls.jsonl"_s);
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  }
  // The first text saying exactly one of `wanted` (English or Chinese), left of `beforeX` when given.
  static std::optional<ShownText> exactly(const QList<ShownText>& texts, std::initializer_list<QString> wanted,
                                          int fromX = 0, int beforeX = 1 << 30) {
    for (const ShownText& shown : texts) {
      if (shown.area.center().x() < fromX || shown.area.center().x() >= beforeX) continue;
      for (const QString& text : wanted) {
        if (shown.text == text) return shown;
      }
    }
    return std::nullopt;
  }
  // The short text on the row of the cell `row` (which names the whole row), right of its title.
  static QString valueOnRow(const QList<ShownText>& texts, const ShownText& row) {
    for (const ShownText& shown : texts) {
      // Inside the row: the page behind the panel has texts at the same height.
      if (shown.area.left() > row.area.left() + 100 && shown.area.right() <= row.area.right() &&
          std::abs(shown.area.center().y() - row.area.center().y()) < 12 &&
          !shown.text.isEmpty() && shown.text.size() < 12) {
        return shown.text;
      }
    }
    return {};
  }
  // Signs in as `account`, opens the panel from the rail's account entry and waits for its cells.
  void openPanel(const QString& account, const QString& nick) {
    const QString listed = script(u"demo-stack"_s, {u"account"_s}).out;
    QString password;
    if (account == u"demo"_s) {
      password = startStackPassword;
    } else {
      password = QRegularExpression(u"Demo account: "_s + account + u"\\s+password: (\\S+)"_s).match(listed).captured(1);
    }
    ASSERT_FALSE(password.isEmpty()) << listed.toStdString();
    openApp();
    signIn(password, account);
    if (HasFatalFailure()) return;
    std::optional<ShownText> entry;
    ASSERT_TRUE(vn::test::waitUntil(
        [&] {
          entry = exactly(shownTexts(), {nick});
          return entry.has_value() && backendLogged("remotes");
        },
        60000))
        << "no account entry: " << joined(shownTexts()).toStdString();
    // The closed panel waits off the window's left edge; open, its cells lie right of the rail.
    const auto panelShown = [&] {
      const std::optional<ShownText> contact = exactly(shownTexts(), {u"Contact Us"_s, u"联系我们"_s});
      return contact && contact->area.left() > entry->area.right();
    };
    for (int attempt = 0; attempt < 4 && !panelShown(); ++attempt) {
      click(entry->area.center());
      vn::test::waitUntil(panelShown, 10000);
    }
    ASSERT_TRUE(panelShown()) << joined(shownTexts()).toStdString();
    // Once it has slid in (350 ms).
    QThread::msleep(600);
    vn::test::saveScreen(mainWindow().second, u"DemoAccountCentre_panel_"_s + account);
  }
  void tapText(std::initializer_list<QString> wanted, int fromX = 0, int beforeX = 1 << 30) {
    std::optional<ShownText> shown;
    ASSERT_TRUE(vn::test::waitUntil([&] { return (shown = exactly(shownTexts(), wanted, fromX, beforeX)).has_value(); },
                                    20000))
        << QStringList(wanted).join(u", "_s).toStdString() << " not shown: " << joined(shownTexts()).toStdString();
    click(shown->area.center());
  }

  // The ticket choice's buttons (painted labels, not in the seam texts): the blue filled one
  // ("Submit Logs & Ticket") and the outlined one left of it ("Submit Ticket Only"), in the
  // dialog the window centres.
  std::optional<std::pair<QPoint, QPoint>> ticketChoiceButtons(int waitMs = 15000) {
    std::optional<std::pair<QPoint, QPoint>> found;
    vn::test::waitUntil(
        [&] {
          const QImage picture = mainWindow().second;
          if (picture.isNull()) return false;
          const auto blue = [&](int x, int y) {
            const QColor c = picture.pixelColor(x, y);
            return c.blue() > 180 && c.red() < 120 && c.blue() - c.red() > 80;
          };
          const int fromX = picture.width() / 2 - 200;
          const int toX = picture.width() / 2 + 200;
          for (int y = picture.height() / 2 - 60; y < picture.height() / 2 + 140; ++y) {
            int right = toX;
            while (right > fromX && !blue(right, y)) --right;
            int left = right;
            while (left > fromX && blue(left - 1, y)) --left;
            if (right - left >= 80) {
              const QPoint sure((left + right) / 2, y + 14);
              found = std::pair{sure, QPoint(left - 8 - 50, y + 14)};
              return true;
            }
          }
          return false;
        },
        waitMs);
    return found;
  }

  // The actions of the account centre's tap records the back end's analytics collector took,
  // in the order they came.
  QStringList panelTapActions() const {
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return {};
    QStringList actions;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      const QJsonObject entry = QJsonDocument::fromJson(line).object();
      if (entry.value(u"analytics"_s).toString() != u"record"_s) continue;
      const QJsonObject record = entry.value(u"record"_s).toObject();
      const QJsonObject properties = record.value(u"properties"_s).toObject();
      if (record.value(u"event"_s).toString() == u"ClientClick"_s &&
          properties.value(u"client_page"_s).toString() == u"导航_我的"_s) {
        actions << properties.value(u"action"_s).toString();
      }
    }
    return actions;
  }

  // The texts with where they are, for a failure's message.
  static std::string placed(const QList<ShownText>& texts) {
    QStringList shown;
    for (const ShownText& text : texts) {
      shown << text.text + u"@"_s + QString::number(text.area.x()) + u","_s + QString::number(text.area.y()) + u" "_s +
                   QString::number(text.area.width()) + u"x"_s + QString::number(text.area.height());
    }
    return shown.join(u" | "_s).toStdString();
  }

  QString startStackPassword;
};

TEST_F(DemoAccountCentreE2eTest, TheDemoAccountsPanelShowsItsCountsOpensItsPagesAndHandsItsLinksToTheBrowser) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  startStackPassword = startStack();
  ASSERT_FALSE(startStackPassword.isEmpty());
  openPanel(u"demo"_s, u"Demo 演示"_s);
  if (HasFatalFailure()) return;

  // A Pro account of its own: the benefits cell and no team cell; the stand-in's 3 coupons and 7
  // orders once the panel's refresh has landed.
  QList<ShownText> texts;
  std::optional<ShownText> coupons;
  std::optional<ShownText> orders;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        coupons = exactly(texts, {u"My Coupons"_s, u"我的优惠券"_s});
        orders = exactly(texts, {u"My Orders"_s, u"我的订单"_s});
        return coupons && orders && valueOnRow(texts, *coupons) == u"3"_s && valueOnRow(texts, *orders) == u"7"_s;
      },
      30000))
      << placed(texts);
  EXPECT_TRUE(exactly(texts, {u"My Benefits"_s, u"我的权益"_s}).has_value());
  EXPECT_FALSE(exactly(texts, {u"My team"_s, u"我的团队"_s}).has_value());
  const int panelRight = coupons->area.left() + 320;

  // Contact opens beside the panel at once: a personal account sees the hotline and the ticket.
  tapText({u"Contact Us"_s, u"联系我们"_s});
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        return exactly(texts, {u"Feedback"_s, u"问题反馈"_s}, panelRight).has_value();
      },
      10000))
      << joined(texts).toStdString();
  EXPECT_TRUE(exactly(texts, {u"VIP After-sales Hotline"_s, u"VIP售后热线"_s}, panelRight).has_value());
  EXPECT_TRUE(exactly(texts, {u"Support Ticket"_s, u"客服工单"_s}, panelRight).has_value());

  // About replaces it; the log menu hands the log folder to the shell helper as a file address.
  tapText({u"About Tarvel"_s, u"关于迩晴"_s}, 0, panelRight);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return exactly(shownTexts(), {u"Local Logs"_s, u"本机日志"_s}, panelRight).has_value(); }, 10000))
      << joined(shownTexts()).toStdString();
  EXPECT_FALSE(exactly(shownTexts(), {u"Feedback"_s, u"问题反馈"_s}, panelRight).has_value());
  tapText({u"Local Logs"_s, u"本机日志"_s}, panelRight);
  tapText({u"View Logs"_s, u"查看日志"_s});
  ASSERT_TRUE(vn::test::waitUntil([&] { return shellHelperCalls().contains(u"openUrl"_s); }, 15000))
      << shellHelperCalls().toStdString();
  EXPECT_TRUE(shellHelperCalls().contains(u"file://"_s)) << shellHelperCalls().toStdString();

  // The official site goes to the browser.
  tapText({u"Official Website"_s, u"官方网站"_s}, panelRight);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !browserCalls().isEmpty(); }, 15000)) << "no browser call";
  EXPECT_EQ(browserCalls().last(), u"/account-centre/official"_s);

  // About again closes the column.
  tapText({u"About Tarvel"_s, u"关于迩晴"_s}, 0, panelRight);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return !exactly(shownTexts(), {u"Local Logs"_s, u"本机日志"_s}, panelRight).has_value(); }, 10000))
      << joined(shownTexts()).toStdString();

  // The count cells' links.
  tapText({u"My Coupons"_s, u"我的优惠券"_s}, 0, panelRight);
  tapText({u"My Orders"_s, u"我的订单"_s}, 0, panelRight);
  ASSERT_TRUE(vn::test::waitUntil([&] { return browserCalls().size() >= 4; }, 15000)) << browserCalls().join(u", "_s).toStdString();
  // The log folder went to the desktop through the shell helper first, as the run's own folder.
  const QStringList calls = browserCalls();
  ASSERT_EQ(calls.size(), 4) << calls.join(u", "_s).toStdString();
  EXPECT_EQ(calls[0], QUrl::fromLocalFile(filePath(u"data/Pexa/Tarvel/log"_s)).toString());
  EXPECT_EQ(calls.mid(1).join(u", "_s).toStdString(),
            "/account-centre/official, /account-centre/coupons, /account-centre/orders");

  // The hardware shop's link, then the benefits, which the main window shows itself.
  tapText({u"Hardware Mall"_s, u"硬件商城"_s}, 0, panelRight);
  ASSERT_TRUE(vn::test::waitUntil([&] { return browserCalls().size() >= 5; }, 15000)) << browserCalls().join(u", "_s).toStdString();
  EXPECT_EQ(browserCalls().last(), u"/account-centre/hardware-shop"_s);
  tapText({u"My Benefits"_s, u"我的权益"_s}, 0, panelRight);

  // Every tap reached the analytics collector through the running app's analytics module.
  const QStringList expected{u"联系我们"_s, u"关于迩晴"_s, u"关于迩晴"_s, u"我的红包"_s, u"我的订单"_s, u"硬件商城"_s, u"我的福利"_s};
  ASSERT_TRUE(vn::test::waitUntil([&] { return panelTapActions().size() >= expected.size(); }, 20000))
      << panelTapActions().join(u", "_s).toStdString();
  EXPECT_EQ(panelTapActions(), expected);
}

TEST_F(DemoAccountCentreE2eTest, ATeamMembersPanelHasTheTeamCellItsOwnCountsAndTheSupportPage) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  startStackPassword = startStack();
  ASSERT_FALSE(startStackPassword.isEmpty());
  openPanel(u"lin"_s, u"Lin 林"_s);
  if (HasFatalFailure()) return;

  QList<ShownText> texts;
  std::optional<ShownText> coupons;
  std::optional<ShownText> orders;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        coupons = exactly(texts, {u"My Coupons"_s, u"我的优惠券"_s});
        orders = exactly(texts, {u"My Orders"_s, u"我的订单"_s});
        return coupons && orders && valueOnRow(texts, *coupons) == u"1"_s && valueOnRow(texts, *orders) == u"2"_s;
      },
      30000))
      << joined(texts).toStdString();
  EXPECT_TRUE(exactly(texts, {u"My team"_s, u"我的团队"_s}).has_value()) << joined(texts).toStdString();
  EXPECT_FALSE(exactly(texts, {u"My Benefits"_s, u"我的权益"_s}).has_value()) << "a member who did not make the team";
  const int panelRight = coupons->area.left() + 320;

  // A team account reaches the support page, not the hotline.
  tapText({u"Contact Us"_s, u"联系我们"_s});
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        return exactly(texts, {u"Feedback"_s, u"问题反馈"_s}, panelRight).has_value();
      },
      10000))
      << joined(texts).toStdString();
  EXPECT_FALSE(exactly(texts, {u"VIP After-sales Hotline"_s, u"VIP售后热线"_s}, panelRight).has_value());
  const std::optional<ShownText> support = exactly(texts, {u"Contact Support"_s, u"联系客服"_s}, panelRight);
  ASSERT_TRUE(support.has_value()) << joined(texts).toStdString();
  click(support->area.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return !browserCalls().isEmpty(); }, 15000)) << "no browser call";
  EXPECT_EQ(browserCalls().last(), u"/account-centre/support"_s);
  vn::test::saveScreen(mainWindow().second, u"DemoAccountCentre_contact_lin"_s);

  // The ticket: the stand-in's client features offer a log upload, so the choice comes first.
  // Sending the logs uploads them once and the ticket form names the uploaded file.
  ASSERT_TRUE(backendLogged("\"route\":\"client-features\"")) << "the app never asked for its switches";
  tapText({u"Support Ticket"_s, u"客服工单"_s}, panelRight);
  std::optional<std::pair<QPoint, QPoint>> choice = ticketChoiceButtons();
  ASSERT_TRUE(choice.has_value()) << "no ticket choice: " << placed(shownTexts());
  vn::test::saveScreen(mainWindow().second, u"DemoAccountCentre_ticket_choice_lin"_s);
  click(choice->first);
  ASSERT_TRUE(vn::test::waitUntil([&] { return browserCalls().size() >= 2; }, 60000)) << browserCalls().join(u", "_s).toStdString();
  EXPECT_EQ(backendCount("\"route\":\"console/upload\""), 1);
  QFile ticketCalls(filePath(u"browser-calls.txt"_s));
  ASSERT_TRUE(ticketCalls.open(QIODevice::ReadOnly));
  const QUrl ticket(QString::fromUtf8(ticketCalls.readAll()).split(u'\n', Qt::SkipEmptyParts).last());
  EXPECT_EQ(ticket.path(), u"/s/ticket"_s);
  EXPECT_FALSE(QUrlQuery(ticket).queryItemValue(u"log_file"_s).isEmpty()) << ticket.toString().toStdString();
  // The choice's other way: the ticket alone, no second upload. A tap while the first ticket's
  // hand-over to the browser is still settling can go unanswered, so it is tried again.
  choice.reset();
  for (int attempt = 0; attempt < 3 && !choice; ++attempt) {
    tapText({u"Support Ticket"_s, u"客服工单"_s}, panelRight);
    choice = ticketChoiceButtons(6000);
  }
  ASSERT_TRUE(choice.has_value()) << "no ticket choice: " << placed(shownTexts());
  click(choice->second);
  ASSERT_TRUE(vn::test::waitUntil([&] { return browserCalls().size() >= 3; }, 15000)) << browserCalls().join(u", "_s).toStdString();
  EXPECT_EQ(browserCalls().last(), u"/s/ticket"_s);
  EXPECT_EQ(backendCount("\"route\":\"console/upload\""), 1);

  // The feedback form in its dialog, typed into and sent: one request with the form's fields.
  std::optional<ShownText> field;
  for (int attempt = 0; attempt < 3 && !field; ++attempt) {
    tapText({u"Feedback"_s, u"问题反馈"_s}, panelRight);
    vn::test::waitUntil(
        [&] {
          return (field = exactly(shownTexts(), {u"Please describe your problem or suggestion"_s,
                                                 u"请描述您遇到的问题或建议"_s})).has_value();
        },
        6000);
  }
  ASSERT_TRUE(field.has_value()) << joined(shownTexts()).toStdString();
  click(field->area.center());
  QThread::msleep(300);
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"40"_s, u"black screen"_s}), 0);
  vn::test::saveScreen(mainWindow().second, u"DemoAccountCentre_feedback_lin"_s);
  tapText({u"Send"_s, u"提交"_s});
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged("\"route\":\"feedback/create\""); }, 15000))
      << "no feedback request";
  QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
  ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
  QJsonObject fields;
  QJsonArray names;
  for (const QByteArray& line : calls.readAll().split('\n')) {
    const QJsonObject entry = QJsonDocument::fromJson(line).object();
    if (entry.value(u"route"_s).toString() == u"feedback/create"_s) {
      fields = entry.value(u"fields"_s).toObject();
      names = entry.value(u"names"_s).toArray();
    }
  }
  EXPECT_EQ(fields.value(u"account"_s).toString(), u"lin"_s);
  EXPECT_EQ(fields.value(u"device"_s).toString(), u"Windows"_s);
  EXPECT_EQ(fields.value(u"osname"_s).toString(), u"Windows"_s);
  EXPECT_EQ(fields.value(u"_format"_s).toString(), u"json"_s);
  EXPECT_EQ(fields.value(u"content"_s).toString(), u"[uikit]--[不接受联系]--black screen "_s);
  EXPECT_FALSE(fields.value(u"version"_s).toString().isEmpty());
  EXPECT_EQ(backendCount("\"route\":\"feedback/create\""), 1);
  EXPECT_EQ(names, (QJsonArray{u"account"_s, u"version"_s, u"device"_s, u"osname"_s, u"osversion"_s, u"_format"_s,
                               u"content"_s}));
  // The dialog has closed.
  EXPECT_TRUE(vn::test::waitUntil(
      [&] { return !exactly(shownTexts(), {u"Please describe your problem or suggestion"_s, u"请描述您遇到的问题或建议"_s}); },
      10000));
}

}  // namespace
