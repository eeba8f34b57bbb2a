/*
 * Judges whether the texts a scene reports can be read in its picture. reportedTexts() turns the
 * report into named areas, coveredAreas() asks the X server which parts lie under other windows,
 * and lowContrastTexts() measures the remaining areas and describes those below the minimum. All
 * areas are in the window's own pixels, so picture, report and covered areas must belong to the
 * same window. The two X functions open a connection per call and give an empty or default result
 * when the display does not answer.
 */
#include "text_contrast.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace vn::test {

namespace {

// Undoes the sRGB curve for one channel of 0 to 255. Values up to 10 (10 / 255 = 0.0392) take the
// straight part near black, the rest the power curve.
double channel(int value) {
  const double c = value / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white 1.
double luminance(QRgb colour) {
  return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

// Masks the alpha byte off and pads to six digits: 0xFF00000A becomes "#00000a".
QString hex(QRgb colour) { return u"#%1"_s.arg(qulonglong(colour & 0xFFFFFFu), 6, 16, QChar(u'0')); }

// Walks the report depth first and builds the path on the way: the key "dialog", then ".buttons",
// then "[1]".
void collect(const QJsonValue& value, const QString& path, QList<ShownTextArea>& texts) {
  if (value.isArray()) {
    const QJsonArray items = value.toArray();
    for (qsizetype i = 0; i < items.size(); ++i) collect(items.at(i), path + u"[%1]"_s.arg(i), texts);
    return;
  }
  if (!value.isObject()) return;
  const QJsonObject object = value.toObject();
  const QString text = object.value(u"text"_s).toString();
  // An entry its scene says is not shown (a page bar while there is one page) draws nothing.
  const bool hidden = object.value(u"visible"_s) == QJsonValue(false);
  // A missing "visible" is undefined, which does not equal false, so such an entry counts as
  // shown. An entry lacking one of its four numbers is left out rather than placed at 0.
  if (!text.trimmed().isEmpty() && !hidden && !object.value(u"covered"_s).toBool() && object.value(u"w"_s).isDouble() &&
      object.value(u"h"_s).isDouble() && object.value(u"x"_s).isDouble() && object.value(u"y"_s).isDouble()) {
    texts << ShownTextArea{path, text,
                           QRect(object.value(u"x"_s).toInt(), object.value(u"y"_s).toInt(),
                                 object.value(u"w"_s).toInt(), object.value(u"h"_s).toInt()),
                           object.value(u"disabled"_s).toBool()};
  }
  // Goes on into every object, also one just recorded or left out: a text nested in a hidden
  // object is judged by its own marks.
  for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
    collect(it.value(), path.isEmpty() ? it.key() : path + u'.' + it.key(), texts);
  }
}

}  // namespace

// The larger luminance is always on top, so the order of the colours does not matter. White on
// black gives (1 + 0.05) / (0 + 0.05) = 21.
double contrastRatio(QRgb first, QRgb second) {
  const double a = luminance(first);
  const double b = luminance(second);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Counts each exact colour in the area, takes the most frequent as background, then looks among
// the colours with enough pixels for the one with the highest contrast to it. Smoothed edge
// colours lie between the two and so do not win over the ink itself.
TextContrast measureTextContrast(const QImage& picture, QRect area, const QString& text) {
  TextContrast measured;
  area &= picture.rect();
  if (area.isEmpty()) return measured;
  const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
  QHash<QRgb, qsizetype> counts;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) ++counts[line[x] | 0xFF000000u];
  }
  qsizetype most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most) {
      most = it.value();
      measured.background = it.key();
    }
  }
  // With ratio at 1, this is the answer when no other colour has enough pixels.
  measured.ink = measured.background;
  // A stray pixel (a cursor's tip, a border's corner) is no stroke; a glyph's core has a few of its
  // ink's exact colour even when smoothed. A text as small as a dash may have only one or two,
  // also in a wide field.
  qsizetype strokePixels = std::clamp<qsizetype>(qsizetype(area.width()) * area.height() / 200, 1, 3);
  const qsizetype glyphs = std::count_if(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); });
  // One glyph lowers the need to 2 pixels. A dash in a 100 by 20 field: 2000 / 200 = 10, clamped
  // to 3, then min(3, 1 + 1) = 2. An unknown text has no glyphs to count and keeps the area's
  // figure.
  if (glyphs > 0) strokePixels = std::min(strokePixels, glyphs + 1);
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() < strokePixels) continue;
    const double ratio = contrastRatio(it.key(), measured.background);
    if (ratio > measured.ratio) {
      measured.ratio = ratio;
      measured.ink = it.key();
    }
  }
  return measured;
}

QStringList lowContrastTexts(const QImage& picture, const QList<ShownTextArea>& texts, const QList<QRect>& covered) {
  QStringList faults;
  for (const ShownTextArea& shown : texts) {
    if (shown.text.trimmed().isEmpty() || shown.area.width() < 4 || shown.area.height() < 6) continue;
    // A disabled control's text is faded on purpose: it tells the user the control takes no input
    // now. It is exempt, and nothing else is.
    if (shown.disabled) continue;
    // An area only partly in the picture is skipped whole, since the part that can be seen may
    // hold no ink.
    if (!picture.rect().contains(shown.area)) continue;
    if (std::any_of(covered.cbegin(), covered.cend(), [&](const QRect& over) { return over.intersects(shown.area); })) {
      continue;
    }
    const TextContrast measured = measureTextContrast(picture, shown.area, shown.text);
    // An area of one flat colour measures 1, so a text that is reported but not drawn is listed
    // too.
    if (measured.ratio >= kMinimumTextContrast) continue;
    faults << u"%1 \"%2\" at %3,%4 %5x%6: ink %7 on %8, ratio %9"_s.arg(shown.name, shown.text.left(60))
                  .arg(shown.area.x())
                  .arg(shown.area.y())
                  .arg(shown.area.width())
                  .arg(shown.area.height())
                  .arg(hex(measured.ink), hex(measured.background))
                  .arg(measured.ratio, 0, 'f', 2);
  }
  return faults;
}

QList<ShownTextArea> reportedTexts(const QJsonObject& report) {
  QList<ShownTextArea> texts;
  collect(report, QString(), texts);
  return texts;
}

QList<QRect> coveredAreas(const QString& display, quint32 xid) {
  QList<QRect> covered;
  const QByteArray name = display.toLatin1();
  xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
  // Declared before the error check, because a connection that failed must be released with
  // xcb_disconnect() as well.
  const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> owner(connection, &xcb_disconnect);
  if (xcb_connection_has_error(connection) != 0) return covered;
  using Tree = std::unique_ptr<xcb_query_tree_reply_t, void (*)(void*)>;
  // The window's top-level ancestor (its frame under a window manager) among the root's children.
  xcb_window_t top = xid;
  xcb_window_t root = 0;
  // Climbs from the window to the ancestor directly below the root, since only children of the
  // root can be compared in the root's stacking order. The limit keeps the climb finite.
  for (int depth = 0; depth < 16; ++depth) {
    const Tree tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, top), nullptr), &std::free);
    if (!tree) return covered;
    root = tree->root;
    if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) break;
    top = tree->parent;
  }
  const std::unique_ptr<xcb_translate_coordinates_reply_t, void (*)(void*)> origin(
      xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, xid, root, 0, 0), nullptr),
      &std::free);
  if (!origin) return covered;
  // The window's own corner, not its frame's: the pictures and reports start there.
  const QPoint windowAt(origin->dst_x, origin->dst_y);
  const Tree stack(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
  if (!stack) return covered;
  const xcb_window_t* children = xcb_query_tree_children(stack.get());
  const int count = xcb_query_tree_children_length(stack.get());
  bool above = false;
  // The root's children come bottom first.
  for (int i = 0; i < count; ++i) {
    if (children[i] == top) {
      above = true;
      continue;
    }
    // Children before `top` lie below it and hide nothing.
    if (!above) continue;
    const std::unique_ptr<xcb_get_window_attributes_reply_t, void (*)(void*)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[i]), nullptr),
        &std::free);
    // Unmapped and input-only windows draw nothing. A window that vanished since the list was read
    // gives no reply and is skipped.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
        attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY) {
      continue;
    }
    const std::unique_ptr<xcb_get_geometry_reply_t, void (*)(void*)> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, children[i]), nullptr), &std::free);
    if (!geometry) continue;
    // A child's position is that of its border's outer corner, so the border counts twice in each
    // size. With this window at 100,50, a 200 by 100 child at 130,70 with border 1 covers 30,20
    // 202x102.
    covered << QRect(geometry->x - windowAt.x(), geometry->y - windowAt.y(),
                     geometry->width + 2 * geometry->border_width, geometry->height + 2 * geometry->border_width);
  }
  return covered;
}

WindowPlace windowPlace(const QString& display, quint32 xid) {
  WindowPlace place;
  const QByteArray name = display.toLatin1();
  xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
  const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> owner(connection, &xcb_disconnect);
  if (xcb_connection_has_error(connection) != 0) return place;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (screen == nullptr) return place;
  const std::unique_ptr<xcb_translate_coordinates_reply_t, void (*)(void*)> origin(
      xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, xid, screen->root, 0, 0),
                                      nullptr),
      &std::free);
  if (!origin) return place;
  // Filled in only once the position is known, so a failure leaves root at 0 for the caller to
  // test.
  place.root = screen->root;
  place.origin = QPoint(origin->dst_x, origin->dst_y);
  return place;
}

}  // namespace vn::test
