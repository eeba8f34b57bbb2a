#pragma once

#include <QtWidgets/QWidget>

#include <memory>

class QHBoxLayout;
class VNHost;
class VNHostMgr;

// The plug-ins installed on a host, in one row. Redraws when the host cache reports a detail
// change of a host with the row's remote id, and for no other host.
class PexaPluginListIconsWidget final : public QWidget {
  Q_OBJECT

 public:
  // `hostMgr`: whose host listeners the row joins; none takes the engine's.
  explicit PexaPluginListIconsWidget(std::shared_ptr<VNHost> host, VNHostMgr* hostMgr = nullptr,
                                     QWidget* parent = nullptr);
  ~PexaPluginListIconsWidget() override;

  void setHost(std::shared_ptr<VNHost> host);
  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host);

 private:
  class Listener;
  void rebuild();

  std::shared_ptr<VNHost> _host;
  std::shared_ptr<Listener> _listener;
  QHBoxLayout* _layout = nullptr;

  Q_DISABLE_COPY_MOVE(PexaPluginListIconsWidget)
};
