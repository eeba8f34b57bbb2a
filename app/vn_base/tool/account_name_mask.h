#pragma once

#include <QtCore/QString>

namespace vn::tool {

// An account name as log lines may show it: "<empty>"; 1-4 characters: the first and "***";
// longer: the first two, "***", the last two. Layers below the sections log account folders
// through this; LogMaskUtils gives the same form.
QString maskAccountName(const QString& name);

}  // namespace vn::tool
