#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QImage>

namespace vn::test {

// Below this ratio between a text's ink and what lies behind it the text is unreadable (the large
// text and interface element floor of the web accessibility guidelines).
inline constexpr double kMinimumTextContrast = 3.0;

// The contrast ratio of two colours by their relative luminance, 1 (alike) to 21 (black on white).
double contrastRatio(QRgb first, QRgb second);

// What a text's area shows: its background (the colour most of the area has), its ink (of the
// colours drawn often enough to be strokes, the one standing out most from the background) and
// their ratio; 1 when nothing but the background is drawn there. `text`, when known, is what is
// drawn there: a text of one or two glyphs (a dash) counts fewer pixels as a stroke.
struct TextContrast {
  QRgb background = 0;
  QRgb ink = 0;
  double ratio = 1;
};
TextContrast measureTextContrast(const QImage& picture, QRect area, const QString& text = {});

// A text a window shows: what it says and where, in the window's own pixels.
struct ShownTextArea {
  QString name;
  QString text;
  QRect area;
  // The text of a control that takes no input now, greyed out on purpose.
  bool disabled = false;
};

// Every text of `texts` drawn in `picture` with less than kMinimumTextContrast against its
// background, each as "<name> \"<text>\" at x,y wxh: ink #rrggbb on #rrggbb, ratio r". Texts that are empty,
// lie outside the picture, are smaller than a glyph, belong to a disabled control or fall in one of
// `covered` (another window over this one) are not judged.
QStringList lowContrastTexts(const QImage& picture, const QList<ShownTextArea>& texts,
                             const QList<QRect>& covered = {});

// The texts a scene report names: every object in it, at any depth, with a non-empty "text" and
// its area as {"x", "y", "w", "h"}, named by its path in the report ("dialog.buttons[1]"). An
// object marked "covered": true (clipped away or hidden under a sibling) or "visible": false is
// not on screen and is left out; one marked "disabled": true is a disabled control's text.
QList<ShownTextArea> reportedTexts(const QJsonObject& report);

// The areas of window `xid` on `display` (":N") that viewable windows stacked above it cover, in
// its own pixels.
QList<QRect> coveredAreas(const QString& display, quint32 xid);

// Where window `xid` on `display` lies on its screen, and that screen's root window (0 when the
// display cannot be read): a pop-up over the window is read from the screen's picture there.
struct WindowPlace {
  quint32 root = 0;
  QPoint origin;
};
WindowPlace windowPlace(const QString& display, quint32 xid);

}  // namespace vn::test
