/*
 * Shows the password-free switch as one cell whose trailing control is either a plain "opened"
 * label or a settings link. The constructor fills the empty services with defaults and builds the
 * first cell; after that the configuration's changed signal leads through onConfigChanged to
 * rebuild, which replaces the whole cell. _shownOn remembers the state last built, so signals
 * about other settings cost nothing. A click on the link ends in tapLink, which chooses between
 * the app page and the landscape callbacks.
 */
#include "app_auth_detail_tag.h"

#include <QtCore/QVariantMap>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <utility>

#include "app_localizations.h"
#include "global.h"
#include "l10n.h"
#include "pexa_router.h"
#include "kit/kit_theme.h"
#include "pexa_theme_extension.h"
#include "provider_scope.h"
#include "track_log.h"
#include "vn_logger.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The settings link: 14-pixel text that acts on a click.
class SettingsLink final : public QLabel {
 public:
  SettingsLink(const QString& text, std::function<void()> onClick, QWidget* parent)
      : QLabel(text, parent), _onClick(std::move(onClick)) {
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLabel::mouseReleaseEvent(event);
    // A release outside the label does nothing, so a press can be abandoned by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onClick) _onClick();
  }

 private:
  std::function<void()> _onClick;
};

// The caller drops the task, so a failed navigation has to be caught and logged here. The QPointer
// turns null if the widget dies first.
QCoro::Task<> openAppSetupPage(QPointer<QWidget> context) {
  if (!context) co_return;
  try {
    const QVariant arguments(QVariantMap{{u"scrollPosition"_s, u"appAuth"_s}});
    QCoro::Task<QVariant> pushed = PexaRouter::pushNamed(context, u"/appSetup"_s, arguments);
    co_await std::move(pushed);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[app_auth_detail_tag] open /appSetup failed: "_s + QString::fromUtf8(error.what()));
  }
}

}  // namespace

AppAuthDetailTag::AppAuthDetailTag(CellBuilder cellBuilder, std::function<void()> onTap,
                                   std::function<void(SetupAnchor)> onLocation, VNRcConfigModel* config,
                                   Services services, QWidget* parent)
    : QWidget(parent),
      _cellBuilder(std::move(cellBuilder)),
      _onTap(std::move(onTap)),
      _onLocation(std::move(onLocation)),
      _config(config != nullptr ? config : ProviderScope::maybeRead<VNRcConfigModel>()),
      _services(std::move(services)) {
  setObjectName(u"appAuthDetailTag"_s);
  if (!_services.useAppAuth) {
    // _config clears itself when the model is destroyed, and the switch then reads as off.
    _services.useAppAuth = [this] { return _config ? _config->useAppAuth() : false; };
  }
  if (!_services.track) {
    _services.track = [](const QString& page, const QString& action, const QString& value) {
      TrackLog::Event event;
      event.clientPage = page;
      event.action = action;
      event.value = value;
      TrackLog::sendDataAnalysisEvent(event);
    };
  }
  if (!_services.isLandscape) _services.isLandscape = [] { return Global::isLandscape(); };
  if (!_services.openAppSetup) _services.openAppSetup = [](QWidget* context) { openAppSetupPage(context); };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (_config) connect(_config, &VNRcConfigModel::changed, this, &AppAuthDetailTag::onConfigChanged);
  // Comes after the services are filled: rebuild calls useAppAuth and track without testing them.
  rebuild();
}

AppAuthDetailTag::~AppAuthDetailTag() = default;

void AppAuthDetailTag::onConfigChanged() {
  if (_services.useAppAuth() != _shownOn) rebuild();
}

void AppAuthDetailTag::rebuild() {
  const bool on = _services.useAppAuth();
  _shownOn = on;
  _services.track(u"设备_设备详情"_s, u"本机_免密远控"_s, on ? u"已设置"_s : u"未设置"_s);
  const AppLocalizations& texts = l10n();
  const PexaThemeExtension& theme = vn::kit::theme(this);
  QWidget* trailing = nullptr;
  _link = nullptr;
  if (on) {
    auto* opened = new QLabel(texts.opened());
    opened->setObjectName(u"appAuthOpened"_s);
    QPalette palette = opened->palette();
    palette.setColor(QPalette::WindowText, theme.text2);
    opened->setPalette(palette);
    trailing = opened;
  } else {
    auto* link = new SettingsLink(texts.setting(), [this] { tapLink(); }, nullptr);
    link->setObjectName(u"appAuthSettingsLink"_s);
    QPalette palette = link->palette();
    palette.setColor(QPalette::WindowText, theme.primary);
    link->setPalette(palette);
    trailing = link;
    _link = link;
  }
  if (_cell != nullptr) {
    // Deletion is deferred because the rebuild can be reached from a click inside this very cell;
    // hiding takes it off the screen at once.
    _cell->hide();
    _cell->deleteLater();
  }
  // The builder must return a widget, since the result is used untested. Without a builder the
  // trailing control itself becomes the cell.
  _cell = _cellBuilder ? _cellBuilder(kIconGlyph, texts.settingCreditByPhone(), trailing, this) : trailing;
  if (_cell->parentWidget() != this) _cell->setParent(this);
  layout()->addWidget(_cell);
  _cell->show();
}

void AppAuthDetailTag::tapLink() {
  _services.track(u"设置_本机信息"_s, u"免密远控_设置"_s, QString());
  if (!_services.isLandscape()) {
    _services.openAppSetup(this);
    return;
  }
  // In landscape the place is announced before the tap callback runs, so onTap can count on the
  // location having been handed over.
  if (_onLocation) _onLocation(SetupAnchor{SetupNavigationHandlerType::safe, SetupAnchorNames::appAuth});
  if (_onTap) _onTap();
}
