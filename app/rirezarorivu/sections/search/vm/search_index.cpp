/*
 * Finds which hosts hold the typed text and keeps the results for the next keystroke. A search
 * first checks that the indexed copies still match the host lists, rebuilding them and the row
 * orders if not, then fills a mask of matched fields per host and a list of hit positions. When
 * the next text contains the last one, only those positions are tried again, so the masks, the
 * positions and the last text have to change together. Comparison takes a byte path when both
 * sides are ASCII and a regular expression otherwise.
 */
#include "search_index.h"

#include <QtCore/QStringView>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "fast_code_utils.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_host_view_model_extension.h"

namespace {

// Collects the bits of all code units, so a single unit of 0x80 or more lifts the result over the
// limit. An empty text counts as ASCII.
bool isAscii(QStringView text) {
  char16_t any = 0;
  for (const QChar c : text) any |= c.unicode();
  return any < 0x80;
}

SearchField fieldOf(QString text) {
  SearchField field;
  field.ascii = isAscii(text);
  field.lower = text.toLower();
  if (field.ascii) field.lowerBytes = field.lower.toLatin1();
  // Moved last, because the flag and the lower-case copy above are still read from it.
  field.text = std::move(text);
  return field;
}

// Whether `needle` occurs in `hay`, byte for byte.
bool bytesContain(const QByteArray& hay, const QByteArray& needle) {
  const qsizetype n = needle.size();
  if (n == 0) return true;
  if (n > hay.size()) return false;
  const char* at = hay.constData();
  // The last start at which the whole needle still fits: 10 bytes of hay and 4 of needle give
  // offset 6.
  const char* const last = at + (hay.size() - n);
  const char first = needle.front();
  const char* const rest = needle.constData() + 1;
  while (at <= last) {
    // The length counts the starts left, `last` included, so a found byte leaves room for the full
    // compare below.
    at = static_cast<const char*>(std::memchr(at, first, static_cast<size_t>(last - at + 1)));
    if (at == nullptr) return false;
    // The rest compared here: a call per candidate costs more than the few bytes of a field.
    qsizetype i = 0;
    while (i < n - 1 && at[1 + i] == rest[i]) ++i;
    if (i == n - 1) return true;
    ++at;
  }
  return false;
}

IndexedHost indexed(const std::shared_ptr<VNHost>& host, bool partnerId) {
  IndexedHost entry;
  entry.host = host;
  entry.code = fieldOf(host->fastcode());
  entry.isOnline = host->isOnline();
  if (partnerId) {
    // A partner-ID row shows and matches its ID alone.
    entry.shownCode = FastCodeUtils::getShowFastCode(entry.code.text);
    entry.codeShown = {{entry.code.text, SearchHitType::fastCode}};
    return entry;
  }
  entry.name = fieldOf(host->name());
  entry.ip = fieldOf(host->ip());
  entry.mac = fieldOf(host->mac());
  entry.description = fieldOf(host->description());
  entry.iconData = VNHostViewModelExtension::osIconData(*host);
  entry.nameShown = {{entry.name.text, SearchHitType::name}};
  entry.nameMacShown = {{entry.name.text, SearchHitType::name}, {entry.mac.text, SearchHitType::mac}};
  entry.nameIpShown = {{entry.name.text, SearchHitType::name}, {entry.ip.text, SearchHitType::ip}};
  return entry;
}

// Sorts positions instead of hosts, so one list can have several orders and a position also leads
// to the host's hit mask. For b (online), a (offline), a (online) the result is 2, 0, 1.
template <typename Title>
std::vector<qsizetype> rowOrder(const QList<IndexedHost>& hosts, Title title) {
  std::vector<qsizetype> order(static_cast<size_t>(hosts.size()));
  std::iota(order.begin(), order.end(), qsizetype(0));
  std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
    const IndexedHost& x = hosts[a];
    const IndexedHost& y = hosts[b];
    if (x.isOnline != y.isOnline) return x.isOnline;
    return title(x) < title(y);
  });
  return order;
}

// Tests just the fields whose bit is set in `possible` and returns the bits of those that match; a
// hit in name and IP gives 1 | 4 = 5.
quint8 remoteHitsOf(const IndexedHost& host, const SearchQuery& query, quint8 possible) {
  quint8 hits = 0;
  if ((possible & kNameHit) && query.matches(host.name)) hits |= kNameHit;
  if ((possible & kCodeHit) && query.matches(host.code)) hits |= kCodeHit;
  if ((possible & kIpHit) && query.matches(host.ip)) hits |= kIpHit;
  if ((possible & kMacHit) && query.matches(host.mac)) hits |= kMacHit;
  if ((possible & kDescriptionHit) && query.matches(host.description)) hits |= kDescriptionHit;
  return hits;
}

// The starting mask of a full pass, where no field has been ruled out yet.
constexpr quint8 kAllFields = kNameHit | kCodeHit | kIpHit | kMacHit | kDescriptionHit;

// Matches the hosts that may hold the text: all of them, or, when narrowing, the last hits, each
// only in the fields the last text matched.
template <typename Match>
void matchHosts(const QList<IndexedHost>& hosts, std::vector<quint8>& hits, std::vector<qsizetype>& candidates,
                bool narrowing, Match match) {
  if (!narrowing) {
    hits.assign(static_cast<size_t>(hosts.size()), 0);
    candidates.clear();
    for (qsizetype i = 0; i < hosts.size(); ++i) {
      const quint8 found = match(hosts[i], kAllFields);
      hits[static_cast<size_t>(i)] = found;
      if (found != 0) candidates.push_back(i);
    }
    return;
  }
  std::vector<qsizetype> kept;
  kept.reserve(candidates.size());
  // Hosts outside the candidates already have mask 0 from an earlier pass, so they need no visit
  // and no reset.
  for (const qsizetype i : candidates) {
    quint8& slot = hits[static_cast<size_t>(i)];
    // The slot goes in as the last text's mask and comes out as the new one. Bits can only be
    // lost: 5 (name and IP) may become 4, but not 8.
    slot = match(hosts[i], slot);
    if (slot != 0) kept.push_back(i);
  }
  candidates.swap(kept);
}

char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; }

// Whether `lower` (ASCII, lower case) occurs in the ASCII `text` read in lower case.
bool asciiContainsLower(QStringView text, QStringView lower) {
  const qsizetype n = lower.size();
  if (n == 0) return true;
  const char16_t first = lower[0].unicode();
  // The bound keeps at + i inside the text, and skips the loop when the text is shorter than
  // `lower`.
  for (qsizetype at = 0; at + n <= text.size(); ++at) {
    if (lowerAscii(text[at].unicode()) != first) continue;
    qsizetype i = 1;
    while (i < n && lowerAscii(text[at + i].unicode()) == lower[i].unicode()) ++i;
    if (i == n) return true;
  }
  return false;
}

}  // namespace

SearchField SearchField::of(QString text) { return fieldOf(std::move(text)); }

// Members are initialised in declaration order, _text first, so the others can be derived from it.
SearchQuery::SearchQuery(QString text) : _text(std::move(text)), _lower(_text.toLower()), _ascii(isAscii(_text)) {
  if (_ascii) _lowerBytes = _lower.toLatin1();
}

// Compiled at the first text that needs it and then kept with the query, so a search over ASCII
// alone never pays for it. Escaping keeps typed characters literal: "a.b" does not find "axb".
const QRegularExpression& SearchQuery::pattern() const {
  if (!_pattern) {
    _pattern.emplace(QRegularExpression::escape(_text), QRegularExpression::CaseInsensitiveOption);
    _pattern->optimize();
  }
  return *_pattern;
}

bool SearchQuery::matches(const SearchField& field) const {
  // An empty query hits nothing, although the searches below would find an empty needle
  // everywhere.
  if (_text.isEmpty()) return false;
  if (_ascii && field.ascii) {
    // A field made without its byte copy (a shown-only text) is searched as it is.
    if (field.lowerBytes.size() != field.lower.size()) return field.lower.contains(_lower);
    return bytesContain(field.lowerBytes, _lowerBytes);
  }
  return pattern().match(field.text).hasMatch();
}

bool SearchQuery::matchesText(const QString& text) const {
  if (_text.isEmpty()) return false;
  // Both ASCII: case folding is then ASCII's, so the lower-case typed text is looked for in the
  // text read in lower case, as the plain case-blind search would find it.
  if (_ascii && isAscii(text)) return asciiContainsLower(text, _lower);
  return pattern().match(text).hasMatch();
}

// Compares host pointers in order, so a reordered list counts as changed. A host altered in place
// keeps its pointer and passes as the same; that case depends on invalidate().
bool SearchIndex::sameHosts(const QList<std::shared_ptr<VNHost>>& remote,
                            const QList<std::shared_ptr<VNHost>>& fastcode) const {
  // Equal sizes are also what makes indexing the stored lists in the loops below valid.
  if (remote.size() != _remote.size() || fastcode.size() != _fastcode.size()) return false;
  for (qsizetype i = 0; i < remote.size(); ++i) {
    if (remote[i] != _remote[i].host) return false;
  }
  for (qsizetype i = 0; i < fastcode.size(); ++i) {
    if (fastcode[i] != _fastcode[i].host) return false;
  }
  return true;
}

void SearchIndex::rebuild(const QList<std::shared_ptr<VNHost>>& remote,
                          const QList<std::shared_ptr<VNHost>>& fastcode) {
  _remote.clear();
  _remote.reserve(remote.size());
  for (const auto& host : remote) _remote.append(indexed(host, false));
  _fastcode.clear();
  _fastcode.reserve(fastcode.size());
  for (const auto& host : fastcode) _fastcode.append(indexed(host, true));
  // The orders hold positions in the lists just filled, so they have to be made again whenever
  // those lists are.
  _remoteByName = rowOrder(_remote, [](const IndexedHost& h) -> const QString& { return h.name.text; });
  _remoteByMac = rowOrder(_remote, [](const IndexedHost& h) -> const QString& { return h.mac.text; });
  _fastcodeByCode = rowOrder(_fastcode, [](const IndexedHost& h) -> const QString& { return h.shownCode; });
  // The stored masks and candidates refer to positions in the old lists; without a last text the
  // next match cannot narrow and does a full pass that replaces them.
  _lastText.clear();
  _current = true;
}

void SearchIndex::search(const VNHostMgr& hostMgr, const SearchQuery& query) {
  const QList<std::shared_ptr<VNHost>> remote = hostMgr.remoteHosts();
  const QList<std::shared_ptr<VNHost>> fastcode = hostMgr.fastcodeHosts();
  if (!_current || !sameHosts(remote, fastcode)) rebuild(remote, fastcode);
  // Case-blind matching folds one character at a time, so a field holding the new text also holds
  // every piece of it.
  const bool narrowing = !_lastText.isEmpty() && query.text().contains(_lastText);
  matchHosts(_remote, _remoteHits, _remoteCandidates, narrowing,
             [&](const IndexedHost& host, quint8 possible) { return remoteHitsOf(host, query, possible); });
  matchHosts(_fastcode, _fastcodeHits, _fastcodeCandidates, narrowing,
             [&](const IndexedHost& host, quint8 possible) -> quint8 {
               // Partner-ID hosts are matched by code alone, so their masks are either kCodeHit or
               // 0.
               return (possible & kCodeHit) && query.matches(host.code) ? kCodeHit : 0;
             });
  // Stored after both lists are matched, since the narrowing test needs the text that the kept
  // hits belong to.
  _lastText = query.text();
}
