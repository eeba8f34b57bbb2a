// The registration page under a virtual display, pointed at the stand-in back end's account web
// site.

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>

#include <gtest/gtest.h>

#include "app_localizations.h"
#include "account_web_settings.h"
#include "backend_standin_process.h"
#include "l10n.h"
#include "localization_scope.h"
#include "virtual_display.h"
#include "wait_until.h"
#include "web/rire_ded_odir.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::countPixels;
using vn::test::nearColor;

namespace {

QRect rectFrom(const QJsonObject& object) {
  return {object.value(u"x"_s).toInt(), object.value(u"y"_s).toInt(), object.value(u"w"_s).toInt(),
          object.value(u"h"_s).toInt()};
}

// Gray below 160 counts as ink, so dark text is counted while a light background is not: gray 159
// counts, 160 does not.
bool isInk(QRgb pixel) { return qGray(pixel) < 160; }

// The page at `url` over HTTPS, trusting the stand-in's CA; its status and body.
std::pair<int, QByteArray> fetch(const QString& url, const QString& caPem) {
  QFile ca(caPem);
  ca.open(QIODevice::ReadOnly);
  // The configuration is a copy of the default one and goes onto this one request, so the changed
  // CA list does not affect other connections of the test process.
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
  QNetworkAccessManager network;
  QNetworkRequest request{QUrl(url)};
  request.setSslConfiguration(tls);
  QNetworkReply* reply = network.get(request);
  vn::test::waitUntil([reply] { return reply->isFinished(); }, 10000);
  // A reply that carries no HTTP status, for example after a refused connection, gives 0 here,
  // which fails the caller's check for 200. Status and body have to be read before the return,
  // because the network manager that owns the reply is local to this function.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray body = reply->readAll();
  reply->deleteLater();
  return {status, body};
}

TEST(RegisterPageScreenTest, ShowsTheRegisterHeaderOverTheAccountSitesRegistration) {
  vn::test::VirtualDisplay display;
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  QTemporaryDir folder;
  vn::backend::BackendStandinProcess standin(QString::fromUtf8(VN_BACKEND_STANDIN_PATH), folder.path(),
                                             {u"web=https"_s});
  const QString settings = login_test::settingsPointingAt(folder.path(), standin.authority(u"web"_s));
  ASSERT_FALSE(settings.isEmpty());
  // A child process gets its environment when it starts, so the variable has to be set before the
  // scene is launched. Removing it afterwards does not reach the running scene but keeps it out of
  // later tests.
  qputenv("VN_INSTALL_SETTINGS", settings.toUtf8());

  QProcess scene;
  const QJsonObject report = display.startScene(scene, QString::fromUtf8(VN_REGISTER_PAGE_SCENE_PATH));
  qunsetenv("VN_INSTALL_SETTINGS");
  QImage picture;
  // A window can be found before it has painted. The picture is therefore taken again until more
  // than 300 dark pixels show; if 20 seconds pass first, the last grab goes into the checks below.
  vn::test::waitUntil(
      [&] {
        const QList<quint32> windows = display.findWindows(u"vn-register-page-scene"_s);
        if (!windows.isEmpty()) picture = display.grabWindow(windows.first());
        return !picture.isNull() && countPixels(picture, isInk) > 300;
      },
      20000);
  // Saving the picture and ending the scene come before the checks, because a failing ASSERT
  // leaves the test at once.
  vn::test::saveScreen(picture, u"RegisterPageScreenTest"_s);
  scene.kill();
  scene.waitForFinished(5000);

  // The page the scene loads is the stand-in's registration page.
  const QString url = report.value(u"url"_s).toString();
  ASSERT_TRUE(url.startsWith(u"https://"_s + standin.authority(u"web"_s) + u"/register?brand=vorn&fromurl="_s))
      << url.toStdString();
  const auto [status, body] = fetch(url, standin.caPem());
  EXPECT_EQ(status, 200);
  EXPECT_TRUE(body.contains("<h1>Register</h1>"));

  // The rectangles in the report are relative to the window, so they can be used as picture
  // coordinates only when the picture has exactly the window's size.
  ASSERT_EQ(picture.size(), QSize(1000, 640));
  const QRect header = rectFrom(report.value(u"header"_s).toObject());
  const QRect web = rectFrom(report.value(u"web"_s).toObject());
  EXPECT_EQ(header.top(), 0);
  EXPECT_EQ(header.width(), 1000);
  EXPECT_GE(web.top(), header.bottom());
  // QRect::bottom() is top + height - 1, so a widget reaching the lower edge of the 640 pixel
  // window ends at 639.
  EXPECT_EQ(web.bottom(), 639) << "the web view fills the rest";
  EXPECT_GT(countPixels(picture, isInk, header), 60) << "the title is inked";
  EXPECT_GT(countPixels(picture, isInk, web), 200) << "the web view is not blank";
  // Nothing but background at the web view's edges: the content sits inside it, uncut.
  const QRgb page = picture.pixel(web.left() + 2, web.bottom() - 2);
  // With the web view's bottom at 639 the strip covers rows 599 to 638 over its full width. One
  // pixel that is not close to the colour sampled near the lower left corner fails the check.
  EXPECT_EQ(countPixels(picture, [page](QRgb pixel) { return !nearColor(pixel, page, 6); },
                        QRect(web.left(), web.bottom() - 40, web.width(), 40)),
            0);

  // The scene resolves its language as this scope does.
  const LocalizationScope localization;
  QStringList texts;
  for (const QJsonValue& value : report.value(u"texts"_s).toArray()) texts << value.toString();
  // The expected title comes from the localizations and not from a literal, so the check holds in
  // whichever language the scene comes up.
  EXPECT_TRUE(texts.contains(l10n().registerAccount()));
  EXPECT_TRUE(texts.contains(RireDedOdir::unavailableText()));
}

}  // namespace
