#pragma once

#include <QtCore/QString>

#include "hot_key.h"

namespace hot_key {
// The first list's keys by their display names (a sided Control, Alt or Meta as the generic
// key), joined with "+"; empty without a first list.
QString getLabel(const KeyLists& lists);
}  // namespace hot_key
