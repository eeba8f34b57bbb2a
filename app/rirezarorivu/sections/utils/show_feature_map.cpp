/*
 * Builds the table of switches on the first call and shares it afterwards.
 */
#include "show_feature_map.h"

using namespace Qt::Literals::StringLiterals;

const QHash<QString, bool>& ShowFeatureMap::vnFeatureMap() {
  static const QHash<QString, bool> map{
      {u"vn_unattended"_s, true}, {u"vn_rpc_connect"_s, true}, {u"vn_ctrl_status_bar"_s, true}};
  return map;
}
