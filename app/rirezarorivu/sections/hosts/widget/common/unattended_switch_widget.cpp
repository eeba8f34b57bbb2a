#include "unattended_switch_widget.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

#include "destination_handler_type.h"
#include "navigator_notifier.h"
#include "setup_anchor.h"
#include "switch/pexa_switch.h"
#include "track_log.h"
#include "vn_rc_config.h"
#include "vn_rc_config_keys.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class UnattendedConfigWatch final : public IVNRcConfigListener {
 public:
  explicit UnattendedConfigWatch(std::function<void()> changed) : _changed(std::move(changed)) {}
  void callbackVNRcConfigChange(VNRcConfig& /*config*/, VNRcConfigKeys /*key*/) override {
    if (_changed) _changed();
  }

 private:
  std::function<void()> _changed;
};

bool configFlag(VNRcConfigKeys key) {
  const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
  return config && config->boolField(key).value_or(false);
}

bool bound() {
  const auto& hook = UnattendedSwitchWidget::hooks().bindDevicelist;
  return hook ? hook() : configFlag(VNRcConfigKeys::bindDevicelist);
}

}  // namespace

UnattendedSwitchWidget::Hooks& UnattendedSwitchWidget::hooks() {
  static Hooks instance;
  return instance;
}

UnattendedSwitchWidget::UnattendedSwitchWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"UnattendedSwitchWidget"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 8, 0, 0);
  PexaSwitch::Options options;
  options.enabled = value();
  options.onChanged = [this](bool on) { changed(on); };
  options.sizeType = PexaSwitchSizeType::small;
  _switch = new PexaSwitch(std::move(options), this);
  _switch->setObjectName(u"unattendedSwitch"_s);
  layout->addWidget(_switch);
  QPointer<UnattendedSwitchWidget> self(this);
  auto redrawLater = [self] {
    if (self) self->redraw();
  };
  const auto& subscribe = hooks().onConfigChanged;
  if (subscribe) {
    _watch = subscribe(redrawLater);
  } else {
    auto watch = std::make_shared<UnattendedConfigWatch>(redrawLater);
    if (const std::shared_ptr<VNRcConfig> config = VNRcConfig::share()) config->addListener(watch);
    _watch = watch;
  }
}

UnattendedSwitchWidget::~UnattendedSwitchWidget() = default;

bool UnattendedSwitchWidget::value() const {
  const auto& hook = hooks().value;
  if (hook) return hook();
  return bound() && (configFlag(VNRcConfigKeys::useCustomPassword) || configFlag(VNRcConfigKeys::useAppAuth));
}

void UnattendedSwitchWidget::redraw() {
  PexaSwitch::Options options = _switch->options();
  options.enabled = value();
  _switch->setOptions(std::move(options));
}

void UnattendedSwitchWidget::changed(bool on) {
  const Hooks& hook = hooks();
  if (!on) {
    if (hook.closeUnattendedMode) hook.closeUnattendedMode(this);
    return;
  }
  if (bound()) {
    // Only the verification method is missing: it is set in the settings.
    if (hook.openAppAuthSettings) {
      hook.openAppAuthSettings(this);
    } else {
      NavigatorNotifier::changeTab(
          this, DestinationHandlerType::setup,
          QVariant::fromValue(SetupAnchor{SetupNavigationHandlerType::safe, SetupAnchorNames::appAuth}));
    }
    return;
  }
  if (hook.handleUnattendedSwitch) hook.handleUnattendedSwitch(this, true);
  if (hook.track) {
    hook.track(u"设置_本机信息"_s, u"无人值守模式"_s, u"开启"_s);
  } else {
    TrackLog::Event event;
    event.clientPage = u"设置_本机信息"_s;
    event.action = u"无人值守模式"_s;
    event.value = u"开启"_s;
    TrackLog::sendDataAnalysisEvent(event);
  }
}
