#pragma once
// Texts the view model's log lines share.

#include <QtCore/QString>

#include <exception>

namespace rd_vm_text {

inline QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// What a caught failure says, for a log line; never throws.
inline QString errorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace rd_vm_text
