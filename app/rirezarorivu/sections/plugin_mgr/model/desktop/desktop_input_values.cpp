#include "desktop_input_values.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct MouseRow {
  VNMouseType type;
  int down;
  int up;
};

constexpr MouseRow kMouseRows[] = {
    {VNMouseType::left, 2, 3},   {VNMouseType::right, 5, 6},   {VNMouseType::middle, 8, 9},
    {VNMouseType::wheel, 11, 11}, {VNMouseType::hwheel, 12, 12}, {VNMouseType::hover, 13, 13},
    {VNMouseType::x1, 14, 15},   {VNMouseType::x2, 17, 18},
};

}  // namespace

QString getMouseButtonDesc(VNMouseType type) {
  // Literals, so a pointer event copies no text of its own.
  switch (type) {
    case VNMouseType::left:
      return u"LBUTTON"_s;
    case VNMouseType::right:
      return u"RBUTTON"_s;
    case VNMouseType::middle:
      return u"MBUTTON"_s;
    case VNMouseType::x1:
      return u"XBUTTON1"_s;
    case VNMouseType::x2:
      return u"XBUTTON2"_s;
    case VNMouseType::hover:
    case VNMouseType::wheel:
    case VNMouseType::hwheel:
      break;
  }
  return QString();
}

int getMouseButtonMask(VNMouseType type, bool isDown) {
  for (const MouseRow& row : kMouseRows) {
    if (row.type == type) return isDown ? row.down : row.up;
  }
  return 0;
}

QString getControlDesc(VNMouseType type, const std::optional<QString>& control) {
  if (control && !control->isEmpty()) return *control;
  return getMouseButtonDesc(type);
}
