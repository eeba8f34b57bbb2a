#pragma once

#include <QtWidgets/QWidget>

#include <memory>

class QHBoxLayout;
class VNHost;
class VNHostMgr;

// How far a plug-in of a host has come: not enabled, enabled and working, or enabled and failing.
enum class PexaPluginUiIndicator { off, success, failed };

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

  // PexaPluginUiIndicatorHelper.ofQfl and ofFnc: from the host's status-code bits.
  static PexaPluginUiIndicator ofQfl(const VNHost& host);
  static PexaPluginUiIndicator ofFnc(const VNHost& host);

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
