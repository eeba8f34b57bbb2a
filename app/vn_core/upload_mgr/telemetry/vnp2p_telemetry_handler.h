#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "vn_publish.h"
#include "ws_models.h"
#include "ws_receivers.h"

// A pushed measuring command, copied out of its protobuf message.
struct TelemetryRequest {
  QString commandId;
  QString reportUrl;
  int packetCount = 0;
  QStringList servers;

  static TelemetryRequest fromMessage(const vnp2ptelemetry::TelemetryCommand& command);
};

// What the handler uses of the push channel, the shell plug-in, the update service and the
// platform; unset members take the product's own.
struct Vnp2pTelemetryEnvironment {
  std::function<QCoro::Task<std::optional<ClientInfo>>()> clientInfo;
  // The "shell_helper" channel's "checkSign" {"filename": path}; a missing answer is false.
  std::function<QCoro::Task<bool>(QString path)> checkSign;
  std::function<QCoro::Task<std::optional<VNPublish>>()> checkUpgrade;
  // Throws DownloadException on failure; the target is replaced only after its MD5 matched.
  std::function<QCoro::Task<>(QString url, QString path, QString md5, QString userAgent,
                              std::function<void(qint64, qint64)> progress)>
      download;
  std::function<QString()> executablePath;
  std::function<QString()> userAgent;
};

// Runs the P2P measuring program for each pushed TelemetryCommand: fetches it when missing,
// checks its signature before every run, starts it and logs how it ended. The program is awaited
// as a separate process, so the event loop never blocks; commands run independently.
class Vnp2pTelemetryHandler final : public IVNP2PTelemetryCommandListener,
                                    public std::enable_shared_from_this<Vnp2pTelemetryHandler> {
 public:
  static constexpr const char* kProductKey = "VN_P2PTELEMETRY_WINDOWS_X64";

  explicit Vnp2pTelemetryHandler(Vnp2pTelemetryEnvironment environment = {});

  // Starts the handling and returns at once.
  void onTelemetryCommand(const vnp2ptelemetry::TelemetryCommand& command) override;
  // The handling of one command, awaitable (tests, callers that want the end).
  QCoro::Task<> handle(TelemetryRequest request);

  // "p2ptelemetry.exe" beside the running executable, in this platform's form.
  QString getExecutablePath() const;

  // The measuring program's command line for `request` and the client's credentials.
  static QStringList telemetryArguments(const TelemetryRequest& request, const ClientInfo& client);

 private:
  QCoro::Task<> _execTelemetry(TelemetryRequest request);
  QCoro::Task<bool> _checkAndDownloadTelemetryClient(QString path);

  Vnp2pTelemetryEnvironment _environment;
};
