#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "port_forward_rule.h"
#include "remote_port_forward_vm.h"

class QLabel;
class QVBoxLayout;
class PexaButton;
struct RemotePortForwardServices;

namespace vn::toolkit {
class Timer;
}

// What a session window shows while a host's port forwarding runs: one line per channel with
// the local address to connect to, the target and the current rates, and Stop.
class RemotePortForwardPage final : public QWidget, public IRemotePortForwardVMDelegate {
  Q_OBJECT

 public:
  static constexpr auto kCloseTargetId = u"kRemotePortForwardWindowCloseTargetIdTag";

  explicit RemotePortForwardPage(QString remoteId, QWidget* parent = nullptr);
  ~RemotePortForwardPage() override;

  // "1.5 MB/s" from 1024 KB on, else the rounded KB ("1024 KB/s" for 1023.6).
  static QString formatRate(double kilobytes);

  const std::shared_ptr<RemotePortForwardVM>& portForwardVM() const { return _portForwardVM; }
  bool disconnected() const { return _disconnected; }
  bool listening() const { return _listening; }
  const QList<PortForwardRule>& rules() const { return _rules; }
  QString uploadText(const QString& localPort) const { return _uploadTexts.value(localPort); }
  QString downloadText(const QString& localPort) const { return _downloadTexts.value(localPort); }
  // How often the lines were laid out or had a text changed, and how often a status was painted.
  int rebuildCount() const { return _rebuildCount; }
  int statusPaintCount() const { return _statusPaints; }

  // Without rules asks the main window for the host's rules; the rates start at 0 KB/s and the
  // 1-second refresh (re)starts.
  QCoro::Task<> _loadPortForwardRules(std::optional<QList<PortForwardRule>> rules = std::nullopt);
  // One refresh of every line's rates; rebuilds only when a shown text changed.
  void onSpeedTick();
  // Stop and the window's close request: asks first unless the setting is off or the feature
  // is gone, then disconnects and closes.
  void _showQuitDialog();

  // IRemotePortForwardVMDelegate
  void onPluginDisConnected() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Line;
  void buildFrame();
  void rebuildLines();
  void refreshLineTexts();
  void stopAndClose();
  void _closePage();

  std::shared_ptr<RemotePortForwardServices> _services;
  QString _remoteId;
  std::shared_ptr<RemotePortForwardVM> _portForwardVM;
  bool _disconnected = false;
  bool _listening = false;
  int _sub = 0;
  QList<PortForwardRule> _rules;
  std::unique_ptr<vn::toolkit::Timer> _speedTimer;
  QHash<QString, QString> _uploadTexts;
  QHash<QString, QString> _downloadTexts;
  QList<std::shared_ptr<Line>> _lines;
  QWidget* _lineList = nullptr;
  QVBoxLayout* _lineLayout = nullptr;
  PexaButton* _stopButton = nullptr;
  int _rebuildCount = 0;
  int _statusPaints = 0;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
