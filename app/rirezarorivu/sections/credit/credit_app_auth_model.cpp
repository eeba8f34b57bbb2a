#include "credit_app_auth_model.h"

#include "track_log.h"

CreditAppAuthModel::CreditAppAuthModel()
    : _tracking([](const QString& clientPage, const QString& action, const QString& value) {
        TrackLog::Event event;
        event.clientPage = clientPage;
        event.action = action;
        event.value = value;
        TrackLog::sendDataAnalysisEvent(event);
      }) {}

CreditAppAuthModel& CreditAppAuthModel::_instance() {
  static CreditAppAuthModel model;
  return model;
}
