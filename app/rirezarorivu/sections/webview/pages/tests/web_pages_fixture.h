#pragma once

#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include "../../tests/web_page_settings_fixture.h"
#include "recording_logger.h"
#include "vn_logger.h"
#include "web_tab_page_services.h"

// The web page settings with a signed-in account (user 42, a valid token), this PC's remote id
// and name, and the other areas' calls recorded.
class WebPagesTest : public WebPageSettingsTest {
 protected:
  void SetUp() override {
    WebPageSettingsTest::SetUp();
    VnLogger::setImpl(&log);
    accessToken = jwt();
    userid = QStringLiteral("42");
    WebTabPageServices::reset();
    WebTabPageServices& tabs = WebTabPageServices::instance();
    tabs.remoteId = [] { return QStringLiteral("r-9"); };
    tabs.deviceName = []() -> QCoro::Task<QString> { co_return QStringLiteral("my-pc"); };
    tabs.advertMessage = [this] { return advert; };
    tabs.isPersonal = [this] { return personal; };
    tabs.updateNotificationTotal = [this] { calls << QStringLiteral("updateNotificationTotal"); };
    tabs.jumpToBlacklist = [this](QWidget*, const QString& url) { calls << QStringLiteral("blacklist:") + url; };
    tabs.openBrowser = [this](const QUrl& url) { calls << QStringLiteral("browser:") + url.toString(); };
    tabs.canHandleUrl = [](const QString& url) { return url.startsWith(QStringLiteral("vncc://")); };
    tabs.handleRouteJump = [this](const QString& url, QWidget*) { calls << QStringLiteral("jump:") + url; };
    tabs.closeAboutPopup = [this] { calls << QStringLiteral("closeAboutPopup"); };
    tabs.refreshSinglePointStatus = [this](const QString& id) { calls << QStringLiteral("singlePoint:") + id; };
  }
  void TearDown() override {
    WebTabPageServices::reset();
    VnLogger::setImpl(nullptr);
    WebPageSettingsTest::TearDown();
  }

  // The keys of a JSON text in the order they are written.
  static QStringList keyOrder(const QString& json) {
    QStringList keys;
    static const QRegularExpression key(QStringLiteral("\"([A-Za-z]+)\":"));
    for (auto it = key.globalMatch(json); it.hasNext();) keys << it.next().captured(1);
    return keys;
  }
  // The parameter names and values of an address's query inside its fragment (or its own).
  static QList<std::pair<QString, QString>> fragmentQuery(const QString& url) {
    const qsizetype hash = url.indexOf(u'#');
    const QString tail = hash < 0 ? url : url.mid(hash);
    const qsizetype mark = tail.indexOf(u'?');
    QList<std::pair<QString, QString>> pairs;
    if (mark < 0) return pairs;
    for (const QString& part : tail.mid(mark + 1).split(u'&')) {
      const qsizetype eq = part.indexOf(u'=');
      pairs.append({eq < 0 ? part : part.left(eq), eq < 0 ? QString() : part.mid(eq + 1)});
    }
    return pairs;
  }
  static QStringList names(const QList<std::pair<QString, QString>>& pairs) {
    QStringList list;
    for (const auto& pair : pairs) list << pair.first;
    return list;
  }
  static QString valueOf(const QList<std::pair<QString, QString>>& pairs, const QString& name) {
    for (const auto& pair : pairs) {
      if (pair.first == name) return pair.second;
    }
    return QStringLiteral("<none>");
  }

  vn::test::RecordingLogger log;
  bool advert = false;
  std::optional<bool> personal = true;
  QStringList calls;
};
