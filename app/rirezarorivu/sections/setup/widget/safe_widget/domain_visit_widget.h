#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "config_rpc/domain_access_config_rpc.h"
#include "domain_visit_rows.h"
#include "vnrc_login_info.h"

class QVBoxLayout;
class SetpCheckboxItemWidget;

// The data side of domain access: the stored setting, the service's sign-in information and the
// address of the configuration page.
class DomainVisitModel final {
 public:
  // What the model reaches outside itself; empty members reach the real owners.
  struct Sources {
    std::function<std::optional<VnrcLoginInfo>()> loginInfo;
    std::function<QCoro::Task<QString>()> accessToken;
    // The web console's host; "[web_console] host" when empty.
    std::function<QString()> consoleHost;
  };
  static Sources& sources();

  DomainAccessConfig getConfig() const;
  void saveConfig(const DomainAccessConfig& config) const;
  QCoro::Task<> closeDomainAccess() const;
  std::optional<VnrcLoginInfo> getLoginInfo() const;
  // https://<console host>/domain.html#/?token=…&remoteid=…&lang=…&theme=…
  QCoro::Task<QString> buildDomainUrl(VnrcLoginInfo loginInfo, QString theme) const;
};

// The section's state: the configuration shown and the one flow that may run at a time.
class DomainVisitViewModel final : public IDomainVisitViewModel {
  Q_OBJECT

 public:
  // Opens the configuration page and answers what it handed back.
  using Launcher = std::function<QCoro::Task<std::optional<DomainAccessConfig>>(QWidget* context, QString url)>;
  // The launcher new view models take (the web dialog unless a test replaced it).
  static Launcher& defaultLauncher();

  explicit DomainVisitViewModel(QObject* parent = nullptr);

  const DomainAccessConfig& config() const { return _config; }
  bool processing() const override { return _processing; }

  QCoro::Task<> toggleDomainVisit(QWidget* context, bool current);
  QCoro::Task<> openDomainFlowTask(QWidget* context);
  void openDomainFlow(QWidget* context) override;
  void copyDomain(QWidget* context) override;
  void reloadConfig(std::optional<DomainAccessConfig> config = std::nullopt);

 private:
  QCoro::Task<> openDomainFlowInternal(QPointer<QWidget> context);
  void setProcessing(bool processing);

  DomainVisitModel _model;
  Launcher _launcher;
  DomainAccessConfig _config;
  bool _processing = false;
};

// The section's content for one view model: the switch, the domain row and the bind link.
class DomainVisitContent final : public QWidget {
  Q_OBJECT

 public:
  DomainVisitContent(DomainVisitViewModel& viewModel, QWidget* parent = nullptr);

  SetpCheckboxItemWidget* checkBox() const { return _box; }
  DomainVisitInfoRow* infoRow() const { return _info; }
  DomainVisitBindLink* bindLink() const { return _bind; }

 private:
  SetpCheckboxItemWidget* _box = nullptr;
  DomainVisitInfoRow* _info = nullptr;
  DomainVisitBindLink* _bind = nullptr;
};

// The domain-access section of the unattended panel; reads the stored setting each time it is
// made and redraws its content whenever its view model notifies.
class DomainVisitWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit DomainVisitWidget(QWidget* parent = nullptr);

  DomainVisitViewModel* viewModel() const { return _viewModel; }
  DomainVisitContent* content() const { return _content; }

 private:
  void rebuild();

  DomainVisitViewModel* _viewModel = nullptr;
  QVBoxLayout* _layout = nullptr;
  DomainVisitContent* _content = nullptr;
};
