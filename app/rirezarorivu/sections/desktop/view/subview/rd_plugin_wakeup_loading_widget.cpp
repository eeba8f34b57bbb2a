#include "rd_plugin_wakeup_loading_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "asset_paths.h"
#include "install_settings.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "time_source.h"
#include "vn_logger.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QLabel* centred14(const QString& text, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(14);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  label->setAlignment(Qt::AlignHCenter);
  return label;
}

}  // namespace

// The app's loading picture turned about its centre.
class PluginWakeupLoadingWidget::Spinner final : public QWidget {
 public:
  explicit Spinner(PluginWakeupLoadingWidget* owner)
      : QWidget(owner), _owner(owner),
        _picture(vn::platform::assetPath(u"assets/images/plugin_connect_loading@3x.png"_s)) {
    setObjectName(u"wakeupSpinner"_s);
    setFixedSize(kSpinnerSize, kSpinnerSize);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(_owner->spinnerTurn() * 360.0);
    const QRectF target(-width() / 2.0, -height() / 2.0, width(), height());
    if (!_picture.isNull()) painter.drawPixmap(target, _picture, QRectF(_picture.rect()));
  }

 private:
  PluginWakeupLoadingWidget* _owner;
  QPixmap _picture;
};

PluginWakeupLoadingWidget::PluginWakeupLoadingWidget(std::function<void()> onTimeout, PluginWakeUpType wakeUpType,
                                                     QWidget* parent)
    : QWidget(parent), _onTimeout(std::move(onTimeout)), _wakeUpType(wakeUpType) {
  setObjectName(u"pluginWakeupLoading"_s);
  const AppLocalizations& texts = l10n();
  const PexaThemeExtension& colors = PexaThemeFunction::currentTheme();
  setAutoFillBackground(true);
  QPalette background = palette();
  background.setColor(QPalette::Window, colors.bg2);
  setPalette(background);
  auto* spinner = new Spinner(this);
  _animation = new QVariantAnimation(this);
  _animation->setStartValue(0.0);
  _animation->setEndValue(1.0);
  _animation->setDuration(1000);
  _animation->setLoopCount(-1);
  connect(_animation, &QVariantAnimation::valueChanged, this, [this, spinner](const QVariant& value) {
    _turn = value.toDouble();
    spinner->update();
  });
  _animation->start();
  _startTime();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addStretch(1);
  column->addWidget(spinner, 0, Qt::AlignHCenter);
  column->addSpacing(16);
  const bool byMac = _wakeUpType == PluginWakeUpType::kvmWakeUpByMacAddress;
  // Building the waiting text asks for the countdown too; it starts only once.
  _startTime();
  column->addSpacing(5);
  QLabel* first = centred14(byMac ? texts.powerOnCommandSent() : texts.kvmWakeupByMouseTip1(), colors.text1, this);
  first->setObjectName(u"wakeupTip1"_s);
  column->addWidget(first);
  column->addSpacing(5);
  QLabel* second = centred14(byMac ? texts.powerOnDetailDesc() : texts.kvmWakeupByMouseTip2(), colors.text2, this);
  second->setObjectName(u"wakeupTip2"_s);
  column->addWidget(second);
  column->addSpacing(32);
  if (byMac) {
    auto* guide = centred14(texts.powerOnBtn(), QColor::fromRgba(0xFF3773F5), this);
    guide->setObjectName(u"powerOnGuide"_s);
    guide->setCursor(Qt::PointingHandCursor);
    guide->setTextFormat(Qt::RichText);
    guide->setText(u"<a href=\"#\" style=\"color:#3773f5; text-decoration:none\">"_s + texts.powerOnBtn().toHtmlEscaped() +
                   u"</a>"_s);
    connect(guide, &QLabel::linkActivated, this, [this] { openPowerOnGuide(); });
    column->addWidget(guide);
  }
  column->addSpacing(66);
  column->addStretch(1);
}

PluginWakeupLoadingWidget::~PluginWakeupLoadingWidget() {
  _animation->stop();
  if (_countdownTimer) _countdownTimer->cancel();
}

void PluginWakeupLoadingWidget::_startTime() {
  if (_isTimerStarted) return;
  _isTimerStarted = true;
  QPointer<PluginWakeupLoadingWidget> self(this);
  _countdownTimer = vn::toolkit::periodic(1000, [self] {
    if (!self) return;
    --self->_remainingSeconds;
    self->update();
    if (self->_remainingSeconds > 1) return;
    self->_countdownTimer->cancel();
    if (self->_onTimeout) self->_onTimeout();
  });
}

void PluginWakeupLoadingWidget::openPowerOnGuide() {
  const QUrl address(vn::platform::installSetting(u"kvm_wake_up"_s, u"power_on_guide_url"_s));
  [](QUrl url) -> QCoro::Task<> {
    try {
      co_await PexaUrlLauncher::openBrowser(url);
    } catch (const UrlLaunchError& error) {
      VnLogger::error(u"[plugin_wakeup_loading_widget] [openPowerOnGuide] "_s + error.message());
    }
  }(address);
}
