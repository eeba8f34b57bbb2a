#include "nabbit_info.h"

using namespace Qt::Literals::StringLiterals;

QString toString(NabbitProcessState state) {
  switch (state) {
    case NabbitProcessState::starting:
      return u"starting"_s;
    case NabbitProcessState::running:
      return u"running"_s;
    case NabbitProcessState::stopped:
      return u"stopped"_s;
    case NabbitProcessState::error:
      return u"error"_s;
  }
  return {};
}
