#include "max_fps.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include "method_channel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<MaxFpsPlatform>& installed() {
  static std::shared_ptr<MaxFpsPlatform> platform;
  return platform;
}

}  // namespace

MaxFpsPlatform::~MaxFpsPlatform() = default;

MaxFpsPlatform& MaxFpsPlatform::instance() {
  if (!installed()) installed() = std::make_shared<MethodChannelMaxFps>();
  return *installed();
}

void MaxFpsPlatform::setInstance(std::shared_ptr<MaxFpsPlatform> platform) { installed() = std::move(platform); }

QCoro::Task<std::optional<int>> MethodChannelMaxFps::getMaxFps() {
  const QVariant answer = co_await vn::toolkit::MethodChannel(u"max_fps"_s).invokeMethod(u"getMaxFps"_s);
  const int type = answer.typeId();
  if (type == QMetaType::Int || type == QMetaType::LongLong) co_return int(answer.toLongLong());
  if (type == QMetaType::QString) {
    bool ok = false;
    const int value = answer.toString().trimmed().toInt(&ok);
    if (ok) co_return value;
  }
  co_return std::nullopt;
}
