/*
 * Holds the process-wide hook set, created empty on first use.
 */
#include "index_page_services.h"

IndexPageServices& IndexPageServices::hooks() {
  static IndexPageServices services;
  return services;
}

void IndexPageServices::reset() { hooks() = IndexPageServices(); }
