#pragma once

#include <QtCore/QString>

// Shared by the two halves of PPathDefine.
namespace pexa_path_detail {

// Creates `path` with its parents when missing, with the warning of a missing folder; false when
// it still does not exist.
bool ensureDir(const QString& path);

}  // namespace pexa_path_detail
