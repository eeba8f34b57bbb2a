/*
 * Answers questions about a button type from one constant table, indexed by the enumeration value.
 * Every lookup goes through row(), so a member added to or moved in the enumeration needs the same
 * change in the table, or all later members get wrong data.
 */
#include "white_board_btn_type.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// A 0 in size or color means that the member has none.
struct Row {
  const char16_t* name;
  const char16_t* label;
  int size;
  QRgb color;
};

// In enumeration order.
constexpr std::array<Row, 28> kRows{{
    {u"brush", u"画笔", 0, 0},
    {u"rect", u"矩形", 0, 0},
    {u"ellipse", u"椭圆", 0, 0},
    {u"char", u"文字", 0, 0},
    {u"eraser", u"橡皮擦", 0, 0},
    {u"cancel", u"撤销", 0, 0},
    {u"clear", u"清空", 0, 0},
    {u"save", u"保存", 0, 0},
    {u"close", u"关闭", 0, 0},
    {u"circleSmall", u"", 4, 0},
    {u"circleMiddle", u"", 6, 0},
    {u"circleBig", u"", 10, 0},
    {u"circleRed", u"", 0, 0xFFDD3A5F},
    {u"circleOrange", u"", 0, 0xFFFF7D00},
    {u"circleGreen", u"", 0, 0xFF00B42A},
    {u"circleBlue", u"", 0, 0xFF3773F5},
    {u"circleGrey", u"", 0, 0xFF929292},
    {u"circleWhite", u"", 0, 0xFFFFFFFF},
    {u"fontSmall", u"", 12, 0},
    {u"fontMiddle", u"", 20, 0},
    {u"fontBig", u"", 30, 0},
    {u"fontRed", u"", 0, 0xFFDD3A5F},
    {u"fontOrange", u"", 0, 0xFFFF7D00},
    {u"fontGreen", u"", 0, 0xFF00B42A},
    {u"fontBlue", u"", 0, 0xFF3773F5},
    {u"fontGrey", u"", 0, 0xFF929292},
    {u"fontWhite", u"", 0, 0xFFFFFFFF},
    {u"separator", u"", 0, 0},
}};

// The 28 rows match the 28 members, with brush at 0 and separator at 27.
const Row& row(WhiteBoardBtnType type) { return kRows[static_cast<size_t>(type)]; }

}  // namespace

// The name comes from the table, so `char_` is printed as "WhiteBoardBtnType.char", without the
// underscore.
QString whiteBoardBtnName(WhiteBoardBtnType type) {
  return u"WhiteBoardBtnType."_s + QString::fromUtf16(row(type).name);
}

QString whiteBoardAnalyticsLabel(WhiteBoardBtnType type) { return QString::fromUtf16(row(type).label); }

// circleMiddle gives 6, while brush, whose entry is 0, gives nothing.
std::optional<int> whiteBoardSize(WhiteBoardBtnType type) {
  const int size = row(type).size;
  return size > 0 ? std::optional<int>(size) : std::nullopt;
}

// The table's values carry their alpha in the top byte, so even an opaque black would differ from
// the 0 that stands for no colour.
std::optional<QColor> whiteBoardColor(WhiteBoardBtnType type) {
  const QRgb color = row(type).color;
  return color != 0 ? std::optional<QColor>(QColor::fromRgba(color)) : std::nullopt;
}
