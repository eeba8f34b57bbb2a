/*
 * Keeps one process-wide set of hooks, which reset() empties in place.
 */
#include "account_services.h"

AccountServices& AccountServices::hooks() {
  static AccountServices services;
  return services;
}

void AccountServices::reset() { hooks() = AccountServices(); }
