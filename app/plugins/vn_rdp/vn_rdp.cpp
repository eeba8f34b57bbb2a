#include "vn_rdp.h"

#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <exception>

#include "method_channel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<VnRdpPlatform>& installed() {
  static std::shared_ptr<VnRdpPlatform> platform;
  return platform;
}

// The native side's int; -1 for no answer or a failing call.
QCoro::Task<int> call(QString method, QVariantMap arguments) {
  QVariant answer;
  try {
    auto invoking = vn::toolkit::MethodChannel(QString::fromLatin1(VnRdp::kChannel)).invokeMethod(method, arguments);
    answer = co_await std::move(invoking);
  } catch (const std::exception&) {
    co_return -1;
  }
  const int type = answer.typeId();
  if (type == QMetaType::Int || type == QMetaType::LongLong) co_return int(answer.toLongLong());
  co_return -1;
}

}  // namespace

VnRdpPlatform::~VnRdpPlatform() = default;

VnRdpPlatform& VnRdpPlatform::instance() {
  if (!installed()) installed() = std::make_shared<MethodChannelVnRdp>();
  return *installed();
}

void VnRdpPlatform::setInstance(std::shared_ptr<VnRdpPlatform> platform) { installed() = std::move(platform); }

QCoro::Task<int> MethodChannelVnRdp::connect(QString ip, int port, int width, int height, QString computerName) {
  return call(u"connect"_s, {{u"ip"_s, ip},
                             {u"port"_s, port},
                             {u"width"_s, width},
                             {u"height"_s, height},
                             {u"computerName"_s, computerName}});
}

QCoro::Task<int> MethodChannelVnRdp::showRDPWindow(int port) { return call(u"showRDPWindow"_s, {{u"port"_s, port}}); }

QCoro::Task<int> MethodChannelVnRdp::disConnect(int port) { return call(u"disConnect"_s, {{u"port"_s, port}}); }
