#include "verifycode_update_type.h"

using namespace Qt::Literals::StringLiterals;

QString value(VerifycodeUpdateType type) { return QString::number(static_cast<int>(type)); }

std::optional<VerifycodeUpdateType> verifycodeUpdateTypeFromValue(
    const std::optional<QString>& text) {
  if (!text) {
    return VerifycodeUpdateType::afterRemoted;
  }
  for (const VerifycodeUpdateType type : {VerifycodeUpdateType::never, VerifycodeUpdateType::everyday,
                                          VerifycodeUpdateType::afterRemoted}) {
    if (value(type) == *text) {
      return type;
    }
  }
  return std::nullopt;
}
