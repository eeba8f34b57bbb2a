#include "pdu_log_outlet_summary.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "detail_frame_widgets.h"
#include "electric_log_item_widget.h"
#include "hardware_detail_view_model.h"
#include "hardware_ops.h"
#include "l10n.h"
#include "log_lines.h"
#include "log_preview_section_card.h"
#include "provider_scope.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The rows of one preview with the headings of the log pages, 28 above a row that starts a day.
QWidget* previewRows(const QList<LogEntryLook>& looks) {
  if (looks.isEmpty()) return nullptr;
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (qsizetype i = 0; i < looks.size(); ++i) {
    if (i > 0 && looks.at(i).showDate) column->addSpacing(28);
    column->addWidget(new ElectricLogItemWidget(looks.at(i), box));
  }
  return box;
}

template <typename Entry, typename Time>
QList<log_entry::Headings> headingsOf(const QList<Entry>& entries, Time time) {
  QList<QDateTime> times;
  for (const Entry& entry : entries) times.append(QDateTime::fromSecsSinceEpoch(time(entry)));
  return log_entry::headingsFor(times, QDate::currentDate().year());
}

}  // namespace

PduLogOutletSummary::PduLogOutletSummary(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"pduLogOutletSummary"_s);
  _detail = _options.detail ? _options.detail : ProviderScope::maybeRead<HardwareDetailViewModel>();
  if (!_options.fetchAlarms) {
    _options.fetchAlarms = [](QString sn, qint64 index) {
      return ExtensionDetailPlugOpsOnWakeupDeviceItem::getPlugAlarmLogs(std::move(sn), index, 5, 1);
    };
  }
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  _rebuild();
  _loadPreview(QPointer<PduLogOutletSummary>(this));
}

PduLogOutletSummary::~PduLogOutletSummary() = default;

QList<HardwareLog> PduLogOutletSummary::_filterSwitchLogsForOutlet(const QList<HardwareLog>& logs, qint64 index) {
  if (index == 0) return logs;
  QList<HardwareLog> kept;
  for (const HardwareLog& log : logs) {
    if (log.index == index - 1) kept.append(log);
  }
  return kept;
}

QCoro::Task<> PduLogOutletSummary::_loadPreview(QPointer<PduLogOutletSummary> self) {
  self->_loading = true;
  self->_rebuild();
  const QString sn = self->_options.hardware ? self->_options.hardware->sn : QString();
  if (sn.isEmpty()) {
    self->_alarms.clear();
    self->_switches.clear();
    self->_loading = false;
    self->_rebuild();
    co_return;
  }
  const qint64 index = self->_options.index;
  const auto fetchAlarms = self->_options.fetchAlarms;
  const QPointer<HardwareDetailViewModel> detail = self->_detail;
  QList<PlugAlarmLog> alarms;
  QList<HardwareLog> switches;
  bool failed = false;
  try {
    QCoro::Task<PlugAlarmLogsPageResult> alarmFetch = fetchAlarms(sn, index);
    alarms = (co_await std::move(alarmFetch)).items;
    if (!detail) throw std::runtime_error("no hardware detail view model");
    QCoro::Task<HardwareLogsPageResult> switchFetch = detail->getHardwareLogs(1, sn);
    switches = _filterSwitchLogsForOutlet((co_await std::move(switchFetch)).logs, index);
  } catch (...) {
    failed = true;
  }
  if (!self) co_return;
  self->_alarms = failed ? QList<PlugAlarmLog>{} : alarms.mid(0, 2);
  self->_switches = failed ? QList<HardwareLog>{} : switches.mid(0, 2);
  self->_loading = false;
  self->_rebuild();
}

void PduLogOutletSummary::_rebuild() {
  delete _body;
  _alarmCard = nullptr;
  _switchCard = nullptr;
  if (_loading) {
    _body = new QWidget(this);
    auto* center = new QVBoxLayout(_body);
    center->addWidget(new DetailLoadingWidget(36, _body), 0, Qt::AlignCenter);
    layout()->addWidget(_body);
    return;
  }
  const AppLocalizations& texts = getLocalizations(this);
  const WakeupDeviceItem* device = _options.hardware.get();
  const QString name = device ? device->name : QString();

  const auto alarmHeadings = headingsOf(_alarms, [](const PlugAlarmLog& a) { return a.createTime; });
  QList<LogEntryLook> alarmLooks;
  for (qsizetype i = 0; i < _alarms.size(); ++i) {
    const PlugAlarmLog& alarm = _alarms.at(i);
    alarmLooks.append({QDateTime::fromSecsSinceEpoch(alarm.createTime), name, formatPlugAlarmLogLine(device, alarm),
                       alarm.triggerType != 2, alarmHeadings.at(i).showYear, alarmHeadings.at(i).showDate, true});
  }
  const auto switchHeadings = headingsOf(_switches, [](const HardwareLog& l) { return l.createTime; });
  QList<LogEntryLook> switchLooks;
  const WakeupDeviceItem fallback;
  for (qsizetype i = 0; i < _switches.size(); ++i) {
    const HardwareLog& log = _switches.at(i);
    switchLooks.append({QDateTime::fromSecsSinceEpoch(log.createTime), name,
                        formatHardwareSwitchLogLine(device ? *device : fallback, log), log.status == 1,
                        switchHeadings.at(i).showYear, switchHeadings.at(i).showDate, false});
  }

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 0, 16, 16);
  column->setSpacing(0);
  const QPointer<PduLogOutletSummary> self(this);
  column->addSpacing(16);
  _alarmCard = new LogPreviewSectionCard(
      texts.hwPduAlarmLogSection(), [self] { if (self && self->_options.onAlarmLogTap) self->_options.onAlarmLogTap(); },
      previewRows(alarmLooks), content);
  column->addWidget(_alarmCard);
  column->addSpacing(16);
  _switchCard = new LogPreviewSectionCard(
      texts.hwPduSwitchLogSection(), [self] { if (self && self->_options.onSwitchLogTap) self->_options.onSwitchLogTap(); },
      previewRows(switchLooks), content);
  column->addWidget(_switchCard);
  column->addStretch(1);
  scroll->setWidget(content);
  _body = scroll;
  layout()->addWidget(_body);
}
