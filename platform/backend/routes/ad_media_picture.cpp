/*
 * Makes ad pictures from nothing but their file names, which carry a key and a size. A name is
 * first checked and split, which bounds the size; the result is then drawn onto an RGB pixel
 * buffer and packed as a PNG with zlib. Drawing looks for the largest letter scale at which the
 * wrapped key and the size line fit, and puts the letters down through the same clipped rectangle
 * fill as the background. No state passes from one picture to the next.
 */
#include "ad_media_picture.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {
namespace {

// A 5 x 7 pixel font for what an ad picture's name holds: capitals, digits, "_", "-" and "x".
// Each glyph is seven rows of five bits, the leftmost pixel in bit 4.
using Glyph = std::array<std::uint8_t, 7>;

// Built on the first call and shared afterwards. 0x0E is 01110, so the top row of "A" lights the
// three middle columns. Lower-case "x" has its own glyph because the size line, unlike the key, is
// not upper-cased.
const QHash<QChar, Glyph>& glyphs() {
  static const QHash<QChar, Glyph> font{
      {u'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {u'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
      {u'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {u'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
      {u'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {u'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
      {u'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {u'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
      {u'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {u'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
      {u'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {u'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
      {u'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {u'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
      {u'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {u'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
      {u'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {u'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
      {u'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {u'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
      {u'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {u'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
      {u'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {u'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
      {u'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {u'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
      {u'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {u'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
      {u'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {u'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
      {u'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {u'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
      {u'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {u'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
      {u'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {u'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
      {u'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}}, {u'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
      {u'x', {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11}},
  };
  return font;
}

// rgb holds the rows from the top, width * 3 bytes each without padding. Whoever builds a Canvas
// must size it so, because fill goes by width and height alone.
struct Canvas {
  int width;
  int height;
  QByteArray rgb;

  // Cuts the rectangle to the canvas, so callers may pass one that sticks out: x0 = -2 with w = 5
  // paints columns 0 to 2.
  void fill(int x0, int y0, int w, int h, std::array<std::uint8_t, 3> colour) {
    for (int y = std::max(0, y0); y < std::min(height, y0 + h); ++y) {
      for (int x = std::max(0, x0); x < std::min(width, x0 + w); ++x) {
        char* pixel = rgb.data() + (qsizetype(y) * width + x) * 3;
        pixel[0] = char(colour[0]);
        pixel[1] = char(colour[1]);
        pixel[2] = char(colour[2]);
      }
    }
  }
  void text(const QString& line, int x0, int y0, int scale) {
    for (int i = 0; i < line.size(); ++i) {
      // A character without a glyph is drawn as a hollow box.
      const Glyph glyph = glyphs().value(line.at(i), Glyph{0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F});
      for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 5; ++col) {
          // Column 0 is bit 4. A letter takes 6 columns, 5 and a gap, so at scale 2 the second one
          // starts 12 pixels on.
          if (glyph[row] & (0x10 >> col)) fill(x0 + (i * 6 + col) * scale, y0 + row * scale, scale, scale, {255, 255, 255});
        }
      }
    }
  }
};

// Breaks the name after "_" and "-" into lines of at most `columns` characters.
QStringList wrap(const QString& text, int columns) {
  QStringList parts;
  QString part;
  for (const QChar c : text) {
    part.append(c);
    if (c == u'_' || c == u'-') parts.append(std::exchange(part, QString()));
  }
  if (!part.isEmpty()) parts.append(part);
  QStringList lines;
  for (const QString& piece : parts) {
    // With 9 columns "HOME_TOP-LEFT" gives "HOME_TOP-" and "LEFT". A piece longer than columns
    // keeps a line of its own, uncut, so the caller has to test the width.
    if (!lines.isEmpty() && lines.last().size() + piece.size() <= columns) lines.last().append(piece);
    else lines.append(piece);
  }
  return lines;
}

// The length field counts the data alone, while the CRC covers the type as well, hence the joined
// copy.
void appendChunk(QByteArray& png, const char* type, const QByteArray& data) {
  const auto be32 = [&png](quint32 value) {
    for (int shift = 24; shift >= 0; shift -= 8) png.append(char((value >> shift) & 0xFF));
  };
  be32(quint32(data.size()));
  QByteArray typed = QByteArray(type, 4) + data;
  png.append(typed);
  be32(quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
}

QByteArray encodePng(const Canvas& canvas) {
  QByteArray rows;
  rows.reserve(qsizetype(canvas.height) * (canvas.width * 3 + 1));
  for (int y = 0; y < canvas.height; ++y) {
    rows.append(char(0));  // no filter
    rows.append(canvas.rgb.mid(qsizetype(y) * canvas.width * 3, qsizetype(canvas.width) * 3));
  }
  // The worst-case size, so the buffer suffices; compress overwrites it with the real length, to
  // which packed is then cut.
  uLongf packedSize = compressBound(uLong(rows.size()));
  QByteArray packed(qsizetype(packedSize), Qt::Uninitialized);
  if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.constData()),
               uLong(rows.size())) != Z_OK)
    return {};
  packed.resize(qsizetype(packedSize));

  QByteArray header;
  for (const quint32 value : {quint32(canvas.width), quint32(canvas.height)}) {
    for (int shift = 24; shift >= 0; shift -= 8) header.append(char((value >> shift) & 0xFF));
  }
  header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));  // 8-bit RGB

  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", packed);
  appendChunk(png, "IEND", {});
  return png;
}

}  // namespace

std::optional<AdPictureName> parseAdPictureName(const QString& fileName) {
  // The greedy key leaves just the last size: "home-top-300x250.png" has the key "home-top". Four
  // digits at most keep toInt from overflowing.
  static const QRegularExpression pattern(u"^([A-Za-z0-9_-]+)-([0-9]{1,4})x([0-9]{1,4})\\.png$"_s);
  const QRegularExpressionMatch match = pattern.match(fileName);
  if (!match.hasMatch()) return std::nullopt;
  const int width = match.captured(2).toInt();
  const int height = match.captured(3).toInt();
  // Keeps out zero sides and caps the pixel buffer at 2000 * 2000 * 3 = 12,000,000 bytes.
  if (width < 1 || height < 1 || width > 2000 || height > 2000) return std::nullopt;
  return AdPictureName{.key = match.captured(1), .width = width, .height = height};
}

QByteArray drawAdPicture(const AdPictureName& name) {
  // The memory starts uninitialized, so the full-size fill below has to come first.
  Canvas canvas{name.width, name.height, QByteArray(qsizetype(name.width) * name.height * 3, Qt::Uninitialized)};
  // A colour of its own per position, dark enough for white letters.
  const size_t hash = qHash(name.key);
  canvas.fill(0, 0, name.width, name.height,
              {std::uint8_t(40 + hash % 120), std::uint8_t(40 + (hash >> 8) % 120), std::uint8_t(60 + (hash >> 16) % 120)});
  canvas.fill(0, 0, name.width, 2, {255, 255, 255});
  canvas.fill(0, name.height - 2, name.width, 2, {255, 255, 255});

  const QString size = QString::number(name.width) + u'x' + QString::number(name.height);
  for (int scale = 3; scale >= 1; --scale) {
    const int columns = std::max(1, (name.width - 4) / (6 * scale));
    QStringList lines = wrap(name.key.toUpper(), columns);
    lines.append(size);
    const int lineHeight = 9 * scale;
    // lines holds at least the size line, so the iterator can be dereferenced.
    const int widest = int(std::max_element(lines.cbegin(), lines.cend(), [](const QString& a, const QString& b) {
                             return a.size() < b.size();
                           })->size());
    const bool fits = widest * 6 * scale <= name.width - 4 && int(lines.size()) * lineHeight <= name.height - 4;
    // Scale 1 is drawn even when it does not fit; fill then cuts what sticks out.
    if (!fits && scale > 1) continue;
    // A line is 7 rows of letter and 2 spare; adding scale puts one of those above. Two lines at
    // scale 3 in 250 pixels start at (250 - 54) / 2 + 3 = 101.
    int y = (name.height - int(lines.size()) * lineHeight) / 2 + scale;
    for (const QString& line : lines) {
      // The last letter's gap is left out of the width: "300x250" at scale 3 on 300 pixels starts
      // at (300 - 126 + 3) / 2 = 88.
      canvas.text(line, (name.width - int(line.size()) * 6 * scale + scale) / 2, y, scale);
      y += lineHeight;
    }
    break;
  }
  return encodePng(canvas);
}

}  // namespace vn::backend
