// The social picture link: which picture shows when, the tap that opens its page through the
// kit's URL seam after the coloured picture has shown, and pictures or addresses that are missing.

#include <QtGui/QDesktopServices>
#include <QtTest/QTest>

#include <memory>

#include "hover/hover_color_icon.h"
#include "kit_test_support.h"
#include "recording_logger.h"
#include "theme_config.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// What reaches the desktop through the seam.
class OpenedPages final : public QObject {
  Q_OBJECT

 public:
  OpenedPages() {
    for (const QString& scheme : kSchemes) QDesktopServices::setUrlHandler(scheme, this, "open");
  }
  ~OpenedPages() override {
    for (const QString& scheme : kSchemes) QDesktopServices::unsetUrlHandler(scheme);
  }
  QStringList opened;

 public Q_SLOTS:
  void open(const QUrl& url) { opened << url.toString(); }

 private:
  inline static const QStringList kSchemes{u"http"_s, u"https"_s};
};

// The drawings' own fills: grey at rest, near-black under the pointer, white for the dark mode.
constexpr QRgb kRestFill = 0xFFA8A9AD;
constexpr QRgb kHoverFill = 0xFF161823;
constexpr QRgb kWhiteFill = 0xFFFFFFFF;

const QString kPage = u"https://example.com/vornic?from=app"_s;

class HoverColorIconTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    qputenv("VN_ASSETS_DIR", QByteArray(VN_APP_SOURCE_DIR));
    VnLogger::setImpl(&log);
    root()->resize(400, 200);
    showRoot();
  }
  void TearDown() override {
    VnLogger::setImpl(nullptr);
    qunsetenv("VN_ASSETS_DIR");
    KitTest::TearDown();
  }
  static HoverColorIcon::Options douyin() {
    return {.url = kPage,
            .name = u"douyin"_s,
            .normalPicture = u"assets/images/social_media/douyin.png"_s,
            .hoverPicture = u"assets/images/social_media/douyin_hover.png"_s};
  }
  std::unique_ptr<HoverColorIcon> iconAt(QPoint at, HoverColorIcon::Options options) {
    auto icon = std::make_unique<HoverColorIcon>(std::move(options), root());
    icon->setGeometry(QRect(at, icon->sizeHint()));
    icon->show();
    return icon;
  }
  // The fill at the picture's left edge: the picture is 20 wide, 8 in, centred in 44.
  static QRgb pictureFill(HoverColorIcon* icon) { return pixel(icon, QPoint(8 + 2, 22)); }

  vn::test::RecordingLogger log;
  OpenedPages pages;
};

TEST_F(HoverColorIconTest, ShowsTheHoverPictureUnderThePointerAndTellsTheOwner) {
  QStringList heard;
  HoverColorIcon* seen = nullptr;
  HoverColorIcon::Options options = douyin();
  options.onEnter = [&](QEvent* event) { heard << u"enter %1 %2"_s.arg(int(event->type())).arg(seen->isActive()); };
  options.onExit = [&](QEvent* event) { heard << u"exit %1 %2"_s.arg(int(event->type())).arg(seen->isActive()); };
  auto icon = iconAt({50, 50}, options);
  seen = icon.get();
  EXPECT_EQ(icon->size(), QSize(20 + 16, 44));
  EXPECT_RGB(pictureFill(icon.get()), kRestFill);
  EXPECT_RGB(pixel(icon.get(), QPoint(4, 22)), 0xFFFFFFFF) << "8 of padding";

  hover(icon.get());
  EXPECT_TRUE(icon->isActive());
  EXPECT_RGB(pictureFill(icon.get()), kHoverFill);
  unhover(icon.get());
  EXPECT_RGB(pictureFill(icon.get()), kRestFill);
  EXPECT_EQ(heard, (QStringList{u"enter %1 1"_s.arg(int(QEvent::Enter)), u"exit %1 0"_s.arg(int(QEvent::Leave))}));
}

TEST_F(HoverColorIconTest, OnlyTheDarkModeGivesDouyinItsWhitePicture) {
  struct Case {
    const char* name;
    QString network;
    PexaThemeMode mode;
    QString expected;
  } cases[] = {
      {"douyin, light", u"douyin"_s, PexaThemeMode::light, u"assets/images/social_media/douyin_hover.png"_s},
      {"douyin, dark", u"douyin"_s, PexaThemeMode::dark, HoverColorIcon::darkDouyinHoverPicture()},
      {"douyin, system, whatever the desktop shows", u"douyin"_s, PexaThemeMode::system,
       u"assets/images/social_media/douyin_hover.png"_s},
      {"another network, dark", u"weibo"_s, PexaThemeMode::dark, u"assets/images/social_media/douyin_hover.png"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PexaThemeConfig::setCurrentThemeMode(c.mode);
    HoverColorIcon::Options options = douyin();
    options.name = c.network;
    auto icon = iconAt({50, 50}, options);
    EXPECT_EQ(icon->pictureShown().toStdString(), options.normalPicture.toStdString());
    hover(icon.get());
    EXPECT_EQ(icon->pictureShown().toStdString(), c.expected.toStdString());
    EXPECT_RGB(pictureFill(icon.get()),
               c.expected == HoverColorIcon::darkDouyinHoverPicture() ? kWhiteFill : kHoverFill);
  }
  PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
}

TEST_F(HoverColorIconTest, TapShowsTheHoverPictureFor100MsThenOpensThePage) {
  auto icon = iconAt({50, 50}, douyin());
  click(icon.get());
  EXPECT_TRUE(icon->isActive());
  EXPECT_RGB(pictureFill(icon.get()), kHoverFill);
  advance(99);
  EXPECT_TRUE(pages.opened.isEmpty());
  advance(1);
  EXPECT_EQ(pages.opened, QStringList{kPage});
  EXPECT_FALSE(icon->isActive());
  EXPECT_RGB(pictureFill(icon.get()), kRestFill);

  // The page opens even when the icon is gone before the 100 ms are up.
  click(icon.get());
  icon.reset();
  advance(100);
  EXPECT_EQ(pages.opened, (QStringList{kPage, kPage}));
}

TEST_F(HoverColorIconTest, PressElsewhereClearsTheTappedLook) {
  auto icon = iconAt({50, 50}, douyin());
  auto* elsewhere = new QWidget(root());
  elsewhere->setGeometry(200, 50, 80, 40);
  elsewhere->show();
  hover(icon.get());
  QTest::mouseClick(elsewhere, Qt::LeftButton);
  EXPECT_FALSE(icon->isActive());
  QTest::mouseClick(icon.get(), Qt::LeftButton);
  EXPECT_TRUE(icon->isActive()) << "a press on the icon itself is not outside";
  advance(100);
}

TEST_F(HoverColorIconTest, MissingPicturesAndAddressesFailQuietly) {
  // No address: the tapped look comes and goes, nothing is opened.
  HoverColorIcon::Options noAddress = douyin();
  noAddress.url.clear();
  auto icon = iconAt({50, 50}, noAddress);
  click(icon.get());
  advance(100);
  EXPECT_TRUE(pages.opened.isEmpty());
  EXPECT_FALSE(icon->isActive());

  // A hover picture that is not there: the resting one stays.
  HoverColorIcon::Options noHover = douyin();
  noHover.hoverPicture = u"assets/images/social_media/nothing_hover.png"_s;
  icon = iconAt({50, 50}, noHover);
  hover(icon.get());
  EXPECT_RGB(pictureFill(icon.get()), kRestFill);
  EXPECT_TRUE(log.contains(u"warning:[hover_color_icon] [picture] cannot read "
                           u"\"assets/images/social_media/nothing_hover.png\" of douyin"_s));

  // No picture at all, or no width: an empty box of the same size.
  HoverColorIcon::Options none = douyin();
  none.normalPicture = u"assets/images/social_media/nothing.png"_s;
  none.hoverPicture.clear();
  icon = iconAt({50, 50}, none);
  hover(icon.get());
  const QImage empty = picture(icon.get());
  EXPECT_EQ(empty.size(), QSize(36, 44));
  for (int y = 0; y < empty.height(); ++y) {
    for (int x = 0; x < empty.width(); ++x) ASSERT_EQ(empty.pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
  }
  HoverColorIcon::Options narrow = douyin();
  narrow.pictureWidth = -3;
  icon = iconAt({50, 50}, narrow);
  EXPECT_EQ(icon->size(), QSize(16, 44));
  EXPECT_RGB(pixel(icon.get(), QPoint(8, 22)), 0xFFFFFFFF);
}

}  // namespace

#include "hover_color_icon_test.moc"
