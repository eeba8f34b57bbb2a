#pragma once

#include <QtWidgets/QWidget>

#include <memory>

#include "pexa_plugin_ui_indicator_helper.h"

class QHBoxLayout;
class VNHost;
class VNHostMgr;

// The networking and port-mapping plug-ins of a host, as two small glyphs after its name: the
// accent colour while a plug-in works, grey while it is enabled but fails, nothing while it is
// off. Redraws when the host cache reports a detail change of a host with the row's remote id,
// and for no other host.
class PexaPluginListIconsWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kNetworkGlyph = 59041;
  static constexpr int kMappingGlyph = 59244;
  static constexpr int kIconSize = 15;
  static constexpr int kGap = 4;

  // `hostMgr`: whose host listeners the row joins; none takes the engine's.
  explicit PexaPluginListIconsWidget(std::shared_ptr<VNHost> host, VNHostMgr* hostMgr = nullptr,
                                     QWidget* parent = nullptr);
  ~PexaPluginListIconsWidget() override;

  void setHost(std::shared_ptr<VNHost> host);
  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host);
  // The record the row draws: the cache's under the host's remote id, else the cache's own PC
  // when the remote id is this PC's, else the given host.
  std::shared_ptr<VNHost> _resolveHost() const;
  // The colour the icon "qflIcon" or "fncIcon" paints in; invalid when it is not shown.
  QColor iconColor(const QString& name) const;

 private:
  class Listener;
  void rebuild();

  std::shared_ptr<VNHost> _host;
  VNHostMgr* _hostMgr = nullptr;
  std::shared_ptr<Listener> _listener;
  QHBoxLayout* _layout = nullptr;

  Q_DISABLE_COPY_MOVE(PexaPluginListIconsWidget)
};
