// The views every file row uses: the entry's icon (delivered picture, else the stock one), the
// name that reveals itself in a tooltip only when cut, and the inline rename field; and the glyphs
// the file manager's small views draw.

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include "extension_file_icon_on_r_file_item.h"
#include "file_icon_widget.h"
#include "file_views_fixture.h"
#include "icon/adaptive_icon.h"
#include "icon/compat_icon.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icon_fonts.h"
#include "rename_text_field.h"
#include "tooltip/kit_hover_tooltip.h"
#include "tooltip/tooltip_box_p.h"
#include "truncate_tooltip_text.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::test::fileAt;

QString pngBase64(QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return QString::fromLatin1(bytes.toBase64());
}

PexaIconData shownGlyph(const FileIconWidget& widget) {
  auto* icon = qobject_cast<CompatIcon*>(widget.defaultIcon());
  if (!icon) return {};
  auto* glyph = qobject_cast<GlyphIcon*>(icon->adaptiveIcon()->content());
  return glyph ? glyph->options().icon : PexaIconData();
}

qsizetype inkOf(const PexaIconData& icon) {
  QImage image(48, 48, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  PexaIconFonts::paint(painter, QRectF(0, 0, 48, 48), icon, Qt::black);
  painter.end();
  qsizetype ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ink += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
  }
  return ink;
}

class FileIconTest : public vn::test::FileViewsTest {};

TEST_F(FileIconTest, WithoutAUsableDeliveredIconShowsTheStockIcon) {
  struct Case {
    const char* name;
    RFileItem::Ptr item;
    QString icon;
    int glyph;
    QString svg;
  };
  const auto drives = vn::test::drivesRootItem();
  drives->isDir = false;  // the drives root gets the folder even when not marked as a folder
  const Case cases[] = {
      {"folder, no icon", fileAt(u"C:\\work\\docs"_s, true), QString(), 0xE69B, u"folder.svg"_s},
      {"drives root", drives, QString(), 0xE69B, u"folder.svg"_s},
      {"pdf, no icon", fileAt(u"C:\\work\\report.pdf"_s), QString(), 59037, u"pdf.svg"_s},
      {"folder, bytes that are no picture", fileAt(u"C:\\work\\docs"_s, true), u"aGVsbG8gd29ybGQ="_s, 0xE69B,
       u"folder.svg"_s},
      {"unknown type, bytes that are no picture", fileAt(u"C:\\work\\notes.xyz"_s), u"aGVsbG8gd29ybGQ="_s, 59033,
       u"unknownFile.svg"_s},
      {"image, text that is no base64", fileAt(u"C:\\work\\a.PNG"_s), u"%%%"_s, 59036, u"image.svg"_s},
  };
  for (const Case& c : cases) {
    c.item->fileIcon = c.icon;
    FileIconWidget widget({.isLocal = true, .fileItem = c.item, .iconCache = &iconCache}, root());
    EXPECT_FALSE(widget.showsDeliveredIcon()) << c.name;
    const PexaIconData glyph = shownGlyph(widget);
    EXPECT_EQ(glyph.codePoint(), c.glyph) << c.name;
    EXPECT_EQ(glyph.fontFamily(), PexaIconData::pexaColorIconFamily()) << c.name;
    auto* icon = qobject_cast<CompatIcon*>(widget.defaultIcon());
    ASSERT_NE(icon, nullptr) << c.name;
    EXPECT_EQ(icon->getSvgAsset(), u"assets/compat_svg/"_s + c.svg) << c.name;
    // The icon keeps 8 px of space on its right.
    EXPECT_EQ(widget.sizeHint(), QSize(24 + 8, 24)) << c.name;
  }
}

TEST_F(FileIconTest, ADeliveredPictureIsShownFromTheSideAndScopeAsked) {
  const auto entry = fileAt(u"C:\\work\\setup.exe"_s);
  entry->fileIcon = pngBase64({16, 16});
  FileIconWidget local({.isLocal = true, .useDropScope = true, .fileItem = entry, .iconCache = &iconCache}, root());
  EXPECT_TRUE(local.showsDeliveredIcon());
  EXPECT_EQ(local.defaultIcon(), nullptr);
  EXPECT_EQ(local.sizeHint(), QSize(16 + 8, 16));
  // The picture went into the local drop scope only.
  EXPECT_NE(iconCache.resolve(entry.get(), FileIconScope::drop, FileIconSide::local), nullptr);

  // Another entry with the same icon shows the same decoded picture.
  const auto twin = fileAt(u"C:\\work\\setup-copy.exe"_s);
  twin->fileIcon = entry->fileIcon;
  FileIconWidget again({.isLocal = true, .useDropScope = true, .fileItem = twin, .iconCache = &iconCache}, root());
  EXPECT_EQ(again.picture().cacheKey(), local.picture().cacheKey());

  // A large picture is brought down to the row's icon size, proportions kept.
  const auto large = fileAt(u"C:\\work\\big.exe"_s);
  large->fileIcon = pngBase64({64, 32});
  FileIconWidget big({.fileItem = large, .iconCache = &iconCache}, root());
  EXPECT_TRUE(big.showsDeliveredIcon());
  EXPECT_EQ(big.iconSize(), QSize(24, 12));

  // Painted: red ink where the icon is.
  local.resize(local.sizeHint());
  EXPECT_TRUE(shows(&local, qRgb(255, 0, 0), 8));

  // No entry: nothing, not even the space.
  FileIconWidget none({.iconCache = &iconCache}, root());
  EXPECT_EQ(none.defaultIcon(), nullptr);
  EXPECT_EQ(none.iconSize(), QSize(0, 0));
}

TEST_F(FileIconTest, TheGlyphsAndPicturesTheViewsNameAreDrawn) {
  // The font glyphs of the sort arrow, the hidden-file tag, the chevron, the drop-down and the
  // clear button, and the folder picture.
  for (const int code : {0xE706, 0xE79F, 0xE7A0, 0xE659, 0xEB7F, 0xE652}) {
    EXPECT_GT(inkOf(PexaIconData(code)), 40) << std::hex << code;
  }
  EXPECT_GT(inkOf(PexaIconData(0xE69B, PexaIconData::pexaColorIconFamily())), 400);
  // The two eyes differ.
  EXPECT_NE(inkOf(PexaIconData(0xE79F)), inkOf(PexaIconData(0xE7A0)));
  QFile folder((QString::fromUtf8(VN_APP_SOURCE_DIR) + QStringLiteral("/assets/compat_svg/folder.svg")));
  ASSERT_TRUE(folder.open(QIODevice::ReadOnly));
  EXPECT_TRUE(folder.readAll().contains("<svg"));
}

class TruncateTooltipTextTest : public vn::test::FileViewsTest {};

TEST_F(TruncateTooltipTextTest, OnlyACutNameGetsItsTooltipAfterHalfASecond) {
  showRoot();
  const QString name = u"Quarterly report for the board.xlsx"_s;
  TruncateTooltipText text({.text = name, .style = {.size = 12}}, root());
  const int fits = text.sizeHint().width();
  text.setGeometry(10, 100, fits, 20);
  text.show();
  EXPECT_FALSE(text.isTruncated());
  hover(&text);
  advance(600);
  EXPECT_FALSE(text.tooltip()->isShown());
  unhover(&text);

  // One pixel too narrow for the width less 1 px.
  text.resize(fits - 1, 20);
  EXPECT_TRUE(text.isTruncated());
  hover(&text);
  advance(499);
  EXPECT_FALSE(text.tooltip()->isShown());
  advance(1);
  ASSERT_TRUE(text.tooltip()->isShown());
  auto* box = text.tooltip()->bubble()->findChild<vn::kit::TooltipBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->message(), name);
  unhover(&text);
  EXPECT_FALSE(text.tooltip()->isShown());

  // Back to a width that fits: no tooltip any more.
  text.resize(fits + 40, 20);
  EXPECT_FALSE(text.isTruncated());
  hover(&text);
  advance(600);
  EXPECT_FALSE(text.tooltip()->isShown());
}

TEST_F(TruncateTooltipTextTest, DrawsInTheStyleColourElseTheBodyText) {
  TruncateTooltipText red({.text = u"MMMM"_s, .style = {.size = 14, .color = QColor(Qt::red)}}, root());
  red.resize(red.sizeHint());
  EXPECT_TRUE(shows(&red, qRgb(255, 0, 0), 40));
  TruncateTooltipText plain({.text = u"MMMM"_s, .style = {.size = 14}}, root());
  plain.resize(plain.sizeHint());
  EXPECT_FALSE(shows(&plain, qRgb(255, 0, 0), 40));
  EXPECT_TRUE(shows(&plain, vn::kit::theme(root()).text1.rgb(), 40));
}

class RenameTextFieldTest : public vn::test::FileViewsTest {
 protected:
  QStringList changed;
  QStringList submitted;
  QStringList cancelled;

  std::unique_ptr<RenameTextField> field(const QString& text) {
    auto made = std::make_unique<RenameTextField>(
        RenameTextField::Options{.text = text,
                                 .onSubmitted = [this](const QString& t) { submitted << t; },
                                 .onChanged = [this](const QString& t) { changed << t; },
                                 .onCancel = [this](const QString& t) { cancelled << t; }},
        root());
    made->setGeometry(20, 20, 240, 32);
    made->show();
    return made;
  }
};

TEST_F(RenameTextFieldTest, OpensWithTheWholeNameSelectedSoTypingReplacesTheExtension) {
  showRoot();
  auto f = field(u"report.pdf"_s);
  EXPECT_TRUE(f->editor()->hasFocus());
  EXPECT_EQ(f->editor()->selectionStart(), 0);
  EXPECT_EQ(f->editor()->selectedText().size(), 10);
  QTest::keyClicks(f->editor(), u"new"_s);
  EXPECT_EQ(f->text(), u"new"_s);
  EXPECT_EQ(changed, (QStringList{u"n"_s, u"ne"_s, u"new"_s}));
  key(f->editor(), Qt::Key_Return);
  EXPECT_EQ(submitted, QStringList{u"new"_s});
}

TEST_F(RenameTextFieldTest, EscapeCancelsWithTheWholeTextNotTheSelection) {
  showRoot();
  auto f = field(u"report.pdf"_s);
  f->editor()->setSelection(0, 6);
  key(f->editor(), Qt::Key_Escape);
  EXPECT_EQ(cancelled, QStringList{u"report.pdf"_s});
  EXPECT_TRUE(changed.isEmpty());
  EXPECT_TRUE(submitted.isEmpty());
}

TEST_F(RenameTextFieldTest, TheClearButtonEmptiesWithoutAChangeAndEnterSubmitsTheEmptyName) {
  showRoot();
  auto empty = field(QString());
  EXPECT_EQ(empty->clearButton(), nullptr);
  EXPECT_EQ(empty->editor()->placeholderText(), QString());

  auto f = field(u"report.pdf"_s);
  ASSERT_NE(f->clearButton(), nullptr);
  EXPECT_EQ(f->editor()->placeholderText(), u"report.pdf"_s);
  // Lies over the right end of the box, 4 px in.
  EXPECT_EQ(f->clearButton()->geometry().right(), f->width() - 1 - 4);
  click(f->clearButton());
  EXPECT_EQ(f->text(), QString());
  EXPECT_TRUE(changed.isEmpty());
  EXPECT_EQ(f->clearButton(), nullptr);
  key(f->editor(), Qt::Key_Return);
  EXPECT_EQ(submitted, QStringList{QString()});
}

TEST_F(RenameTextFieldTest, ADoubleClickSelectsEverythingAgain) {
  showRoot();
  auto f = field(u"holiday photos.zip"_s);
  f->editor()->setCursorPosition(3);
  EXPECT_FALSE(f->editor()->hasSelectedText());
  QTest::mouseDClick(f->editor(), Qt::LeftButton, {}, QPoint(30, f->editor()->height() / 2));
  EXPECT_EQ(f->editor()->selectedText(), u"holiday photos.zip"_s);
}

TEST_F(RenameTextFieldTest, ALengthLimitAppliesOnlyWhenGiven) {
  showRoot();
  RenameTextField limited({.text = u"ab"_s, .maxLength = 4}, root());
  limited.setGeometry(20, 60, 200, 32);
  limited.show();
  limited.editor()->setFocus();
  limited.editor()->end(false);
  QTest::keyClicks(limited.editor(), u"cdef"_s);
  EXPECT_EQ(limited.text(), u"abcd"_s);
  auto unlimited = field(QString(300, u'x'));
  EXPECT_EQ(unlimited->text().size(), 300);
}

}  // namespace
