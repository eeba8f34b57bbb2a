#include "desktop_input_values.h"

#include <QtCore/QtEndian>

#include <stdexcept>
#include <string>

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

QString LumoGamepadDataValue::toString() const {
  return u"btn=0x"_s + QString::number(btn, 16).rightJustified(4, u'0') + u" lx="_s + QString::number(lx) + u" ly="_s +
         QString::number(ly) + u" rx="_s + QString::number(rx) + u" ry="_s + QString::number(ry) + u" lt="_s +
         QString::number(lt) + u" rt="_s + QString::number(rt);
}

namespace {

// A little-endian field of the wire record; a field that does not fit ends the read.
template <typename T>
T readAt(const QByteArray& bytes, int offset) {
  if (offset < 0 || offset + int(sizeof(T)) > bytes.size()) {
    throw std::out_of_range("Index out of range: byteOffset " + std::to_string(offset) + " + " +
                            std::to_string(sizeof(T)) + " exceeds length " + std::to_string(bytes.size()));
  }
  return qFromLittleEndian<T>(bytes.constData() + offset);
}

}  // namespace

DigiPenData DigiPenData::fromBytes(const QByteArray& bytes) {
  DigiPenData pen;
  pen.x = readAt<qint16>(bytes, 0);
  pen.y = readAt<qint16>(bytes, 2);
  pen.inContact = readAt<quint8>(bytes, 4);
  pen.inRange = readAt<quint8>(bytes, 5);
  pen.barrel = readAt<quint8>(bytes, 6);
  pen.inverted = readAt<quint8>(bytes, 7);
  pen.eraser = readAt<quint8>(bytes, 8);
  pen.secondButton = readAt<quint8>(bytes, 9);
  pen.spareFlag = readAt<quint8>(bytes, 11);
  pen.tiltX = readAt<qint32>(bytes, 15);
  pen.tiltY = readAt<qint32>(bytes, 19);
  pen.pressure = readAt<quint32>(bytes, 23);
  pen.rotation = readAt<quint32>(bytes, 27);
  return pen;
}
