#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;

// The wake-up address hint over a KVM host's setting tab: what the address is for and a link to
// the help page on wake-on-LAN.
class HostDetailSettingWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Hooks {
    // Opens the help page in the system browser; empty: PexaUrlLauncher.openBrowser.
    std::function<void(const QString& url)> openBrowser;
  };
  static Hooks& hooks();

  explicit HostDetailSettingWidget(QWidget* parent = nullptr);
  ~HostDetailSettingWidget() override;

  QLabel* hint() const { return _hint; }
  // The short link of the help page: the installation setting [host_detail] short_link_host
  // followed by "/HbsWJd".
  static QString helpAddress();
  void openHelp();

 protected:
  // QWidget
  void changeEvent(QEvent* event) override;

 private:
  void refresh();

  QLabel* _hint = nullptr;

  Q_DISABLE_COPY_MOVE(HostDetailSettingWidget)
};
