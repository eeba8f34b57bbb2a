#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "p_http_response.h"
#include "plugin_execute_result.h"

class BaseRequest;

// What the executor calls outside itself; the defaults are the real owners (the service link on
// a one-shot worker thread, the back end, the authorisation key store).
struct QflFncExecutorServices {
  // The reply text of a call on this PC.
  std::function<QCoro::Task<QString>(QString method, QString param)> executeRpc;
  std::function<QCoro::Task<PHttpResponse>(std::shared_ptr<BaseRequest> request)> fire;
  std::function<void(const QString& tag, const QString& reason)> cancel;
  std::function<void(const QMap<QString, QString>& keys)> saveCreditPublicKey;
};

// Runs one call of a product plug-in and parses its reply. Stateless: every call is independent.
class QflFncExecutor final {
 public:
  static QflFncExecutor& share();
  Q_DISABLE_COPY_MOVE(QflFncExecutor)

  // Never fails: a transport failure becomes a result with `isSuccess` false. An empty or
  // missing remote id means this PC (the local service); any other the back end's relay.
  QCoro::Task<PluginExecuteResult> execute(QString method, QString param, std::optional<QString> remoteId,
                                           std::optional<QMap<QString, QString>> authParams = std::nullopt,
                                           std::optional<QString> cancelTag = std::nullopt);
  // Cancels the back-end call registered under a non-empty tag; the RPC path cannot be cancelled.
  static void cancelRequest(const QString& cancelTag);

  void setServices(QflFncExecutorServices services);
  // The form fields of the back end's request; throws std::runtime_error when `param` is not JSON.
  static QList<QPair<QString, QString>> buildFormFields(const QString& remoteId, const QString& method,
                                                        const QString& param,
                                                        const std::optional<QMap<QString, QString>>& authParams);

  // The real transports (also the services' defaults).
  static QCoro::Task<QString> _executeRpcInBackground(QString method, QString param);
  static QString _executeRpc(const QString& method, const QString& param);

 private:
  QflFncExecutor();

  QCoro::Task<QString> _executeHttp(QString remoteId, QString method, QString param,
                                    std::optional<QMap<QString, QString>> authParams,
                                    std::optional<QString> cancelTag);
  void _saveCreditKeys(const PluginRpcRecord& record);

  QflFncExecutorServices _services;
};

// The worker thread's entry: "method", "param" and "clientIdx" must all be present. Binds the
// process's RPC library afresh (it is already open) and calls the method's native function.
QString qflFncBlockingRpcIsolateEntry(const QVariantMap& message);
