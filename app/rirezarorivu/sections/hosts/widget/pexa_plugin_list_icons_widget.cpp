#include "pexa_plugin_list_icons_widget.h"

#include "delayed_tooltip.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <QtGui/QPainter>

#include "app_localizations.h"
#include "host_panel_rows.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "l10n.h"
#include "pexa_theme.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "vn_host.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One plug-in glyph; its colour is read when painting, so a change of the look recolours it.
class PluginGlyph final : public QWidget {
 public:
  PluginGlyph(int glyph, PexaPluginUiIndicator state, QWidget* parent)
      : QWidget(parent), _glyph(glyph), _state(state) {
    setFixedSize(PexaPluginListIconsWidget::kIconSize, PexaPluginListIconsWidget::kIconSize);
  }
  QColor color() const {
    if (_state == PexaPluginUiIndicator::success) {
      const PexaTheme* theme = PexaTheme::maybeOf(this);
      const bool dark = theme && &theme->theme() == &theme->darkTheme();
      return QColor::fromRgba(dark ? 0xFFFFD4C1 : 0xFF83572F);
    }
    return PexaThemeFunction::theme(this).text4;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    PexaIconFonts::paint(painter, QRectF(rect()), PexaIconData(_glyph), color());
  }

 private:
  int _glyph;
  PexaPluginUiIndicator _state;
};

}  // namespace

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
      _hostMgr(hostMgr ? hostMgr : &VNHostMgr::share()),
      _listener(std::make_shared<Listener>(this)),
      _layout(new QHBoxLayout(this)) {
  setObjectName(u"PexaPluginListIconsWidget"_s);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  _layout->setContentsMargins(4, 0, 0, 0);
  _layout->setSpacing(kGap);
  _hostMgr->addWeakListener(_listener);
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

std::shared_ptr<VNHost> PexaPluginListIconsWidget::_resolveHost() const {
  if (!_host) return nullptr;
  const QString id = _host->remoteId();
  if (auto cached = _hostMgr->hostGroupGetHost(id)) return cached;
  if (_hostMgr->isLocalHost(id)) {
    if (auto self = _hostMgr->selfClientHost()) return self;
  }
  return _host;
}

void PexaPluginListIconsWidget::rebuild() {
  host_panel_rows::clear(_layout);
  const std::shared_ptr<VNHost> host = _resolveHost();
  if (!host) return;
  const bool thisPc = host->isSelfClient();
  if (!host->isOnline() && !thisPc) return;
  if (thisPc && (host->remoteId().isEmpty() || host->remoteId() == u"-1"_s)) return;
  const PexaPluginUiIndicator qfl = PexaPluginUiIndicatorHelper::ofQfl(*host);
  const PexaPluginUiIndicator fnc = PexaPluginUiIndicatorHelper::ofFnc(*host);
  const AppLocalizations& texts = getLocalizations(this);
  if (qfl != PexaPluginUiIndicator::off) {
    auto* icon = new PluginGlyph(kNetworkGlyph, qfl, this);
    icon->setObjectName(u"qflIcon"_s);
    delayed_tooltip::install(icon, texts.qflNetwork());
    _layout->addWidget(icon);
  }
  if (fnc != PexaPluginUiIndicator::off) {
    auto* icon = new PluginGlyph(kMappingGlyph, fnc, this);
    icon->setObjectName(u"fncIcon"_s);
    delayed_tooltip::install(icon, texts.fncMapping());
    _layout->addWidget(icon);
  }
}

QColor PexaPluginListIconsWidget::iconColor(const QString& name) const {
  auto* icon = findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
  return icon ? static_cast<PluginGlyph*>(icon)->color() : QColor();
}
