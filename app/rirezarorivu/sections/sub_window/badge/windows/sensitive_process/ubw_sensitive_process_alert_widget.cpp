#include "ubw_sensitive_process_alert_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <exception>

#include "app_localizations.h"
#include "app_sub_windows_listener_manager.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "button/pexa_button.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "multi_window.h"
#include "ubw_notice_services.h"
#include "vn_logger.h"
#include "window_method_record.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString alertText(const QCborValue& value) { return value.isString() ? value.toString() : QString(); }

bool alertFlag(const QCborValue& value) { return value.isBool() && value.toBool(); }

}  // namespace

UbwSensitiveProcessAlertWidget::UbwSensitiveProcessAlertWidget(const QCborMap& argument, qint64 windowId,
                                                               QWidget* parent)
    : QWidget(parent),
      _windowId(windowId),
      _listenerTarget(u"sensitiveProcessAlert-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  const auto bodyFont = [this] {
    QFont font = this->font();
    font.setPointSizeF(14);
    font.setWeight(QFont::Normal);
    return font;
  };
  textWidth = [bodyFont](const QString& text) { return QFontMetricsF(bodyFont()).horizontalAdvance(text); };
  lineSpacing = [bodyFont] { return QFontMetricsF(bodyFont()).lineSpacing(); };
  warningHeight = [bodyFont](const QString& text) {
    return QFontMetricsF(bodyFont()).boundingRect(QRectF(0, 0, 360, 1000), Qt::TextWordWrap, text).height();
  };
  _sensitiveProcess = _normalizeDelimiter(alertText(argument.value(u"sensitiveProcess"_s)));
  _interruptDirectly = alertFlag(argument.value(u"shouldInterruptDirectly"_s));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 12, 20, 16);
  column->setSpacing(0);
  _title = new QLabel(this);
  _title->setFixedHeight(24);
  QFont titleFont = _title->font();
  titleFont.setPointSizeF(16);
  titleFont.setWeight(QFont::DemiBold);
  _title->setFont(titleFont);
  column->addWidget(_title);
  column->addSpacing(12);
  auto* body = new QWidget(this);
  auto* lines = new QVBoxLayout(body);
  lines->setContentsMargins(0, 8, 0, 8);
  lines->setSpacing(0);
  _display = new QLabel(body);
  _display->setObjectName(u"sensitiveProcessText"_s);
  _display->setWordWrap(true);
  QFont text = _display->font();
  text.setPointSizeF(14);
  text.setWeight(QFont::Normal);
  _display->setFont(text);
  lines->addWidget(_display);
  _warning = new QLabel(body);
  _warning->setObjectName(u"sensitiveProcessWarning"_s);
  _warning->setMinimumHeight(22);
  _warning->setWordWrap(true);
  _warning->setFont(text);
  lines->addWidget(_warning);
  column->addWidget(body);
  column->addSpacing(16);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addStretch(1);
  _continue = new PexaButton({.height = 36, .size = BtnSize::middle, .type = BtnType::general,
                              .onTap = [this] { _sendActionAndClose(u"continue"_s); }},
                             this);
  _continue->setObjectName(u"sensitiveProcessContinue"_s);
  row->addWidget(_continue);
  _interrupt = new PexaButton({.height = 36, .text = getLocalizations(this).interruptImmediately(),
                               .themeColor = BtnThemeColor::red, .size = BtnSize::middle, .type = BtnType::primary,
                               .onTap = [this] { _sendActionAndClose(u"interrupt"_s); }},
                              this);
  _interrupt->setObjectName(u"sensitiveProcessInterrupt"_s);
  _interrupt->setFocusPolicy(Qt::StrongFocus);
  row->addWidget(_interrupt);
  column->addLayout(row);

  QPointer<UbwSensitiveProcessAlertWidget> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && !self->_interrupt->isHidden()) self->_interrupt->setFocus(Qt::OtherFocusReason);
  });
  _calculateProcessTextLineCount();
  AppSubWindowsListenerManager::share().addMethodListener(
      u"sensitiveProcessAlertUpdate"_s, syncWindowMethod([self](const QCborMap& payload) -> QCborValue {
        if (self) self->_handleProcessUpdate(payload);
        return QCborValue(QCborValue::Null);
      }),
      _listenerTarget);
  _startCountdown();
}

UbwSensitiveProcessAlertWidget::~UbwSensitiveProcessAlertWidget() {
  AppSubWindowsListenerManager::share().removeMethodListener(u"sensitiveProcessAlertUpdate"_s, _listenerTarget);
  _stopCountdown();
}

QString UbwSensitiveProcessAlertWidget::_normalizeDelimiter(const QString& text) {
  QString normalised = text;
  normalised.replace(u"、"_s, u","_s);
  return normalised;
}

QString UbwSensitiveProcessAlertWidget::displayText() const {
  return getLocalizations(this).sensitiveProcessAlert() + u' ' + _sensitiveProcess;
}

QString UbwSensitiveProcessAlertWidget::warningText() const {
  const AppLocalizations& texts = getLocalizations(this);
  return _interruptDirectly ? texts.sensitiveProcessAlertDisconneced() : texts.sensitiveProcessAlertDesc();
}

void UbwSensitiveProcessAlertWidget::_calculateProcessTextLineCount() {
  const double width = textWidth ? textWidth(displayText()) : 0;
  const int lines = std::max(1, int(std::ceil(width / 330)));
  // 22 for the first line and 20 for each further one with the design's font; this platform's
  // font at 14 points takes more, and the window grows with it rather than cutting the text.
  const double spacing = std::max(20.0, lineSpacing ? lineSpacing() : 20.0);
  const double first = std::max(22.0, spacing);
  _processLineCount = lines;
  _processTextHeight = lines == 1 ? first : first + (lines - 1) * spacing;
  _warningHeight = std::max(22.0, warningHeight ? warningHeight(warningText()) : 22.0);
  rebuild();
  _adjustWindowHeight();  // not awaited
}

QCoro::Task<> UbwSensitiveProcessAlertWidget::_adjustWindowHeight() {
  const int height = int(_processTextHeight - 22 + _warningHeight - 22 + 178);
  _windowHeight = height;
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr) co_return;
  try {
    vn::toolkit::WindowController window(*host, _windowId);
    co_await window.setSize(400, height);
  } catch (const std::exception& error) {
    windowDebugPrint(u"sensitive process alert resize error:"_s + QString::fromUtf8(error.what()));
  }
}

void UbwSensitiveProcessAlertWidget::_startCountdown() {
  _stopCountdown();
  _countdownSeconds = kCountdownSeconds;
  _isAutoClosing = false;
  _countdownTimer = vn::toolkit::periodic(1000, [this] { _tick(); });
  rebuild();
}

void UbwSensitiveProcessAlertWidget::_stopCountdown() {
  if (_countdownTimer) _countdownTimer->cancel();
  _countdownTimer.reset();
}

void UbwSensitiveProcessAlertWidget::_tick() {
  if (_closing) return;
  if (_interruptDirectly) {
    _stopCountdown();
    return;
  }
  if (_countdownSeconds <= 1) {
    _stopCountdown();
    _countdownSeconds = 0;
    _isAutoClosing = true;
    // No answer: the remote control goes on.
    _closeCurrentWindow();
    return;
  }
  _countdownSeconds -= 1;
  rebuild();
}

void UbwSensitiveProcessAlertWidget::_resetCountdown() {
  if (_interruptDirectly) {
    _stopCountdown();
    _countdownSeconds = kCountdownSeconds;
    rebuild();
  } else {
    _startCountdown();
  }
}

void UbwSensitiveProcessAlertWidget::_handleProcessUpdate(const QCborMap& map) {
  const QString process = _normalizeDelimiter(alertText(map.value(u"sensitiveProcess"_s)));
  const bool interrupt = alertFlag(map.value(u"shouldInterruptDirectly"_s));
  if (process == _sensitiveProcess && interrupt == _interruptDirectly) return;
  _sensitiveProcess = process;
  _interruptDirectly = interrupt;
  _calculateProcessTextLineCount();
  _resetCountdown();
}

QCoro::Task<> UbwSensitiveProcessAlertWidget::_sendActionAndClose(QString action) {
  if (_isAutoClosing || _closing) co_return;
  QPointer<UbwSensitiveProcessAlertWidget> self(this);
  UbwNoticeServices& services = UbwNoticeServices::instance();
  bool local = true;
  try {
    auto asking = services.isLocalMouse();
    const std::optional<bool> answer = co_await std::move(asking);
    local = answer.value_or(true);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[ubw_sensitive_process_alert] [isLocalMouse] "_s + QString::fromUtf8(error.what()));
  }
  if (!self || !local || _isAutoClosing || _closing) co_return;
  services.sendDataAnalysisEvent(u"远程电脑桌面"_s, u"进程检测告警弹层"_s,
                                 action == u"continue"_s ? u"继续远程"_s : u"立即中断"_s);
  try {
    QString method = u"sensitiveProcessAlertAction"_s;
    QCborMap payload{{u"action"_s, action}};
    co_await AppWindowManager::share().sendMessageToMain(std::move(method), std::move(payload));
  } catch (...) {
    windowDebugPrint(u"sensitive process alert action error:"_s + windowErrorText(std::current_exception()));
  }
  if (!self) co_return;
  co_await _closeCurrentWindow();
}

QCoro::Task<> UbwSensitiveProcessAlertWidget::_closeCurrentWindow() {
  if (_closing) co_return;
  _closing = true;
  _stopCountdown();
  std::optional<QString> windowId = QString::number(_windowId);
  co_await AppWindowCreateManager::share().closeWindow(std::move(windowId));
}

void UbwSensitiveProcessAlertWidget::rebuild() {
  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  _title->setText(texts.tips());
  QPalette main = _title->palette();
  main.setColor(QPalette::WindowText, colors.text1);
  _title->setPalette(main);
  _display->setText(displayText());
  _display->setPalette(main);
  _display->setMinimumHeight(int(_processTextHeight));
  _display->setAlignment(Qt::AlignLeft | (_processLineCount == 1 ? Qt::AlignVCenter : Qt::AlignTop));
  _warning->setText(warningText());
  _warning->setMinimumHeight(int(_warningHeight));
  QPalette red = _warning->palette();
  red.setColor(QPalette::WindowText, colors.danger);
  _warning->setPalette(red);
  PexaButton::Options options = _continue->options();
  options.text = _interruptDirectly ? texts.allRight()
                                    : texts.continueRemote() + u"("_s + QString::number(_countdownSeconds) + u"s)"_s;
  _continue->setOptions(options);
  _interrupt->setHidden(_interruptDirectly);
}

void UbwSensitiveProcessAlertWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) rebuild();
}

void UbwSensitiveProcessAlertWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg4);
}
