#pragma once

#include <QtCore/QString>

#include "vn_base_request.h"

// Reports the box's usage records: the upload text, sent unchanged as the JSON body.
class W8UploadOperationDataRequest final : public VNBaseRequest {
 public:
  explicit W8UploadOperationDataRequest(QString body) : _body(std::move(body)) {}

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override { return QStringLiteral("wakeup/report/w8"); }
  HttpBody requestBody() const override { return QCborValue(_body); }

  const QString& body() const { return _body; }

 private:
  QString _body;
};
