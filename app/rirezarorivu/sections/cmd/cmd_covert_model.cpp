#include "cmd_covert_model.h"


#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kCellBytes = 4;
// Byte 3 bit 1: the cell is the right half of a double-width character.
constexpr unsigned char kTrailingHalf = 0x02;

const QString kReset = u"\x1b[0m"_s;

// The colour sequence of each palette index, made once.
const std::array<QString, 16>& colorSequences() {
  static const std::array<QString, 16> sequences = [] {
    std::array<QString, 16> made;
    for (int i = 0; i < 16; ++i) {
      made[static_cast<size_t>(i)] = u"\x1b["_s + QString::number(CmdCovertModel::sgrCode(i)) + u'm';
    }
    return made;
  }();
  return sequences;
}

}  // namespace

CmdCovertModel& CmdCovertModel::share() {
  static CmdCovertModel model;
  return model;
}

const std::array<QRgb, 16>& CmdCovertModel::palette() {
  static const std::array<QRgb, 16> colors = {0x0C0C0C, 0x0037DA, 0x13A10E, 0x3A96DD, 0xC50F1F, 0x881798,
                                              0xC19C00, 0xCCCCCC, 0x767676, 0x3B78FF, 0x16C60C, 0x61D6D6,
                                              0xE74856, 0xB4009E, 0xF9F1A5, 0xF2F2F2};
  return colors;
}

int CmdCovertModel::sgrCode(int index) {
  static constexpr int kCodes[16] = {30, 34, 32, 36, 31, 35, 33, 39, 90, 94, 92, 96, 91, 95, 93, 97};
  return kCodes[index & 0x0F];
}

std::array<QRgb, 16> CmdCovertModel::ansiColors() {
  // ANSI black, red, green, yellow, blue, magenta, cyan, white by console index.
  static constexpr int kConsoleIndexOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::array<QRgb, 16> colors{};
  for (int i = 0; i < 8; ++i) {
    colors[static_cast<size_t>(i)] = palette()[static_cast<size_t>(kConsoleIndexOfAnsi[i])];
    colors[static_cast<size_t>(i + 8)] = palette()[static_cast<size_t>(kConsoleIndexOfAnsi[i] + 8)];
  }
  return colors;
}

int CmdCovertModel::transformData(const QByteArray& data, int startRow, int width, CmdLineMap& lines) const {
  if (width <= 0 || data.isEmpty()) return startRow;
  const qsizetype rowLength = static_cast<qsizetype>(width) * kCellBytes;
  if (data.size() % rowLength != 0) return startRow;
  const int rows = static_cast<int>(data.size() / rowLength);
  for (int r = 0; r < rows; ++r) {
    lines.insert(startRow + r, _convertData(data.constData() + r * rowLength, rowLength));
  }
  return startRow + rows;
}

QString CmdCovertModel::getShowInfo(const CmdLineMap& lines) const {
  if (lines.isEmpty()) return {};
  qsizetype size = 0;
  for (const QString& line : lines) size += line.size() + 2;
  QString text;
  text.reserve(size);
  bool first = true;
  for (const QString& line : lines) {
    if (!first) text += u"\r\n"_s;
    first = false;
    text += line;
  }
  return text;
}

QString CmdCovertModel::_convertData(const char* row, qsizetype length) const {
  struct Kept {
    char16_t code;
    int color;
  };
  std::vector<Kept> kept;
  kept.reserve(static_cast<size_t>(length / kCellBytes));
  const auto* bytes = reinterpret_cast<const unsigned char*>(row);
  for (qsizetype at = 0; at + kCellBytes <= length; at += kCellBytes) {
    if (bytes[at + 3] & kTrailingHalf) continue;
    const int code = bytes[at] + 256 * bytes[at + 1];
    if (code == 0 || code > 0x10FFFF || (code < 0x20 && code != 9)) continue;
    kept.push_back(Kept{static_cast<char16_t>(code), bytes[at + 2] & 0x0F});
  }
  while (!kept.empty() && kept.back().code <= 32) kept.pop_back();
  if (kept.empty()) return {};
  QString text;
  text.reserve(static_cast<qsizetype>(kept.size()) + 16);
  int previous = -1;
  for (const Kept& cell : kept) {
    if (cell.color != previous) {
      text += colorSequences()[static_cast<size_t>(cell.color)];
      previous = cell.color;
    }
    text += QChar(cell.code);
  }
  text += kReset;
  return text;
}
