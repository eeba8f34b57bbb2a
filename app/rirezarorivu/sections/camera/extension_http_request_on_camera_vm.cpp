// The tool server's screenshot request on a camera window.
#include <QtCore/QCborValue>

#include "remote_camera_vm.h"
#include "time_source.h"
#include "tool_command_request.h"
#include "ui_event_bus.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kTimeoutText = u"remote_screenshot timeout"_s;

void logFailure(const QString& error) {
  VnLogger::error(u"[extension_http_request_on_camera_vm] [handleRequest] error: "_s + error);
}

}  // namespace

QCoro::Task<> RemoteCameraVM::handleRequest(VNUIEvent event, std::shared_ptr<UIEventCompleter> completer) {
  QCoro::Task<> handled = handleRequest(event.type, QCborValue(event.payload), std::move(completer));
  co_await std::move(handled);
}

QCoro::Task<> RemoteCameraVM::handleRequest(VNUIEventType type, QCborValue payload,
                                            std::shared_ptr<UIEventCompleter> completer) {
  std::shared_ptr<RemoteCameraVM> self = shared_from_this();
  if (!payload.isMap()) {
    const QString error = u"Expected Map payload, got "_s + vn::toolcmd::payloadTypeName(payload);
    logFailure(error);
    if (completer) completer->fail(error);
    co_return;
  }
  if (type != VNUIEventType::remote_screenshot) co_return;
  // The limit answers first; a capture finishing later finds the completer done.
  const std::unique_ptr<vn::toolkit::Timer> limit = vn::toolkit::singleShot(kScreenshotTimeoutMs, [completer] {
    if (completer && !completer->isDone()) completer->fail(kTimeoutText);
  });
  QString failure;
  try {
    QCoro::Task<QString> shooting = screenShot();
    const QString path = co_await std::move(shooting);
    if (completer && !completer->isDone()) completer->complete(QCborValue(path));
    co_return;
  } catch (const vn::toolcmd::CommandTimeout& timeout) {
    if (completer && !completer->isDone()) completer->fail(QString::fromUtf8(timeout.what()));
    co_return;
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  logFailure(failure);
  if (completer && !completer->isDone()) completer->fail(failure);
}

QCoro::Task<QString> RemoteCameraVM::screenShot() {
  std::shared_ptr<RemoteCameraVM> self = shared_from_this();
  QCoro::Task<QString> shooting = openScreenShot();
  QString path = co_await std::move(shooting);
  co_return path;
}
