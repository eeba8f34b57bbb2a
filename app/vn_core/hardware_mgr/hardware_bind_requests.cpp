#include "hardware_bind_requests.h"

#include <utility>

#include "pexa_form_data.h"

using namespace Qt::Literals::StringLiterals;

HardwareBindRemoteRequest::HardwareBindRemoteRequest(QString sn, QString remoteId, qint64 index)
    : _sn(std::move(sn)), _remoteId(std::move(remoteId)), _index(index) {}

HttpBody HardwareBindRemoteRequest::requestBody() const {
  PexaFormData form;
  form.addField(u"sn"_s, _sn);
  form.addField(u"remoteid"_s, _remoteId);
  form.addField(u"index"_s, QString::number(_index));
  return HttpBody(std::move(form));
}
