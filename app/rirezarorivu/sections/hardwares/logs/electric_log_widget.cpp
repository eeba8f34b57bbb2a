/*
 * Loads a device's switch log page by page and hands it to a list view. A request goes through
 * _loadDataWithCache(), which either uses a cached page or starts _fetchPageData(); the result is
 * merged into _entries and drawn by _render(). Scrolling near the end starts the same path for the
 * next page. _entries holds the pages from 1 to _currentPage without gaps, and _inFlight and
 * _generation keep overlapping requests apart.
 */
#include "electric_log_widget.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <exception>

#include "app_localizations.h"
#include "detail_frame_widgets.h"
#include "electric_log_item_widget.h"
#include "hardware_detail_view_model.h"
#include "l10n.h"
#include "log_entry_list.h"
#include "log_lines.h"
#include "provider_scope.h"
#include "vn_logger.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

ElectricLogWidget::ElectricLogWidget(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"electricLog"_s);
  // May stay null when neither source has a model; a load then fails inside the coroutine and is
  // only logged.
  _detail = _options.detail ? _options.detail : ProviderScope::maybeRead<HardwareDetailViewModel>();
  const AppLocalizations& texts = getLocalizations(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (_options.showHeader) {
    DetailNavWidget::Options nav;
    nav.title = texts.electricLog();
    nav.onBack = _options.onBack;
    column->addWidget(new DetailNavWidget(std::move(nav), this));
  }
  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 0, 16, 16);
  _listView = new LogEntryListView(this);
  body->addWidget(_listView);
  column->addLayout(body, 1);
  connect(_listView, &LogEntryListView::scrolled, this, &ElectricLogWidget::_scrollListener);
  // Comes last because a fetch that finishes without waiting goes straight on to _render(), which
  // needs _listView.
  _loadDataWithCache(1);
}

ElectricLogWidget::~ElectricLogWidget() = default;

// No device counts as id -1. With an equal id only the pointer is replaced, and a changed name
// shows at the next render. The new device is stored before the reset because the render and the
// load both read it.
void ElectricLogWidget::setHardware(std::shared_ptr<WakeupDeviceItem> hardware) {
  const qint64 before = _options.hardware ? _options.hardware->deviceId : -1;
  const qint64 after = hardware ? hardware->deviceId : -1;
  _options.hardware = std::move(hardware);
  if (before == after) return;
  _resetData();
  _loadDataWithCache(1);
}

void ElectricLogWidget::_resetData() {
  // Emptying _inFlight below lets page 1 be requested while an older fetch is still waiting. That
  // fetch then sees another generation and leaves before it can remove the new request's mark.
  ++_generation;
  _loaded = false;
  _entries.clear();
  _totalCount = 0;
  _currentPage = 1;
  _hasMore = true;
  _pageCache.clear();
  _inFlight.clear();
  _render();
}

void ElectricLogWidget::_loadDataWithCache(qint64 page) {
  if (_inFlight.contains(page)) return;
  if (_pageCache.contains(page)) {
    _updateListFromCache(page);
    return;
  }
  // Marked before the call, since the coroutine starts at once and may finish, removing the mark,
  // before it returns. Set afterwards, the mark would stay and block further preloading.
  _inFlight.insert(page);
  _fetchPageData(QPointer<ElectricLogWidget>(this), page, _generation);
}

// Static with a guarded pointer, because the widget may be destroyed during the wait. What the
// request needs is read from it beforehand.
QCoro::Task<> ElectricLogWidget::_fetchPageData(QPointer<ElectricLogWidget> self, qint64 page, quint64 generation) {
  const QPointer<HardwareDetailViewModel> detail = self->_detail;
  const QString sn = self->_options.hardware ? self->_options.hardware->sn : QString();
  const bool force = !self->_options.useCache;
  std::optional<HardwareLogsPageResult> result;
  QString failure;
  try {
    if (!detail) throw std::runtime_error("no hardware detail view model");
    QCoro::Task<HardwareLogsPageResult> fetching = detail->getHardwareLogs(page, sn, force);
    result = co_await std::move(fetching);
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  } catch (...) {
    failure = u"unknown error"_s;
  }
  if (!self || self->_generation != generation) co_return;
  if (result) {
    self->_applyFetched(page, *result);
  } else {
    VnLogger::debug(u"Failed to load page "_s + QString::number(page) + u": "_s + failure);
  }
  // Removed only after rendering, so a scroll signal raised by the render finds the page still in
  // flight and starts nothing.
  self->_inFlight.remove(page);
}

// Page 1 replaces the list and the page after the current one extends it. Another page is only
// cached, as adding it would leave a gap.
void ElectricLogWidget::_applyFetched(qint64 page, const HardwareLogsPageResult& result) {
  _totalCount = result.count;
  _pageCache.insert(page, result.logs);
  qsizetype appendedFrom = -1;
  if (page == 1) {
    _entries = result.logs;
    _currentPage = 1;
  } else if (page == _currentPage + 1) {
    appendedFrom = _entries.size();
    _entries += result.logs;
    _currentPage = page;
  }
  _hasMore = _entries.size() < _totalCount;
  _loaded = true;
  _render(appendedFrom);
}

void ElectricLogWidget::_updateListFromCache(qint64 page) {
  qsizetype appendedFrom = -1;
  if (page == 1) {
    _entries.clear();
    qint64 last = 0;
    // Takes the unbroken run from page 1: with pages 1, 2 and 4 cached, it shows 1 and 2 and makes
    // 2 the current page.
    for (qint64 p = 1; _pageCache.contains(p); ++p) {
      _entries += _pageCache.value(p);
      last = p;
    }
    _currentPage = std::max<qint64>(1, last);
  } else if (page == _currentPage + 1) {
    appendedFrom = _entries.size();
    _entries += _pageCache.value(page);
    _currentPage = page;
  } else {
    return;
  }
  _hasMore = _entries.size() < _totalCount;
  _loaded = true;
  _render(appendedFrom);
}

// Preloads one page at a time, and only while the widget is visible and within 100 of the end.
bool ElectricLogWidget::_shouldPreload() const {
  return isVisible() && _hasMore && _inFlight.isEmpty() && _listView->distanceToEnd() <= 100;
}

void ElectricLogWidget::_scrollListener() {
  if (_shouldPreload()) _preloadNextPage();
}

void ElectricLogWidget::_preloadNextPage() {
  // Rounds up: 45 entries give (45 + 19) / 20 = 3 pages, 40 give 2, and 0 gives 0, which stops
  // here.
  const qint64 lastPage = (_totalCount + kPageSize - 1) / kPageSize;
  if (_currentPage >= lastPage) return;
  const qint64 next = _currentPage + 1;
  if (_inFlight.contains(next)) return;
  _loadDataWithCache(next);
}

void ElectricLogWidget::_render(qsizetype appendedFrom) {
  if (!_loaded) {
    _listView->showLoading();
    return;
  }
  const WakeupDeviceItem fallback;
  const WakeupDeviceItem& device = _options.hardware ? *_options.hardware : fallback;
  // A later page adds its rows only: an entry's headings depend on the entry before it alone.
  const bool append = appendedFrom > 0 && appendedFrom <= _entries.size() &&
                      _listView->model()->entries().size() == appendedFrom;
  const qsizetype from = append ? appendedFrom : 0;
  // Starts one entry early so that the first new one is compared with its predecessor. When
  // appending from 20, times and headings begin at entry 19, and entry 20 reads index 1.
  const qsizetype first = append ? from - 1 : 0;
  QList<QDateTime> times;
  times.reserve(_entries.size() - first);
  for (qsizetype i = first; i < _entries.size(); ++i) {
    times.append(QDateTime::fromSecsSinceEpoch(_entries.at(i).createTime));
  }
  const QList<log_entry::Headings> headings = log_entry::headingsFor(times, QDate::currentDate().year());
  QList<LogEntryLook> looks;
  looks.reserve(_entries.size() - from);
  for (qsizetype i = from; i < _entries.size(); ++i) {
    const HardwareLog& log = _entries.at(i);
    const log_entry::Headings& heading = headings.at(i - first);
    looks.append({times.at(i - first), device.name, formatHardwareSwitchLogLine(device, log), log.status == 1,
                  heading.showYear, heading.showDate, false});
  }
  const LogEntryModel::Footer footer = _hasMore ? LogEntryModel::Footer::space : LogEntryModel::Footer::none;
  if (append) {
    _listView->appendEntries(looks, footer);
  } else {
    _listView->showEntries(std::move(looks), footer);
  }
}
