#include "mult_tab_controller.h"

MultTabController& MultTabController::instance() {
  static MultTabController controller;
  return controller;
}
