/*
 * Draws icons from two sources held in the program's resources: a registered font for PexaIcon
 * glyphs and one SVG file per code point for colour pictures. paint() and hasGlyph() choose the
 * source by the icon's family. Both sources load on first use and stay for the life of the
 * process, so later paints reuse them.
 */
#include "pexa_icon_fonts.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtGui/QFontDatabase>
#include <QtGui/QPainter>
#include <QtGui/QRawFont>
#include <QtSvg/QSvgRenderer>

#include <memory>

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The code point becomes lower-case hexadecimal without a prefix: 59361 in PexaColorIcon gives
// ":/vn/iconfonts/PexaColorIcon/e7e1.svg".
QString colorPicturePath(const QString& family, int codePoint) {
  return u":/vn/iconfonts/"_s + family + u'/' + QString::number(codePoint, 16) + u".svg"_s;
}

QSvgRenderer* colorPicture(const PexaIconData& icon) {
  // Built once per family and code point; none for a code point without a picture.
  static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
  const QString path = colorPicturePath(icon.fontFamily(), icon.codePoint());
  auto it = cache.find(path);
  if (it == cache.end()) {
    std::shared_ptr<QSvgRenderer> renderer;
    if (QFile::exists(path)) {
      renderer = std::make_shared<QSvgRenderer>(path);
      if (!renderer->isValid()) renderer.reset();
    }
    // A null entry is stored too, so a missing or invalid picture is looked for once only.
    it = cache.insert(path, renderer);
  }
  return it.value().get();
}

const QRawFont& rawPexaIcon() {
  static const QRawFont raw = [] {
    PexaIconFonts::ensureLoaded();
    // Character support does not depend on the size, so one raw font answers for every size.
    return QRawFont::fromFont(PexaIconFonts::font(64));
  }();
  return raw;
}

}  // namespace

void PexaIconFonts::ensureLoaded() {
  static const bool loaded = [] {
    const int id = QFontDatabase::addApplicationFont(u":/vn/iconfonts/PexaIcon.ttf"_s);
    // The static initialiser runs once, so a failure is logged once and not retried.
    if (id < 0) {
      VnLogger::error(u"[pexa_icon_fonts] [ensureLoaded] the PexaIcon font could not be registered"_s);
      return false;
    }
    return true;
  }();
  Q_UNUSED(loaded);
}

QFont PexaIconFonts::font(double pixelSize) {
  ensureLoaded();
  QFont result(PexaIconData::pexaIconFamily());
  // Qt refuses a pixel size of zero or less, so a tiny square still gets 1.
  result.setPixelSize(qMax(1, qRound(pixelSize)));
  // A missing glyph stays missing: no other font may stand in with a letter.
  result.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferAntialias));
  result.setHintingPreference(QFont::PreferNoHinting);
  return result;
}

bool PexaIconFonts::hasGlyph(const PexaIconData& icon) {
  if (icon.isNull()) return false;
  if (icon.isColorPicture()) return colorPicture(icon) != nullptr;
  return rawPexaIcon().supportsCharacter(char32_t(icon.codePoint()));
}

void PexaIconFonts::paint(QPainter& painter, const QRectF& square, const PexaIconData& icon, const QColor& color) {
  if (icon.isNull() || square.isEmpty()) return;
  const double side = qMin(square.width(), square.height());
  // A 30 by 20 square gives a 20 by 20 box, moved 5 to the right.
  const QRectF box(square.center().x() - side / 2, square.center().y() - side / 2, side, side);
  if (icon.isColorPicture()) {
    if (QSvgRenderer* renderer = colorPicture(icon)) renderer->render(&painter, box);
    return;
  }
  // Without this test the font's missing-glyph box could be drawn.
  if (!hasGlyph(icon)) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setFont(font(side));
  painter.setPen(color);
  const char32_t codePoint = char32_t(icon.codePoint());
  painter.drawText(box, Qt::AlignCenter, QString::fromUcs4(&codePoint, 1));
  painter.restore();
}
