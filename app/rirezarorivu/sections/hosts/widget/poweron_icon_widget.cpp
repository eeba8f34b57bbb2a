#include "poweron_icon_widget.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <qcoro/qcorotask.h>

#include "app_localizations.h"
#include "device_column_type.h"
#include "dialog/pexa_alert_dialog.h"
#include "host_panel_rows.h"
#include "input/pexa_input.h"
#include "k_color.h"
#include "kit/kit_router.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "power_glyph.h"
#include "power_on_services.h"
#include "power_on_waits.h"
#include "toast/pexa_toast.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kTextFormGlyph = 32;

QLabel* tipLine(const QString& text, const QString& name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  label->setFont(vn::kit::font(parent, 12));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(palette);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

// A dialog page holding one alert card; the card's buttons decide when it closes.
QCoro::Task<void> showAlert(const QWidget* context, std::function<PexaAlertDialog::Options(QWidget* page)> build) {
  vn::kit::KitRouter::Builder builder = [build](QWidget* parent) -> QWidget* {
    auto* page = new QWidget(parent);
    page->setObjectName(u"PowerOnDialogPage"_s);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* card = new PexaAlertDialog(build(page), page);
    card->setObjectName(u"PowerOnDialog"_s);
    layout->addWidget(card);
    return page;
  };
  QCoro::Task<QVariant> shown = vn::kit::showKitDialog(std::move(builder), context, {.barrierDismissible = false});
  co_await std::move(shown);
}

}  // namespace

PoweronIconWidget::PoweronIconWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _layout(new QVBoxLayout(this)) {
  setObjectName(u"PoweronIconWidget"_s);
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(0);
  if (!_options.isIconOnly) setAttribute(Qt::WA_TranslucentBackground);
  rebuild();
}

PoweronIconWidget::~PoweronIconWidget() = default;

QSize PoweronIconWidget::sizeHint() const {
  if (!_options.host || !_options.host->hardwareInfo()) return {0, 0};
  if (_options.isIconOnly) return {_options.iconSize, _options.iconSize};
  return QWidget::sizeHint();
}

void PoweronIconWidget::rebuild() {
  host_panel_rows::clear(_layout);
  _glyph = nullptr;
  if (!_options.host || !_options.host->hardwareInfo()) return;
  setCursor(Qt::PointingHandCursor);
  if (_options.isIconOnly) {
    _glyph = new PowerGlyph(_options.iconSize, _hovered ? QColor::fromRgba(KColor::kBlue) : _options.color, this);
    _layout->addWidget(_glyph, 0, Qt::AlignCenter);
    return;
  }
  const AppLocalizations& texts = getLocalizations(this);
  _layout->addStretch(1);
  if (!_isWakeuping) {
    _glyph = new PowerGlyph(kTextFormGlyph, _options.color, this);
    _layout->addWidget(_glyph, 0, Qt::AlignHCenter);
    _layout->addSpacing(4);
    _layout->addWidget(tipLine(texts.powerOnAction(), u"powerOnTip"_s, this));
  } else {
    _layout->addSpacing(kTextFormGlyph + 4);
    _layout->addWidget(tipLine(texts.powerOnSendingOrder1(), u"powerOnTip"_s, this));
    _layout->addWidget(tipLine(texts.powerOnSendingOrder2(), u"powerOnTip2"_s, this));
  }
  _layout->addStretch(1);
}

void PoweronIconWidget::enterEvent(QEnterEvent* event) {
  _hovered = true;
  if (_glyph && _options.isIconOnly) _glyph->setColor(QColor::fromRgba(KColor::kBlue));
  QWidget::enterEvent(event);
}

void PoweronIconWidget::leaveEvent(QEvent* event) {
  _hovered = false;
  if (_glyph && _options.isIconOnly) _glyph->setColor(_options.color);
  QWidget::leaveEvent(event);
}

void PoweronIconWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    startPowerOn();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void PoweronIconWidget::_setWakeuping(bool value) {
  if (_isWakeuping == value) return;
  _isWakeuping = value;
  if (!_options.isIconOnly) rebuild();
}

void PoweronIconWidget::_showToast(const QString& text) {
  PexaToast::showToast(this, text);
  Q_EMIT toastShown(text);
}

void PoweronIconWidget::failed() {
  _showToast(getLocalizations(this).powerOnFailed());
  _setWakeuping(false);
}

void PoweronIconWidget::startPowerOn() {
  if (_isWakeuping || !_options.host || !_options.host->hardwareInfo()) return;
  const QPointer<PoweronIconWidget> self(this);
  DeviceItemUtils::powerOnDevice(
      [self] {
        if (self) self->failed();
      },
      _options.host,
      [self] {
        if (self) self->showPasswordDialog();
      },
      [self] {
        if (self) self->startWait();
      },
      [self](bool waking) {
        if (self) self->_setWakeuping(waking);
      });
}

void PoweronIconWidget::showPasswordDialog() {
  const QPointer<PoweronIconWidget> self(this);
  const AppLocalizations& texts = getLocalizations(this);
  const std::shared_ptr<VNHost> host = _options.host;
  [[maybe_unused]] auto shown = showAlert(this, [self, host, &texts](QWidget* page) {
    const QPointer<QWidget> guard(page);
    PexaInput::Options field;
    field.isPassword = true;
    field.placeholder = texts.inputpowerOnPwd();
    field.size = InputSize::middle;
    field.keyboardType = Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData;
    field.onChanged = [self](const QString& text) {
      if (self) self->_pwd = text;
    };
    auto* body = new QWidget(page);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 12, 0, 0);
    auto* input = new PexaInput(std::move(field), body);
    input->setObjectName(u"powerOnPwdInput"_s);
    column->addWidget(input);

    PexaAlertDialog::Options options;
    options.title = texts.powerOnPwd();
    options.showCloseButton = false;
    options.bodyWidget = body;
    options.cancelText = texts.cancel();
    options.sureText = texts.powerOnAction();
    options.cancelCallback = [guard] {
      if (guard) vn::kit::popKitRoute(guard);
    };
    options.sureCallback = [self, host, guard] {
      if (!self) return;
      self->_setWakeuping(true);
      const QString password = self->_pwd;
      [[maybe_unused]] auto asked = [](QPointer<PoweronIconWidget> control, std::shared_ptr<VNHost> target,
                                       QString pwd, QPointer<QWidget> dialog) -> QCoro::Task<void> {
        QCoro::Task<bool> waking = PowerOnServices::current().remoteWakeupHost(
            target->licenseKey.value_or(QString()), target->remoteId(), pwd);
        const bool woken = co_await std::move(waking);
        if (control) {
          if (woken) {
            control->startWait();
          } else {
            control->failed();
          }
        }
        if (dialog) vn::kit::popKitRoute(dialog);
      }(self, host, password, guard);
    };
    return options;
  });
}

void PoweronIconWidget::startWait() {
  if (_options.isIconOnly && !_options.host->isSilentOperation) {
    const AppLocalizations& texts = getLocalizations(this);
    [[maybe_unused]] auto shown = showAlert(this, [&texts](QWidget* page) {
      const QPointer<QWidget> guard(page);
      PexaAlertDialog::Options options;
      options.title = texts.powerOnAction();
      options.content = texts.powerOnSendingOrder1() + texts.powerOnSendingOrder2();
      options.showCloseButton = false;
      options.showCancelBtn = false;
      options.sureText = texts.shellOkBtn();
      options.sureCallback = [guard] {
        if (guard) vn::kit::popKitRoute(guard);
      };
      return options;
    });
  }
  PowerOnWaits::share().start(_options.host, this);
}
