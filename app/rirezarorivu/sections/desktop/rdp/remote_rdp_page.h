#pragma once

#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

class QLabel;
class RemoteRDPVM;

// The page of an RDP session window: empty while the native RDP client runs (the window is
// hidden), the failure text when it could not connect. It takes the native side's "onRdpEvent"
// calls on the channel "vn_rdp".
class RemoteRDPPage final : public QWidget {
  Q_OBJECT

 public:
  explicit RemoteRDPPage(QString remoteId, QWidget* parent = nullptr);
  ~RemoteRDPPage() override;

  RemoteRDPVM* viewModel() const { return _viewModel.get(); }
  const std::optional<QString>& errorText() const { return _errorText; }
  QLabel* errorLabel() const { return _errorLabel; }

  void onRdpEvent(const QString& event, const QVariant& info);

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<RemoteRDPVM> _viewModel;
  std::optional<QString> _errorText;
  QLabel* _errorLabel = nullptr;

  Q_DISABLE_COPY_MOVE(RemoteRDPPage)
};
