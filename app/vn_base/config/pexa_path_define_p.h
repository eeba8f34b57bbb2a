#pragma once

#include <QtCore/QString>

// Shared by the two halves of PPathDefine.
namespace pexa_path_detail {

// `path` with the account folder's name masked, for log lines.
QString maskedPath(const QString& path);
// Creates `path` with its parents when missing, with the warning of a missing folder; false when
// it still does not exist.
bool ensureDir(const QString& path);

}  // namespace pexa_path_detail
