/*
 * Answers true at once, without using the context or suspending.
 */
#include "mobile_network_tips.h"

QCoro::Task<bool> MobileNetworkTips::checkMobileNetwork(QWidget* context) {
  (void)context;
  co_return true;
}
