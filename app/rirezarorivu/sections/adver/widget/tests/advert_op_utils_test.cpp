// What a click on an ad opens: the click parameters on the track address, the app's routes first,
// and the browser only for https links to the allowed hosts; a refused link is logged with its
// scheme and host alone.
#include <QtCore/QScopeGuard>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "advert_op_utils.h"
#include "await_task.h"
#include "recording_logger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// Gives each id a value of its own, so that two parameters swapped in the built address would
// change the expected text.
AdvertisementInfo tracked(const QString& trackUrl) {
  AdvertisementInfo ad;
  ad.trackUrl = trackUrl;
  ad.mediaId = 11;
  ad.positionId = 12;
  ad.bannerId = 13;
  ad.userId = u"300001"_s;
  return ad;
}

struct Recorded {
  QStringList routed;
  QStringList opened;
};

}  // namespace

TEST(AdvertOpUtils, TheTrackAddressGetsTheClickParametersAfterItsQuery) {
  EXPECT_EQ(AdvertOpUtils::targetUrl(tracked(u"https://127.0.0.1:18443/ad-track/1?a=1"_s)),
            u"https://127.0.0.1:18443/ad-track/1?a=1&media_id=11&position_id=12&banner_id=13&userid=300001"_s);
  EXPECT_EQ(AdvertOpUtils::targetUrl(tracked(u"https://127.0.0.1:18443/ad-track/1"_s)),
            u"https://127.0.0.1:18443/ad-track/1?media_id=11&position_id=12&banner_id=13&userid=300001"_s);
  // A default ad still gets all four parameters, as zeros and an empty userid. Only an empty track
  // address gives an empty result, with no query tacked on to nothing.
  AdvertisementInfo bare;
  bare.trackUrl = u"https://h/t"_s;
  EXPECT_EQ(AdvertOpUtils::targetUrl(bare), u"https://h/t?media_id=0&position_id=0&banner_id=0&userid="_s);
  EXPECT_EQ(AdvertOpUtils::targetUrl(AdvertisementInfo{}), u""_s);

  EXPECT_EQ(AdvertOpUtils::urlNoParams(u"vncc://device?x=1"_s), u"vncc://device"_s);
  // The cut at "?" needs something before it: a link that begins with the mark comes back whole.
  EXPECT_EQ(AdvertOpUtils::urlNoParams(u"?x=1"_s), u"?x=1"_s);
  EXPECT_EQ(AdvertOpUtils::urlNoParams(u""_s), u""_s);
}

TEST(AdvertOpUtils, OnlyHttpsLinksToAllowedHostsReachTheBrowser) {
  Recorded seen;
  AdvertOpUtils::services().canHandleUrl = [](const QString& url) { return url.startsWith(u"vornic://"_s); };
  AdvertOpUtils::services().handleRouteJump = [&seen](QString url, QWidget*, int targetSelf) -> QCoro::Task<> {
    seen.routed << url + u" " + QString::number(targetSelf);
    co_return;
  };
  AdvertOpUtils::services().openBrowser = [&seen](QUrl url) -> QCoro::Task<> {
    seen.opened << url.toString();
    co_return;
  };
  vn::test::RecordingLogger log;
  VnLogger::setImpl(&log);
  // The installed callbacks refer to seen and the logger is a pointer to log, both of them locals.
  // Declared after them, the guard runs before they are destroyed, also when an exception ends the
  // test early.
  const auto restore = qScopeGuard([] {
    AdvertOpUtils::resetServices();
    VnLogger::setImpl(nullptr);
  });

  // The port counts as part of an allowed host: 18443 opens while 9999 on the same address is
  // refused, though the log line names only 127.0.0.1. An empty logged text means that the row
  // checks no line, not that none was written.
  const struct {
    int targetSelf;
    const char16_t* url;
    const char16_t* opened;  // "" when nothing reaches the browser
    const char16_t* logged;
  } cases[] = {
      {0, u"https://127.0.0.1:18443/ad-track/1?a=1&userid=300001", u"https://127.0.0.1:18443/ad-track/1?a=1&userid=300001", u""},
      {0, u"http://127.0.0.1:18443/ad-track/1", u"", u"[advertisement] [handleLocalJump] refused http 127.0.0.1"},
      {0, u"file:///etc/passwd", u"", u"[advertisement] [handleLocalJump] refused file "},
      {0, u"https://ads.example.test/t?token=x", u"", u"[advertisement] [handleLocalJump] refused https ads.example.test"},
      {0, u"https://127.0.0.1:9999/t", u"", u"[advertisement] [handleLocalJump] refused https 127.0.0.1"},
      {0, u"https://user@127.0.0.1:18443/t", u"", u"[advertisement] [handleLocalJump] refused https 127.0.0.1"},
      {0, u"vncc://device?x=1", u"", u""},
      {1, u"https://127.0.0.1:18443/in-app", u"", u"[advertisement] [handleLocalJump] no in-app page for the link"},
  };
  for (const auto& c : cases) {
    const QString url = QString::fromUtf16(c.url);
    seen.opened.clear();
    log.clear();
    awaitTask(AdvertOpUtils::handleLocalJump(c.targetSelf, url, nullptr));
    const QString opened = QString::fromUtf16(c.opened);
    // An empty text has to become an empty list here; a list holding one empty string has size 1
    // and would not match.
    EXPECT_EQ(seen.opened, opened.isEmpty() ? QStringList{} : QStringList{opened}) << url.toStdString();
    if (!QString::fromUtf16(c.logged).isEmpty()) {
      EXPECT_TRUE(log.contains(QString::fromUtf16(c.logged))) << url.toStdString();
    }
    // The refused line never carries the link's path, query or user.
    for (const QString& line : log.lines()) {
      // These words come from the query, the path and the user part of the refused rows.
      EXPECT_FALSE(line.contains(u"token"_s) || line.contains(u"passwd"_s) || line.contains(u"user@"_s))
          << line.toStdString();
    }
  }
  // routed is not cleared between the rows, so this one check covers the whole table.
  EXPECT_TRUE(seen.routed.isEmpty());

  // The app's own routes take their links whole, with the in-app flag.
  awaitTask(AdvertOpUtils::handleLocalJump(1, u"vornic://setting?tab=2"_s, nullptr));
  EXPECT_EQ(seen.routed, QStringList{u"vornic://setting?tab=2 1"_s});
}
