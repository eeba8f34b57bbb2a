#pragma once

#include <memory>

#include "upload_log_desktop_session.h"

class RemoteDesktopVM;

// The remote-desktop view model as its upload-log reporter reads it. The reporter holds it weakly;
// the view model keeps it, so the reporter sees the session end when the view model goes.
class RdUploadLogSession final : public IUploadLogDesktopSession {
 public:
  explicit RdUploadLogSession(std::weak_ptr<RemoteDesktopVM> viewModel);

  // The view model's session, made on first use and kept as long as the view model lives.
  static std::shared_ptr<RdUploadLogSession> attach(RemoteDesktopVM& viewModel);

  QString remoteId() const override;
  VN_PropertyParam_* getPluginProperty() override;
  qint64 frameDelay() const override;
  UploadLogDesktopProperties propertyData() const override;
  void setDesktopDiagnosis(bool on) override;

 private:
  std::weak_ptr<RemoteDesktopVM> _viewModel;
};
