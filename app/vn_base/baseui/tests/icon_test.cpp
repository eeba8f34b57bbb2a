// The icon font and its name lookup, glyph painting, and the icons with an old-Windows stand-by.

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRawFont>

#include <algorithm>

#include "await_task.h"
#include "icon/adaptive_icon.h"
#include "icon/compat_icon.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icon_fonts.h"
#include "icon/pexa_icons.h"
#include "icon/svg_picture.h"
#include "kit_test_support.h"
#include "platform_utils.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::test::KitTest;

namespace {

// A folder holding "assets/iconfonts/colorless/iconfont.json" with `content`, as VN_ASSETS_DIR.
class IconNamesTest : public ::testing::Test {
 protected:
  // The name table is reached through static calls, so what one test loads would still be there
  // for the next. Resetting on both sides lets a test rely on the "before any load" state whatever
  // ran earlier.
  void SetUp() override { PexaIcons::resetForTesting(); }
  void TearDown() override {
    // The variable belongs to the whole process while `dir` is deleted with the fixture, so
    // leaving it set would point later tests at a folder that is gone.
    qunsetenv("VN_ASSETS_DIR");
    PexaIcons::resetForTesting();
  }
  // Writes the description, points the loader at the folder and waits for the load, so the caller
  // can check names on its next line. A failed ASSERT_TRUE returns only from this helper, not from
  // the test that called it. Truncate lets a second call in the same test replace the first
  // content.
  void load(const QByteArray& content) {
    QDir(dir.path()).mkpath(u"assets/iconfonts/colorless"_s);
    QFile file(dir.filePath(PexaIcons::descriptionAsset()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    // Closing flushes the buffered bytes to disk; the loader opens the file by itself and must
    // find all of it.
    file.close();
    qputenv("VN_ASSETS_DIR", dir.path().toUtf8());
    vn::test::awaitTask(PexaIcons::loadJsonData());
  }
  QTemporaryDir dir;
};

// The ground is opaque white, so a pixel the glyph leaves alone reads 0xFFFFFFFF, the value
// inked() compares with. The icon's square is the whole picture, which makes pictures of different
// glyphs comparable byte by byte.
QImage paintGlyph(const PexaIconData& icon, QColor color = Qt::black) {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PexaIconFonts::paint(painter, QRectF(0, 0, 32, 32), icon, color);
  return image;
}

// Counts each pixel that is not exactly opaque white, half-covered edge pixels included. A result
// of 0 therefore means nothing was drawn; a glyph painted in white would give 0 as well.
qsizetype inked(const QImage& image) {
  qsizetype count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) != 0xFFFFFFFFu ? 1 : 0;
  return count;
}

// This is the app's source root rather than an assets folder: asset paths already begin with
// "assets/", so it can serve as VN_ASSETS_DIR, and the source scan below starts from it too.
QString sourceAssets() { return QString::fromUtf8(VN_APP_SOURCE_DIR); }

// The PexaIcon font as the program carries it, `pixelSize` high.
QRawFont resourceFont(double pixelSize) {
  // The font is built from the file's bytes, not looked up by family, so supportsCharacter() and
  // the outlines speak for this font alone. If the resource cannot be opened the result is an
  // invalid QRawFont, which callers have to check with isValid(). Without hinting the outlines are
  // not fitted to the pixel grid, which matters when their bounds are measured.
  PexaIconFonts::ensureLoaded();
  QFile file(u":/vn/iconfonts/PexaIcon.ttf"_s);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QRawFont(file.readAll(), pixelSize, QFont::PreferNoHinting);
}

struct NamedCodePoint {
  int codePoint;
  QString where;  // file:line below the app folder
  bool devicePicture = false;  // named for the device-picture family, not for PexaIcon
};

// Every private-use code point the app's sources name outside tests: hexadecimal literals always,
// decimal ones unless the line reads as a duration or a port (60000 ms is no glyph). Comments and
// lines that name the colour family are skipped, so a glyph needs a real use to count; code points
// on lines that name the device-picture family must have a picture of that family instead.
QList<NamedCodePoint> codePointsNamedByTheApp() {
  // Group 1 holds the four digits of a hexadecimal literal, group 2 a five-digit decimal. The word
  // boundary after four digits keeps colours out: in 0xFF3773F5 a further digit follows "FF37", so
  // nothing matches. The private-use range is 57344 to 63743 in decimal, hence a first digit of 5
  // or 6.
  static const QRegularExpression literal(uR"(\b(?:0[xX]([0-9A-Fa-f]{4})|([56][0-9]{4}))\b)"_s);
  // The first half matches the end of a camel-case name, as in "delayMs"; the second wants whole
  // lower-case words, so "items" and "transport" do not count as "ms" and "port".
  static const QRegularExpression notAGlyph(
      uR"((Ms|Msecs?|Millis\w*|Seconds?|Timeout|Delay|Interval|Port)\b|\b(ms|timeout|delay|interval|port|seconds)\b)"_s);
  QList<NamedCodePoint> found;
  const QDir root(sourceAssets());
  QDirIterator files(root.path(), {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    const QString relative = root.relativeFilePath(path);
    // The test is made on the path below the root and on whole folder names. A source tree that
    // itself lies under some folder called "tests" is still scanned, and a name that merely
    // contains the word is not skipped.
    if (relative.split(u'/').contains(u"tests"_s)) continue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
      // ADD_FAILURE records the problem and lets the scan go on. ASSERT_ macros are no choice
      // here, because they return without a value and this function has to return a list.
      ADD_FAILURE() << "cannot read " << relative.toStdString();
      continue;
    }
    int number = 0;
    while (!file.atEnd()) {
      ++number;
      QString line = QString::fromUtf8(file.readLine());
      const qsizetype comment = line.indexOf(u"//"_s);
      // The cut comes before the family checks, so a family named only in a comment neither skips
      // the line nor marks it as a device picture.
      if (comment >= 0) line.truncate(comment);
      if (line.contains(u"PexaColorIcon"_s, Qt::CaseInsensitive)) continue;
      const bool devicePicture = line.contains(u"PexaColorWakeupIcon"_s, Qt::CaseInsensitive);
      // Decided once per line: a single duration or port word rules out the decimals on that line,
      // while hexadecimal literals there still count.
      const bool decimalsCount = !notAGlyph.match(line).hasMatch();
      for (auto it = literal.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const bool hex = match.capturedLength(1) > 0;
        if (!hex && !decimalsCount) continue;
        const int value = hex ? match.captured(1).toInt(nullptr, 16) : match.captured(2).toInt();
        // The patterns are wider than the range, so this drops matches such as 50000 or 0x1234. A
        // decimal like 59361, which is 0xE7E1, stays.
        if (value < 0xE000 || value > 0xF8FF) continue;
        found.append({value, relative + u':' + QString::number(number), devicePicture});
      }
    }
  }
  return found;
}

}  // namespace

TEST_F(IconNamesTest, NamesGiveTheirCodePointsAndEverythingElseTheStandIn) {
  EXPECT_EQ(PexaIcons::getIcon(u"close"_s).codePoint(), 0xE6F7) << "before any load";
  // Each record after the first tries one irregularity. "zz12" is not hexadecimal, "110000" is one
  // past the last Unicode code point 0x10FFFF, the second "close" is a duplicate that must lose to
  // the first, and 7 is not an object at all. None of them may spoil the good record.
  load(R"({"glyphs":[{"font_class":"close","unicode":"e70a"},{"font_class":"odd","unicode":"zz12"},
                     {"font_class":"close","unicode":"e111"},{"font_class":"big","unicode":"110000"},7]})");
  struct Case {
    QString name;
    int codePoint;
  };
  for (const Case& c : {Case{u"close"_s, 0xE70A}, Case{u"unknown"_s, 0xE6F7}, Case{u"odd"_s, 0xE6F7},
                        Case{u"big"_s, 0xE6F7}, Case{QString(), 0xE6F7}}) {
    EXPECT_EQ(PexaIcons::getIcon(c.name).codePoint(), c.codePoint) << c.name.toStdString();
  }
  EXPECT_EQ(PexaIcons::getIcon(u"close"_s).fontFamily(), u"PexaIcon"_s);
}

TEST_F(IconNamesTest, ARecordWithTheEmptyNameAnswersForUnknownNames) {
  load(R"({"glyphs":[{"font_class":"","unicode":"e001"},{"font_class":"a","unicode":"e002"}]})");
  EXPECT_EQ(PexaIcons::getIcon(u"a"_s).codePoint(), 0xE002);
  // A record with an empty name replaces the built-in 0xE6F7 as the answer for names that are not
  // found; names that are in the file keep their own code points.
  EXPECT_EQ(PexaIcons::getIcon(u"nothing"_s).codePoint(), 0xE001);
}

TEST_F(IconNamesTest, BrokenOrMissingFilesKeepWhatWasLoaded) {
  load(R"({"glyphs":[{"font_class":"a","unicode":"e002"}]})");
  // The three inputs fail at different depths: a syntax error, valid JSON whose top level is an
  // array, and an object whose "glyphs" is a number. A refused load has to leave the earlier table
  // in place rather than empty it.
  for (const QByteArray& broken : {QByteArray("{not json"), QByteArray("[1,2]"), QByteArray(R"({"glyphs":3})")}) {
    load(broken);
    EXPECT_EQ(PexaIcons::getIcon(u"a"_s).codePoint(), 0xE002) << broken.toStdString();
  }
  QFile::remove(dir.filePath(PexaIcons::descriptionAsset()));
  // The loader is called directly because load() would write the file again. VN_ASSETS_DIR still
  // names the folder from the calls above.
  vn::test::awaitTask(PexaIcons::loadJsonData());
  EXPECT_EQ(PexaIcons::getIcon(u"a"_s).codePoint(), 0xE002);
  // A file without "glyphs" is a valid empty description.
  load(R"({"name":"PexaIcon"})");
  // This load succeeds with no records, so it does replace the table and "a" falls back to 0xE6F7.
  // A "glyphs" of the wrong type is refused above, a missing one is accepted here.
  EXPECT_TRUE(PexaIcons::iconfontData().isEmpty());
  EXPECT_EQ(PexaIcons::getIcon(u"a"_s).codePoint(), 0xE6F7);
}

TEST_F(IconNamesTest, AMissingFileBeforeAnyLoadLeavesEveryNameOnTheStandIn) {
  qputenv("VN_ASSETS_DIR", dir.path().toUtf8());
  vn::test::awaitTask(PexaIcons::loadJsonData());
  EXPECT_EQ(PexaIcons::getIcon(u"close"_s).codePoint(), 0xE6F7);
}

TEST_F(IconNamesTest, EveryDescribedGlyphIsInTheFontAndLooksItsOwn) {
  qputenv("VN_ASSETS_DIR", sourceAssets().toUtf8());
  vn::test::awaitTask(PexaIcons::loadJsonData());
  // A floor on the count, since the loop below and the comparison of sizes would both pass on an
  // empty list.
  ASSERT_GE(PexaIcons::iconfontData().size(), 20);
  QSet<QByteArray> pictures;
  for (const QVariantMap& record : PexaIcons::iconfontData()) {
    const QString name = record.value(u"font_class"_s).toString();
    const PexaIconData icon = PexaIcons::getIcon(name);
    EXPECT_TRUE(PexaIconFonts::hasGlyph(icon)) << name.toStdString();
    const QImage image = paintGlyph(icon);
    EXPECT_GT(inked(image), 30) << name.toStdString();
    // The key is a deep copy of the raw pixels, so it outlives `image`. Size and format are the
    // same for all pictures, so equal bytes mean equal drawings, and two names with one drawing
    // leave the set smaller than the record list.
    pictures.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
  }
  EXPECT_EQ(pictures.size(), PexaIcons::iconfontData().size()) << "two names draw the same picture";
  // The code points the components use by number.
  for (int codePoint : {59361, 59068, 59292, 0xE6F7, 58966, 59086, 59261, 0xE652, 0xE645, 0xE760, 0xE763}) {
    EXPECT_TRUE(PexaIconFonts::hasGlyph(PexaIconData(codePoint))) << std::hex << codePoint;
  }
  // A code point the font lacks must be reported as missing and must also paint nothing; text
  // drawing in Qt may otherwise borrow a glyph from another installed font.
  EXPECT_FALSE(PexaIconFonts::hasGlyph(PexaIconData(0xE001)));
  EXPECT_EQ(inked(paintGlyph(PexaIconData(0xE001))), 0) << "no stand-in letter from another font";
}

TEST(IconFontTest, EveryCodePointTheAppNamesHasADrawingInTheFont) {
  const QRawFont font = resourceFont(32);
  ASSERT_TRUE(font.isValid());
  const QList<NamedCodePoint> named = codePointsNamedByTheApp();
  // The scan itself works: the kit's own close glyph and the host table's system glyphs are found.
  QSet<int> codePoints;
  for (const NamedCodePoint& use : named) codePoints.insert(use.codePoint);
  for (int known : {59361, 59026, 59167, 0xE784}) EXPECT_TRUE(codePoints.contains(known)) << std::hex << known;
  // If the scan found nothing, the loop below would check nothing and still pass, so a minimum of
  // distinct code points is required first.
  ASSERT_GE(codePoints.size(), 60);
  // The loop runs over the uses, not over the distinct code points, so a missing drawing is
  // reported with the file and line of each place that names it.
  for (const NamedCodePoint& use : named) {
    if (use.devicePicture) {
      // `font` holds PexaIcon only, so a use from the other family is looked up through
      // PexaIconFonts with that family given.
      EXPECT_TRUE(PexaIconFonts::hasGlyph(PexaIconData(use.codePoint, PexaIconData::pexaColorWakeupIconsFamily())))
          << use.where.toStdString() << " names U+" << std::hex << std::uppercase << use.codePoint
          << ", which has no device picture";
      continue;
    }
    EXPECT_TRUE(font.supportsCharacter(char32_t(use.codePoint)))
        << use.where.toStdString() << " names U+" << std::hex << std::uppercase << use.codePoint
        << ", which has no drawing in PexaIcon";
  }
  EXPECT_FALSE(font.supportsCharacter(char32_t(0xE001)));
}

// Every glyph of the description on one sheet, large and at the 16 pixels most widgets use, with
// its name: <build folder>/screens/pexa_icon_glyphs.png. Each must ink its cell without filling it
// and stay inside its em square.
TEST_F(IconNamesTest, TheContactSheetShowsEveryGlyphInsideItsSquare) {
  qputenv("VN_ASSETS_DIR", sourceAssets().toUtf8());
  vn::test::awaitTask(PexaIcons::loadJsonData());
  QList<QVariantMap> records = PexaIcons::iconfontData();
  ASSERT_GE(records.size(), 60);
  // The code points are compared as text. For hexadecimal strings of equal length and case that is
  // also numeric order, as with "e001" before "e70a".
  std::sort(records.begin(), records.end(), [](const QVariantMap& a, const QVariantMap& b) {
    return a.value(u"unicode"_s).toString() < b.value(u"unicode"_s).toString();
  });
  constexpr int kColumns = 8, kCellWidth = 128, kCellHeight = 112, kLarge = 48, kSmall = 16;
  // Rounds up so that a partly filled last row gets its space: 64 records give 71 / 8 = 8 rows, 65
  // give 72 / 8 = 9.
  const int rows = int((records.size() + kColumns - 1) / kColumns);
  QImage sheet(kColumns * kCellWidth, rows * kCellHeight, QImage::Format_ARGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  QFont label = painter.font();
  label.setPixelSize(10);
  const QRawFont large = resourceFont(kLarge);
  ASSERT_TRUE(large.isValid());
  for (int index = 0; index < records.size(); ++index) {
    const QString name = records[index].value(u"font_class"_s).toString();
    const PexaIconData icon = PexaIcons::getIcon(name);
    // Cells fill row by row. Index 10 lands in column 2 of row 1, so its origin is (256, 112).
    const QPoint origin((index % kColumns) * kCellWidth, (index / kColumns) * kCellHeight);
    const QRectF big(origin.x() + 16, origin.y() + 12, kLarge, kLarge);
    // The small copy starts 24 to the right of the large one and shares its middle line: the large
    // square spans 12 to 60 in the cell, the small one 28 to 44, both centred on 36. The two label
    // lines follow at 68 and 84.
    const QRectF small(origin.x() + 16 + kLarge + 24, origin.y() + 12 + (kLarge - kSmall) / 2.0, kSmall, kSmall);
    painter.setPen(QColor(0xFFE5E6EB));
    painter.setBrush(Qt::NoBrush);
    // The frame is moved out by half a pixel so that its line runs around the em square and not
    // over the outermost pixels of the glyph.
    painter.drawRect(big.adjusted(-0.5, -0.5, 0.5, 0.5));
    PexaIconFonts::paint(painter, big, icon, Qt::black);
    PexaIconFonts::paint(painter, small, icon, Qt::black);
    painter.setPen(Qt::black);
    painter.setFont(label);
    painter.drawText(QRectF(origin.x() + 2, origin.y() + 68, kCellWidth - 4, 16), Qt::AlignCenter, name);
    painter.drawText(QRectF(origin.x() + 2, origin.y() + 84, kCellWidth - 4, 16), Qt::AlignCenter,
                     u"U+"_s + QString::number(icon.codePoint(), 16).toUpper());

    // Ink is measured on a separate picture because the sheet also carries the frame and the
    // labels. Of its 1024 pixels the bounds below allow 41 to 870.
    const QImage alone = paintGlyph(icon);
    const double share = double(inked(alone)) / (alone.width() * alone.height());
    EXPECT_GT(share, 0.04) << name.toStdString() << " barely shows";
    EXPECT_LT(share, 0.85) << name.toStdString() << " fills its square";
    const char32_t codePoint = char32_t(icon.codePoint());
    const QList<quint32> indexes = large.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
    // A private-use code point of this range is one UTF-16 unit and so one glyph index. The
    // assertion also keeps first() from being called on an empty list.
    ASSERT_EQ(indexes.size(), 1) << name.toStdString();
    // The em square runs from the ascent above the baseline to the descent below it.
    const QRectF bounds = large.pathForGlyph(indexes.first()).boundingRect();
    // Glyph outlines have the baseline at y 0 with y growing downwards, so the top edge is minus
    // the ascent. With an ascent of 40 and a descent of 8 the square would run from -40 to 8. The
    // half pixel of slack absorbs rounding in curves that touch the edge.
    const QRectF square(0, -large.ascent(), kLarge, large.ascent() + large.descent());
    EXPECT_TRUE(square.adjusted(-0.5, -0.5, 0.5, 0.5).contains(bounds))
        << name.toStdString() << " reaches out of its square";
  }
  painter.end();
  // QImage::save() does not create folders, so the target folder has to exist first.
  QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
  EXPECT_TRUE(sheet.save(QDir(QString::fromUtf8(VN_SCREENS_DIR)).filePath(u"pexa_icon_glyphs.png"_s)));
}

TEST(IconFontTest, GlyphsTakeTheAskedColourAndColourIconsKeepTheirOwn) {
  const QImage red = paintGlyph(PexaGlyphs::close(), QColor(0xFFDD0000));
  EXPECT_EQ(red.pixel(16, 16), 0xFFDD0000u) << "the cross's centre";
  const QImage box = paintGlyph(PexaIconData(0xE6D2, PexaIconData::pexaColorIconFamily()), QColor(0xFFDD0000));
  QSet<QRgb> colours;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) colours.insert(box.pixel(x, y));
  // The white ground and blended edge pixels count among the colours, so the bound is above what a
  // flat shape in one colour needs at the least. The second check shows that the asked red is not
  // used at all.
  EXPECT_GT(colours.size(), 4);
  EXPECT_FALSE(colours.contains(0xFFDD0000u));
  EXPECT_FALSE(PexaIconFonts::hasGlyph(PexaIconData(0xE6D4, PexaIconData::pexaColorIconFamily())));
}

TEST_F(KitTest, CompatIconShowsItsSvgOnlyOnOldWindows) {
  qputenv("VN_ASSETS_DIR", sourceAssets().toUtf8());
  struct Case {
    bool oldWindows;
    std::optional<QString> svgName;
    bool svg;
  };
  for (const Case& c : {Case{true, u"error.svg"_s, true}, Case{false, u"error.svg"_s, false},
                        Case{true, std::nullopt, false}}) {
    // The override is set before the icon is made, so the icon is built under it. Only the pair of
    // old Windows and a given SVG name leads to the SVG; each of the other two rows lacks one of
    // them.
    PlatformUtils::overrideWindowsBelowWin10(c.oldWindows);
    auto icon = std::make_unique<CompatIcon>(
        CompatIcon::Options{.icon = PexaGlyphs::close(), .svgName = c.svgName, .size = 16, .color = QColor(Qt::black)});
    EXPECT_EQ(icon->adaptiveIcon()->usesFallback(), c.svg);
    EXPECT_EQ(icon->sizeHint(), QSize(16, 16));
    if (c.svg) {
      auto* picture = qobject_cast<SvgPicture*>(icon->adaptiveIcon()->content());
      ASSERT_NE(picture, nullptr);
      EXPECT_TRUE(picture->isLoaded());
      EXPECT_EQ(picture->options().path, sourceAssets() + u"/assets/compat_svg/error.svg"_s);
      icon->resize(16, 16);
      // The pixel shows the drawing's own red although the options ask for black, so the colour
      // option does not tint the SVG. The resize just before gives the picture the size this point
      // is meant for.
      EXPECT_RGB(pixel(icon.get(), QPoint(3, 8)), 0xFFDD3A5F);
    } else {
      EXPECT_NE(qobject_cast<GlyphIcon*>(icon->adaptiveIcon()->content()), nullptr);
    }
    // The asset path follows from the name alone: on newer Windows it is still returned while the
    // glyph is what shows.
    EXPECT_EQ(icon->getSvgAsset(), c.svgName ? std::optional(u"assets/compat_svg/"_s + *c.svgName) : std::nullopt);
  }
  // The override and the variable are not tied to the icon's lifetime, so they are withdrawn here
  // for the tests that follow.
  PlatformUtils::overrideWindowsBelowWin10(std::nullopt);
  qunsetenv("VN_ASSETS_DIR");
}

TEST_F(KitTest, AdaptiveIconWithoutAFallbackShowsTheGlyphEvenOnOldWindows) {
  PlatformUtils::overrideWindowsBelowWin10(true);
  AdaptiveIcon icon({.glyph = PexaGlyphs::help(), .glyphSize = 14});
  EXPECT_FALSE(icon.usesFallback());
  EXPECT_EQ(icon.sizeHint(), QSize(14, 14));
  PlatformUtils::overrideWindowsBelowWin10(std::nullopt);
}

TEST(IconFontGeneratorTest, BadDescriptionsAndDrawingsStopTheBuildWithTheFileNamed) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath(u"glyphs"_s);
  // The lambda returns nothing, which is what allows ASSERT_TRUE inside it. The file is closed
  // when the lambda ends, so the script started afterwards reads the complete content.
  auto write = [&dir](const QString& name, const QByteArray& content) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
  };
  const QByteArray square =
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1024 1024"><rect x="0" y="0" width="512" height="512"/></svg>)";
  auto run = [&dir](QString* errors) {
    QProcess process;
    process.start(QString::fromUtf8(VN_FONT_PYTHON3),
                  {QString::fromUtf8(VN_ICON_FONT_SCRIPT), u"--description"_s, dir.filePath(u"d.json"_s),
                   u"--glyphs"_s, dir.filePath(u"glyphs"_s), u"--family"_s, u"T"_s, u"--out"_s, dir.filePath(u"t.ttf"_s)});
    process.waitForFinished(30000);
    *errors = QString::fromUtf8(process.readAllStandardError());
    return process.exitCode();
  };
  struct Case {
    const char* name;
    QByteArray description;
    QByteArray drawing;
    QString message;
  };
  // Each row spoils one thing and leaves the rest valid. The drawing is written as a.svg, so a
  // record for "b" finds none; "41" is valid hexadecimal but stands for the letter A; in the last
  // row the 600 square marked "cut" covers the whole 512 square.
  const Case cases[] = {
      {"no drawing", R"({"glyphs":[{"font_class":"b","unicode":"e001"}]})", square, u"\"b\" has no drawing"_s},
      {"not hex", R"({"glyphs":[{"font_class":"a","unicode":"e0g1"}]})", square, u"not hexadecimal"_s},
      {"outside private use", R"({"glyphs":[{"font_class":"a","unicode":"41"}]})", square, u"private-use"_s},
      {"not json", "{", square, u"cannot read the description"_s},
      {"bad canvas", R"({"glyphs":[{"font_class":"a","unicode":"e001"}]})",
       R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><rect width="8" height="8"/></svg>)", u"canvas"_s},
      {"all cut away", R"({"glyphs":[{"font_class":"a","unicode":"e001"}]})",
       R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1024 1024"><rect x="0" y="0" width="512" height="512"/><rect x="0" y="0" width="600" height="600" class="cut"/></svg>)",
       u"nothing is left"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(u"d.json"_s, c.description);
    write(u"glyphs/a.svg"_s, c.drawing);
    QString errors;
    // Python also exits with 1 on an uncaught exception, so the exit code alone does not prove a
    // proper report; the message check beside it does.
    EXPECT_EQ(run(&errors), 1);
    EXPECT_TRUE(errors.contains(c.message)) << errors.toStdString();
    // The check holds only while no run has succeeded yet, which is why the valid input comes
    // after the loop.
    EXPECT_FALSE(QFile::exists(dir.filePath(u"t.ttf"_s)));
  }
  write(u"d.json"_s, R"({"glyphs":[{"font_class":"a","unicode":"e001"}]})");
  write(u"glyphs/a.svg"_s, square);
  QString errors;
  EXPECT_EQ(run(&errors), 0) << errors.toStdString();
  QFile font(dir.filePath(u"t.ttf"_s));
  ASSERT_TRUE(font.open(QIODevice::ReadOnly));
  // The length is passed because the bytes contain zeros; without it the QByteArray would end at
  // the first one and be empty.
  EXPECT_EQ(font.read(4), QByteArray("\0\1\0\0", 4)) << "a TrueType font, not another format";
}
