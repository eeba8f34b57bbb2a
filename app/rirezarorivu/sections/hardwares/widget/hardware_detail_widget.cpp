#include "hardware_detail_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "hardware_detail_items.h"
#include "hardware_widget_parts.h"
#include "install_settings.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "text/pexa_link.h"
#include "vn_hardware_mgr.h"
#include "vn_logger.h"
#include "wakeup_device_item.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

HardwareDetailWidget::HardwareDetailWidget(std::function<void()> onBack, std::shared_ptr<WakeupDeviceItem> hardware,
                                           bool isPage, int width, QWidget* parent)
    : QWidget(parent), _onBack(std::move(onBack)), _hardware(std::move(hardware)), _isPage(isPage) {
  setObjectName(u"hardwareDetailPanel"_s);
  if (!_isPage) setFixedWidth(width);
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(8);
  auto* header = new QWidget(this);
  header->setFixedHeight(32);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(hardware_widget_parts::backButton([this] {
    if (_onBack) _onBack();
  }, header));
  row->addWidget(hardware_widget_parts::label(getLocalizations(this).hardwareDetail(), 18, header, QFont::Medium), 1);
  PexaLink::Options help;
  help.title = getLocalizations(this).hardwareHelpDoc();
  help.fontSize = 12;
  help.onTap = [] {
    QCoro::Task<> opening = [](QUrl url) -> QCoro::Task<> {
      try {
        co_await PexaUrlLauncher::openBrowser(url);
      } catch (const std::exception& error) {
        VnLogger::warning(u"[hardware_detail_widget] [helpDoc] "_s + QString::fromUtf8(error.what()));
      }
    }(QUrl(vn::platform::installSetting(u"hardware"_s, u"help_doc_url"_s)));
    Q_UNUSED(opening);
  };
  row->addWidget(new PexaLink(help, header));
  column->addWidget(header);

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  auto* holder = new QWidget;
  auto* holderLayout = new QVBoxLayout(holder);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  _card = new hardware_widget_parts::RoundedPanel(6, holder);
  _cardLayout = new QVBoxLayout(_card);
  _cardLayout->setContentsMargins(8, 8, 8, 8);
  _cardLayout->setSpacing(0);
  holderLayout->addWidget(_card);
  holderLayout->addStretch(1);
  scroll->setWidget(holder);
  column->addWidget(scroll, 1);

  _listener = hardware_widget_parts::rebuildOnDetailChange(this, [this] { rebuild(); });
  rebuild();
}

HardwareDetailWidget::~HardwareDetailWidget() { VNHardwareMgr::share().removeListener(_listener); }

void HardwareDetailWidget::rebuild() {
  while (QLayoutItem* item = _cardLayout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  _rows.clear();
  if (!_hardware) return;
  const AppLocalizations& texts = getLocalizations(this);
  for (const HardwareDetailItemViewModel& entry : hardware_detail_items::getDetailItemList(*_hardware, texts)) {
    const QString title = entry.titleBuilder(texts);
    const QString value = entry.value.value_or(u"-"_s);
    _rows.append({title, value});
    auto* cell = new QWidget(_card);
    auto* cellLayout = new QVBoxLayout(cell);
    cellLayout->setContentsMargins(8, 8, 8, 8);
    cellLayout->setSpacing(2);
    auto* label = hardware_widget_parts::label(title, 14, cell);
    hardware_widget_parts::setTextRole(label, hardware_widget_parts::TextRole::secondary);
    cellLayout->addWidget(label);
    auto* text = hardware_widget_parts::label(value, 14, cell);
    text->setWordWrap(true);
    cellLayout->addWidget(text);
    _cardLayout->addWidget(cell);
  }
}
