#include "vn_window_info.h"

VNWindowInfo& VNWindowInfo::share() {
  static VNWindowInfo info;
  return info;
}
