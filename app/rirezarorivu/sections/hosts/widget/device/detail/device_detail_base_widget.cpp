#include "device_detail_base_widget.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "extension_kv_mac_address_on_vn_host.h"
#include "hover/pexa_hover_icon_widget.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "toast/pexa_toast.h"
#include "track_log.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kCardFontSize = 14;
constexpr double kCopiedToastTop = 56;

QLabel* cardText(const QString& name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QFont font = label->font();
  font.setPixelSize(kCardFontSize);
  label->setFont(font);
  label->setTextFormat(Qt::PlainText);
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return label;
}

void sendTrack(const QString& action) {
  const auto& hook = DeviceDetailBaseWidget::hooks().track;
  if (hook) {
    hook(u"设备_设备详情"_s, action);
    return;
  }
  TrackLog::Event event;
  event.clientPage = u"设备_设备详情"_s;
  event.action = action;
  TrackLog::sendDataAnalysisEvent(event);
}
}  // namespace

HostDetailItems getMacTopList(const VNHost& host) {
  HostDetailItemViewModel row;
  row.label = [](const AppLocalizations& texts) { return texts.kvmMacAddress(); };
  row.value = ExtensionKvMacAddressOnVNHost::getKvmMacAddress(host);
  row.valueType = HostDetailItemValueType::kvmMacAddress;
  row.accessory = HostDetailItemAccessoryType::edit;
  return {row};
}

DeviceDetailCardItemWidget::DeviceDetailCardItemWidget(QString label, QString value, std::function<void()> onTap,
                                                       int trailingGlyph, QWidget* parent)
    : QWidget(parent), _onTap(std::move(onTap)), _glyph(trailingGlyph) {
  setObjectName(u"DeviceDetailCardItemWidget"_s);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 8, 12, 8);
  row->setSpacing(4);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  _label = cardText(u"cardLabel"_s, label, this);
  _value = cardText(u"cardValue"_s, value, this);
  QPalette secondary = _label->palette();
  secondary.setColor(QPalette::WindowText, PexaThemeFunction::currentTheme().text2);
  _label->setPalette(secondary);
  // The value's colour is named too: left to the parents, it takes the application's dark text,
  // unreadable on the dark look's card.
  QPalette primary = _value->palette();
  primary.setColor(QPalette::WindowText, PexaThemeFunction::currentTheme().text1);
  _value->setPalette(primary);
  texts->addWidget(_label);
  texts->addWidget(_value);
  row->addLayout(texts, 1);
  if (_glyph != 0) {
    PexaHoverIconWidget::Options icon;
    icon.icon = PexaIconData(_glyph);
    icon.size = 16;
    icon.padding = 0;
    auto* glyph = new PexaHoverIconWidget(std::move(icon), this);
    glyph->setObjectName(u"cardIcon"_s);
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(glyph);
  }
  setCursor(Qt::PointingHandCursor);
}

DeviceDetailCardItemWidget::~DeviceDetailCardItemWidget() = default;

QString DeviceDetailCardItemWidget::label() const { return _label->text(); }
QString DeviceDetailCardItemWidget::value() const { return _value->text(); }

void DeviceDetailCardItemWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
}

DeviceDetailBaseWidget::Hooks& DeviceDetailBaseWidget::hooks() {
  static Hooks instance;
  return instance;
}

DeviceDetailBaseWidget::DeviceDetailBaseWidget(HostDetailItems items, bool editable,
                                               std::function<void(const HostDetailItemViewModel&)> editCallback,
                                               bool hideEditIcon, QWidget* parent)
    : QWidget(parent), _items(std::move(items)), _editable(editable), _editCallback(std::move(editCallback)) {
  setObjectName(u"DeviceDetailBaseWidget"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 4, 0, 4);
  layout->setSpacing(0);
  const AppLocalizations& texts = getLocalizations(parent);
  for (const HostDetailItemViewModel& item : _items) {
    const QString value = !item.value ? QString() : item.value->isEmpty() ? u"-"_s : *item.value;
    int glyph = 0;
    if (item.accessory == HostDetailItemAccessoryType::copy && item.value && !item.value->isEmpty()) {
      glyph = DeviceDetailCardItemWidget::kCopyGlyph;
    } else if (item.accessory == HostDetailItemAccessoryType::edit && _editable && !hideEditIcon) {
      glyph = DeviceDetailCardItemWidget::kArrowGlyph;
    }
    layout->addWidget(new DeviceDetailCardItemWidget(
        item.label ? item.label(texts) : QString(), value, [this, item] { tapped(item); }, glyph, this));
  }
}

DeviceDetailBaseWidget::~DeviceDetailBaseWidget() = default;

QList<DeviceDetailCardItemWidget*> DeviceDetailBaseWidget::cards() const {
  return findChildren<DeviceDetailCardItemWidget*>(Qt::FindDirectChildrenOnly);
}

void DeviceDetailBaseWidget::tapped(const HostDetailItemViewModel& item) {
  switch (item.accessory) {
    case HostDetailItemAccessoryType::copy: {
      if (item.valueType != HostDetailItemValueType::fastcode || !item.value || item.value->isEmpty()) return;
      sendTrack(u"更多_复制识别码"_s);
      QString id = *item.value;
      id.remove(QRegularExpression(u"\\s"_s));
      const AppLocalizations& texts = getLocalizations(this);
      const QString text =
          QStringList{texts.homeMyFastcodeCopy(id), texts.homeMyFastcodeCopy2(), texts.homeMyFastcodeCopy3()}.join(
              u'\n');
      QGuiApplication::clipboard()->setText(text);
      const auto& toast = hooks().showToast;
      if (toast) {
        toast(this, texts.copied(), kCopiedToastTop);
      } else {
        PexaToastOptions options;
        options.position = ToastPosition::top;
        options.topPosition = kCopiedToastTop;
        options.rootOverlay = true;
        PexaToast::showToast(this, texts.copied(), options);
      }
      return;
    }
    case HostDetailItemAccessoryType::edit:
      if (!_editable) return;
      if (item.valueType == HostDetailItemValueType::name) sendTrack(u"更多_修改设备名"_s);
      if (item.valueType == HostDetailItemValueType::description) sendTrack(u"更多_修改备注"_s);
      if (_editCallback) _editCallback(item);
      return;
    default:
      return;
  }
}
