#include "bad_certificate_widget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "exception_page_parts.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "shell_events.h"
#include "track_log.h"
#include "vn_event_bus.h"
#include "config_rpc/vn_rc_config_rpc.h"

using namespace Qt::Literals::StringLiterals;

namespace {

BadCertificateWidget::Actions& installedActions() {
  static BadCertificateWidget::Actions actions;
  return actions;
}

void track(const QString& value) {
  if (installedActions().track) {
    installedActions().track(value);
    return;
  }
  TrackLog::Event event;
  event.clientPage = u"导航_首页"_s;
  event.action = u"首页_证书校验报错提示"_s;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

PexaButton* pageButton(BtnType type, QWidget* parent) {
  PexaButtonOptions options;
  options.type = type;
  options.width = 104;
  options.height = 44;
  options.size = BtnSize::middle;
  // The fixed 104 px leave room for the longer labels only with narrow side padding.
  options.padding = QMargins(8, 0, 8, 0);
  auto* button = new PexaButton(options, parent);
  button->setFixedSize(104, 44);
  return button;
}

}  // namespace

void BadCertificateWidget::setActions(Actions actions) { installedActions() = std::move(actions); }

BadCertificateWidget::BadCertificateWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"badCertificateWidget"_s);
  auto* layout = new QVBoxLayout(this);
  _title = startExceptionColumn(*layout, u"defense_warning"_s);
  layout->addSpacing(8);
  _description = new QLabel(this);
  _description->setObjectName(u"certificateDescription"_s);
  _description->setAlignment(Qt::AlignCenter);
  QFont font = _description->font();
  font.setPixelSize(14);
  _description->setFont(font);
  layout->addWidget(_description);
  layout->addSpacing(24);

  _ignore = pageButton(BtnType::border, this);
  _ignore->setObjectName(u"ignoreErrorsButton"_s);
  _exit = pageButton(BtnType::primary, this);
  _exit->setObjectName(u"exitSoftwareButton"_s);
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(24);
  buttons->addStretch(1);
  buttons->addWidget(_ignore);
  buttons->addWidget(_exit);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  layout->addStretch(1);

  new ExceptionDragStrip(this);
  retranslate();
}

void BadCertificateWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) retranslate();
  QWidget::changeEvent(event);
}

void BadCertificateWidget::retranslate() {
  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  _title->setText(texts.certVerifyFailed());
  _title->setStyleSheet(u"color: %1;"_s.arg(colors.text1.name(QColor::HexArgb)));
  _description->setText(texts.certVerifyFailedDesc());
  _description->setStyleSheet(u"color: %1;"_s.arg(colors.text2.name(QColor::HexArgb)));
  // The buttons take their texts with their parameters; their handlers stay this page's.
  for (auto [button, text] : {std::pair{_ignore, texts.ignoreErrors()}, std::pair{_exit, texts.exitSoftware()}}) {
    PexaButtonOptions options = button->options();
    options.text = text;
    options.onTap = button == _ignore ? std::function<void()>([this] { onIgnore(); })
                                      : std::function<void()>([this] { onExit(); });
    button->setOptions(options);
  }
}

void BadCertificateWidget::onIgnore() {
  const auto& actions = installedActions();
  if (actions.setCertiVerification) actions.setCertiVerification(true);
  else VNRcConfigRpc::share().setCertiVerification(true);
  VNEventBus::publish(ExceptionEvent(ExceptionEventType::none, ExceptionDesc::ignoreCertificate));
  track(u"忽略错误"_s);
}

void BadCertificateWidget::onExit() {
  track(u"退出软件"_s);
  if (installedActions().exitApplication) {
    installedActions().exitApplication();
    return;
  }
  // Leaves after this tap has been handled, as the system's own back-out would.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
}
