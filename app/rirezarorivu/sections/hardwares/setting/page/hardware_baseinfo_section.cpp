#include "hardware_baseinfo_section.h"

#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "accurate_length_limiting_text_input_formatter.h"
#include "app_localizations.h"
#include "detail_frame_widgets.h"
#include "hardware_checks.h"
#include "hardware_setting_parts.h"
#include "hardware_setting_services.h"
#include "input/pexa_input.h"
#include "input/text_editing_controller.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "p_http_error.h"
#include "pexa_theme_extension.h"
#include "text/pexa_link.h"
#include "toast/pexa_toast.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A device name has no white space anywhere: typed or pasted blanks are dropped, the caret kept
// where the remaining text puts it.
class NoWhitespaceFormatter final : public TextInputFormatter {
 public:
  TextEditingValue formatEditUpdate(const TextEditingValue&, const TextEditingValue& newValue) const override {
    if (newValue.isComposing()) return newValue;
    QString text;
    int caret = -1;
    const int extent = newValue.selectionExtent;
    for (int i = 0; i < newValue.text.size(); ++i) {
      if (i == extent) caret = int(text.size());
      if (!newValue.text.at(i).isSpace()) text.append(newValue.text.at(i));
    }
    if (text == newValue.text) return newValue;
    if (caret < 0) caret = int(text.size());
    return TextEditingValue::collapsed(text, caret);
  }
};

}  // namespace

// ---- HardwareBaseinfoSection ----

HardwareBaseinfoSection::HardwareBaseinfoSection(std::shared_ptr<WakeupDeviceItem> device,
                                                 std::function<void()> onEditName, std::function<void()> onEditRemark,
                                                 QWidget* parent)
    : QWidget(parent), _onEditName(std::move(onEditName)), _onEditRemark(std::move(onEditRemark)) {
  setObjectName(u"hardwareBaseinfoSection"_s);
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  setDevice(std::move(device));
}

void HardwareBaseinfoSection::setDevice(std::shared_ptr<WakeupDeviceItem> device) {
  _device = std::move(device);
  syncFromHardware();
}

void HardwareBaseinfoSection::syncFromHardware() {
  _displayName = _device ? _device->name : QString();
  _displayRemark = _device ? _device->description : QString();
  rebuild();
}

void HardwareBaseinfoSection::rebuild() {
  while (QLayoutItem* item = _column->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  const AppLocalizations& texts = getLocalizations(this);
  auto* rows = new QWidget;
  auto* column = new QVBoxLayout(rows);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const QPointer<HardwareBaseinfoSection> self(this);
  auto* name = new HardwareSettingCell({.title = texts.hardwareName(), .value = _displayName, .onTap = [self] {
                                          if (self && self->_onEditName) self->_onEditName();
                                        }});
  name->setObjectName(u"hardwareNameRow"_s);
  column->addWidget(name);
  auto* note = new HardwareSettingCell({.title = texts.note(), .value = _displayRemark, .onTap = [self] {
                                          if (self && self->_onEditRemark) self->_onEditRemark();
                                        }});
  note->setObjectName(u"hardwareNoteRow"_s);
  column->addWidget(note);
  _column->addWidget(new HardwareSettingCard(rows));
}

// ---- HardwareBaseinfoEditWidget ----

HardwareBaseinfoEditWidget::HardwareBaseinfoEditWidget(std::shared_ptr<WakeupDeviceItem> device,
                                                       HardwareBaseinfoEditType type, QString name, QString remark,
                                                       std::function<void()> onBack, std::function<void()> onSaved,
                                                       int maxLength, QWidget* parent)
    : QWidget(parent),
      _device(std::move(device)),
      _type(type),
      _onBack(std::move(onBack)),
      _onSaved(std::move(onSaved)),
      _maxLength(maxLength) {
  setObjectName(u"hardwareBaseinfoEdit"_s);
  setAutoFillBackground(true);
  _nameController = new TextEditingController(name, this);
  _remarkController = new TextEditingController(remark, this);
  const AppLocalizations& texts = getLocalizations(this);
  const bool isName = _type == HardwareBaseinfoEditType::name;
  const QString label = isName ? texts.hardwareName() : texts.note();
  const QPointer<HardwareBaseinfoEditWidget> self(this);
  auto save = [self] {
    if (!self) return;
    QCoro::Task<> saving = self->_handleSave();
    Q_UNUSED(saving);
  };

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  PexaLink::Options link;
  link.title = texts.save();
  link.onTap = save;
  auto* saveLink = new PexaLink(link);
  saveLink->setObjectName(u"hardwareBaseinfoSave"_s);
  saveLink->setAccessibleName(texts.save());
  _save = saveLink;
  column->addWidget(new DetailNavWidget(
      {.title = texts.edit() + label, .onBack = _onBack, .rightView = saveLink, .subtitle = nullptr}, this));

  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 16, 16, 16);
  body->setSpacing(8);
  PexaInput::Options input;
  input.controller = isName ? _nameController : _remarkController;
  input.placeholder = texts.pleaseEnter() + label;
  input.size = InputSize::larger;
  input.fontSize = 16;
  input.inputFormatters = {std::make_shared<AccurateLengthLimitingTextInputFormatter>(_maxLength)};
  if (isName) input.inputFormatters.prepend(std::make_shared<NoWhitespaceFormatter>());
  input.onSubmitted = [save](const QString&) { save(); };
  input.autofocus = true;
  _field = new PexaInput(input, this);
  _field->setObjectName(u"hardwareBaseinfoField"_s);
  _field->setAccessibleName(label);
  body->addWidget(_field);
  vn::kit::KitText::Options hint;
  hint.text = (isName ? u"* "_s + label : label) + texts.limitedChar(_maxLength);
  hint.style = vn::kit::KitTextLook{.size = 12, .color = std::nullopt, .weight = QFont::Normal, .height = 1.4};
  hint.colorRole = &PexaThemeExtension::danger;
  auto* hintText = new vn::kit::KitText(hint, this);
  hintText->setObjectName(u"hardwareBaseinfoHint"_s);
  hintText->setAccessibleName(hint.text);
  body->addWidget(hintText);
  column->addLayout(body);
  column->addStretch(1);
}

HardwareBaseinfoEditWidget::~HardwareBaseinfoEditWidget() = default;

QString HardwareBaseinfoEditWidget::text() const {
  return (_type == HardwareBaseinfoEditType::name ? _nameController : _remarkController)->text();
}

void HardwareBaseinfoEditWidget::mousePressEvent(QMouseEvent* event) {
  // A press anywhere outside the field takes the focus away from it.
  if (_field) _field->unfocus();
  QWidget::mousePressEvent(event);
}

QCoro::Task<> HardwareBaseinfoEditWidget::_handleSave() {
  if (_saving) co_return;
  const QPointer<HardwareBaseinfoEditWidget> self(this);
  const QString name = _nameController->text().trimmed();
  const QString remark = _remarkController->text().trimmed();
  const AppLocalizations& texts = getLocalizations(this);
  const bool isName = _type == HardwareBaseinfoEditType::name;
  if (isName && name.isEmpty()) {
    PexaToast::showToast(window(), texts.hwFieldCannotBeEmpty(texts.hardwareName()));
    co_return;
  }
  _saving = true;
  _save->setEnabled(false);
  std::optional<QString> message;
  try {
    std::shared_ptr<WakeupDeviceItem> device = _device;
    std::optional<QString> newName = isName ? std::optional<QString>(name) : std::nullopt;
    std::optional<QString> newRemark = isName ? std::nullopt : std::optional<QString>(remark);
    QCoro::Task<void> saving = HardwareSettingServices::current().updateNameOrDesc(device, newName, newRemark);
    co_await std::move(saving);
    if (!self) co_return;
    _field->unfocus();
    _saving = false;
    _save->setEnabled(true);
    const std::function<void()> saved = _onSaved;
    if (saved) saved();
    co_return;
  } catch (const PHttpError& error) {
    message = ResponseError::of(error).code == 3002 ? texts.deviceNotExist() : texts.settingFail();
  } catch (const std::exception&) {
    message = texts.settingFail();
  }
  if (!self) co_return;
  if (message) PexaToast::showToast(window(), *message);
  _saving = false;
  _save->setEnabled(true);
}
