#include "keyboard_value_model.h"

#include <QtCore/QList>

#include <algorithm>

#include "pexa_keyboard_define.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Code points with their length in UTF-16 units; an unpaired surrogate stands for itself.
struct CodePoint {
  char32_t value = 0;
  int units = 1;
  bool operator==(const CodePoint& other) const { return value == other.value; }
};

QList<CodePoint> codePointsOf(const QString& text) {
  QList<CodePoint> points;
  points.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar unit = text.at(i);
    if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      points.append({QChar::surrogateToUcs4(unit, text.at(i + 1)), 2});
      ++i;
    } else {
      points.append({unit.unicode(), 1});
    }
  }
  return points;
}

QString textOf(const QList<CodePoint>& points, qsizetype from, qsizetype to) {
  QString text;
  for (qsizetype i = from; i < to; ++i) {
    const char32_t value = points.at(i).value;
    if (points.at(i).units == 2) {
      text.append(QChar::highSurrogate(value));
      text.append(QChar::lowSurrogate(value));
    } else {
      text.append(QChar(char16_t(value)));
    }
  }
  return text;
}

QString typeText(PexaKeyboardType type) {
  return type == PexaKeyboardType::string ? u"PexaKeyboardType.string"_s : u"PexaKeyboardType.logicalKey"_s;
}

}  // namespace

QString KeyboardValueModel::toString() const {
  return u"KeyboardValueModel{type: "_s + typeText(type) + u", count: "_s + QString::number(count) + u", value: "_s +
         value.toString() + u"}"_s;
}

char32_t KeyboardTextDiff::closingBracketOf(char32_t opening) {
  static constexpr std::pair<char32_t, char32_t> kPairs[] = {
      {0x28, 0x29},     {0x5B, 0x5D},     {0x7B, 0x7D},     {0x3C, 0x3E},     {0xFF08, 0xFF09},
      {0x3010, 0x3011}, {0x300C, 0x300D}, {0x300E, 0x300F}, {0x300A, 0x300B}, {0x3008, 0x3009},
      {0x201C, 0x201D}, {0x2018, 0x2019}, {0xFF62, 0xFF63}};
  for (const auto& [open, close] : kPairs) {
    if (open == opening) return close;
  }
  return 0;
}

KeyboardValueModel KeyboardTextDiff::createKeyboardValueModel(const QVariant& value, PexaKeyboardType keyboardType,
                                                              int count) {
  if (keyboardType == PexaKeyboardType::logicalKey) return {PexaKeyboardType::logicalKey, count, value};
  if (const std::optional<int> code = pexa_keyboard_define::getPexaKeyFromSymbolKey(value.toString())) {
    return {PexaKeyboardType::logicalKey, count, *code};
  }
  return {PexaKeyboardType::string, count, value};
}

std::optional<KeyboardValueModel> KeyboardTextDiff::getDiffTextSmart(std::optional<int> cursorOffset,
                                                                     const std::optional<QString>& text,
                                                                     const std::optional<QString>& previousText) {
  const QString now = text.value_or(QString());
  const QString before = previousText.value_or(QString());
  if (now == before) return std::nullopt;
  const QList<CodePoint> oldPoints = codePointsOf(before);
  const QList<CodePoint> newPoints = codePointsOf(now);

  std::optional<qsizetype> cursor;
  if (cursorOffset && *cursorOffset >= 0) {
    qsizetype passed = 0;
    int end = 0;
    for (const CodePoint& point : newPoints) {
      end += point.units;
      if (end > *cursorOffset) break;
      ++passed;
    }
    cursor = std::clamp<qsizetype>(passed, 0, newPoints.size());
  }

  const qsizetype shorter = std::min(oldPoints.size(), newPoints.size());
  qsizetype prefix = 0;
  while (prefix < shorter && oldPoints.at(prefix) == newPoints.at(prefix)) ++prefix;
  qsizetype suffix = 0;
  while (suffix < shorter - prefix &&
         oldPoints.at(oldPoints.size() - 1 - suffix) == newPoints.at(newPoints.size() - 1 - suffix)) {
    ++suffix;
  }
  const qsizetype deleted = oldPoints.size() - suffix - prefix;
  const qsizetype insertedEnd = newPoints.size() - suffix;
  const qsizetype inserted = insertedEnd - prefix;

  if (deleted > 0 && inserted == 0) {
    return createKeyboardValueModel(8, PexaKeyboardType::logicalKey, int(deleted));
  }
  if (inserted == 0) return std::nullopt;
  const bool isPair = inserted == 2 && closingBracketOf(newPoints.at(prefix).value) != 0 &&
                      closingBracketOf(newPoints.at(prefix).value) == newPoints.at(prefix + 1).value;
  // An input method that types both brackets leaves the cursor between them; the remote's own
  // editor may close the bracket itself, so only the opening one is sent.
  if (isPair && cursor && *cursor == prefix + 1) return createKeyboardValueModel(textOf(newPoints, prefix, prefix + 1));
  if (isPair && deleted == 0 && before.isEmpty()) return createKeyboardValueModel(textOf(newPoints, prefix, prefix + 1));
  return createKeyboardValueModel(textOf(newPoints, prefix, insertedEnd));
}
