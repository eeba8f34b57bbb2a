#include "console_upload_type.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr std::array kPositions{ConsoleUploadPosition::remotePlugin,
                                ConsoleUploadPosition::remoteDiagnosis,
                                ConsoleUploadPosition::homeRcError,
                                ConsoleUploadPosition::switchOldVersion,
                                ConsoleUploadPosition::ticket};

}  // namespace

QString consoleUploadTypeText(ConsoleUploadType type) {
  switch (type) {
    case ConsoleUploadType::vnClientLog:
      return u"vn-client-log"_s;
  }
  return {};
}

QString consoleUploadPositionText(ConsoleUploadPosition position) {
  switch (position) {
    case ConsoleUploadPosition::remotePlugin:
      return u"remotePlugin"_s;
    case ConsoleUploadPosition::remoteDiagnosis:
      return u"remoteDiagnosis"_s;
    case ConsoleUploadPosition::homeRcError:
      return u"homeRcError"_s;
    case ConsoleUploadPosition::switchOldVersion:
      return u"switchOldVersion"_s;
    case ConsoleUploadPosition::ticket:
      return u"ticket"_s;
  }
  return {};
}

std::optional<ConsoleUploadPosition> consoleUploadPositionFromValue(const QString& text) {
  for (const ConsoleUploadPosition position : kPositions) {
    if (consoleUploadPositionText(position) == text) return position;
  }
  return std::nullopt;
}
