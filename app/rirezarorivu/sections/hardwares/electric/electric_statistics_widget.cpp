#include "electric_statistics_widget.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "detail_frame_widgets.h"
#include "electric_cards.h"
#include "hardware_detail_view_model.h"
#include "hardware_setting_loaders.h"
#include "l10n.h"
#include "provider_scope.h"
#include "vn_logger.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The body of a card whose content is drawn by a page that lands later: an empty box of the
// card's height keeps the column's proportions.
QWidget* emptyCardBody(int height) {
  auto* box = new QWidget;
  box->setFixedHeight(height);
  return box;
}

}  // namespace

const QString& ElectricStatisticsWidget::missingParentMessage() {
  static const QString message =
      u"ElectricStatisticsWidget：横屏时必须提供 onOpenFullscreenOnParent，由父级 PexaMultiStackPage 打开子页。"_s;
  return message;
}

ElectricStatisticsWidget::ElectricStatisticsWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"electricStatistics"_s);
  if (!_options.detail) _options.detail = ProviderScope::maybeRead<HardwareDetailViewModel>();
  if (!_options.loadFuncList) _options.loadFuncList = [](QString sn) { return HardwareSettingLoaders::loadFuncList(std::move(sn)); };
  const AppLocalizations& texts = getLocalizations(this);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  if (_options.showHeader) {
    DetailNavWidget::Options nav;
    nav.title = texts.electricQuantity();
    nav.onBack = _options.onBack;
    outer->addWidget(new DetailNavWidget(std::move(nav), this));
  }
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(u"electricStatisticsScroll"_s);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* body = new QWidget;
  body->setAutoFillBackground(false);
  _column = new QVBoxLayout(body);
  _column->setContentsMargins(16, 0, 16, 16);
  _column->setSpacing(12);

  const QPointer<ElectricStatisticsWidget> self(this);
  _overview = new DataOverviewWidget(_options.hardware, _options.detail, _options.overviewServices, body);
  _column->addWidget(_overview);
  _detailCard = new ElectricSectionCard(
      texts.electricDetail(), [self] { if (self) self->_tapSafely(ElectricStatisticsSubPage::electricDetail, std::nullopt); },
      emptyCardBody(220), body);
  _detailCard->setObjectName(u"electricDetailCard"_s);
  _detailCard->setAccessibleName(texts.electricDetail());
  // The header paints its title; the name lets a reader (and a test) find it.
  _detailCard->header()->setAccessibleName(texts.electricDetail());
  _column->addWidget(_detailCard);
  _switchLogCard = new ElectricSectionCard(
      texts.electricLog(), [self] { if (self) self->_tapSafely(ElectricStatisticsSubPage::electricLog, std::nullopt); },
      emptyCardBody(0), body);
  _switchLogCard->setObjectName(u"electricLogCard"_s);
  _switchLogCard->setAccessibleName(texts.electricLog());
  // The header paints its title; the name lets a reader (and a test) find it.
  _switchLogCard->header()->setAccessibleName(texts.electricLog());
  _column->addWidget(_switchLogCard);
  _column->addStretch(1);
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);

  _loadFuncListAndAlarmPreview(self);
}

ElectricStatisticsWidget::~ElectricStatisticsWidget() = default;

bool ElectricStatisticsWidget::_showAlarmLogEntry() const {
  return _funcList && (_funcList->powerThreshold || _funcList->currentThreshold || _funcList->volThreshold);
}

void ElectricStatisticsWidget::_updateAlarmCard() {
  if (!_showAlarmLogEntry()) {
    delete _alarmCard;
    _alarmCard = nullptr;
    return;
  }
  if (_alarmCard) return;
  const AppLocalizations& texts = getLocalizations(this);
  const QPointer<ElectricStatisticsWidget> self(this);
  _alarmCard = new ElectricSectionCard(
      texts.hardwareAlarmLog(), [self] { if (self) self->_tapSafely(ElectricStatisticsSubPage::alarmLog, 0); },
      emptyCardBody(0), _switchLogCard->parentWidget());
  _alarmCard->setObjectName(u"alarmLogCard"_s);
  _alarmCard->setAccessibleName(texts.hardwareAlarmLog());
  // The header paints its title; the name lets a reader (and a test) find it.
  _alarmCard->header()->setAccessibleName(texts.hardwareAlarmLog());
  _column->insertWidget(_column->indexOf(_switchLogCard) + 1, _alarmCard);
}

QCoro::Task<> ElectricStatisticsWidget::_loadFuncListAndAlarmPreview(QPointer<ElectricStatisticsWidget> self) {
  if (!self || !self->_options.hardware || self->_options.hardware->sn.isEmpty()) co_return;
  const QString sn = self->_options.hardware->sn;
  const auto load = self->_options.loadFuncList;
  std::optional<FuncListInfo> list;
  try {
    list = co_await load(sn);
  } catch (...) {
    list.reset();
  }
  if (!self) co_return;
  self->_funcList = std::move(list);
  self->_updateAlarmCard();
}

void ElectricStatisticsWidget::_openPortraitRouteOrParent(ElectricStatisticsSubPage subPage,
                                                          std::optional<qint64> outletIndex) {
  if (!_options.onOpenFullscreenOnParent) {
    if (!_options.isPortrait) throw std::logic_error(missingParentMessage().toStdString());
    // The portrait routed pages come with the sub-pages themselves; until then the parent opens them.
    return;
  }
  _options.onOpenFullscreenOnParent(subPage, outletIndex);
}

void ElectricStatisticsWidget::_openElectricDetail(std::optional<qint64> outletIndex) {
  _openPortraitRouteOrParent(ElectricStatisticsSubPage::electricDetail, outletIndex);
}

void ElectricStatisticsWidget::_onElectricLogHeaderTap() {
  _openPortraitRouteOrParent(ElectricStatisticsSubPage::electricLog, std::nullopt);
}

void ElectricStatisticsWidget::_onAlarmLogHeaderTap() { _openPortraitRouteOrParent(ElectricStatisticsSubPage::alarmLog, 0); }

void ElectricStatisticsWidget::_tapSafely(ElectricStatisticsSubPage subPage, std::optional<qint64> outletIndex) {
  // A tap comes from the event loop, where an exception must not travel: the fault is logged.
  try {
    _openPortraitRouteOrParent(subPage, outletIndex);
  } catch (const std::logic_error& error) {
    VnLogger::error(QString::fromStdString(error.what()));
  }
}
