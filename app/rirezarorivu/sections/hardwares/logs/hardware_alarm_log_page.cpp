/*
 * Shows the alarm log of one serial number and index, fetched page by page through the functions
 * in its services. _loadPage() either starts _fetch() or rebuilds the list from cached pages, and
 * both end in _render(), which replaces the whole list. Scrolling near the end asks for the page
 * after _currentPage. The display name is looked up in the device list and falls back to the
 * serial number.
 */
#include "hardware_alarm_log_page.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "detail_frame_widgets.h"
#include "electric_log_item_widget.h"
#include "hardware_ops.h"
#include "hardware_view_model.h"
#include "l10n.h"
#include "log_entry_list.h"
#include "log_lines.h"
#include "pexa_router.h"
#include "provider_scope.h"
#include "vn_logger.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

HardwareAlarmLogPage::Services HardwareAlarmLogPage::defaultServices() {
  // The callback takes the page third, while the call wants the page size of 20 there and the page
  // last.
  return {[](QString sn, qint64 index, qint64 page) {
            return ExtensionDetailPlugOpsOnWakeupDeviceItem::getPlugAlarmLogs(std::move(sn), index, 20, page);
          },
          []() -> QList<std::shared_ptr<WakeupDeviceItem>> {
            auto* list = ProviderScope::maybeRead<HardwareViewModel>();
            return list ? list->wakeupDeviceList() : QList<std::shared_ptr<WakeupDeviceItem>>{};
          }};
}

HardwareAlarmLogPage::HardwareAlarmLogPage(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"hardwareAlarmLog"_s);
  const AppLocalizations& texts = getLocalizations(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  DetailNavWidget::Options nav;
  nav.title = texts.hardwareAlarmLog();
  // The default back action may run later than this constructor, so it holds a guarded pointer and
  // does nothing once the page is gone.
  const QPointer<HardwareAlarmLogPage> self(this);
  nav.onBack = _options.onBack ? _options.onBack : std::function<void()>([self] {
    if (self) PexaRouter::pop(self);
  });
  column->addWidget(new DetailNavWidget(std::move(nav), this));
  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 0, 16, 16);
  _listView = new LogEntryListView(this);
  body->addWidget(_listView);
  column->addLayout(body, 1);
  connect(_listView, &LogEntryListView::scrolled, this, &HardwareAlarmLogPage::_scrollListener);
  // Needs _listView in place, as a fetch that ends without waiting renders at once.
  _loadPage(1);
}

HardwareAlarmLogPage::~HardwareAlarmLogPage() = default;

// Returns the first device with this serial number. An exception from the callback counts as not
// found, so callers need to handle null only.
std::shared_ptr<WakeupDeviceItem> HardwareAlarmLogPage::_hardwareOrNull() const {
  if (!_options.services.devices) return nullptr;
  try {
    for (const auto& device : _options.services.devices()) {
      if (device && device->sn == _options.sn) return device;
    }
  } catch (...) {
  }
  return nullptr;
}

QString HardwareAlarmLogPage::shownName() const {
  const auto device = _hardwareOrNull();
  return device && !device->name.isEmpty() ? device->name : _options.sn;
}

void HardwareAlarmLogPage::_loadPage(qint64 page) {
  // Without a serial number there is nothing to ask for, so no request is made.
  if (_options.sn.isEmpty()) return;
  if (_inFlight.contains(page)) return;
  if (_pageCache.contains(page)) {
    _mergeFromCache();
    return;
  }
  // Set before the coroutine starts, because it may finish and clear the mark before the call
  // returns.
  _inFlight.insert(page);
  _fetch(QPointer<HardwareAlarmLogPage>(this), page);
}

QCoro::Task<> HardwareAlarmLogPage::_fetch(QPointer<HardwareAlarmLogPage> self, qint64 page) {
  // Copied into the coroutine, so the function and its captures outlive the page if that is
  // destroyed during the wait.
  const auto fetch = self->_options.services.fetchAlarms;
  const QString sn = self->_options.sn;
  const qint64 index = self->_options.index;
  std::optional<PlugAlarmLogsPageResult> result;
  QString failure;
  try {
    // Called inside the try, so an empty function, which throws, ends as a failed load too.
    QCoro::Task<PlugAlarmLogsPageResult> fetching = fetch(sn, index, page);
    result = co_await std::move(fetching);
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  } catch (...) {
    failure = u"unknown error"_s;
  }
  if (!self) co_return;
  // Cleared on success and failure alike. A later page that failed leaves _currentPage and
  // _hasMore as they were, so the next scroll can ask for it again.
  self->_inFlight.remove(page);
  if (!result) {
    // No stack trace is kept for a caught exception here; the line keeps its form.
    VnLogger::debug(u"[HardwareAlarmLogPage] load failed: "_s + failure + u"\n"_s);
    // Counts as loaded even after a failure, so the loading state gives way to the entries held so
    // far, which may be none.
    self->_loaded = true;
    self->_render();
    co_return;
  }
  self->_pageCache.insert(page, result->items);
  self->_totalPages = result->totalPage;
  // Falls back to the requested number when the reply has none from 1 up: a reply of 0 to a
  // request for page 3 counts as page 3.
  const qint64 reported = result->currentPage >= 1 ? result->currentPage : page;
  if (page == 1) {
    self->_entries = result->items;
  } else {
    self->_entries += result->items;
  }
  self->_currentPage = page == 1 ? result->currentPage : reported;
  self->_hasMore = self->_currentPage < self->_totalPages;
  self->_loaded = true;
  self->_render();
}

// Rebuilds the list from the unbroken run of cached pages. With pages 1 to 3 cached the current
// page becomes 3; max() keeps it at 1 if there is no run.
void HardwareAlarmLogPage::_mergeFromCache() {
  _entries.clear();
  qint64 last = 0;
  for (qint64 p = 1; _pageCache.contains(p); ++p) {
    _entries += _pageCache.value(p);
    last = p;
  }
  _currentPage = std::max<qint64>(1, last);
  _hasMore = _currentPage < _totalPages;
  _loaded = true;
  _render();
}

void HardwareAlarmLogPage::_scrollListener() {
  // Waits for a running request to end, so pages are appended in order and one scroll does not
  // start several.
  if (!isVisible() || !_hasMore || !_inFlight.isEmpty()) return;
  if (_listView->distanceToEnd() > 100 || _currentPage >= _totalPages) return;
  _loadPage(_currentPage + 1);
}

void HardwareAlarmLogPage::_render() {
  if (!_loaded) {
    _listView->showLoading();
    return;
  }
  // Looked up again at each render, so a renamed device shows its new name. The shared pointer
  // also keeps the device alive while the lines below are built from its raw pointer, which may be
  // null.
  const auto device = _hardwareOrNull();
  const QString name = device && !device->name.isEmpty() ? device->name : _options.sn;
  QList<QDateTime> times;
  times.reserve(_entries.size());
  for (const PlugAlarmLog& alarm : _entries) times.append(QDateTime::fromSecsSinceEpoch(alarm.createTime));
  const QList<log_entry::Headings> headings = log_entry::headingsFor(times, QDate::currentDate().year());
  QList<LogEntryLook> looks;
  looks.reserve(_entries.size());
  for (qsizetype i = 0; i < _entries.size(); ++i) {
    const PlugAlarmLog& alarm = _entries.at(i);
    // The final true marks an alarm, which decides the dot's colour before isOn is looked at; the
    // trigger type therefore does not change the dot.
    looks.append({times.at(i), name, formatPlugAlarmLogLine(device.get(), alarm), alarm.triggerType != 2,
                  headings.at(i).showYear, headings.at(i).showDate, true});
  }
  _listView->showEntries(std::move(looks), _hasMore ? LogEntryModel::Footer::spinner : LogEntryModel::Footer::none);
}
