#include "listener_call_text.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::core_link {

QString callArg(const QByteArray& value) {
  QStringList bytes;
  bytes.reserve(value.size());
  for (const char byte : value) {
    bytes.append(QString::number(static_cast<unsigned char>(byte)));
  }
  return u'[' + bytes.join(u", "_s) + u']';
}

QString callArg(const QList<UsbipDevicePerfReport>& value) {
  QStringList reports;
  for (const auto& report : value) {
    reports.append(report.toString());
  }
  return u'[' + reports.join(u", "_s) + u']';
}

}  // namespace vn::core_link
