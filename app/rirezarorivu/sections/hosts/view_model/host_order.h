#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>

class VNHost;

// The two orders of every host list of the device page. Display order: this PC first, then
// online hosts, then the name bucket (digit, Latin letter, Chinese, other), then a sort key in
// which a Chinese character counts as its toneless pinyin; keys compare by UTF-16 code unit, never
// by locale. Recent order: latest activity first, then the name.
namespace HostOrder {
using Compare = std::function<int(const std::shared_ptr<VNHost>& a, const std::shared_ptr<VNHost>& b)>;

int compareDisplayOrder(const std::shared_ptr<VNHost>& a, const std::shared_ptr<VNHost>& b);
int compareRecentOrder(const std::shared_ptr<VNHost>& a, const std::shared_ptr<VNHost>& b);

// A sorted copy; a list of fewer than two hosts comes back as it is.
QList<std::shared_ptr<VNHost>> sortHostList(const QList<std::shared_ptr<VNHost>>& list);
QList<std::shared_ptr<VNHost>>& sortRecentHostList(QList<std::shared_ptr<VNHost>>& list);

// The first place whose element does not sort before `host`.
qsizetype _binarySearchForInsert(const QList<std::shared_ptr<VNHost>>& list,
                                 const std::shared_ptr<VNHost>& host, const Compare& compare);
// Replaces the element with the host's remote id by `host` at its sorted place; false (nothing
// changed) when no element has that remote id.
bool _repositionHost(QList<std::shared_ptr<VNHost>>& list, const std::shared_ptr<VNHost>& host,
                     const Compare& compare);
bool repositionHostInSortedList(QList<std::shared_ptr<VNHost>>& list,
                                const std::shared_ptr<VNHost>& host);
bool repositionHostInRecentList(QList<std::shared_ptr<VNHost>>& list,
                                const std::shared_ptr<VNHost>& host);

QString _sortText(const VNHost& host);
// 0 digit, 1 Latin letter, 2 Chinese, 3 anything else (the empty text too), by the first
// user-perceived character.
int _nameBucket(const QString& text);
QString _getHostSortKey(const QString& text);
// The shared converter's pinyin of one character (`PinyinText::pinyinOf`).
QString pinyinOf(const QString& character);
}  // namespace HostOrder
