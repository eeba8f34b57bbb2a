#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

namespace vn::platform {

// What support needs to know of this machine, in a fixed order: computerName, numberOfCores,
// systemMemoryInMegabytes, osName, osVersion, kernelRelease. Nothing that identifies a person or
// a licence.
QList<QPair<QString, QString>> deviceInfo();

}  // namespace vn::platform
