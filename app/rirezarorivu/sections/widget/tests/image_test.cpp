// Pictures from the network against a loopback HTTP server, and from the app's assets.

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "await_task.h"
#include "image/app_user_agent.h"
#include "image/pexa_image.h"
#include "image/pexa_image_cache.h"
#include "image/pexa_image_provider.h"
#include "kit/kit_theme.h"
#include "kit_test_support.h"
#include "loopback_http_server.h"
#include "recording_logger.h"
#include "vn_logger.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::test::near;
using Phase = PexaImage::Phase;

namespace {

// Tests PexaImage, its provider and its cache with small one-colour PNGs that a loopback server
// hands out, and with the app's own assets. An online picture starts in the loading phase and ends
// as shown or failed, and settled() waits for that end. Request counts show whether a picture came
// from the network or from the cache, so each test starts with an empty memory cache and a disk
// folder of its own. Tests that need a picture to stay in loading make the server hold its answer
// back.
QByteArray png(QColor color, QSize size = {40, 20}) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

class ImageTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    // Asset paths are resolved against this folder, so it is set before any picture is made, and
    // TearDown takes it out of the environment again.
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    KitTest::SetUp();
    PexaImageCache::instance().setDiskFolder(cacheDir.path());
    PexaImageCache::instance().clearMemory();
    AppUserAgent::setText(u"Vornic/16.3.0 (Linux; test)"_s);
    VnLogger::setImpl(&log);
    server.serve("/red.png", 200, png(Qt::red));
    server.serve("/blue.png", 200, png(Qt::blue));
    // Answers with status 200 but no picture data, so the failure comes from decoding and not from
    // the request as with a missing path.
    server.serve("/text.png", 200, "not a picture", "text/plain");
    showRoot();
  }
  void TearDown() override {
    VnLogger::setImpl(nullptr);
    AppUserAgent::setText({});
    KitTest::TearDown();
    qunsetenv("VN_ASSETS_DIR");
  }
  QString url(const char* path) const { return QString::fromUtf8(server.url(path)); }
  // The view is a child of root and gets 80 by 40 whatever width and height the options name; a
  // test that wants another size resizes it afterwards.
  PexaImage* image(PexaImage::Options options) {
    auto* view = new PexaImage(std::move(options), root());
    view->setGeometry(0, 0, 80, 40);
    view->show();
    return view;
  }
  // True for either end, shown or failed, and false after five seconds, so callers check the phase
  // as well.
  static bool settled(const PexaImage* view) {
    return vn::test::waitUntil([view] { return view->phase() != Phase::loading; }, 5000);
  }
  int requestsFor(const QByteArray& path) const {
    int count = 0;
    for (const auto& request : server.requests()) count += request.path == path ? 1 : 0;
    return count;
  }

  QTemporaryDir cacheDir;
  vn::test::LoopbackHttpServer server;
  vn::test::RecordingLogger log;
};

TEST_F(ImageTest, AnOnlinePictureIsFetchedWithTheAppsUserAgentAndShownFitted) {
  PexaImage* view = image({.url = url("/red.png"), .width = 80, .height = 40});
  ASSERT_EQ(view->phase(), Phase::loading);
  ASSERT_NE(view->standIn(), nullptr);
  // A 36 pixel square centred in 80 by 40 starts at (80 - 36) / 2 = 22 and (40 - 36) / 2 = 2.
  EXPECT_EQ(view->standIn()->geometry(), QRect(22, 2, 36, 36)) << "the loading indicator, centred";
  ASSERT_TRUE(settled(view));
  EXPECT_EQ(view->phase(), Phase::shown);
  EXPECT_EQ(view->standIn(), nullptr);
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests()[0].headers.value("user-agent"), "Vornic/16.3.0 (Linux; test)");
  // A 40 by 20 picture keeps its size in an 80 by 40 box (scale down only), centred.
  const QImage shown = picture(view);
  // Centred, the picture covers x from 20 to 59 and y from 10 to 29. The middle is therefore red,
  // and (5, 5) shows the white ground; a picture scaled up to the box would be red there too.
  EXPECT_RGB(shown.pixel(40, 20), 0xFFFF0000u);
  EXPECT_RGB(shown.pixel(5, 5), 0xFFFFFFFFu);
}

// The two paths fail in different ways, one for want of the file and one because its data is no
// picture, and both have to end in the same placeholder.
TEST_F(ImageTest, PicturesThatCannotBeLoadedShowTheErrorPlaceholder) {
  for (const char* path : {"/missing.png", "/text.png"}) {
    SCOPED_TRACE(path);
    PexaImage* view = image({.url = url(path), .width = 80, .height = 80});
    view->resize(80, 80);
    ASSERT_TRUE(settled(view));
    EXPECT_EQ(view->phase(), Phase::failed);
    const QImage shown = picture(view);
    const PexaThemeExtension& colors = vn::kit::theme(view);
    EXPECT_RGB(shown.pixel(2, 2), colors.fill2.rgb());
    // The 48-pixel icon in text3 fills the middle, and nothing of it outside.
    int ink = 0;
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 80; ++x) {
        // The tolerance lets pixels close to the icon's colour count and skips the background and
        // most blended edges.
        if (!near(shown.pixel(x, y), colors.text3.rgb(), 30)) continue;
        ++ink;
        // The icon is centred in the 80 pixel box, so it runs from (80 - 48) / 2 = 16 up to 63 in
        // both directions.
        EXPECT_TRUE(QRect(16, 16, 48, 48).contains(x, y)) << x << "," << y;
      }
    }
    // Without a lower bound, a placeholder that drew no icon at all would pass the loop.
    EXPECT_GT(ink, 200);
    delete view;
  }
  EXPECT_TRUE(log.lines().filter(u"PexaImage"_s).isEmpty()) << "loading errors are not logged";
}

// The placeholder is made without a parent and becomes a child of the view on failure, so from
// then on Qt deletes it together with the view. It fills the whole view, unlike the centred
// loading indicator.
TEST_F(ImageTest, TheOwnersPlaceholderStandsInForAPictureThatFails) {
  auto* placeholder = new QWidget;
  PexaImage* view = image({.url = url("/missing.png"), .errorPlaceholder = placeholder});
  ASSERT_TRUE(settled(view));
  EXPECT_EQ(view->standIn(), placeholder);
  EXPECT_EQ(placeholder->parent(), view);
  EXPECT_EQ(placeholder->geometry(), view->rect());
}

// The scheme decides, in upper or lower case. Everything else, the empty address included, is
// treated as an asset path.
TEST_F(ImageTest, OnlyHttpAndHttpsAddressesAreOnline) {
  struct Case {
    QString url;
    bool online;
  };
  for (const Case& c : {Case{u"https://img.example.com/a.png"_s, true}, Case{u"http://127.0.0.1/a"_s, true},
                        Case{u"HTTPS://IMG.EXAMPLE.COM/A.PNG"_s, true}, Case{u"assets/images/a.png"_s, false},
                        Case{u"file:///tmp/a.png"_s, false}, Case{u"ftp://host/a.png"_s, false},
                        Case{QString(), false}}) {
    EXPECT_EQ(PexaImage::isOnlineImage(c.url), c.online) << c.url.toStdString();
  }
  // A "file:" address is looked for among the assets, where it is not: no request, the
  // placeholder. A real asset shows at once.
  PexaImage* file = image({.url = u"file:///tmp/vornic-red.png"_s});
  // Read without waiting: for an address that is not online, the outcome is settled by the time
  // the view has been made.
  EXPECT_EQ(file->phase(), Phase::failed);
  PexaImage* asset = image({.url = u"assets/images/img_device_configuring.png"_s});
  EXPECT_EQ(asset->phase(), Phase::shown);
  EXPECT_EQ(asset->sizeHint(), QSize(160, 160));
  EXPECT_TRUE(server.requests().isEmpty());
}

// Two pictures are preloaded but one line is logged, as the asset writes none. Once the online
// picture is in the cache, a view of it skips the loading phase and the server sees no second
// request.
TEST_F(ImageTest, PreloadLogsAndALaterImageOfTheAddressShowsAtOnce) {
  const QString address = url("/blue.png");
  PexaImage::preload(address);
  PexaImage::preload(u"assets/images/img_device_configuring.png"_s);
  EXPECT_EQ(log.lines(), QStringList{u"debug:[PexaImage] image preload, url: "_s + address});
  // preload() returns before the picture has arrived, so the cache is polled until it holds the
  // address.
  ASSERT_TRUE(vn::test::waitUntil([&] { return PexaImageCache::instance().cached(QUrl(address)).has_value(); }, 5000));
  PexaImage* view = image({.url = address});
  EXPECT_EQ(view->phase(), Phase::shown) << "from memory, without a wait";
  EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(ImageTest, ImagesOfOneAddressShareOneFetch) {
  // Holding the answer keeps the fetch open while both views are made. Otherwise the second might
  // find the picture in the cache, and the test would not show that a running fetch is shared.
  server.hold("/red.png");
  PexaImage* first = image({.url = url("/red.png")});
  PexaImage* second = image({.url = url("/red.png")});
  ASSERT_TRUE(vn::test::waitUntil([&] { return requestsFor("/red.png") == 1; }, 5000));
  server.release("/red.png");
  ASSERT_TRUE(settled(first));
  ASSERT_TRUE(settled(second));
  EXPECT_EQ(second->phase(), Phase::shown);
  // Counted again after both views have settled, since a second fetch could have started after the
  // first check.
  EXPECT_EQ(requestsFor("/red.png"), 1);
}

TEST_F(ImageTest, GaplessKeepsThePreviousPictureWhileTheNextLoads) {
  server.hold("/blue.png");
  for (const bool gapless : {true, false}) {
    SCOPED_TRACE(gapless);
    // The second round must not find pictures that the first one left in memory.
    PexaImageCache::instance().clearMemory();
    PexaImage* view = image({.url = url("/red.png"), .gapless = gapless});
    ASSERT_TRUE(settled(view));
    view->setOptions({.url = url("/blue.png"), .gapless = gapless});
    if (gapless) {
      EXPECT_EQ(view->phase(), Phase::shown);
      EXPECT_EQ(view->standIn(), nullptr);
      EXPECT_RGB(view->picture().pixel(0, 0), 0xFFFF0000u);
    } else {
      EXPECT_EQ(view->phase(), Phase::loading);
      EXPECT_NE(view->standIn(), nullptr);
    }
  }
  server.release("/blue.png");
  // The views of both rounds are still children of root, one gapless and one not, and both have to
  // turn blue once the answer is released.
  const QList<PexaImage*> views = root()->findChildren<PexaImage*>();
  ASSERT_EQ(views.size(), 2);
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        return std::all_of(views.begin(), views.end(), [](const PexaImage* view) {
          return view->phase() == Phase::shown && view->picture().pixel(0, 0) == 0xFF0000FFu;
        });
      },
      5000));
}

// resolve() gives the picture itself, without a widget. A failure, online or among the assets,
// comes back as an empty optional and not as an exception. The online picture has the 40 by 20
// that png() uses by default.
TEST_F(ImageTest, TheProviderResolvesOnlineAndAssetPictures) {
  const std::optional<QImage> online = vn::test::awaitTask(PexaImageProvider(url("/red.png")).resolve());
  ASSERT_TRUE(online);
  EXPECT_EQ(online->size(), QSize(40, 20));
  EXPECT_EQ(server.requests().size(), 1);
  const PexaImageProvider asset(u"assets/images/plugin_connect_loading@3x.png"_s);
  EXPECT_FALSE(asset.isOnline());
  EXPECT_EQ(vn::test::awaitTask(asset.resolve())->size(), QSize(120, 120));
  EXPECT_FALSE(vn::test::awaitTask(PexaImageProvider(url("/missing.png")).resolve()));
  EXPECT_FALSE(vn::test::awaitTask(PexaImageProvider(u"assets/images/none.png"_s).resolve()));
}

}  // namespace
