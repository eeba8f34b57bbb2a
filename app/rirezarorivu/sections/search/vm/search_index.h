#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>

#include "search_models.h"

#include <memory>
#include <optional>
#include <vector>

class VNHost;
class VNHostMgr;

// One searchable text with its lower-case copy, made when the text enters the index.
struct SearchField {
  QString text;
  QString lower;
  // Every code unit below 0x80: a case-blind match is then a plain search in `lower`.
  bool ascii = true;
  // `lower` one byte a character, for an ASCII field: searched with memchr, eight times fewer
  // bytes than the UTF-16 copy and no case folding.
  QByteArray lowerBytes;

  static SearchField of(QString text);
};

// The typed text as every field is matched against it: contained anywhere, case-blind, every
// character literal. An ASCII text in an ASCII field is found in the lower-case copies; any other
// pair goes to the escaped case-blind pattern, whose case folding reaches beyond plain lowering
// (the Kelvin sign matches k, the long s matches s).
class SearchQuery final {
 public:
  explicit SearchQuery(QString text);

  const QString& text() const { return _text; }
  const QString& lower() const { return _lower; }
  bool isEmpty() const { return _text.isEmpty(); }
  bool asciiOnly() const { return _ascii; }

  bool matches(const SearchField& field) const;
  // A text the index does not keep (group names, device fields).
  bool matchesText(const QString& text) const;

 private:
  const QRegularExpression& pattern() const;

  QString _text;
  QString _lower;
  QByteArray _lowerBytes;
  bool _ascii = true;
  mutable std::optional<QRegularExpression> _pattern;
};

// A host as the search reads it: the fields it matches and shows, read once.
struct IndexedHost {
  std::shared_ptr<VNHost> host;
  SearchField name, code, ip, mac, description;
  // The partner ID in groups of three, the title of a partner-ID row.
  QString shownCode;
  int iconData = 0;
  bool isOnline = false;
  // The shown-field lists most rows end up with, made once: rows share them instead of each
  // making its own (a row of a name hit shows the name alone, a partner-ID row its ID).
  QList<HitModel> nameShown;
  QList<HitModel> codeShown;
  QList<HitModel> nameMacShown;
  QList<HitModel> nameIpShown;
};

// Which of a host's fields hold the text.
enum SearchFieldBit : quint8 {
  kNameHit = 1,
  kCodeHit = 2,
  kIpHit = 4,
  kMacHit = 8,
  kDescriptionHit = 16,
};

// The state the engine keeps between keystrokes: every host of the cache with its fields read and
// lowered once per change of the host list, each section's row order (online first, then by title)
// sorted once, and the hits of the last text. A text that contains the last one can only match
// fields the last one matched, so it is looked for in those alone.
//
// The host cache tells of every change (the provider calls invalidate); the lists are also
// compared host by host at every search, so a list changed behind the listener's back is read
// again all the same.
class SearchIndex final {
 public:
  void invalidate() { _current = false; }
  // Matches `query` (not empty) over the cache's hosts, reading them again first when they changed.
  void search(const VNHostMgr& hostMgr, const SearchQuery& query);

  const QList<IndexedHost>& remoteHosts() const { return _remote; }
  const QList<IndexedHost>& fastcodeHosts() const { return _fastcode; }
  quint8 remoteHits(qsizetype index) const { return _remoteHits[static_cast<size_t>(index)]; }
  bool fastcodeHit(qsizetype index) const { return _fastcodeHits[static_cast<size_t>(index)] != 0; }
  // Host positions in row order: online first, then by title compared code unit by code unit, the
  // list's order among equals. A section's rows are the hits taken in this order.
  const std::vector<qsizetype>& remoteByName() const { return _remoteByName; }
  const std::vector<qsizetype>& remoteByMac() const { return _remoteByMac; }
  const std::vector<qsizetype>& fastcodeByCode() const { return _fastcodeByCode; }
  // How many hosts the last text hit: the most rows a section of them can have.
  qsizetype remoteHitCount() const { return static_cast<qsizetype>(_remoteCandidates.size()); }
  qsizetype fastcodeHitCount() const { return static_cast<qsizetype>(_fastcodeCandidates.size()); }

 private:
  bool sameHosts(const QList<std::shared_ptr<VNHost>>& remote, const QList<std::shared_ptr<VNHost>>& fastcode) const;
  void rebuild(const QList<std::shared_ptr<VNHost>>& remote, const QList<std::shared_ptr<VNHost>>& fastcode);

  bool _current = false;
  QList<IndexedHost> _remote;
  QList<IndexedHost> _fastcode;
  std::vector<qsizetype> _remoteByName;
  std::vector<qsizetype> _remoteByMac;
  std::vector<qsizetype> _fastcodeByCode;

  // The last text searched on this index, and what it hit.
  QString _lastText;
  std::vector<quint8> _remoteHits;
  std::vector<quint8> _fastcodeHits;
  std::vector<qsizetype> _remoteCandidates;
  std::vector<qsizetype> _fastcodeCandidates;
};
