#pragma once

#include "vn_base_request.h"

// Tells the back end that a sensitive process was opened on this PC while it was controlled.
// POST "/rc-notification/sensitive-message" on the standard API host, a JSON body whose members
// keep the order the server expects.
class SensitiveUploadRequest final : public VNBaseRequest {
 public:
  QString userId;    // the controlled PC's user id
  QString process;   // the process text
  QString remoteId;
  QString pcName;
  QString fastCode;  // this PC's fast code
  QString info;      // JSON text, may be empty
  bool isRemoted = false;  // this PC was the remotely controlled side

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override;
  HttpBody requestBody() const override;

  // "remote_sensitive" when isRemoted, else "control_sensitive".
  QString messageType() const;
  // The body text: "client_userid", "proccess", "rc_pc_name", "rc_remote_id", "rc_fastcode",
  // "message_type", "cc_info" in this order.
  QString bodyText() const;
};
