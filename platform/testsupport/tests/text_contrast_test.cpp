// The screen tests' readability check on painted texts: unreadable pairs are found and named,
// readable ones in either look pass, and another window over a text keeps it from being judged.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include "text_contrast.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One row of the table below. The verdict expected is readable, compared with whether the fault
// list came back empty; name only labels a failing row.
struct Pair {
  const char* name;
  QRgb ink;
  QRgb background;
  bool readable;
};

// Paints the text in a single ink on a flat 320 by 80 background, left aligned and centred
// vertically in area, so that apart from smoothed glyph edges the picture holds just the two
// colours under test.
QImage painted(QRgb ink, QRgb background, const QString& text, QRect area) {
  QImage image(320, 80, QImage::Format_RGB32);
  image.fill(background);
  QPainter painter(&image);
  QFont font = painter.font();
  // A pixel size, not a point size, so the glyphs do not grow or shrink with the screen's
  // resolution.
  font.setPixelSize(14);
  painter.setFont(font);
  painter.setPen(QColor::fromRgb(ink));
  painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
  return image;
}

TEST(TextContrastTest, JudgesTheInkAgainstItsBackground) {
  const QRect area(10, 10, 200, 36);
  const Pair pairs[] = {
      {"black group name on the dark column", 0xFF000000, 0xFF1E1F22, false},
      {"white editor text on white", 0xFFFFFFFF, 0xFFFFFFFF, false},
      {"white label on light grey", 0xFFFFFFFF, 0xFFE5E6EB, false},
      {"light text on the dark column", 0xFFE6E6E6, 0xFF1E1F22, true},
      {"dark text on the light page", 0xFF1D2129, 0xFFF2F3F5, true},
      {"white on the primary blue", 0xFFFFFFFF, 0xFF3773F5, true},
  };
  for (const Pair& pair : pairs) {
    const QImage image = painted(pair.ink, pair.background, u"设备分组 Office 办公室"_s, area);
    // The text handed over is only part of the string painted, yet the area is the same and a
    // verdict is expected all the same. Name and text come back at the start of the fault, which
    // is checked below.
    const QStringList faults = vn::test::lowContrastTexts(image, {{u"groupItemName"_s, u"Office 办公室"_s, area}});
    // Checked in both directions: a false alarm on a readable pair fails the row just as a missed
    // fault does. The joined faults show which it was.
    EXPECT_EQ(faults.isEmpty(), pair.readable) << pair.name << ": " << faults.join(u'\n').toStdString();
    // EXPECT_EQ does not stop the test, so a missed fault still gets here with an empty list, on
    // which first() must not be called.
    if (!pair.readable && !faults.isEmpty()) {
      EXPECT_TRUE(faults.first().startsWith(u"groupItemName \"Office 办公室\""_s)) << faults.first().toStdString();
    }
  }
  // Black on white is the top of the WCAG scale: (1.0 + 0.05) / (0.0 + 0.05) = 21.
  EXPECT_NEAR(vn::test::contrastRatio(0xFF000000, 0xFFFFFFFF), 21.0, 0.01);
  // A colour against itself has equal luminance above and below the line, which gives 1, the
  // bottom of the scale.
  EXPECT_NEAR(vn::test::contrastRatio(0xFF777777, 0xFF777777), 1.0, 0.001);
}

TEST(TextContrastTest, AValueAsSmallAsADashInAWideFieldIsJudgedByItsFewStrokes) {
  // A missing value shown as "-" in a field as wide as its panel: a handful of ink pixels.
  const QRect field(10, 20, 280, 18);
  // The first ink must pass although it covers a tiny share of the field's 280 by 18 = 5040
  // pixels. The second is nearly the background itself, about 1.1 to 1, and must still be found
  // from the same few strokes.
  const struct {
    const char* name;
    QRgb ink;
    bool readable;
  } cases[] = {{"secondary grey on the light panel", 0xFF424347, true},
               {"the panel's own grey", 0xFFE5E6EB, false}};
  for (const auto& shown : cases) {
    QImage image(320, 80, QImage::Format_RGB32);
    image.fill(0xFFF2F3F5);
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(shown.ink));
    // The dash is drawn from x 32, 22 pixels into the field, while the check below is given the
    // whole field, so most of what it looks at is bare background.
    painter.drawText(field.adjusted(22, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, u"-"_s);
    // The painter stays in scope until the end of the round, so it is ended by hand before the
    // image is read.
    painter.end();
    const QStringList faults = vn::test::lowContrastTexts(image, {{u"labels[4]"_s, u"-"_s, field}});
    EXPECT_EQ(faults.isEmpty(), shown.readable) << shown.name << ": " << faults.join(u'\n').toStdString();
  }
}

TEST(TextContrastTest, SkipsWhatItCannotJudge) {
  const QRect area(10, 10, 200, 36);
  // A pair that does count as a fault when it is judged, as the last check of this test shows. An
  // empty list in the checks between therefore stands for a skipped text, not a readable one.
  const QImage unreadable = painted(0xFF000000, 0xFF1E1F22, u"Home"_s, area);
  // Covered by another window, outside the picture, empty or too small for a glyph.
  EXPECT_TRUE(vn::test::lowContrastTexts(unreadable, {{u"a"_s, u"Home"_s, area}}, {QRect(0, 0, 50, 50)}).isEmpty());
  // The rectangle runs from x 300 to 399 on a picture 320 wide: only its first 20 columns lie
  // inside, and the painted word ends well before them.
  EXPECT_TRUE(vn::test::lowContrastTexts(unreadable, {{u"b"_s, u"Home"_s, QRect(300, 10, 100, 20)}}).isEmpty());
  EXPECT_TRUE(vn::test::lowContrastTexts(unreadable, {{u"c"_s, u" "_s, area}}).isEmpty());
  EXPECT_TRUE(vn::test::lowContrastTexts(unreadable, {{u"d"_s, u"Home"_s, QRect(10, 10, 3, 3)}}).isEmpty());
  // A disabled control's faded text is exempt; the same text enabled is not.
  EXPECT_TRUE(vn::test::lowContrastTexts(unreadable, {{u"e"_s, u"Home"_s, area, true}}).isEmpty());
  // Same picture, text and area as the check above with only the last flag turned, so the flag
  // alone makes the difference.
  EXPECT_EQ(vn::test::lowContrastTexts(unreadable, {{u"f"_s, u"Home"_s, area, false}}).size(), 1);
}

TEST(TextContrastTest, FindsTheTextsOfASceneReport) {
  const QJsonObject report{
      {u"heading"_s, QJsonObject{{u"text"_s, u"Groups"_s}, {u"x"_s, 1}, {u"y"_s, 2}, {u"w"_s, 30}, {u"h"_s, 20}}},
      {u"dialog"_s,
       QJsonObject{{u"buttons"_s, QJsonArray{QJsonObject{{u"text"_s, u"OK"_s}},
                                             QJsonObject{{u"text"_s, u"Cancel"_s}, {u"x"_s, 5}, {u"y"_s, 6},
                                                         {u"w"_s, 40}, {u"h"_s, 24}}}}}},
      {u"blank"_s, QJsonObject{{u"text"_s, u""_s}, {u"x"_s, 1}, {u"y"_s, 2}, {u"w"_s, 30}, {u"h"_s, 20}}},
      // Scrolled out of its view: not on screen.
      {u"scrolledOut"_s, QJsonObject{{u"text"_s, u"Login Time"_s}, {u"x"_s, 1}, {u"y"_s, 900}, {u"w"_s, 30},
                                     {u"h"_s, 20}, {u"covered"_s, true}}},
      {u"greyed"_s, QJsonObject{{u"text"_s, u"2nd Monitor"_s}, {u"x"_s, 1}, {u"y"_s, 40}, {u"w"_s, 30},
                                {u"h"_s, 20}, {u"disabled"_s, true}}},
      // The scene says it is not shown (a page bar with one page): nothing of it is drawn.
      {u"pageBar"_s, QJsonObject{{u"text"_s, u"1 / 1"_s}, {u"x"_s, 8}, {u"y"_s, 56}, {u"w"_s, 100},
                                 {u"h"_s, 30}, {u"visible"_s, false}}},
      {u"shownBar"_s, QJsonObject{{u"text"_s, u"1 / 2"_s}, {u"x"_s, 8}, {u"y"_s, 56}, {u"w"_s, 100},
                                  {u"h"_s, 30}, {u"visible"_s, true}}},
  };
  const QList<vn::test::ShownTextArea> texts = vn::test::reportedTexts(report);
  // Eight objects in the report carry a text and four drop out: OK has no rectangle, blank has an
  // empty text, scrolledOut is covered and pageBar is not visible.
  ASSERT_EQ(texts.size(), 4);
  QStringList names;
  for (const auto& text : texts) {
    names << text.name;
    // The flag must be carried over for greyed and stay false for the others, which have no such
    // key.
    EXPECT_EQ(text.disabled, text.name == u"greyed"_s) << text.name.toStdString();
  }
  names.sort();
  // A name is the path of keys to the object. Cancel is buttons[1] because the index counts its
  // place in the array, including the skipped OK before it. Sorting first keeps the check free of
  // the order in which the report is walked.
  EXPECT_EQ(names, (QStringList{u"dialog.buttons[1]"_s, u"greyed"_s, u"heading"_s, u"shownBar"_s}));
}

}  // namespace
