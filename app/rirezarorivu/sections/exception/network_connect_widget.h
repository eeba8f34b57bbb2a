#pragma once

#include <QtWidgets/QWidget>

#include <memory>

class QLabel;
class QFrame;

// The page for a network or connection error: the picture, the title and a framed box with the
// possible reasons. While the link with the local service is down the page names the service
// instead: the network tips would send the user looking in the wrong place. The network-settings
// button belongs to the portrait layout, which the desktop frames never use.
class NetworkConnectWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit NetworkConnectWidget(QWidget* parent = nullptr);
  ~NetworkConnectWidget() override;

  QLabel* title() const { return _title; }
  QFrame* reasonsBox() const { return _box; }
  // The service link was down when the page last looked.
  bool namesTheService() const { return _serviceGone; }

 protected:
  // QWidget
  void changeEvent(QEvent* event) override;

 private:
  void retranslate();
  void restyle();

  QLabel* _title = nullptr;
  QFrame* _box = nullptr;
  QLabel* _heading = nullptr;
  QLabel* _tips = nullptr;
  bool _serviceGone = false;
  struct ServiceLinkListener;
  std::shared_ptr<ServiceLinkListener> _serviceLink;

  Q_DISABLE_COPY_MOVE(NetworkConnectWidget)
};
