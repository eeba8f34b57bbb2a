#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <vector>

#include "vn_rc_config_keys.h"

// How a full load reads one setting from the service's configuration file.
struct RcConfigRead {
  enum class Form {
    notZero,        // true unless the text is "0"
    onlyOne,        // true only for "1"
    onlyZero,       // true only for "0" (the inverse keys)
    text,           // as stored
    optionalFlag,   // "-1" is unset, else not zero
    semicolonList,  // split at ";", empty items dropped
  };
  VNRcConfigKeys key;
  QString section;
  QString name;
  QString defaultValue;
  Form form;
};

// The settings a full load takes from the service, in load order.
const std::vector<RcConfigRead>& rcConfigServiceReads();
// The field value of `stored` read in `form` (invalid for an unset optional).
QVariant rcConfigConvert(RcConfigRead::Form form, const QString& stored);
