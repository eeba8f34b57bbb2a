#include "nabbit_info.h"

#include "nabbit_manager_state.h"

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

QString toString(NabbitManagerState state) {
  switch (state) {
    case NabbitManagerState::idle:
      return u"idle"_s;
    case NabbitManagerState::checking:
      return u"checking"_s;
    case NabbitManagerState::downloading:
      return u"downloading"_s;
    case NabbitManagerState::extracting:
      return u"extracting"_s;
    case NabbitManagerState::running:
      return u"running"_s;
    case NabbitManagerState::error:
      return u"error"_s;
  }
  return {};
}
