// The social row: the bubble that only a 300 ms rest on a home icon opens, where it lands, how
// moving on replaces it, and the tap that opens the configured page, at home and abroad.

#include <QtCore/QFileInfo>
#include <QtGui/QDesktopServices>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <memory>

// The reader's results as UTF-8 text.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include "asset_paths.h"
#include "hover/hover_color_icon.h"
#include "install_settings.h"
#include "kit_test_support.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "social_media_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// What reaches the desktop (the browser) through the URL seam.
class OpenedPages final : public QObject {
  Q_OBJECT

 public:
  // Qt calls the handler by the slot's name, so "open" here has to match the slot below, and the
  // class needs its Q_OBJECT for the lookup.
  OpenedPages() {
    for (const QString& scheme : kSchemes) QDesktopServices::setUrlHandler(scheme, this, "open");
  }
  // The handlers are registered for the whole process; taking them back keeps later tests from
  // reaching a destroyed object.
  ~OpenedPages() override {
    for (const QString& scheme : kSchemes) QDesktopServices::unsetUrlHandler(scheme);
  }
  QStringList opened;

 public Q_SLOTS:
  void open(const QUrl& url) { opened << url.toString(); }

 private:
  inline static const QStringList kSchemes{u"http"_s, u"https"_s};
};

// What a phone's reader makes of a picture file: the decoded text, "" when it finds no QR code.
QString decodeQr(const QString& path) {
  // RGB32 lies in memory as blue, green, red and an unused byte on little-endian machines, which
  // is the BGRX order given below. The view does not copy the pixels, so `image` has to stay alive
  // until the reading is done.
  const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
  const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::BGRX,
                              static_cast<int>(image.bytesPerLine()));
  // Pure mode expects a straight, clean picture that holds nothing but the code, as these asset
  // files do, and skips the search a camera photo would need.
  const ZXing::Result result =
      ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode).setIsPure(true));
  return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

// Time is moved by advance() and not waited for, so a limit of 300 ms can be checked from both
// sides, at 299 and at 300. The tests drive the icons with hover, unhover and click and then look
// at the row's bubble or at the addresses caught in `pages`.
class SocialMediaWidgetTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    qputenv("VN_ASSETS_DIR", QByteArray(VN_APP_SOURCE_DIR));
    // In place before a row is built, since the titles and subtitles are compared in English.
    english = std::make_unique<LocalizationScope>(vn::l10n::Locale(u"en"_s));
    root()->resize(640, 400);
    showRoot();
  }
  void TearDown() override {
    // The row is a child of root() and also owned by this pointer. It has to go first: if root()
    // were destroyed before it, root() would delete the row and the pointer would delete it again.
    row.reset();
    english.reset();
    qunsetenv("VN_ASSETS_DIR");
    KitTest::TearDown();
  }
  // Can be called more than once in a test; the earlier row is destroyed when the new one is
  // assigned. At y 300 there is room for a bubble that starts 184 above its icon.
  SocialMediaWidget& make(bool international) {
    row = std::make_unique<SocialMediaWidget>(international, root());
    row->move(100, 300);
    row->show();
    // Lets the pending layout work finish, so that the icons' positions can be read right away.
    QCoreApplication::processEvents();
    return *row;
  }
  HoverColorIcon* icon(const QString& name) const { return row->findChild<HoverColorIcon*>(name); }
  // The pointer rests on `name` for `ms`, coming from wherever it was.
  void rest(const QString& name, qint64 ms, const QString& from = {}) {
    // The leave comes before the enter, as with a real pointer, so the timer of the leave is
    // already running when the next icon is entered.
    if (!from.isEmpty()) unhover(icon(from));
    hover(icon(name));
    advance(ms);
  }
  // An empty text means that no bubble is up.
  QString shownFor() const { return row->bubbleItem() != nullptr ? row->bubbleItem()->name : QString(); }

  std::unique_ptr<LocalizationScope> english;
  std::unique_ptr<SocialMediaWidget> row;
  OpenedPages pages;
};

TEST_F(SocialMediaWidgetTest, EachEditionListsItsNetworksWithTheirPicturesAndConfiguredLinks) {
  struct Edition {
    bool international;
    QStringList names;
    QList<double> widths;
  } editions[] = {
      {false, {u"weibo"_s, u"douyin"_s, u"xiaohongshu"_s, u"bilibili"_s, u"kuaishou"_s}, {20, 20, 36, 20, 20}},
      {true, {u"youtube"_s, u"discord"_s, u"facebook"_s, u"ins"_s, u"x"_s}, {20, 20, 20, 20, 20}},
  };
  for (const Edition& edition : editions) {
    SCOPED_TRACE(edition.international ? "international" : "domestic");
    const SocialMediaWidget& widget = make(edition.international);
    EXPECT_EQ(widget.size(), QSize(320, 44));
    QStringList names;
    QStringList links;
    for (qsizetype i = 0; i < widget.items().size(); ++i) {
      const SocialMediaDataItemModel& item = widget.items()[i];
      names << item.name;
      // value() gives 0 past the end of the list, so one icon too many fails the comparison
      // instead of reading out of range.
      EXPECT_EQ(item.iconWidth, edition.widths.value(i)) << item.name.toStdString();
      // The setting's name is built from the network's, as in "weibo_link".
      EXPECT_EQ(item.link, vn::platform::installSetting(u"account_centre"_s, item.name + u"_link"_s));
      EXPECT_TRUE(item.link.startsWith(u"https://"_s)) << item.name.toStdString() << " has no link";
      links << item.link;
      EXPECT_EQ(item.subtitle, u"Follow us for more offers"_s);
      for (const QString& asset : {item.icon, item.hoverIcon, item.qrImage}) {
        // Not each network has all three pictures: abroad there is no QR picture, for instance.
        // Those that are named must exist.
        if (asset.isEmpty()) continue;
        EXPECT_TRUE(QFileInfo::exists(vn::platform::assetPath(asset))) << asset.toStdString();
      }
      EXPECT_EQ(item.qrImage.isEmpty(), edition.international) << item.name.toStdString();
      // A scanned QR picture leads to the page the icon opens.
      if (!item.qrImage.isEmpty()) {
        EXPECT_EQ(decodeQr(vn::platform::assetPath(item.qrImage)), item.link) << item.name.toStdString();
      }
      // The key has to point at the icon on screen, not at one from a row built earlier.
      EXPECT_EQ(item.key.data(), icon(item.name));
    }
    EXPECT_EQ(names, edition.names);
    links.removeDuplicates();
    // Five links must be left once duplicates are gone, so a link copied to two networks shows up
    // here.
    EXPECT_EQ(links.size(), 5) << "every network has a page of its own";
    // The icons sit centred, 8 apart.
    const QRect first(icon(names.first())->geometry());
    const QRect last(icon(names.last())->geometry());
    // right() is the last column inside the icon. An icon from 100 to 119 with the next at 128
    // gives 128 - 119 - 1 = 8.
    EXPECT_EQ(icon(names.at(1))->x() - first.right() - 1, 8);
    // Compares the free space on both sides. With the first icon starting at 86 and the last
    // ending at 233, the right margin is 320 - 233 - 1 = 86 as well. One pixel of difference is
    // allowed for an odd remainder.
    EXPECT_LE(std::abs(first.left() - (320 - last.right() - 1)), 1) << "the row is centred";
  }
  const SocialMediaDataItemModel xhs = SocialMediaWidget::domesticItems().at(2);
  EXPECT_EQ(xhs.title, u"Scan with rednote or WeChat to follow us."_s);
  EXPECT_EQ(xhs.qrImage, u"assets/images/social_media/xiaohongshu_qrcode.png"_s);
  EXPECT_EQ(xhs.hoverIcon, u"assets/images/social_media/xiaohongshu_hover.png"_s);
}

TEST_F(SocialMediaWidgetTest, MovingQuicklyAcrossTheIconsShowsNoBubble) {
  make(false);
  QString previous;
  for (const QString& name : {u"weibo"_s, u"douyin"_s, u"xiaohongshu"_s, u"bilibili"_s, u"kuaishou"_s}) {
    // Five rests of 299 ms add up to 1495 ms over the row, so this passes only if the count starts
    // anew with each icon.
    rest(name, 299, previous);
    EXPECT_EQ(row->bubble(), nullptr) << name.toStdString();
    previous = name;
  }
  unhover(icon(previous));
  // A timer still left from one of the icons would fire within this second.
  advance(1000);
  EXPECT_EQ(row->bubble(), nullptr);
}

TEST_F(SocialMediaWidgetTest, ARestShowsTheBubbleAboveTheIconAndMovingOnReplacesIt) {
  make(false);
  rest(u"xiaohongshu"_s, 299);
  EXPECT_EQ(row->bubble(), nullptr);
  advance(1);
  QWidget* bubble = row->bubble();
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(shownFor(), u"xiaohongshu"_s);
  // As a child of the row the bubble would be clipped to its 44 pixels of height.
  EXPECT_EQ(bubble->parentWidget(), root()) << "the bubble floats on the window's overlay";
  const QPoint corner = icon(u"xiaohongshu"_s)->mapTo(root(), QPoint(0, 0));
  EXPECT_EQ(bubble->pos(), corner - QPoint(60, 184));
  const auto* qr = bubble->findChild<QLabel*>(u"qr"_s);
  ASSERT_NE(qr, nullptr);
  EXPECT_EQ(qr->size(), QSize(120, 120));
  EXPECT_FALSE(qr->pixmap().isNull()) << "the QR picture did not load";
  EXPECT_EQ(bubble->findChild<QLabel*>(u"title"_s)->text(), u"Scan with rednote or WeChat to follow us."_s);
  EXPECT_EQ(bubble->findChild<QLabel*>(u"subtitle"_s)->text(), u"Follow us for more offers"_s);
  advance(200);
  // The bubble starts 184 above the icon, so with an icon at y 312 it begins at 128 and must reach
  // at least 304, which takes a height of 176 or more.
  EXPECT_GE(bubble->y() + bubble->height(), corner.y() - 8) << "the bubble stands just above the icon";

  // On to bilibili: the old bubble goes at once, the new one comes after its own 300 ms.
  rest(u"bilibili"_s, 0, u"xiaohongshu"_s);
  EXPECT_EQ(row->bubble(), nullptr);
  advance(299);
  EXPECT_EQ(row->bubble(), nullptr) << "the timer of the leave must not show or keep anything";
  advance(1);
  ASSERT_NE(row->bubble(), nullptr);
  EXPECT_EQ(shownFor(), u"bilibili"_s);
  // The position is worked out again from the new icon, so a bubble that stayed at the old place
  // fails.
  EXPECT_EQ(row->bubble()->pos(), icon(u"bilibili"_s)->mapTo(root(), QPoint(0, 0)) - QPoint(60, 184));

  // Leaving: it stays for 300 ms, then goes.
  unhover(icon(u"bilibili"_s));
  advance(299);
  EXPECT_NE(row->bubble(), nullptr);
  advance(1);
  EXPECT_EQ(row->bubble(), nullptr);
}

TEST_F(SocialMediaWidgetTest, APressOutsideTheBubbleClosesIt) {
  make(false);
  rest(u"weibo"_s, 300);
  ASSERT_NE(row->bubble(), nullptr);
  // The press on the bubble comes first, while it is still up; the second press, on a widget
  // beside it, ends it.
  QTest::mouseClick(row->bubble(), Qt::LeftButton);
  EXPECT_NE(row->bubble(), nullptr) << "a press on the bubble itself keeps it";
  auto* elsewhere = new QWidget(root());
  elsewhere->setGeometry(10, 10, 40, 40);
  elsewhere->show();
  QTest::mouseClick(elsewhere, Qt::LeftButton);
  EXPECT_EQ(row->bubble(), nullptr);
}

TEST_F(SocialMediaWidgetTest, ATapOpensTheConfiguredPage100MsLaterInBothEditions) {
  for (const bool international : {false, true}) {
    SCOPED_TRACE(international ? "international" : "domestic");
    pages.opened.clear();
    make(international);
    // The item is copied, and index 3 is bilibili at home and ins abroad.
    const SocialMediaDataItemModel item = row->items().at(3);
    click(icon(item.name));
    advance(99);
    // Nothing may open at 99 ms; the millisecond after it completes the delay.
    EXPECT_TRUE(pages.opened.isEmpty());
    advance(1);
    EXPECT_EQ(pages.opened, QStringList{item.link});
  }
}

TEST_F(SocialMediaWidgetTest, AbroadRestingOnAnIconShowsNoBubble) {
  make(true);
  for (const SocialMediaDataItemModel& item : row->items()) {
    // More than three times the 300 ms that open a bubble at home.
    rest(item.name, 1000);
    EXPECT_EQ(row->bubble(), nullptr) << item.name.toStdString();
    unhover(icon(item.name));
  }
}

TEST_F(SocialMediaWidgetTest, TheRowGoingAwayWithABubbleOrATimerPendingLeavesNothingBehind) {
  make(false);
  rest(u"douyin"_s, 300);
  ASSERT_NE(row->bubble(), nullptr);
  // The pointer enters another icon without leaving the first, so a new timer is running when the
  // row is destroyed.
  hover(icon(u"kuaishou"_s));
  row.reset();
  advance(1000);
  QCoreApplication::processEvents();
  // Objects given to deleteLater() wait for this event, which processEvents() alone may leave in
  // the queue. Without it a bubble that is about to go could still be found.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(root()->findChild<QWidget*>(u"socialMediaBubble"_s), nullptr);
}

}  // namespace

#include "social_media_widget_test.moc"
