/*
 * Runs the form that starts and ends casting this PC, keeping its input, button and status line in
 * step with the view model's status and the valid-code flag. Typing sets the flag, and the flag
 * enables the button. Enter or a click then leads through a chain of coroutines: safety reminder,
 * monitor lookup, a picker if there are several displays, and the connect handler. While a cast is
 * active the same button asks for confirmation and tears the cast down. The outermost coroutines
 * are started without being awaited, so their code checks a QPointer after a suspension before it
 * touches the widget again.
 */
#include "projection_connect_widget.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <stdexcept>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "input/input_format.h"
#include "input/pexa_input.h"
#include "input/text_editing_controller.h"
#include "l10n.h"
#include "pexa_router.h"
#include "pexa_theme_function.h"
#include "projection_dialog.h"
#include "projection_flag.h"
#include "projection_handlers.h"
#include "projection_page_services.h"
#include "projection_page_style.h"
#include "projection_view_model.h"
#include "toast/pexa_toast.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kInputWidth = 320;

// Repacks the maps as a JSON array so that MonitorsInfo's own parser does the reading. It may
// throw into the caller's try block.
QList<MonitorInfo> monitorsOf(const QList<QVariantMap>& list) {
  QJsonArray array;
  for (const QVariantMap& map : list) array.append(QJsonValue::fromVariant(map));
  return MonitorsInfo::fromJson(array).monitors;
}

}  // namespace

// The controller, flag and view model are kept as plain pointers and are not owned here, so they
// have to outlive the widget's use of them. The closing refresh() is required: the button is
// created without a text or a disabled state, and both come from there.
ProjectionConnectWidget::ProjectionConnectWidget(TextEditingController* controller, ProjectionFlag* castCodeValid,
                                                 ProjectionViewModel* viewModel, QWidget* parent)
    : QWidget(parent), _controller(controller), _castCodeValid(castCodeValid), _viewModel(viewModel) {
  setObjectName(u"projectionConnectWidget"_s);
  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& theme = projection_style::theme(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(projection_style::label(texts.projectionShareDesktopTitle(), 16, theme.text1, this, true));

  auto* row = new QHBoxLayout();
  row->setSpacing(12);
  PexaInput::Options input;
  input.placeholder = texts.projectionInputCodePlaceholder();
  input.maxLength = 6;
  input.inputFormatters = InputFormat::getFormatterByType(InputType::onlyNum);
  input.keyboardType = Qt::ImhDigitsOnly;
  input.size = InputSize::larger;
  input.width = kInputWidth;
  input.controller = controller;
  // Writes only the flag; the button follows through the flag's changed signal. That signal fires
  // on real changes only, so typing "12345" leaves the button alone and the sixth digit enables
  // it.
  input.onChanged = [this](const QString& text) { _castCodeValid->setValue(_isValidCastCode(text)); };
  input.onSubmitted = [this](const QString& text) { onSubmitted(text); };
  _input = new PexaInput(std::move(input), this);
  _input->setObjectName(u"projectionCastCodeInput"_s);
  _input->setFixedWidth(kInputWidth);
  row->addWidget(_input);
  PexaButtonOptions button;
  button.type = BtnType::primary;
  button.themeColor = BtnThemeColor::blue;
  button.height = 40;
  button.onTap = [this] { onTap(); };
  _button = new PexaButton(std::move(button), this);
  _button->setObjectName(u"projectionCastButton"_s);
  row->addWidget(_button);
  row->addStretch(1);
  column->addLayout(row);
  _statusLine = projection_style::label(QString(), 14, theme.text2, this);
  _statusLine->setObjectName(u"projectionStatusLine"_s);
  column->addWidget(_statusLine);

  // The flag matters to the button alone, while a change of the model can also lock the input and
  // alter the status line, hence the two different slots.
  connect(_castCodeValid, &ProjectionFlag::changed, this, &ProjectionConnectWidget::refreshButton);
  connect(viewModel, &ProjectionViewModel::changed, this, &ProjectionConnectWidget::refresh);
  refresh();
}

// Surrounding spaces are tolerated, so " 123456 " passes. Code that sends the text on has to trim
// it too, as _handleConnect does.
bool ProjectionConnectWidget::_isValidCastCode(const QString& text) {
  static const QRegularExpression sixDigits(u"^\\d{6}$"_s);
  return sixDigits.match(text.trimmed()).hasMatch();
}

void ProjectionConnectWidget::refresh() {
  const ProjectionStatus status = _viewModel->status();
  const bool active = isActive(status);
  // The model can signal changes that leave the active state as it was, and then the input's
  // options are not rewritten. The second test also catches an input whose readOnly disagrees with
  // the remembered state.
  if (active != _lastActive || _input->options().readOnly != active) {
    _lastActive = active;
    PexaInput::Options options = _input->options();
    options.readOnly = active;
    options.enabled = !active;
    options.enabledStyle = active;
    _input->setOptions(std::move(options));
  }
  const AppLocalizations& texts = getLocalizations(this);
  // Any status other than these two leaves the line empty, and the label is then hidden so that it
  // takes no room in the layout.
  QString line;
  if (status == ProjectionStatus::connecting) line = texts.projectionConnecting();
  if (status == ProjectionStatus::projecting) line = texts.projectionCastingFromThisDevice();
  _statusLine->setText(line);
  _statusLine->setVisible(!line.isEmpty());
  refreshButton();
}

// Starts from a copy of the current options, so the height, colours and tap handler survive. An
// active cast keeps the button enabled whatever the flag says, because the button is then the way
// to end it: active with a false flag gives disabled = false.
void ProjectionConnectWidget::refreshButton() {
  const AppLocalizations& texts = getLocalizations(this);
  const bool active = isActive(_viewModel->status());
  PexaButtonOptions options = _button->options();
  options.text = active ? texts.projectionEndButton() : texts.projectionCastButton();
  options.disabled = !active && !_castCodeValid->value();
  _button->setOptions(std::move(options));
}

// Enter can start a cast but does not end one, and an invalid code is ignored silently here,
// whereas a click answers it with a toast.
void ProjectionConnectWidget::onSubmitted(const QString& text) {
  const ProjectionStatus status = _viewModel->status();
  if (status == ProjectionStatus::connecting || status == ProjectionStatus::projecting) return;
  if (!_isValidCastCode(text)) return;
  // A QCoro task runs at once up to its first suspension and carries on after its Task object is
  // destroyed, so leaving this scope does not cancel the start.
  QCoro::Task<> starting = _safetyThenStartCast();
  Q_UNUSED(starting);
}

void ProjectionConnectWidget::onTap() {
  ProjectionPageServices& services = ProjectionPageServices::instance();
  if (isActive(_viewModel->status())) {
    services.track(u"导航_投屏"_s, u"结束投屏"_s);
    // The dialog's callback may run after this widget has been destroyed, so it captures a
    // QPointer instead of this. The dialog is popped first and therefore closes in either case.
    QPointer<ProjectionConnectWidget> self(this);
    QCoro::Task<> asking = ProjectionDialog::showEndProjectionGuideDialog(this, [self](QWidget* dialog) {
      if (dialog != nullptr) PexaRouter::pop(dialog);
      if (!self) return;
      QCoro::Task<> ending = self->_closeProjectionConnect();
      Q_UNUSED(ending);
    });
    Q_UNUSED(asking);
    return;
  }
  // Checks the controller's current text instead of the flag, which is shared and can be set from
  // elsewhere. The toast below answers a tap that arrives while the two disagree.
  if (_isValidCastCode(_controller->text())) {
    services.track(u"导航_投屏"_s, u"开始投屏"_s);
    QCoro::Task<> starting = _safetyThenStartCast();
    Q_UNUSED(starting);
    return;
  }
  PexaToast::showToast(this, getLocalizations(this).projectionInvalidCastCodeFormat());
}

QCoro::Task<bool> ProjectionConnectWidget::_ensureSafetyReminderAcknowledged() {
  QPointer<ProjectionConnectWidget> self(this);
  auto asking = ProjectionDialog::showSafetyReminderDialog(this);
  const bool acknowledged = co_await std::move(asking);
  // A widget destroyed while the reminder was open counts as not acknowledged, so the cast does
  // not go on.
  co_return acknowledged && !self.isNull();
}

QCoro::Task<> ProjectionConnectWidget::_safetyThenStartCast() {
  QPointer<ProjectionConnectWidget> self(this);
  auto asking = _ensureSafetyReminderAcknowledged();
  const bool acknowledged = co_await std::move(asking);
  if (!acknowledged || self.isNull()) co_return;
  auto starting = self->_proceedStartCast();
  co_await std::move(starting);
}

// Chooses the display and then connects. A failed monitor lookup is not fatal: the list is emptied
// and the flow continues as if there were a single display.
QCoro::Task<> ProjectionConnectWidget::_proceedStartCast() {
  QPointer<ProjectionConnectWidget> self(this);
  ProjectionPageServices& services = ProjectionPageServices::instance();
  QList<MonitorInfo> monitors;
  try {
    auto reading = services.getMonitorInfo();
    monitors = monitorsOf(co_await std::move(reading));
  } catch (const std::exception& error) {
    VnLogger::debug(u"[projection_connect_widget] getMonitorInfo failed, use single screen: "_s +
                    QString::fromUtf8(error.what()));
    monitors.clear();
  }
  if (self.isNull()) co_return;
  // With no choice to offer, display "0" is stored and the connection starts without a picker. Two
  // or more displays take the path below.
  if (monitors.size() <= 1) {
    services.setConfigToService(u"projection_screen_index"_s, u"base"_s, u"0"_s);
    self->_handleConnect();
    co_return;
  }
  // The picker opens only after this has finished. The badge windows are closed again by the
  // picker's cancel paths or by _handleConnect.
  auto badges = services.createProjectionIndexBadgeWindow();
  co_await std::move(badges);
  if (self.isNull()) co_return;
  // The callback delivers the row's position in the list sorted by display index. For displays
  // reported as 2, 0, 1 the rows are 0, 1, 2, and choosing the last one stores "2".
  auto picking = ProjectionDialog::showScreenPickerDialog(
      self, ProjectionDialog::buildScreenPickerMonitors(monitors),
      [self](QWidget* parentContext, QWidget* dialogContext, int screenIndex) {
        if (self) self->_onScreenPickerContinue(parentContext, dialogContext, screenIndex);
      });
  co_await std::move(picking);
}

void ProjectionConnectWidget::_onScreenPickerContinue(QWidget* parentContext, QWidget* dialogContext,
                                                      int screenIndex) {
  ProjectionPageServices& services = ProjectionPageServices::instance();
  services.track(u"导航_投屏"_s, u"屏幕选中_继续投屏"_s);
  // The service casts the display it keeps: a refused choice would cast another one, so the
  // picker stays open on the display in force and says why.
  if (!services.setConfigToService(u"projection_screen_index"_s, u"base"_s, QString::number(screenIndex))) {
    const AppLocalizations& texts = getLocalizations(this);
    PexaToast::showToast(dialogContext != nullptr ? dialogContext : this,
                         texts.settingNotSaved(texts.projectionPickDesktopTitle()));
    return;
  }
  // Connecting runs other code that might already remove the dialog, so it is tracked by a
  // QPointer and popped only if it still exists.
  const QPointer<QWidget> dialog(dialogContext);
  if (parentContext == nullptr) return;
  _handleConnect();
  if (dialog) PexaRouter::pop(dialog);
}

void ProjectionConnectWidget::_handleConnect() {
  ProjectionPageServices& services = ProjectionPageServices::instance();
  // No value means the service is not connected; an empty string means it is connected but no home
  // view model was found. The handler receives the two cases as distinct.
  std::optional<QString> code;
  if (services.isServiceConnected()) code = services.verificationCode();
  QCoro::Task<> closing = services.closeProjectionIndexWindow(u"projectionIndexWindow"_s);
  Q_UNUSED(closing);
  QCoro::Task<> connecting = ProjectionHandlers::handleConnect(this, _viewModel, _controller->text().trimmed(), code);
  Q_UNUSED(connecting);
}

QCoro::Task<> ProjectionConnectWidget::_closeProjectionConnect() {
  QPointer<ProjectionConnectWidget> self(this);
  // Tracked apart from the widget: if the page goes away during the wait below, a surviving model
  // still gets its status reset.
  QPointer<ProjectionViewModel> model(_viewModel);
  ProjectionPageServices& services = ProjectionPageServices::instance();
  const QVariantMap item = _viewModel->cppItemMap();
  if (!item.isEmpty() && item.contains(u"index"_s)) {
    try {
      bool ok = false;
      const int index = item.value(u"index"_s).toInt(&ok);
      // Without this check a non-numeric index would read as 0 and stop plugin 0. Throwing sends
      // it to the same log line as a failed stop, and the cleanup after the block still runs.
      if (!ok) throw std::invalid_argument("the casting session's index is not a number");
      services.stopPlugin(index);
    } catch (const std::exception& error) {
      VnLogger::debug(u"[projection_connect_widget] [_closeProjectionConnect] error: "_s +
                      QString::fromUtf8(error.what()));
    }
  }
  // Still before the first suspension, so the member can be used without a check.
  _viewModel->setProjectionConnectInfo(QVariantMap());
  auto closing = services.closeProjectionIndexWindow(u"projectionBorderWindow"_s);
  co_await std::move(closing);
  if (model) model->resetProjectionStatus();
  if (self) self->_clearRemoteCastInput();
}

// Clears the flag explicitly, so disabling the button does not depend on clear() reaching the
// input's onChanged.
void ProjectionConnectWidget::_clearRemoteCastInput() {
  _controller->clear();
  _castCodeValid->setValue(false);
}
