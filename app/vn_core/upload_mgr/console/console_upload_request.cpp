#include "console_upload_request.h"

using namespace Qt::Literals::StringLiterals;

ConsoleUploadRequest::ConsoleUploadRequest(ConsoleUploadParams params, QCborMap extra,
                                           QCborMap headers)
    : _params(std::move(params)), _extra(std::move(extra)), _headers(std::move(headers)) {}

// The request line always starts with "/"; a relative path beside an authority is no valid URL.
QString ConsoleUploadRequest::getPath() const { return u"/console/upload"_s; }

PexaFormData ConsoleUploadRequest::formData(const ConsoleUploadParams& params) {
  PexaFormData form;
  const auto fields = params.toJson();
  for (const auto& [name, value] : fields) {
    if (value.isNull()) continue;
    if (value.metaType() == QMetaType::fromType<UploadFilePart>()) {
      const auto part = value.value<UploadFilePart>();
      PexaFormData::File file;
      file.field = name;
      file.filename = part.filename;
      file.bytes = part.bytes;
      form.addFile(std::move(file));
      continue;
    }
    form.addField(name, value.toString());
  }
  return form;
}

HttpBody ConsoleUploadRequest::requestBody() const { return HttpBody(formData(_params)); }

std::optional<QString> ConsoleUploadRequest::getContentType() const {
  return u"multipart/form-data"_s;
}

QCborMap ConsoleUploadRequest::getHeaders() const {
  QCborMap headers = VNBaseRequest::getHeaders();
  headers.insert(u"Content-Type"_s, u"multipart/form-data"_s);
  for (auto it = _headers.cbegin(); it != _headers.cend(); ++it) {
    headers.insert(it.key(), it.value());
  }
  return headers;
}

QCborMap ConsoleUploadRequest::extraMap() const {
  QCborMap extra = VNBaseRequest::extraMap();
  extra.insert(u"accessTokenSupport"_s, true);
  for (auto it = _extra.cbegin(); it != _extra.cend(); ++it) {
    extra.insert(it.key(), it.value());
  }
  return extra;
}
