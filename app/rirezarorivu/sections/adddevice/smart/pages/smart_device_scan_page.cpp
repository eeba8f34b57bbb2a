#include "smart_device_scan_page.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "smart_device_connect.h"
#include "smart_device_vm.h"
#include "smart_device_widgets.h"
#include "smart_scan_services.h"

using namespace Qt::StringLiterals;

namespace {

// One found device: its title over "SN: ...", and "Add" at the end.
class FoundItemCard final : public QWidget {
 public:
  FoundItemCard(const ScannedSmartDeviceItem& item, std::function<void()> onAdd, QWidget* parent) : QWidget(parent) {
    setObjectName(u"smartScanItem"_s);
    setAccessibleName(item.name);
    setFixedHeight(72);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    auto* column = new QVBoxLayout();
    column->setSpacing(4);
    QLabel* title = smart_widgets::text(item.title, 16, this, true);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setObjectName(u"smartScanItemTitle"_s);
    QLabel* subtitle = smart_widgets::text(item.subtitle, 12, this, false, true);
    subtitle->setObjectName(u"smartScanItemSubtitle"_s);
    column->addWidget(title);
    column->addWidget(subtitle);
    row->addLayout(column, 1);
    PexaButtonOptions options;
    options.text = l10n().add();
    options.height = 32;
    options.size = BtnSize::small;
    options.onTap = std::move(onAdd);
    auto* add = new PexaButton(std::move(options), this);
    add->setObjectName(u"smartScanItemAdd"_s);
    add->setAccessibleName(l10n().add() + u' ' + item.name);
    row->addWidget(add);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(vn::kit::theme(this).fill1);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
  }
};

}  // namespace

SmartDeviceScanPage::SmartDeviceScanPage(SmartDevice device, QWidget* parent)
    : QWidget(parent), _device(std::move(device)) {
  setObjectName(u"smartDeviceScanPage"_s);
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(smart_widgets::appBar(l10n().addPowerOnHardware(), [this] { SmartScanServices::instance().pop(this); },
                                          this));
  _body = new QWidget(this);
  _bodyLayout = new QVBoxLayout(_body);
  _bodyLayout->setContentsMargins(16, 8, 16, 16);
  column->addWidget(_body, 1);
  _vm = new SmartDeviceScanVM(_device, this);
  connect(_vm, &SmartDeviceScanVM::changed, this, [this] { rebuild(); });
  rebuild();
}

SmartDeviceScanPage::~SmartDeviceScanPage() {
  // The scan stops and the link closes with the page.
  _vm->dispose();
}

void SmartDeviceScanPage::rebuild() {
  if (_content != nullptr) {
    _content->hide();
    _content->deleteLater();
  }
  const QList<ScannedSmartDeviceItem>& results = _vm->results();
  if (_vm->isScanning() && results.isEmpty()) {
    _content = smart_widgets::scanningIndicator(_body);
  } else if (!results.isEmpty()) {
    auto* scroll = new QScrollArea(_body);
    scroll->setObjectName(u"smartScanResults"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget(scroll);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    for (int i = 0; i < results.size(); ++i) {
      rows->addWidget(new FoundItemCard(results.at(i), [this, i] { onConnectDevice(i); }, list));
    }
    rows->addStretch(1);
    scroll->setWidget(list);
    _content = scroll;
  } else {
    _content = smart_widgets::emptyView([this] { _vm->rescanDevice(); }, _body);
  }
  _bodyLayout->addWidget(_content, 1);
  _content->show();
}

void SmartDeviceScanPage::onConnectDevice(int index) {
  if (index < 0 || index >= _vm->results().size()) return;
  const ScannedSmartDevice found = _vm->results().at(index);
  const QPointer<SmartDeviceScanVM> vm(_vm);
  smart_connect::Hooks hooks{[vm]() -> QCoro::Task<void> {
                               if (vm) {
                                 QCoro::Task<void> stopping = vm->stopScan();
                                 co_await std::move(stopping);
                               }
                             },
                             [vm] {
                               if (vm) vm->rescanDevice();
                             }};
  QCoro::Task<void> connecting = smart_connect::connectFoundDevice(this, vm.data(), found, std::move(hooks));
  Q_UNUSED(connecting)
}
