#include "pexa_plugin_list_icons_widget.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "host_panel_rows.h"
#include "pexa_map.h"
#include "vn_host.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

// Held weakly by the cache; forwards to the row while it exists.
class PexaPluginListIconsWidget::Listener final : public IHostMgrListener {
 public:
  explicit Listener(PexaPluginListIconsWidget* row) : _row(row) {}
  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host) override {
    if (_row) _row->hostMgrHostDetailDidChanged(host);
  }

 private:
  QPointer<PexaPluginListIconsWidget> _row;
};

PexaPluginListIconsWidget::PexaPluginListIconsWidget(std::shared_ptr<VNHost> host,
                                                     VNHostMgr* hostMgr, QWidget* parent)
    : QWidget(parent),
      _host(std::move(host)),
      _listener(std::make_shared<Listener>(this)),
      _layout(new QHBoxLayout(this)) {
  setObjectName(u"PexaPluginListIconsWidget"_s);
  _layout->setContentsMargins(0, 0, 0, 0);
  (hostMgr ? *hostMgr : VNHostMgr::share()).addWeakListener(_listener);
  rebuild();
}

PexaPluginListIconsWidget::~PexaPluginListIconsWidget() = default;

void PexaPluginListIconsWidget::setHost(std::shared_ptr<VNHost> host) {
  _host = std::move(host);
  rebuild();
}

void PexaPluginListIconsWidget::hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host) {
  if (host && _host && host->remoteId() == _host->remoteId()) rebuild();
}

void PexaPluginListIconsWidget::rebuild() {
  host_panel_rows::clear(_layout);
  if (!_host || !_host->plugins) return;
  QStringList names;
  for (auto it = _host->plugins->constBegin(); it != _host->plugins->constEnd(); ++it) {
    const QCborValue entry = it.value();
    names.append(entry.isMap() ? PexaMap(entry.toMap()).safeStringValue(u"name"_s) : QString());
  }
  _layout->addWidget(host_panel_rows::textRow(u"pluginRow"_s, names, this));
}
