/*
 * Turns the typed text into the state the search page shows. An update stores the trimmed text,
 * starts the one-time host refresh and hardware load, builds the page models and then picks the
 * page type from them. Host notices arrive through the listener, mark the index as stale and run
 * the same update again with the current text. Background work is started without waiting for it,
 * and its exceptions end in the log.
 */
#include "search_provider.h"

#include "search_hardware_mgr_source.h"

#include "exception_text.h"
#include "host_data_source.h"
#include "search_hardware_mgr_source.h"
#include "search_hardware_source.h"
#include "search_index.h"
#include "system_type.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

// Stands between the host manager and the provider. The provider's destructor clears the pointer,
// so a listener that is still held elsewhere then ignores its calls.
struct SearchProvider::Listener final : IHostMgrListener {
  explicit Listener(SearchProvider* owner) : provider(owner) {}
  void hostMgrRemotesDidChanged() override {
    if (provider != nullptr) provider->hostMgrRemotesDidChanged();
  }
  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host) override {
    if (provider != nullptr) provider->hostMgrHostDetailDidChanged(host);
  }
  SearchProvider* provider;
};

namespace {

// Takes the task and label by value so that they last as long as this coroutine, which callers
// start and do not await. Exceptions have to end here, since no caller would receive them.
QCoro::Task<> logFailure(QCoro::Task<> work, QString label) {
  try {
    co_await std::move(work);
  } catch (...) {
    VnLogger::warning(label + vn::tool::exceptionText(std::current_exception()));
  }
}

// Calling refresh() inside a coroutine means that an exception thrown by the call itself also
// lands in the task, where logFailure catches it.
QCoro::Task<> refreshOf(VNHostMgr& hostMgr) {
  QCoro::Task<> refreshing = hostMgr.refresh();
  co_await std::move(refreshing);
}

// The shared pointer is a parameter so the source stays alive until the load ends, even if the
// provider goes first. A false result is dropped; only exceptions are logged.
QCoro::Task<> loadHardware(std::shared_ptr<ISearchHardwareSource> hardware) {
  QCoro::Task<bool> loading = hardware->loadWakeupDevices();
  co_await std::move(loading);
}

}  // namespace

namespace {

// Sets the hardware source alone; the constructor fills in the other two.
SearchProvider::Sources engineSearchSources() {
  SearchProvider::Sources sources;
  sources.hardware = std::make_shared<SearchHardwareMgrSource>();
  return sources;
}

}  // namespace

SearchProvider::SearchProvider(QObject* parent) : SearchProvider(VNHostMgr::share(), engineSearchSources(), parent) {}

SearchProvider::SearchProvider(VNHostMgr& hostMgr, Sources sources, QObject* parent)
    : QObject(parent), _hostMgr(hostMgr), _sources(std::move(sources)),
      _listener(std::make_shared<Listener>(this)) {
  // Defaults go only into sources the caller left empty, so supplied ones are kept.
  if (!_sources.refreshHosts) {
    _sources.refreshHosts = [this] {
      logFailure(refreshOf(_hostMgr), u"[search_provider] [updateInputString] refresh failed: "_s);
    };
  }
  if (!_sources.accountName) {
    _sources.accountName = [] {
      const auto account = VNAccountMgr::share().currentAccount();
      return account ? account->name() : QString();
    };
  }
  _hostMgr.addWeakListener(_listener);
}

SearchProvider::~SearchProvider() {
  _listener->provider = nullptr;
  _hostMgr.removeListener(_listener);
}

void SearchProvider::setHasInputFocus(bool value) {
  _hasInputFocus = value;
  Q_EMIT changed();
}

void SearchProvider::setFastcodeTabFocus(bool value) {
  _fastcodeTabFocus = value;
  Q_EMIT changed();
}

void SearchProvider::setPageType(SearchPageWidgetType type) {
  _pageType = type;
  Q_EMIT changed();
}

QString SearchProvider::accountName() const { return _sources.accountName(); }

namespace {

// Takes ASCII 0 to 9 only, whereas QChar::isDigit would also accept digits of other scripts.
bool isDigitsOnly(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// Nine or ten decimal digits: a partner ID.
bool isNumFit(const QString& text) { return isDigitsOnly(text) && (text.size() == 9 || text.size() == 10); }

// A short number: up to eight decimal digits.
bool isnumType(const QString& text) { return isDigitsOnly(text) && text.size() <= 8; }

}  // namespace

void SearchProvider::updateInputString(const QString& text) {
  _searchText = text.trimmed();
  if (!_remotesRefreshed && !_searchText.isEmpty()) {
    // Set before the call, because a change notice raised during the refresh would re-enter this
    // method and must not start a second one.
    _remotesRefreshed = true;
    _sources.refreshHosts();
  }
  if (!_hardwareLoaded && !_searchText.isEmpty()) {
    _hardwareLoaded = true;
    if (_sources.hardware) {
      logFailure(loadHardware(_sources.hardware), u"[search_provider] [updateInputString] hardware load failed: "_s);
    }
  }
  // Has to come before allEmpty() and isAuthAllHitTarget(), which both read the first page model.
  _pageModels = originHostList();
  changeSearchDataSource(_searchType);
  const bool empty = allEmpty();
  const bool fastcodeHit = isAuthAllHitTarget();
  _isClickedResult = false;
  if (!_searchText.isEmpty()) {
    // "123456789" opens the partner-ID page even when no host matches. "12345" gets the result
    // page even without rows, while "abc" without rows gets the no-result page.
    if (isNumFit(_searchText) || fastcodeHit) {
      setPageType(SearchPageWidgetType::authCodePageType);
      changeSearchDataSource(SearchType::tabFastCode);
      // Called last, so the callback finds the page type and the tab already switched.
      jumpToFsTab();
    } else if (!empty || isnumType(_searchText)) {
      setPageType(SearchPageWidgetType::resultPageType);
    } else {
      setPageType(SearchPageWidgetType::noResultPageType);
    }
  } else {
    setPageType(_historyList.isEmpty() ? SearchPageWidgetType::noHistoryPageType
                                       : SearchPageWidgetType::historyPageType);
  }
}

// The index is derived from the type, so the two are set together here. The file write is not
// awaited, and a failure in it leaves the new tab in place.
void SearchProvider::changeSearchDataSource(SearchType type) {
  _tabIndex = searchTypeIndex(type);
  _searchType = type;
  logFailure(writeTabIndexToFile(QString::number(_tabIndex)),
             u"[search_provider] [changeSearchDataSource] tab file: "_s);
  Q_EMIT changed();
}

void SearchProvider::jumpToFsTab() {
  if (_jumpToFsTabCallback) _jumpToFsTabCallback();
}

void SearchProvider::clickMore(SectionModel& section) {
  section.hasMore = false;
  // Makes every row of the section not read so far, so the cost of a long section falls on this
  // click and not on each keystroke.
  section.shownHosts = section.allHosts.toList();
  Q_EMIT changed();
}

// The text is dropped only after a result was clicked; otherwise it stays and leads back to the
// result page. Fields are set directly, so no changed() is sent and the tab file is not written.
void SearchProvider::clearStateData() {
  if (_isClickedResult) _searchText.clear();
  _tabIndex = 0;
  _searchType = SearchType::tabAll;
  if (!_searchText.isEmpty()) {
    _pageType = SearchPageWidgetType::resultPageType;
  } else {
    _pageType = _historyList.isEmpty() ? SearchPageWidgetType::noHistoryPageType
                                       : SearchPageWidgetType::historyPageType;
  }
}

void SearchProvider::setEnterString() {
  if (_searchText.isEmpty()) return;
  _searchText.clear();
  Q_EMIT changed();
}

bool SearchProvider::allEmpty() const { return _pageModels.isEmpty() || _pageModels.first().allHits->isEmpty(); }

bool SearchProvider::isAuthAllHitTarget() const {
  if (_pageModels.isEmpty()) return false;
  // value(1) yields a default tab without sections when the list is too short, so the next test
  // covers that case as well.
  const TabModel& fastcodeTab = _pageModels.first().tabs.value(1);
  if (!fastcodeTab.sections) return false;
  for (const SectionModelPtr& section : *fastcodeTab.sections) {
    if (section->sectionType != SearchSectionType::fastCode) continue;
    // Reads the shown rows rather than allHosts, which avoids making further rows just for this
    // test.
    for (const SearchHostModelPtr& row : section->shownHosts) {
      if (row->fastcode == _searchText) return true;
    }
  }
  return false;
}

// There is no early return, so the last match wins: a remote host takes precedence over a
// partner-ID host with the same code.
std::shared_ptr<VNHost> SearchProvider::getHostByFsCode(const QString& fastcode) const {
  std::shared_ptr<VNHost> found;
  for (const auto& list : {_hostMgr.fastcodeHosts(), _hostMgr.remoteHosts()}) {
    for (const std::shared_ptr<VNHost>& host : list) {
      if (host && host->fastcode() == fastcode) found = host;
    }
  }
  return found;
}

// A code without a known host gives true; only known kvm and ios hosts give false.
bool SearchProvider::needShowRemoteFile(const QString& fastcode) const {
  const std::shared_ptr<VNHost> host = getHostByFsCode(fastcode);
  if (!host) return true;
  const SystemType platform = host->expressPlatform();
  return platform != SystemType::kvm && platform != SystemType::ios;
}

void SearchProvider::hostMgrRemotesDidChanged() {
  if (_index) _index->invalidate();
  if (!_searchText.isEmpty()) updateInputString(_searchText);
  // A host-list notice counts as the refresh, so the first typed text after it does not start
  // another.
  _remotesRefreshed = true;
}

void SearchProvider::hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host) {
  (void)host;
  // A changed detail leaves the host pointers as they were, so the index's own list comparison
  // would not notice it and the old field texts would stay in use.
  if (_index) _index->invalidate();
  if (!_searchText.isEmpty()) updateInputString(_searchText);
}
