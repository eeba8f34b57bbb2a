#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "fnc_mapping_item.h"

// The account's real-name verification state at the port-mapping service. The codes of
// "real_name_status" are the values' indexes; the dialog reads only the value.
enum class FncRealNameStatus { unkown = 0, realName = 1, unRealNameWithinGracePeriod = 2, unRealNameExceededGracePeriod = 3 };

namespace FncRealNameStatusUtil {
// The value carrying `code`; `unkown` for a code no value carries.
FncRealNameStatus fromValue(qint64 code);
int value(FncRealNameStatus status);
// "FncRealNameStatus.realName" and so on.
QString toString(FncRealNameStatus status);
}  // namespace FncRealNameStatusUtil

// The rule list of "fnc.mapping.list".
struct FncMappingListPayload {
  // Not a map, or no "items" list: the empty payload (the status read before is dropped).
  static FncMappingListPayload fromJson(const QVariant& value);

  qint64 realNameStatus = 0;
  QList<FncMappingItem> items;

  int totalCount() const { return static_cast<int>(items.size()); }
  int enabledCount() const;
  int disabledCount() const { return totalCount() - enabledCount(); }
  int errorCount() const;
  FncRealNameStatus realNameStatusEnum() const { return FncRealNameStatusUtil::fromValue(realNameStatus); }
  QString toString() const;
};

// The answer of a successful "fnc.start".
struct FncMappingPayload {
  static FncMappingPayload fromJson(const QVariant& value);

  qint64 bandwidth = 0;
  qint64 mappingTotal = 0;
  qint64 mappingUsed = 0;
  QString productName;

  QString toString() const;
};

// A product error nested in a failed result's payload.
struct FncNestedError {
  qint64 code = 0;
  QString message;
  QVariant data;

  QString toString() const;
};
