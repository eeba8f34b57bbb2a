#include "hot_keys_widget.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "control_box.h"
#include "control_key_rules.h"
#include "general_option_widgets.h"
#include "hardware_keyboard/hardware_keyboard.h"
#include "hot_keys_view_model.h"
#include "input/pexa_input.h"
#include "input_method_utils.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "setup_cells.h"
#include "setup_section_widget.h"
#include "text/pexa_link.h"

using namespace Qt::Literals::StringLiterals;

using control_ui::colorText;
using control_ui::runTask;

// --- HotKeysListItem

HotKeysListItem::HotKeysListItem(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  const PexaThemeExtension& theme = vn::kit::theme(parent != nullptr ? parent : this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* name = new QLabel(_options.name, this);
  name->setObjectName(u"hotKeyName"_s);
  name->setFixedWidth(kNameWidth);
  name->setWordWrap(true);
  name->setStyleSheet(u"color: %1; font-size: 14px;"_s.arg(colorText(_options.isHeader ? theme.text3 : theme.text1)));
  layout->addWidget(name);
  if (_options.isHeader) {
    auto* caption = new QLabel(_options.value, this);
    caption->setObjectName(u"hotKeyCaption"_s);
    caption->setStyleSheet(u"color: %1; font-size: 14px;"_s.arg(colorText(theme.text3)));
    layout->addWidget(caption, 1);
    return;
  }
  PexaInput::Options field;
  field.placeholder = _options.hint;
  field.size = InputSize::middle;
  field.width = 160;
  field.readOnly = true;
  field.enabled = _options.on;
  field.enabledStyle = true;
  field.onFocus = [this] {
    if (_options.onFocus) _options.onFocus();
  };
  field.onBlur = [this] {
    if (_options.onBlur) _options.onBlur();
  };
  _editable = _options.on;
  _field = new PexaInput(field, this);
  _field->setObjectName(u"hotKeyField"_s);
  layout->addWidget(_field);
  if (QLineEdit* edit = _field->lineEdit()) edit->installEventFilter(this);
  if (_options.type == HotKeyType::multipleNumbers) {
    _numbers = new QLabel(getLocalizations(parent != nullptr ? parent : this).andNumbers(), this);
    _numbers->setObjectName(u"hotKeyNumbers"_s);
    _numbers->setStyleSheet(u"color: %1; font-size: 14px;"_s.arg(colorText(theme.text1)));
    layout->addWidget(_numbers);
  }
  _warning = new QLabel(getLocalizations(parent != nullptr ? parent : this).repeatHotKey(), this);
  _warning->setObjectName(u"hotKeyRepeat"_s);
  _warning->setStyleSheet(u"color: %1; font-size: 12px;"_s.arg(colorText(theme.danger)));
  _warning->hide();
  layout->addWidget(_warning);
  layout->addStretch(1);
  applyField();
  update(_options.on, _options.value);
}

void HotKeysListItem::applyField() {
  if (_field == nullptr || _editable == _options.on) return;
  _editable = _options.on;
  PexaInput::Options field = _field->options();
  field.enabled = _options.on;
  _field->setOptions(std::move(field));
}

void HotKeysListItem::update(bool on, const QString& value) {
  _options.on = on;
  _options.value = value;
  applyField();
  if (_field == nullptr) return;
  const QPointer<HotKeysListItem> self(this);
  // Whatever the field shows meanwhile, it ends on the stored combination.
  QTimer::singleShot(kValueDelayMs, this, [self] {
    if (self && self->_field->text() != self->_options.value) self->_field->setValue(self->_options.value);
  });
}

void HotKeysListItem::setWarningShown(bool shown) {
  if (_warning != nullptr) _warning->setVisible(shown);
}

bool HotKeysListItem::eventFilter(QObject* watched, QEvent* event) {
  if (_field != nullptr && watched == _field->lineEdit() && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The field only shows what is stored; no key edits it, and Tab does not move on.
    if (key->isAutoRepeat() || !_options.on || !_options.type) return true;
    const LogicalKeyId pressed = key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z
                                     ? LogicalKeyId(key->key())
                                     : HardwareKeyboard::logicalKeyOf(*key);
    const Qt::KeyboardModifiers held = key->modifiers();
    control_rules::HeldModifiers modifiers;
    modifiers.ctrl = held.testFlag(Qt::ControlModifier) || key->key() == Qt::Key_Control;
    modifiers.alt = held.testFlag(Qt::AltModifier) || key->key() == Qt::Key_Alt;
    modifiers.shift = held.testFlag(Qt::ShiftModifier) || key->key() == Qt::Key_Shift;
    if (_options.onChanged) _options.onChanged(control_rules::recordCombination(pressed, modifiers, *_options.type));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// --- HotKeysWidget

HotKeysWidget::HotKeysWidget(HotKeysViewModel& model, QWidget* parent) : QWidget(parent), _model(model) {
  setObjectName(u"hotKeysWidget"_s);
  const QWidget* context = parent != nullptr ? parent : this;
  const AppLocalizations& texts = getLocalizations(context);
  auto* content = new QWidget();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* switchHolder = new QWidget(content);
  _switchHolder = new QVBoxLayout(switchHolder);
  _switchHolder->setContentsMargins(0, 0, 0, 0);
  column->addWidget(switchHolder);

  auto* box = new ControlBox(content);
  box->setObjectName(u"hotKeysBox"_s);
  box->setMaximumWidth(405);
  auto* rows = new QVBoxLayout(box);
  rows->setContentsMargins(16, 12, 16, 12);
  rows->setSpacing(12);
  HotKeysListItem::Options header;
  header.isHeader = true;
  header.name = texts.hotKeyName();
  header.value = texts.hotKeyDesc();
  rows->addWidget(new HotKeysListItem(header, box));
  const bool on = _model.hotKeyEnable();
  for (const HotKeyListItemModel& entry : _model.hotKeyList()) {
    const HotKey key = entry.hotKey();
    HotKeysListItem::Options row;
    row.on = on;
    row.name = entry.text(texts);
    row.value = entry.label();
    row.type = entry.type();
    row.hint = key == HotKey::remoteFileTransfer || key == HotKey::startVoiceCall || key == HotKey::startTextChat
                   ? texts.pressShortcutKey()
                   : texts.nothing();
    row.onChanged = [this, key](const KeyLists& combination) { record(key, combination); };
    row.onFocus = [this, key] { focusChanged(key, true); };
    row.onBlur = [this, key] { focusChanged(key, false); };
    auto* item = new HotKeysListItem(row, box);
    _rows.append({key, item});
    rows->addWidget(item);
  }
  PexaLink::Options restore;
  restore.title = texts.recoverDefaultSetup();
  restore.onTap = [this] { runTask(this, _model.recoverDefaultSetup()); };
  _restore = new PexaLink(restore, box);
  _restore->setObjectName(u"hotKeysRestore"_s);
  rows->addWidget(_restore, 0, Qt::AlignRight);
  column->addWidget(box);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  SetupSectionWidget::Options frame;
  frame.title = texts.hotKeySetupTil();
  frame.child = content;
  layout->addWidget(new SetupSectionWidget(frame, this));
  rebuildSwitch();
  connect(&_model, &HotKeysViewModel::changed, this, &HotKeysWidget::refresh);
}

HotKeysListItem* HotKeysWidget::rowOf(HotKey key) const {
  for (const auto& [rowKey, item] : _rows) {
    if (rowKey == key) return item;
  }
  return nullptr;
}

void HotKeysWidget::rebuildSwitch() {
  const bool on = _model.hotKeyEnable();
  if (_switch != nullptr && _switch->options().value == on) return;
  if (_switch != nullptr) {
    // The focus stays here: left to itself it would move to the next widget of the page, which the
    // scrolling page then brings into view.
    QWidget* holder = _switchHolder->parentWidget();
    const QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && (focused == _switch || _switch->isAncestorOf(focused))) {
      holder->setFocusPolicy(Qt::ClickFocus);
      holder->setFocus(Qt::OtherFocusReason);
    }
    _switch->hide();
    _switch->deleteLater();
  }
  SetpCheckboxItemWidget::Options cell;
  cell.value = on;
  cell.title = getLocalizations(this).hotKeySetupDesc();
  cell.onChanged = [this](bool current) {
    const bool next = !current;
    runTask(this, _model.setHotKeyEnable(next));
    GeneralOptionServices::current().track(QString::fromUtf16(control_ui::kPage), u"热键设置"_s, next ? u"开启"_s : u"关闭"_s);
  };
  _switch = new SetpCheckboxItemWidget(cell, _switchHolder->parentWidget());
  _switch->setObjectName(u"hotKeysSwitch"_s);
  _switchHolder->addWidget(_switch);
}

void HotKeysWidget::refresh() {
  rebuildSwitch();
  const bool on = _model.hotKeyEnable();
  const std::optional<QString>& editing = _model.editingItemName();
  for (const HotKeyListItemModel& entry : _model.hotKeyList()) {
    HotKeysListItem* item = rowOf(entry.hotKey());
    if (item == nullptr) continue;
    item->update(on, entry.label());
    item->setWarningShown(_model.hasDuplicate() && editing == item->name());
  }
}

void HotKeysWidget::record(HotKey key, const KeyLists& combination) {
  // Tab alone moves nowhere and stores nothing.
  if (combination.size() == 1 && combination.first() == KeyList{logical_key::kTab}) return;
  HotKeyListItemModel* row = _model.row(key);
  if (row == nullptr) return;
  row->setCombination(combination);
  runTask(this, _model.updateHotKeyListItem(*row));
  QList<control_rules::HotKeyRow> rows;
  for (const HotKeyListItemModel& entry : _model.hotKeyList()) rows.append({entry.hotKey(), entry.combination()});
  _remembered = key;
  _model.setHasDuplicate(control_rules::isDuplicate(combination, hot_key::type(key), key, rows));
  refresh();
}

void HotKeysWidget::focusChanged(HotKey key, bool focused) {
  HotKeysListItem* item = rowOf(key);
  if (item == nullptr) return;
  if (focused) {
    InputMethodUtils::setEnglishInputMethod();
    const QPointer<HotKeysWidget> self(this);
    const QString name = item->name();
    QTimer::singleShot(HotKeysListItem::kValueDelayMs, this, [self, name] {
      if (self) self->_model.setEditingItemName(name);
    });
    return;
  }
  if (_model.hasDuplicate() && _remembered == key) {
    if (HotKeyListItemModel* row = _model.row(key)) {
      row->setCombination({});
      runTask(this, _model.updateHotKeyListItem(*row));
    }
  }
  _remembered.reset();
  _model.setHasDuplicate(false);
  _model.setEditingItemName(std::nullopt);
  InputMethodUtils::restoreInputMethod();
  refresh();
}
