#include "plugin_loading_widget.h"

#include <QtCore/QRegularExpression>

#include <cmath>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "asset_paths.h"
#include "input/text_editing_controller.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "plugin_config.h"
#include "plugin_text_field.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The turning picture: one turn a second about its centre.
class TurningPicture final : public QWidget {
 public:
  TurningPicture(const double* turn, QWidget* parent) : QWidget(parent), _turn(turn) {
    setFixedSize(88, 88);
    setObjectName(u"pluginLoadingPicture"_s);
    _pixmap.load(vn::platform::assetPath(u"assets/images/plugin_connect_loading@3x.png"_s));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(*_turn * 360.0);
    const QRectF box(-44, -44, 88, 88);
    if (!_pixmap.isNull()) {
      painter.drawPixmap(box, _pixmap, QRectF(_pixmap.rect()));
    } else {
      // Without the asset the step still shows that it works.
      QPen pen(vn::kit::theme(this).primary, 6, Qt::SolidLine, Qt::RoundCap);
      painter.setPen(pen);
      painter.drawArc(box.adjusted(8, 8, -8, -8), 0, 270 * 16);
    }
  }

 private:
  const double* _turn;
  QPixmap _pixmap;
};

const QRegularExpression& codePattern() {
  static const QRegularExpression pattern(
      uR"(^[A-Za-z0-9_!#$%^&*(),.?:{}|<>=+\\/;~\[\]\-@"`]+$)"_s);
  return pattern;
}

}  // namespace

TextEditingValue VerifyCodeFormatter::formatEditUpdate(const TextEditingValue&,
                                                       const TextEditingValue& newValue) const {
  if (newValue.text.isEmpty() || codePattern().match(newValue.text).hasMatch()) return newValue;
  return TextEditingValue::collapsed(QString(), 0);
}

PluginLoadingWidget::PluginLoadingWidget(Inputs inputs, QWidget* parent)
    : QWidget(parent), _inputs(std::move(inputs)) {
  setObjectName(u"pluginLoadingWidget"_s);
  _controller = new TextEditingController(QString(), this);
  auto* column = new QVBoxLayout(this);
  column->setAlignment(Qt::AlignCenter);
  column->setSpacing(16);
  _picture = new TurningPicture(&_turn, this);
  column->addWidget(_picture, 0, Qt::AlignHCenter);
  _status = new QLabel(this);
  _status->setObjectName(u"pluginLoadingText"_s);
  _status->setAlignment(Qt::AlignCenter);
  _status->setFont(vn::kit::font(this, 14));
  column->addWidget(_status, 0, Qt::AlignHCenter);

  PluginTextField::Options field;
  field.inputFormatters = InputFormatters{std::make_shared<VerifyCodeFormatter>()};
  field.controller = _controller;
  field.isPassword = true;
  field.showSubmitButton = true;
  field.submitEnabled = true;
  field.onSubmit = [this](const QString& code) { _submitCode(code); };
  _codeField = new PluginTextField(std::move(field), this);
  column->addWidget(_codeField, 0, Qt::AlignHCenter);

  _cancel = new QLabel(this);
  _cancel->setObjectName(u"pluginLoadingCancel"_s);
  _cancel->setCursor(Qt::PointingHandCursor);
  _cancel->setStyleSheet(u"color: #3773F5; font-size: 14px;"_s);
  _cancel->installEventFilter(this);
  column->addWidget(_cancel, 0, Qt::AlignHCenter);

  _animation = vn::toolkit::periodic(33, [this] {
    _turn = std::fmod(_turn + 33.0 / 1000.0, 1.0);
    _picture->update();
  });
  _evaluate();
}

PluginLoadingWidget::~PluginLoadingWidget() = default;

void PluginLoadingWidget::setInputs(Inputs inputs) {
  const PluginState before = _inputs.state;
  _inputs = std::move(inputs);
  if (before != _inputs.state && _inputs.state != PluginState::hostLoging &&
      _inputs.state != PluginState::waitingInputVerifyCode) {
    _countdown.reset();
  }
  _evaluate();
}

bool PluginLoadingWidget::countdownRunning() const { return _countdown && _countdown->isActive(); }

bool PluginLoadingWidget::_isShowTimeLoading() const {
  const bool waiting =
      _inputs.state == PluginState::hostLoging || _inputs.state == PluginState::waitingInputVerifyCode;
  return waiting && (_inputs.noCheckCode || _inputs.needVerifyCode);
}

void PluginLoadingWidget::_evaluate() {
  const AppLocalizations& texts = getLocalizations(this);
  const bool timed = _isShowTimeLoading();
  if (timed && !_startTime) {
    _startTime = true;
    _countdown = vn::toolkit::periodic(1000, [this] { _tick(); });
  }
  QString status;
  bool waitingBlock = false;
  switch (_inputs.state) {
    case PluginState::connecting:
      status = plugin_config::connectionBeingEstablishedTag(texts);
      if (_inputs.isFirstSeamless) status += u" "_s + plugin_config::firstSeamlessConn(texts);
      break;
    case PluginState::waitFirstFrame:
      status = plugin_config::enteringTheRemoteDesktopTag(texts);
      break;
    case PluginState::hostLoging:
    case PluginState::waitingInputVerifyCode:
      waitingBlock = true;
      if (timed && !(_inputs.isFastCodeProject && !_inputs.needVerifyCode)) {
        status = plugin_config::waitingReceiveTag(texts) + u"（"_s + QString::number(_secondsLeft) + u"s）..."_s;
      } else {
        status = plugin_config::connectionBeingEstablishedTag(texts);
      }
      break;
    default:
      break;
  }
  _status->setText(status);
  _status->setVisible(!status.isEmpty());
  const bool showField = waitingBlock && timed && _inputs.verifyCodeTimes > 0 && !_inputs.needVerifyCode;
  PluginTextField::Options field = _codeField->options();
  field.errorText = _errorText;
  field.hintText = texts.input_verify_code();
  _codeField->setOptions(std::move(field));
  _codeField->setVisible(showField);
  _cancel->setText(plugin_config::cancelConnectTag(texts));
  _cancel->setVisible(waitingBlock);
}

void PluginLoadingWidget::_tick() {
  _secondsLeft -= 1;
  if (_secondsLeft <= 1) {
    _countdown.reset();
    _evaluate();
    if (_inputs.onTimeout) _inputs.onTimeout();
    return;
  }
  _evaluate();
}

void PluginLoadingWidget::_submitCode(const QString& code) {
  if (code.isEmpty()) {
    _errorText = plugin_config::emptyVerificationCodeTag(getLocalizations(this));
    _evaluate();
    return;
  }
  _errorText.clear();
  _evaluate();
  if (_inputs.onVerifyCode) _inputs.onVerifyCode(code);
}

QString PluginLoadingWidget::statusText() const { return !_status->isHidden() ? _status->text() : QString(); }

bool PluginLoadingWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _cancel && event->type() == QEvent::MouseButtonRelease) {
    _countdown.reset();
    if (_inputs.onCancel) _inputs.onCancel();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
