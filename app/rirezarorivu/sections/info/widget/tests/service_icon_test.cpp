// The service badge: which picture an address gives, and the built-in one whenever a web picture
// cannot be shown.
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtTest/QTest>

#include "account_service_http_test.h"
#include "service_icon.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One solid colour over the full 32 x 32, so the pixel in the middle tells whether this picture or
// the built-in one was drawn.
const QString kSvg =
    u"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\"><rect width=\"32\" height=\"32\" fill=\"#3773F5\"/></svg>"_s;

class ServiceIconTest : public AccountServiceHttpTest {
 protected:
  void SetUp() override {
    AccountServiceHttpTest::SetUp();
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    // The badge fetches with the platform's client: it is to trust the stand-in's test CA.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // This replaces the list of authorities, so the default configuration then accepts the test CA
    // alone. It applies to the whole process and has to happen before a badge starts its first
    // request.
    tls.setCaCertificates(QSslCertificate::fromData(testCaPem()));
    QSslConfiguration::setDefaultConfiguration(tls);
  }
  QString web(const QString& path) const { return u"https://"_s + standin().authority(u"api"_s) + path; }
  // Waits for the end of loading, not for success, so it serves the fallback cases too. A failed
  // ASSERT leaves this helper but not the calling test.
  static void settle(ServiceIcon& icon) {
    ASSERT_TRUE(vn::test::waitUntil([&] { return icon.phase() != ServiceIcon::Phase::loading; }));
  }
};

TEST_F(ServiceIconTest, AnEmptyIconIsTheBuiltInPictureAndATapCallsBack) {
  int taps = 0;
  ServiceIcon icon({.icon = {}, .onTap = [&taps] { ++taps; }});
  EXPECT_EQ(icon.kind(), ServiceIcon::Kind::builtIn);
  EXPECT_EQ(icon.phase(), ServiceIcon::Phase::shown);
  EXPECT_TRUE(icon.showsBuiltIn());
  EXPECT_EQ(icon.size(), QSize(32, 32));
  EXPECT_EQ(icon.cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(&icon, Qt::LeftButton);
  EXPECT_EQ(taps, 1);
  // The picture itself is drawn, not an empty box.
  const QImage drawn = icon.grab().toImage();
  // A point near the left edge at half height, where the built-in picture has its own background
  // colour.
  EXPECT_EQ(drawn.pixelColor(4, 16).name().toStdString(), "#e8edf7");
}

TEST_F(ServiceIconTest, AWebSvgWithAnUpperCaseExtensionIsDrawn) {
  answer(u"/service-icons/Team.SVG"_s, 200, kSvg);
  ServiceIcon icon({.icon = web(u"/service-icons/Team.SVG"_s)});
  EXPECT_EQ(icon.kind(), ServiceIcon::Kind::networkSvg);
  // Control has not gone back to the event loop since the badge was built, so no answer can have
  // been handled yet.
  EXPECT_TRUE(icon.showsBuiltIn()) << "the built-in picture shows while it loads";
  settle(icon);
  EXPECT_EQ(icon.phase(), ServiceIcon::Phase::shown);
  EXPECT_FALSE(icon.showsBuiltIn());
  EXPECT_EQ(icon.grab().toImage().pixelColor(16, 16), QColor(0x37, 0x73, 0xF5));
}

// The kind follows from the address and stays as it was when the picture fails: a .png with text
// inside is still networkRaster, in the fallback phase.
TEST_F(ServiceIconTest, PicturesThatCannotBeShownFallBackToTheBuiltInOne) {
  struct Row {
    const char* name;
    QString path;
    int status;
    QString body;
    ServiceIcon::Kind kind;
  };
  // The filler is an XML comment of 2 x 1024 x 1024 = 2097152 characters, so the markup is well
  // formed and its size is what sets this row apart.
  const QString huge = u"<svg xmlns=\"http://www.w3.org/2000/svg\"><!--"_s + QString(2 * 1024 * 1024, u'x') + u"--></svg>"_s;
  const Row rows[] = {
      {"garbage", u"/service-icons/broken.svg"_s, 200, u"<svg"_s, ServiceIcon::Kind::networkSvg},
      {"two MiB", u"/service-icons/huge.svg"_s, 200, huge, ServiceIcon::Kind::networkSvg},
      {"not a picture", u"/service-icons/plan.png"_s, 200, u"not a png"_s, ServiceIcon::Kind::networkRaster},
      {"404", u"/service-icons/gone.png"_s, 404, u""_s, ServiceIcon::Kind::networkRaster},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    answer(row.path, row.status, row.body);
    ServiceIcon icon({.icon = web(row.path)});
    EXPECT_EQ(icon.kind(), row.kind);
    settle(icon);
    EXPECT_EQ(icon.phase(), ServiceIcon::Phase::fallback);
    EXPECT_TRUE(icon.showsBuiltIn());
  }
  // Nothing listens on this port, so the connection itself fails. Plain http keeps certificates
  // out of the case.
  ServiceIcon unreachable({.icon = u"http://127.0.0.1:"_s + QString::number(closedPort()) + u"/plan.png"_s});
  settle(unreachable);
  EXPECT_TRUE(unreachable.showsBuiltIn());
  // An asset that is not there.
  ServiceIcon missing({.icon = u"assets:///images/no_such_service.svg"_s});
  // No settle() here: an asset is looked up without the network, and the fallback is in place once
  // the constructor returns.
  EXPECT_EQ(missing.kind(), ServiceIcon::Kind::assetSvg);
  EXPECT_EQ(missing.phase(), ServiceIcon::Phase::fallback);
}

}  // namespace
