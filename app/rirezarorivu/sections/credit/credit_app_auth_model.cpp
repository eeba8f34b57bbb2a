#include "credit_app_auth_model.h"

CreditAppAuthModel& CreditAppAuthModel::_instance() {
  static CreditAppAuthModel model;
  return model;
}
