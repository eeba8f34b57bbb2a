#pragma once

#include <QtCore/QString>

#include <optional>
#include <variant>

#include "vn_core_link_types.h"

// One service property as the facade hands it on: an integer (tags 0 to 3 and 10), a double (4,
// 5), a text (6), a point (7), a size (8) or a position (9), copied out of the library's record.
using ServicePropertyValue =
    std::variant<qint64, double, QString, VN_POINT_, VN_SIZE_, VN_POSITION_>;

// The value of a property record by its type tag; nullopt for a tag outside 0 to 10. The record
// is only read: the caller gives it back afterwards.
std::optional<ServicePropertyValue> servicePropertyFromRecord(const VN_PropertyParam_& record);
