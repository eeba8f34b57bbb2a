#include "program_data.h"

#include <QtCore/QtGlobal>

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {

QString programDataFolder() {
  const QString configured = qEnvironmentVariable("VN_PROGRAMDATA_DIR");
  return configured.isEmpty() ? u"/var/lib/vornic"_s : configured;
}

}  // namespace vn::platform
