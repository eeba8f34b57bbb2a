#include "account_base_listener.h"

namespace {

AccountBaseListener::Registrar& registrar() {
  static AccountBaseListener::Registrar value;
  return value;
}

}  // namespace

void AccountBaseListener::setRegistrar(Registrar value) { registrar() = std::move(value); }

AccountBaseListener::AccountBaseListener(QObject* parent)
    : QObject(parent), _self(this, [](AccountBaseListener*) {}) {
  if (registrar()) registrar()(_self);
}

AccountBaseListener::~AccountBaseListener() = default;
