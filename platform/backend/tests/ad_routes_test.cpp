// The stand-in's ad pictures: a seeded campaign's media address answers a PNG of the slot's size
// with its key written on it, a name of another shape answers 404, and every ask is logged; the
// seeded track links are this host's and log the click.

#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include <memory>

#include "backend_standin_process.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct PictureReply {
  int status = 0;
  QByteArray body;
  QString contentType;
};

class AdRoutesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = std::make_unique<QTemporaryDir>();
    // The seed's accounts need passwords; the ad routes do not look at them.
    QFile secrets(dir->filePath(u"secrets.json"_s));
    ASSERT_TRUE(secrets.open(QIODevice::WriteOnly));
    secrets.write(R"({"accounts": {"demo": {"password": "pw-demo-ads"}, "lin": {"password": "pw-lin-ads"}}})");
    secrets.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Closing flushes the buffered JSON to disk; the process started next is given this path and
    // must find the whole text there.
    secrets.close();
    standin = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir->filePath(u"backend"_s), QStringList{u"api"_s},
        QStringList{u"--seed"_s, QString::fromUtf8(VN_DEMO_SEED), u"--secrets"_s, secrets.fileName()});
  }
  static void TearDownTestSuite() {
    // The process goes first, because its working directory lies inside the temporary directory
    // that the next line deletes.
    standin.reset();
    dir.reset();
  }
  void SetUp() override { standin->reset(); }

  // Runs a local event loop until the reply has finished, so callers can treat the request as a
  // plain function call. No Authorization header is sent. Without an HTTP answer the status
  // attribute is invalid and reads as 0, which fails the status checks.
  static PictureReply get(const QString& target) {
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(u"http://"_s + standin->authority(u"api"_s) + target)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Everything is copied out here because the reply belongs to the local manager and does not
    // outlive this call.
    PictureReply answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                 reply->header(QNetworkRequest::ContentTypeHeader).toString()};
    reply->deleteLater();
    return answer;
  }
  // The two checks do not stop the caller: a body that is no PNG gives a null image, whose size is
  // 0x0 and whose white pixel count is 0.
  static QImage picture(const QString& target) {
    const PictureReply reply = get(target);
    EXPECT_EQ(reply.status, 200) << target.toStdString();
    EXPECT_EQ(reply.contentType, u"image/png"_s);
    return QImage::fromData(reply.body, "PNG");
  }
  // Counts fully opaque white only, so blended edge pixels of the lettering do not count. The two
  // top and two bottom rows are left out: of an 88 pixel high picture rows 2 to 85 are looked at.
  // An image of four rows or fewer gives 0.
  static int whitePixels(const QImage& image) {
    int count = 0;
    for (int y = 2; y < image.height() - 2; ++y) {
      for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    }
    return count;
  }

  static inline std::unique_ptr<QTemporaryDir> dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> standin;
};

TEST_F(AdRoutesTest, SeededMediaAddressesAnswerPicturesOfTheirSlotWithTheKeyWrittenOnThem) {
  const PictureReply materials = get(u"/materials/VN_UIKIT_HOME?displayed=1"_s);
  ASSERT_EQ(materials.status, 200);
  // A missing step in this chain does not crash: first() of an empty array is Undefined and turns
  // into an empty object, so the path check below is what fails.
  const QJsonObject ad = QJsonDocument::fromJson(materials.body)
                             .object()
                             .value(u"campaigns"_s)
                             .toArray()
                             .first()
                             .toObject()
                             .value(u"advertisements"_s)
                             .toArray()
                             .first()
                             .toObject();
  const QUrl media(ad.value(u"medias"_s).toArray().first().toObject().value(u"media_url"_s).toString());
  ASSERT_EQ(media.path(), u"/ad-media/VN_UIKIT_HOME-190x88.png"_s);

  const QImage home = picture(media.path());
  ASSERT_FALSE(home.isNull());
  EXPECT_EQ(home.size(), QSize(190, 88));
  EXPECT_GT(whitePixels(home), 200) << "the key and the size are written on the picture";

  // A tall narrow slot wraps its long key and still fits it.
  const QImage tall = picture(u"/ad-media/VN_UIKIT_SIGLE-DEVICE_LEFT-112x240.png"_s);
  EXPECT_EQ(tall.size(), QSize(112, 240));
  EXPECT_GT(whitePixels(tall), 200);
  // Both samples lie at x = 5 and half the height (120 of 240, 44 of 88), near the left edge, so
  // the background of the two pictures is compared at matching places.
  EXPECT_NE(tall.pixel(5, 120), home.pixel(5, 44)) << "each position has its own colour";

  bool logged = false;
  for (const QJsonObject& call : standin->calls()) {
    logged = logged || (call.value(u"route"_s).toString() == u"ad-media"_s &&
                        call.value(u"file"_s).toString() == u"VN_UIKIT_HOME-190x88.png"_s);
  }
  EXPECT_TRUE(logged);
}

// A seeded ad's track link is an address of this host; a click on it is logged with its query.
TEST_F(AdRoutesTest, TrackLinksAreThisHostsAndLogTheClickWithItsQuery) {
  const PictureReply materials = get(u"/materials/VN_UIKIT_HOME?displayed=1"_s);
  ASSERT_EQ(materials.status, 200);
  const QJsonObject ad = QJsonDocument::fromJson(materials.body)
                             .object()
                             .value(u"campaigns"_s)
                             .toArray()
                             .first()
                             .toObject()
                             .value(u"advertisements"_s)
                             .toArray()
                             .first()
                             .toObject();
  const QUrl track(ad.value(u"track_url"_s).toString());
  EXPECT_EQ(track.scheme(), u"https"_s);
  // The authority includes the port, so the link must name this very process. Its scheme is https
  // while the click below goes out over http, which is why only the path is taken over.
  EXPECT_EQ(track.authority(), standin->authority(u"api"_s));
  EXPECT_EQ(track.path(), u"/ad-track/90011"_s);

  // The query must come back from the log exactly as sent, in the same order and without the
  // question mark.
  EXPECT_EQ(get(track.path() + u"?media_id=1&userid=300001"_s).status, 200);
  bool logged = false;
  for (const QJsonObject& call : standin->calls()) {
    logged = logged || (call.value(u"route"_s).toString() == u"ad-track"_s && call.value(u"id"_s).toString() == u"90011"_s &&
                        call.value(u"query"_s).toString() == u"media_id=1&userid=300001"_s);
  }
  EXPECT_TRUE(logged);
}

// The demo user's remote-desktop ad comes from an outside network, whose placement the position's
// frequency entry names; a signed-out user's stays a picture ad.
TEST_F(AdRoutesTest, TheDemoUsersRemoteDesktopAdIsAnOutsideNetworksWithItsPlacement) {
  const auto firstAd = [](const QString& target) {
    const PictureReply materials = get(target);
    EXPECT_EQ(materials.status, 200) << target.toStdString();
    return QJsonDocument::fromJson(materials.body)
        .object()
        .value(u"campaigns"_s)
        .toArray()
        .first()
        .toObject()
        .value(u"advertisements"_s)
        .toArray()
        .first()
        .toObject();
  };
  // The user is told apart by the userid in the query alone, as get() sends no token. With 300001
  // the position answers advertisement 90112, without it 90111.
  const QJsonObject users = firstAd(u"/materials/VN_UIKIT_REMOTE_AD?displayed=1&userid=300001"_s);
  EXPECT_EQ(users.value(u"advertisement_id"_s).toInteger(), 90112);
  // Compared as a JSON value, so a missing field or the number 1 fails here, where toBool() would
  // hide the difference.
  EXPECT_EQ(users.value(u"is_external"_s), QJsonValue(true));
  const QJsonObject signedOut = firstAd(u"/materials/VN_UIKIT_REMOTE_AD?displayed=1"_s);
  EXPECT_EQ(signedOut.value(u"advertisement_id"_s).toInteger(), 90111);
  EXPECT_EQ(signedOut.value(u"is_external"_s), QJsonValue(false));

  const PictureReply frequency = get(u"/advertisement/frequency"_s);
  ASSERT_EQ(frequency.status, 200);
  EXPECT_EQ(QJsonDocument::fromJson(frequency.body)
                .object()
                .value(u"ad_keys"_s)
                .toObject()
                .value(u"VN_UIKIT_REMOTE_AD"_s)
                .toObject()
                .value(u"third_id"_s)
                .toString(),
            u"demo-third-1"_s);
}

TEST_F(AdRoutesTest, OtherNamesAndSizesAreRefused) {
  // A scripted campaign may name a picture the seed lacks: it is drawn when asked.
  EXPECT_EQ(picture(u"/ad-media/VN_CUSTOM-40x30.png"_s).size(), QSize(40, 30));
  // One name has no size at all, one has a width of 0 and one a width of 9999; the last two differ
  // from the working address only in that number.
  for (const QString& bad : {u"/ad-media/home.png"_s, u"/ad-media/VN_UIKIT_HOME-0x88.png"_s,
                             u"/ad-media/VN_UIKIT_HOME-9999x88.png"_s}) {
    EXPECT_EQ(get(bad).status, 404) << bad.toStdString();
  }
}

}  // namespace
