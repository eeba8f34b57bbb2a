#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "search_models.h"
#include "search_types.h"

class ISearchHardwareSource;
class SearchIndex;
class VNHost;
class VNHostMgr;

// The tab file held something other than a decimal number (the empty file of the first use among
// them); the panel falls back to the All tab.
class SearchTabFormatError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The host search of the main window. The search screens hand it the typed text; it answers with
// one page of seven tabs of sections of rows, picks the page the panel shows, and keeps the
// selected tab and the search history on disk. It searches only what the host cache and the
// hardware manager hold; the first non-empty text asks each of them once to load, and every later
// change of the host list searches the current text again. All on the UI thread; a search is
// computed synchronously, the file work runs on the stores' disk thread.
//
// Page states: noHistory/history while the text is empty (by the history), authCode for a
// partner-ID text or a text equal to a shown partner-ID row's ID, result when something matched
// or the text is a short number, noResult otherwise.
class SearchProvider final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kHistoryLimit = 7;
  static constexpr auto kTabIndexKey = "tabIndexData";

  // What the provider reaches outside the host cache, so tests and tools can stand in for it.
  struct Sources {
    // Starts a refresh of the host list, not awaited. Empty: VNHostMgr::refresh of the provider's
    // cache.
    std::function<void()> refreshHosts;
    // None: no devices and a load that does nothing.
    std::shared_ptr<ISearchHardwareSource> hardware;
    // The signed-in account's name, "" when nobody is signed in. Empty: the account manager's.
    std::function<QString()> accountName;
  };

  // The engine's provider, over VNHostMgr::share() and the account manager.
  explicit SearchProvider(QObject* parent = nullptr);
  SearchProvider(VNHostMgr& hostMgr, Sources sources, QObject* parent = nullptr);
  ~SearchProvider() override;

  SearchPageWidgetType pageType() const { return _pageType; }
  const QString& searchText() const { return _searchText; }
  SearchType searchType() const { return _searchType; }
  int tabIndex() const { return _tabIndex; }
  const QList<PageModel>& pageModels() const { return _pageModels; }
  // Every row of the current search, made as it is read.
  const SearchRows& allHits() const { return *_allHits; }
  const QList<History>& historyList() const { return _historyList; }
  bool remotesRefreshed() const { return _remotesRefreshed; }
  bool hardwareLoaded() const { return _hardwareLoaded; }
  bool isClickedResult() const { return _isClickedResult; }
  bool hasInputFocus() const { return _hasInputFocus; }
  void setHasInputFocus(bool value);
  bool fastcodeTabFocus() const { return _fastcodeTabFocus; }
  void setFastcodeTabFocus(bool value);
  const QString& lastUserId() const { return _lastUserId; }
  void setLastUserId(QString userId) { _lastUserId = std::move(userId); }
  void setJumpToFsTabCallback(std::function<void()> callback) { _jumpToFsTabCallback = std::move(callback); }
  double rowHeight() const { return _rowHeight; }

  // Searches `text` (trimmed) and sets the page type.
  void updateInputString(const QString& text);
  // Selects the tab, writes its index to the tab file (not awaited) and notifies.
  void changeSearchDataSource(SearchType type);
  void jumpToFsTab();
  void clickMore(SectionModel& section);
  // Back to the All tab and the page the text and history give; does not notify.
  void clearStateData();
  void setEnterString();
  void setIsClickedResult() { _isClickedResult = true; }

  // The last host holding exactly this partner ID, partner-ID hosts looked through before account
  // hosts (so an account host wins); none when no host holds it.
  std::shared_ptr<VNHost> getHostByFsCode(const QString& fastcode) const;
  // False for a KVM or iOS host of that partner ID; true otherwise, also for an unknown ID.
  bool needShowRemoteFile(const QString& fastcode) const;

  // Host-cache listener.
  void hostMgrRemotesDidChanged();
  void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host);

  // The history and tab files (search_provider_files.cpp). Each file is replaced through a
  // temporary file beside it, so a cut-short write leaves the previous file.
  std::optional<QString> getFilePath(const QString& key) const;
  // Remembers the current text (nothing for white space only) at the front, at most 7 entries.
  QCoro::Task<> writeSearchToFile();
  // Reloads the history of the signed-in account and sets the page type from it.
  QCoro::Task<QList<History>> readFromFile();
  QCoro::Task<> deleteSearchListFile(int position);
  QCoro::Task<> writeTabIndexToFile(QString text);
  // The stored number (also outside 0..6); sets searchType from it. 0 without a file or after a
  // read error; throws SearchTabFormatError when the content is not a decimal number.
  QCoro::Task<int> readTabIndexFromFile();

 Q_SIGNALS:
  void changed();

 private:
  struct Listener;
  struct Build;

  void setPageType(SearchPageWidgetType type);
  QList<PageModel> originHostList();
  bool allEmpty() const;
  bool isAuthAllHitTarget() const;
  QString accountName() const;
  QCoro::Task<> writeHistoryList(QString path, QList<History> list);

  VNHostMgr& _hostMgr;
  Sources _sources;
  // The host cache as the last search read it; made at the first search.
  std::unique_ptr<SearchIndex> _index;
  std::shared_ptr<Listener> _listener;

  SearchPageWidgetType _pageType = SearchPageWidgetType::noHistoryPageType;
  QString _searchText;
  SearchType _searchType = SearchType::tabAll;
  int _tabIndex = 0;
  QList<PageModel> _pageModels;
  std::shared_ptr<const SearchRows> _allHits = std::make_shared<const SearchRows>();
  QList<History> _historyList;
  bool _remotesRefreshed = false;
  bool _hardwareLoaded = false;
  bool _isClickedResult = false;
  bool _hasInputFocus = false;
  bool _fastcodeTabFocus = false;
  QString _lastUserId;
  std::function<void()> _jumpToFsTabCallback;
  double _rowHeight = 36;

  Q_DISABLE_COPY_MOVE(SearchProvider)
};
