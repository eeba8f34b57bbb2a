#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>

#include "plugin_enums.h"
#include "time_source.h"

class RemoteFileService;

// The server's cap on a file session's transfer speed. The cap travels encrypted in the host's
// connect answer; it is applied when the session starts and, 20 seconds later, once the core has
// settled on a link, switched off over a direct UDP peer-to-peer link and applied again over any
// other. Also hands the core's connection details to the session report. One per file session,
// used on its window's event loop; listeners hear changed() after the probe.
class FileLinkPolicy final : public QObject {
  Q_OBJECT

 public:
  // The core's text decryption in its controlled-side mode.
  using Decrypt = std::function<QString(const QString& cipher)>;

  static constexpr qint64 kLinkProbeDelayMs = 20000;

  FileLinkPolicy(std::shared_ptr<RemoteFileService> fileService, QString remoteId,
                 PluginConnectSourceType sourceType, Decrypt decrypt = {}, QObject* parent = nullptr);
  ~FileLinkPolicy() override;

  // Connection details first, then the cap, then the probe's timer.
  void start();
  void collectConnectP2PInfo();
  void dispose();

  bool isLinkProbed() const { return _isLinkProbed; }
  bool isUdpP2p() const { return _isUdpP2p; }
  bool isProbePending() const { return _probeTimer && _probeTimer->isActive(); }

 Q_SIGNALS:
  void changed();

 private:
  void _applyMasterSpeedLimitFromAuth();
  void _disableMasterSpeedLimit();
  qint64 _readAuthFileSpeedLimit() const;
  void _scheduleLinkProbe();
  void _onLinkProbeCompleted();
  bool _readIsUdpP2pConnect() const;

  std::shared_ptr<RemoteFileService> _fileService;
  QString _remoteId;
  PluginConnectSourceType _sourceType = PluginConnectSourceType::unknown;
  Decrypt _decrypt;
  bool _isLinkProbed = false;
  bool _isUdpP2p = false;
  std::unique_ptr<vn::toolkit::Timer> _probeTimer;
};
