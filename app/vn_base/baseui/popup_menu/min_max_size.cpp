/*
 * Settles the limits in the constructor, min before width because the width's lower bound is read
 * from it; toString prints the results through sizeText.
 */
#include "min_max_size.h"

#include <QtCore/QLocale>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Numbers as the logs of the other platforms print them: always with a decimal part.
QString sizeText(std::optional<double> value) {
  if (!value) return u"null"_s;
  QString text = QString::number(*value, 'g', QLocale::FloatingPointShortest);
  // The 'n' test leaves "nan" and "inf" as they are.
  if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n')) text += u".0"_s;
  return text;
}

}  // namespace

MinMaxSize::MinMaxSize(double maxValue, std::optional<double> minValue, std::optional<double> widthValue)
    : max(maxValue) {
  // With max 230 and only a width of 300, min becomes 230 and so does the width; with max 300, min
  // 100 and width 80, the width is raised to 100.
  if (minValue || widthValue) min = std::min(minValue ? *minValue : *widthValue, max);
  if (widthValue) width = std::clamp(*widthValue, std::min(minWidth(), max), max);
}

QString MinMaxSize::toString() const {
  return u"MinMaxSize(min: "_s + sizeText(min) + u", max: "_s + sizeText(max) + u", width: "_s + sizeText(width) +
         u", minWidth: "_s + sizeText(minWidth()) + u", maxWidth: "_s + sizeText(maxWidth()) + u')';
}
