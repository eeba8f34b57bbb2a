#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtGui/QRgb>

#include <array>

// A console's rows by absolute buffer row, each as text with colour sequences.
using CmdLineMap = QMap<int, QString>;

// Turns the console cells the core delivers (4 bytes each: UTF-16 character word, attribute word,
// little-endian) into text lines that carry the foreground colours as SGR sequences, and joins
// the line map into the one text the terminal view shows. Stateless.
class CmdCovertModel final {
 public:
  static CmdCovertModel& share();

  // The console's 16 colours (RGB, no alpha) in attribute order: black, blue, green, cyan, red,
  // magenta, yellow, white and their bright forms.
  static const std::array<QRgb, 16>& palette();
  // The SGR foreground code that shows palette entry `index` (39, the default, for white).
  static int sgrCode(int index);
  // The palette in the order of the terminal's 16 ANSI colours (SGR 30-37, 90-97).
  static std::array<QRgb, 16> ansiColors();

  // Stores the rows of a delivery under startRow, startRow + 1, ... and answers the row after the
  // last stored one; stores nothing (and answers startRow) for an empty delivery, a width of 0
  // or less, or a length that is not whole rows.
  int transformData(const QByteArray& data, int startRow, int width, CmdLineMap& lines) const;
  // All lines in ascending row order joined by CR LF.
  QString getShowInfo(const CmdLineMap& lines) const;
  // One row's cells as a line text; empty when it holds no printable character.
  QString _convertData(const char* row, qsizetype length) const;

 private:
  CmdCovertModel() = default;
};
