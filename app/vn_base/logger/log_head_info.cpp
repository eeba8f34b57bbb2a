/*
 * Renders the block at the top of a log file: two titled rulers, each followed by its entries as
 * "# key : value" lines, and a closing ruler; an empty list adds no lines.
 */
#include "log_head_info.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void appendEntries(QString* out, const LogHeadInfo::Entries& entries) {
  for (const auto& [key, value] : entries) {
    *out += u"# "_s + key + u" : "_s + value + u'\n';
  }
}

}  // namespace

QString LogHeadInfo::headBlock() const {
  const QString side(30, u'-');
  QString out = u"# "_s + side + u" PackageInfo "_s + side + u'\n';
  appendEntries(&out, packageInfo);
  out += u"# "_s + side + u" DeviceInfo "_s + side + u'\n';
  appendEntries(&out, deviceInfo);
  out += u"# "_s + QString(72, u'-') + u'\n';
  return out;
}
