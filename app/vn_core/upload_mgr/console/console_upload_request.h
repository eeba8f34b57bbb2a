#pragma once

#include <QtCore/QCborMap>

#include "console_upload_params.h"
#include "vn_base_request.h"

// POST "console/upload" on the standard API host (the extra entry "hostApi" moves it to the
// log-upload host). The body is multipart form data: the file part cannot travel in a
// url-encoded form, so the HTTP layer writes "multipart/form-data" with its own boundary.
class ConsoleUploadRequest final : public VNBaseRequest {
 public:
  ConsoleUploadRequest(ConsoleUploadParams params, QCborMap extra, QCborMap headers);

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override;
  HttpBody requestBody() const override;
  std::optional<QString> getContentType() const override;
  QCborMap getHeaders() const override;
  // "accessTokenSupport" = true, then every entry of the given extra map.
  QCborMap extraMap() const override;

  // The form as the request sends it: null fields are left out, numbers go as decimal text.
  static PexaFormData formData(const ConsoleUploadParams& params);

 private:
  ConsoleUploadParams _params;
  QCborMap _extra;
  QCborMap _headers;
};
