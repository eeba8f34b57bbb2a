#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <utility>
#include <vector>

// The failover entry of one domain: its fallback addresses and the domains of its group (the
// entry's own domain included).
struct FallbackDomainInfo {
  QStringList ipv4;     // JSON "ip"
  QStringList ipv6;     // JSON "ipv6"
  QStringList domains;  // JSON "domain"

  // True when both address lists are empty; the domain list does not count.
  bool isEmpty() const { return ipv4.isEmpty() && ipv6.isEmpty(); }
  QString toString() const;
  bool operator==(const FallbackDomainInfo&) const = default;

  // Drops addresses of the wrong family, invalid domains and repeats; domains are lower-cased.
  // Throws std::invalid_argument when one of the three keys holds something other than a list.
  static FallbackDomainInfo fromJson(const QJsonObject& map);
  // 1 to 253 characters, none below 33 nor 127, and none of "/", "\" and "@".
  static bool isValidDomain(const QString& text);
  // `old` followed by `added`, without empty texts and repeats (first occurrence kept).
  static QStringList _mergeList(const QStringList& old, const QStringList& added);
  // Every list merged with the other's.
  FallbackDomainInfo mergedWith(const FallbackDomainInfo& added) const;
};

// Domain to entry, in insertion order. Small (a few dozen domains), so a flat list does.
class FallbackTable {
 public:
  const FallbackDomainInfo* find(const QString& domain) const;
  // Replaces the entry of `domain`, or appends one.
  void put(const QString& domain, FallbackDomainInfo info);
  QStringList domains() const;
  bool isEmpty() const { return _entries.empty(); }
  int size() const { return static_cast<int>(_entries.size()); }
  const std::vector<std::pair<QString, FallbackDomainInfo>>& entries() const { return _entries; }
  bool operator==(const FallbackTable&) const = default;

 private:
  std::vector<std::pair<QString, FallbackDomainInfo>> _entries;
};

// The built-in table: the stdApi host and two further API domains of the back end, with the
// addresses the installation settings give (section "fallback"); only IPv4 addresses are kept.
FallbackTable defaultFallbackData();
