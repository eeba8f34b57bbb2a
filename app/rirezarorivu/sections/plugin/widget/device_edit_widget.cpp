#include "device_edit_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "accurate_length_limiting_text_input_formatter.h"
#include "app_localizations.h"
#include "extension_detail_on_vn_host.h"
#include "extension_kv_mac_address_on_vn_host.h"
#include "host_utils.h"
#include "host_widget_parts_p.h"
#include "input/input_format.h"
#include "input/pexa_input.h"
#include "l10n.h"
#include "pexa_router.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "plugin_config.h"
#include "toast/pexa_toast.h"
#include "track_log.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString trackPage() { return u"设备_设备详情"_s; }

// A note is read as words ("UPS 供电"), so its spaces stay; a name or an address has none.
bool isRemoved(QChar c, bool keepSpaces) {
  return c.isSpace() && !(keepSpaces && c.category() == QChar::Separator_Space);
}

// The position `index` of `text` moves left by the whitespace removed before it.
int shifted(const QString& text, int index, bool keepSpaces) {
  if (index < 0) return index;
  int removed = 0;
  const int end = std::min<int>(index, text.size());
  for (int i = 0; i < end; ++i) {
    if (isRemoved(text.at(i), keepSpaces)) ++removed;
  }
  return index - removed;
}

void track(const QString& action, const QString& value) {
  const auto& hook = DeviceEditWidget::hooks().track;
  if (hook) {
    hook(trackPage(), action, value);
    return;
  }
  TrackLog::Event event;
  event.clientPage = trackPage();
  event.action = action;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

QCoro::Task<bool> sendNameOrDesc(std::shared_ptr<VNHost> host, std::optional<QString> name,
                                 std::optional<QString> desc) {
  const auto& hook = DeviceEditWidget::hooks().updateNameOrDesc;
  QCoro::Task<bool> request = hook ? hook(std::move(host), std::move(name), std::move(desc))
                                   : ExtensionDetailOnVNHost::updateNameOrDesc(std::move(host), std::move(name), std::move(desc));
  const bool done = co_await std::move(request);
  co_return done;
}

QCoro::Task<bool> sendMemo(std::shared_ptr<VNHost> host, QString memo) {
  const auto& hook = DeviceEditWidget::hooks().updateFastCodeDeviceMemo;
  QCoro::Task<bool> request = hook ? hook(std::move(host), std::move(memo))
                                   : ExtensionDetailOnVNHost::updateFastCodeDeviceMemo(std::move(host), std::move(memo));
  const bool done = co_await std::move(request);
  co_return done;
}

QCoro::Task<bool> sendMac(std::shared_ptr<VNHost> host, QString mac, OperateMethod method) {
  const auto& hook = DeviceEditWidget::hooks().handleMacAddressApi;
  QCoro::Task<bool> request = hook ? hook(std::move(host), std::move(mac), method)
                                   : ExtensionKvMacAddressOnVNHost::handleMacAddressApi(std::move(host), std::move(mac), method);
  const bool done = co_await std::move(request);
  co_return done;
}

void showFailed(QWidget* context) {
  const QString text = getLocalizations(context).failedTip();
  const auto& hook = DeviceEditWidget::hooks().showToast;
  if (hook) {
    hook(context, text);
    return;
  }
  PexaToastOptions options;
  options.position = ToastPosition::center;
  options.rootOverlay = true;
  PexaToast::showToast(context, text, options);
}

void popPage(QWidget* context) {
  const auto& hook = DeviceEditWidget::hooks().popPage;
  if (hook) {
    hook(context);
    return;
  }
  PexaRouter::pop(context);
}

}  // namespace

TextEditingValue WhitespaceDenyingFormatter::formatEditUpdate(const TextEditingValue&,
                                                               const TextEditingValue& newValue) const {
  const QString& text = newValue.text;
  const bool keep = _keepSpaces;
  if (std::none_of(text.begin(), text.end(), [keep](QChar c) { return isRemoved(c, keep); })) return newValue;
  TextEditingValue result;
  for (QChar c : text) {
    if (!isRemoved(c, keep)) result.text.append(c);
  }
  result.selectionBase = shifted(text, newValue.selectionBase, keep);
  result.selectionExtent = shifted(text, newValue.selectionExtent, keep);
  result.composingStart = shifted(text, newValue.composingStart, keep);
  result.composingEnd = shifted(text, newValue.composingEnd, keep);
  return result;
}

DeviceEditWidget::Hooks& DeviceEditWidget::hooks() {
  static Hooks instance;
  return instance;
}

DeviceEditWidget::DeviceEditWidget(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"DeviceEditWidget"_s);
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 8, 16, 16);
  column->setSpacing(8);

  auto* navigation = new QHBoxLayout;
  navigation->setSpacing(4);
  const QPointer<DeviceEditWidget> self(this);
  _back = new host_widget_parts::GlyphButton(
      _options.showBackArrow ? host_widget_parts::kBackGlyph : host_widget_parts::kChevronGlyph, 28,
      [self] { if (self) self->back(); }, this);
  _back->setObjectName(u"deviceEditBack"_s);
  navigation->addWidget(_back);
  _title = host_widget_parts::textLabel(u"deviceEditTitle"_s, {}, 16, this, true);
  navigation->addWidget(_title, 1);
  _save = new QPushButton(this);
  _save->setObjectName(u"deviceEditSave"_s);
  _save->setFlat(true);
  _save->setCursor(Qt::PointingHandCursor);
  connect(_save, &QPushButton::clicked, this, [self] {
    if (self) host_widget_parts::runDetached(self->save(true), u"[device_edit_widget] [save]"_s);
  });
  navigation->addWidget(_save);
  column->addLayout(navigation);

  PexaInput::Options field;
  const bool isNote = _options.item && _options.item->valueType == HostDetailItemValueType::description;
  field.inputFormatters = {std::make_shared<WhitespaceDenyingFormatter>(isNote),
                           std::make_shared<AccurateLengthLimitingTextInputFormatter>(_options.maxLength)};
  field.textAlign = Qt::AlignLeft;
  field.onChanged = [self](const QString&) {
    if (self) self->refreshTexts();
  };
  field.onSubmitted = [self](const QString&) {
    if (self) host_widget_parts::runDetached(self->save(false), u"[device_edit_widget] [save]"_s);
  };
  _input = new PexaInput(std::move(field), this);
  _input->setObjectName(u"deviceEditInput"_s);
  column->addWidget(_input);
  _error = host_widget_parts::textLabel(u"deviceEditError"_s, {}, 12, this);
  _error->setWordWrap(true);
  column->addWidget(_error);
  column->addStretch(1);

  _input->setValue(_options.item && _options.item->value ? *_options.item->value : QString());
  refreshTexts();
}

DeviceEditWidget::~DeviceEditWidget() { *_alive = false; }

QString DeviceEditWidget::text() const { return _input->text(); }

QString DeviceEditWidget::rowTitle() const {
  return _options.item && _options.item->label ? _options.item->label(getLocalizations(this)) : QString();
}

QString DeviceEditWidget::errorText(const AppLocalizations& texts, const HostDetailItemViewModel& item,
                                    const QString& text, int maxLength) {
  const QString title = item.label ? item.label(texts) : QString();
  if (item.valueType == HostDetailItemValueType::kvmMacAddress) {
    if (text.isEmpty() || InputFormat::isMacAddressValid(text)) return {};
    return u"* "_s + title + texts.kvmMacAddressIncorrect();
  }
  return u"* "_s + title + plugin_config::limitedCharTag(texts, maxLength);
}

void DeviceEditWidget::refreshTexts() {
  const AppLocalizations& texts = getLocalizations(this);
  const QString title = rowTitle();
  _title->setText(plugin_config::editTag(texts) + title);
  _save->setText(plugin_config::saveTag(texts));
  PexaInput::Options field = _input->options();
  const QString hint = plugin_config::pleaseEnterTag(texts) + title;
  if (field.placeholder != hint) {
    field.placeholder = hint;
    _input->setOptions(std::move(field));
  }
  _error->setText(_options.item ? errorText(texts, *_options.item, _input->text(), _options.maxLength) : QString());
  QPalette palette = _error->palette();
  palette.setColor(QPalette::WindowText, host_widget_parts::themeOf(this).danger);
  _error->setPalette(palette);
  QPalette page = this->palette();
  page.setColor(QPalette::Window, host_widget_parts::themeOf(this).bg4);
  page.setColor(QPalette::WindowText, host_widget_parts::themeOf(this).text1);
  setPalette(page);
  QPalette button = _save->palette();
  button.setColor(QPalette::ButtonText, host_widget_parts::themeOf(this).primary);
  _save->setPalette(button);
}

void DeviceEditWidget::refill() {
  const QString value = _options.item && _options.item->value ? *_options.item->value : QString();
  _input->setValue(value);
  if (QLineEdit* line = _input->lineEdit()) line->setCursorPosition(int(line->text().size()));
  refreshTexts();
}

void DeviceEditWidget::setOptions(Options options) {
  const std::optional<QString> before = _options.item ? _options.item->value : std::nullopt;
  const std::optional<QString> after = options.item ? options.item->value : std::nullopt;
  const bool macRow = options.item && options.item->valueType == HostDetailItemValueType::kvmMacAddress;
  _options = std::move(options);
  _back->setGlyph(_options.showBackArrow ? host_widget_parts::kBackGlyph : host_widget_parts::kChevronGlyph);
  if (before != after || (_isReset && macRow)) {
    _isReset = false;
    refill();
    return;
  }
  refreshTexts();
}

QCoro::Task<> DeviceEditWidget::save(bool fromButton) {
  // A second press while the first request is out would send the value twice.
  if (_saving) co_return;
  if (fromButton) _isReset = false;
  const QString value = _input->text();
  if (_options.item) _options.item->value = value;
  _input->unfocus();
  const std::shared_ptr<VNHost> host = _options.host;
  const std::optional<HostDetailItemValueType> type =
      _options.item ? std::optional(_options.item->valueType) : std::nullopt;
  const std::weak_ptr<bool> alive = _alive;
  QPointer<DeviceEditWidget> self(this);
  // Whether the server refused a value it was sent.
  bool refused = false;
  if (type == HostDetailItemValueType::name) {
    track(u"更多_修改设备名"_s, u"保存"_s);
    // The host manager refuses an empty name without asking the server; nothing is lost.
    if (!value.isEmpty() && host) {
      _saving = true;
      QCoro::Task<bool> request = sendNameOrDesc(host, value, std::nullopt);
      const bool saved = co_await std::move(request);
      if (alive.expired()) co_return;
      _saving = false;
      refused = !saved;
    }
  } else if (type == HostDetailItemValueType::description) {
    track(u"更多_修改备注"_s, u"保存"_s);
    if (host) {
      _saving = true;
      QCoro::Task<bool> request = host->fcStateInfo ? sendMemo(host, value) : sendNameOrDesc(host, std::nullopt, value);
      const bool saved = co_await std::move(request);
      if (alive.expired()) co_return;
      _saving = false;
      refused = !saved;
    }
  } else if (type == HostDetailItemValueType::kvmMacAddress && host && HostUtils::isKvmType(*host)) {
    if (!value.isEmpty() && !InputFormat::isMacAddressValid(value)) {
      refreshTexts();
      co_return;
    }
    const OperateMethod method = value.isEmpty() ? OperateMethod::kvmDelete : OperateMethod::kvmPost;
    host_widget_parts::runDetached(
        [](std::shared_ptr<VNHost> target, QString mac, OperateMethod how) -> QCoro::Task<> {
          QCoro::Task<bool> request = sendMac(std::move(target), std::move(mac), how);
          co_await std::move(request);
        }(host, value, method),
        u"[device_edit_widget] [save]"_s);
  }
  if (refused) {
    VnLogger::warning(u"[device_edit_widget] [save] the server kept the old value"_s);
    showFailed(this);
    co_return;
  }
  if (_options.onSave && _options.item) _options.onSave(*_options.item);
  if (!self) co_return;
  if (_options.isPushPage) popPage(this);
}

void DeviceEditWidget::back() {
  if (_options.onBack) _options.onBack();
  _isReset = true;
  const QString value = _options.item && _options.item->value ? *_options.item->value : QString();
  _input->setValue(value);
  _input->unfocus();
  refreshTexts();
  if (!_options.item) return;
  if (_options.item->valueType == HostDetailItemValueType::name) track(u"更多_修改设备名"_s, u"返回"_s);
  if (_options.item->valueType == HostDetailItemValueType::description) track(u"更多_修改备注"_s, u"返回"_s);
}

void DeviceEditWidget::mousePressEvent(QMouseEvent* event) {
  _input->unfocus();
  QWidget::mousePressEvent(event);
}

void DeviceEditWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A page built before the router showed it takes the window's look and language once there.
  if (event->type() == QEvent::ParentChange) refreshTexts();
}

void DeviceEditWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (_focusedOnce) return;
  _focusedOnce = true;
  const QPointer<PexaInput> field(_input);
  QMetaObject::invokeMethod(
      this, [field] { if (field) field->setFocus(); }, Qt::QueuedConnection);
}
