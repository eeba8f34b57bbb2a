#include "file_browse_types.h"

#include <QtCore/QStringList>

#include "model/file/r_file_item.h"

using namespace Qt::Literals::StringLiterals;

QString DragData::toString() const {
  QStringList entries;
  for (const auto& item : fileList) entries << (item ? item->toString() : u"null"_s);
  return u"DragData{ isFromLocal: "_s + (isFromLocal ? u"true"_s : u"false"_s) + u", fileList: ["_s +
         entries.join(u", "_s) + u"]}"_s;
}
