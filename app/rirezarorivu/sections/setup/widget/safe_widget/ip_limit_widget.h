#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <memory>

#include "config_ip_limit_type.h"
#include "ip_limit_type_model.h"

class IVNRcConfigListener;
class QVBoxLayout;
class RadioGroup;
class SetpCheckboxItemWidget;
class SetupInput;
class SetupInputState;

// The remote-access IP filter of the security page: it reads and writes the filter through the
// settings facade and tells its page when the filter, its type or its list changed anywhere.
class IpLimitViewModel final : public QObject {
  Q_OBJECT

 public:
  // What Add makes of a typed address against the list in force.
  enum class AddCheck { empty, exists, invalid, ok };

  static constexpr int kMaxLength = 20;

  explicit IpLimitViewModel(QObject* parent = nullptr);
  ~IpLimitViewModel() override;

  // Blacklist, then whitelist.
  static QList<IpLimitTypeModel> ipLimitTypeList();
  // A dotted IPv4 address (leading zeros allowed) or eight full IPv6 groups; the text as typed.
  static bool isIpAddress(const QString& text);
  static AddCheck checkAddress(const QString& text, const QStringList& listed);

  bool ipFilterEnable() const;
  ConfigIpLimitModel ipLimit() const;

  void updateIpLimitEnable(bool enabled);
  void updateIpLimit(ConfigIpLimitType type);
  void addIp(const QString& address);
  void deleteIp(const QString& address);

 Q_SIGNALS:
  void changed();

 private:
  std::shared_ptr<IVNRcConfigListener> _listener;
};

// The filter's block: the switch, and while it is on the list type, the address input with its
// Add link and the list of the type in force. Enter anywhere in the application runs Add while the
// filter is on, and still reaches the focused control.
class IpLimitWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit IpLimitWidget(QWidget* parent = nullptr);
  ~IpLimitWidget() override;

  IpLimitViewModel* viewModel() const { return _viewModel; }
  SetpCheckboxItemWidget* checkBox() const { return _box; }
  RadioGroup* typeGroup() const { return _types; }
  SetupInput* input() const { return _input; }
  QWidget* body() const { return _body; }
  QWidget* addLink() const { return _add; }
  // The rows of the listed addresses, in stored order.
  QList<QWidget*> rows() const;

  void add();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh();
  void rebuildBox();
  void rebuildTypes();
  void rebuildList();

  IpLimitViewModel* _viewModel = nullptr;
  QVBoxLayout* _layout = nullptr;
  SetpCheckboxItemWidget* _box = nullptr;
  QWidget* _body = nullptr;
  QVBoxLayout* _typeSlot = nullptr;
  RadioGroup* _types = nullptr;
  SetupInput* _input = nullptr;
  std::unique_ptr<SetupInputState> _inputState;
  QWidget* _add = nullptr;
  QWidget* _listBox = nullptr;
  QVBoxLayout* _listLayout = nullptr;
  QList<QWidget*> _rows;
  QString _typed;
};

// Installs "IpLimitWidget", "NoDisturbWidget" and "DomainVisitWidget" as settings sections.
void installSafeAccessSections();
