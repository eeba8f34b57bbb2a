#include "file_flash_transfer_widget.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "app_window_create_file_flash_transfer.h"
#include "general_option_widgets.h"
#include "global.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "path_setting_widgets.h"
#include "tray_services.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

FileFlashTransferWidget::Hooks FileFlashTransferWidget::defaultHooks() {
  Hooks hooks;
  hooks.setFileDragEnabled = [](bool enabled) { TrayServices::instance().setFileDragEnabled(enabled); };
  hooks.closeFlashWindow = [] {
    AppWindowCreateFileFlashTransfer::instance().closeWindow();  // not awaited
  };
  return hooks;
}

FileFlashTransferWidget::FileFlashTransferWidget(VNRcConfigModel& model, QWidget* parent, Hooks hooks)
    : QWidget(parent), _model(model), _hooks(std::move(hooks)) {
  setObjectName(u"fileFlashTransferWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _title = new QLabel(Global::isInternational() ? texts.flashFile() : texts.assistant(), this);
  QFont bold = _title->font();
  bold.setPointSizeF(14);
  bold.setBold(true);
  _title->setFont(bold);
  QPalette palette = _title->palette();
  palette.setColor(QPalette::WindowText, vn::kit::theme(this).text1);
  _title->setPalette(palette);
  column->addWidget(_title);
  ModelCheckbox::Options options;
  VNRcConfigModel* owner = &model;
  options.value = [owner] { return owner->enableFileFlashTransfer(); };
  const QPointer<FileFlashTransferWidget> self(this);
  options.store = [self](bool on) {
    if (self) self->store(on);
  };
  options.title = texts.enableFileFlashTransferTip();
  _checkbox = new ModelCheckbox(model, std::move(options), this);
  column->addWidget(_checkbox);
  column->addSpacing(8);
  _path = new AssistantPathWidget(model, this);
  column->addWidget(_path);
}

QString FileFlashTransferWidget::titleText() const { return _title->text(); }

void FileFlashTransferWidget::store(bool on) {
  const QPointer<FileFlashTransferWidget> self(this);
  QCoro::Task<> writing = _model.setEnableFileFlashTransfer(on);
  QCoro::connect(std::move(writing), this, [self] {
    if (!self) return;
    // The switch as now stored: without an account it reads false whatever was written.
    const bool stored = self->_model.enableFileFlashTransfer();
    if (self->_hooks.setFileDragEnabled) self->_hooks.setFileDragEnabled(stored);
    if (!stored && self->_hooks.closeFlashWindow) self->_hooks.closeFlashWindow();
  });
}
