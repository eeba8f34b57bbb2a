#include "rpc_server_listener.h"

#include "console_print.h"
#include "rpc_server_manager.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<void> runOwnerStep(std::shared_ptr<ICloudDiskServiceOwner> owner, bool connection) {
  try {
    auto step = connection ? owner->rcCloneInteractive() : owner->startCloudSwitch();
    co_await std::move(step);
  } catch (const std::exception& error) {
    vn::c_adapter::consolePrint(u"启动失败: "_s + QString::fromUtf8(error.what()));
  } catch (...) {
    vn::c_adapter::consolePrint(u"启动失败: unknown error"_s);
  }
}

}  // namespace

std::optional<int> RpcServerListener::resultOf(const QVariantList& message) {
  if (message.size() < 2) {
    return std::nullopt;
  }
  const QVariant item = message.at(1);
  if (item.typeId() != QMetaType::QString) {
    return 0;
  }
  bool ok = false;
  const int value = item.toString().trimmed().toInt(&ok);
  return ok ? value : 0;
}

void RpcServerListener::callbackVNRPCServerMsgNotify(const QVariantList& message,
                                                     const vn::core_link::VNMsgHeaderView& header) {
  const uint32_t type = header.type();
  if (type != 0 && type != 1) {
    return;
  }
  const uint32_t serviceId = header.id();
  if (_manager.getTypeById(serviceId) != RpcServerType::cloudStorage) {
    return;
  }
  const std::optional<int> result = resultOf(message);
  if (!result || *result < 0) {
    return;
  }
  // Only the owner that published this id is driven: another disk's helper never gets its
  // commands, nor a peer that connected to a name this engine did not publish.
  std::shared_ptr<ICloudDiskServiceOwner> owner = _manager.ownerOf(serviceId);
  if (!owner) {
    return;
  }
  // Runs on; the owner keeps itself alive through the shared pointer held by the task.
  runOwnerStep(std::move(owner), type == 0);
}
