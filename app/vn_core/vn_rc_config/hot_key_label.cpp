#include "hot_key_label.h"

#include <QtCore/QStringList>

#include "pexa_keyboard_define.h"

namespace hot_key {

QString getLabel(const KeyLists& lists) {
  if (lists.isEmpty() || lists.first().isEmpty()) {
    return {};
  }
  QStringList names;
  for (const LogicalKeyId id : lists.first()) {
    names.append(pexa_keyboard_define::getLogicalKeyShowName(id));
  }
  return names.join(u'+');
}

}  // namespace hot_key
