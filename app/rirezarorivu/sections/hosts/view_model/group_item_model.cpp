#include "group_item_model.h"

#include "vn_host_group.h"

using namespace Qt::Literals::StringLiterals;

QString trackingLabel(GroupItemType type) {
  switch (type) {
    case GroupItemType::all: return u"设备_全部设备"_s;
    case GroupItemType::history: return u"设备_最近访问设备"_s;
    case GroupItemType::fastcode: return u"设备_识别码设备"_s;
  }
  return {};
}

namespace VNHostGroupExtension {

bool lenientBool(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return value.toDouble() != 0;
    case QMetaType::QString: {
      const QString text = value.toString().trimmed().toLower();
      if (text == u"true"_s || text == u"yes"_s) return true;
      bool ok = false;
      const qlonglong number = text.toLongLong(&ok);
      return ok && number != 0;
    }
    default: return false;
  }
}

bool isExpand(const VNHostGroup& group) { return lenientBool(group.viewState.value(u"isExpand"_s)); }

void setIsExpand(VNHostGroup& group, bool value) { group.viewState.insert(u"isExpand"_s, value); }

}  // namespace VNHostGroupExtension
