#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "system_type.h"

#include <QtCore/QPropertyAnimation>
#include <QtWidgets/QLabel>

#include "plugin_step_parts.h"
#include "plugin_text_field.h"

class QGraphicsOpacityEffect;
class TextEditingController;
class VNHost;

// The login step of the connect screen: the host's access password, or an account and password
// of the host's system. It completes empty fields from the remembered credentials, checks for
// emptiness and hands the result to its owner; it never connects by itself. A wrong password
// comes back from the owner as `errorMessage`.
class PluginLoginWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Inputs {
    // (user name or none, password).
    std::function<void(const std::optional<QString>& userName, const QString& password)> onConnect;
    std::optional<QString> errorMessage;
    HostLoginType loginType = HostLoginType::visitPwd;
    std::shared_ptr<VNHost> host;
    bool canChangeLoginType = true;
    std::function<void()> onChangeLoginType;
    QString visitHint;
    std::optional<QString> userName;
    std::optional<QString> userPwd;
  };

  explicit PluginLoginWidget(Inputs inputs, QWidget* parent = nullptr);
  ~PluginLoginWidget() override;

  // The owner rebuilding the step with new inputs.
  void setInputs(Inputs inputs);
  // Puts the focus into the first field of the shown form again.
  void _handleSetFocus();

  // The step's state, for owners and tests.
  QString remoteId() const;
  QString fastCode() const;
  // "Windows", "Linux", "Mac", "Harmony" or "" (phones and tablets).
  QString platformWord() const;
  QString errorMessage() const { return _errorMessage; }
  bool toggleHint() const { return _toggleHint; }
  // The remembered flag as last read; none before the first read.
  std::optional<bool> rememberFlag() const { return _remember; }
  PluginTextField* visitCodeField() const { return _visitField; }
  PluginTextField* userNameField() const { return _nameField; }
  PluginTextField* userPwdField() const { return _pwdField; }
  QWidget* rememberRow() const { return _rememberRow; }
  PluginTapLabel* changeLink() const { return _changeLink; }
  QLabel* hintLabel() const { return _hintLabel; }
  // Runs the submit of the shown form, as Enter in its submitting field does.
  void submit();
  // A tap on the remember row.
  void toggleRemember();

  // The word of a platform in the two system hints.
  static QString platformWordOf(std::optional<SystemType> platform);

 private:
  void build();
  void applyErrorMessage();
  void _handleStartConnect();
  void _onChangeLoginType();
  void refreshRememberCheck();
  void focusFirstField();
  void track(const QString& value) const;
  static QCoro::Task<> readRemember(QPointer<PluginLoginWidget> self);
  static QCoro::Task<> submitVisitCode(QPointer<PluginLoginWidget> self, QString typed);
  static QCoro::Task<> submitSystemAccount(QPointer<PluginLoginWidget> self, QString name, QString password);
  static QCoro::Task<> flipRemember(QPointer<PluginLoginWidget> self);

  Inputs _inputs;
  QString _errorMessage;
  QString _visitHint;
  bool _toggleHint = false;
  std::optional<bool> _remember;

  TextEditingController* _visitCodeController = nullptr;
  TextEditingController* _userNameController = nullptr;
  TextEditingController* _userPwdController = nullptr;

  QPointer<QWidget> _form;
  QPointer<PluginTextField> _visitField;
  QPointer<PluginTextField> _nameField;
  QPointer<PluginTextField> _pwdField;
  QPointer<QWidget> _rememberRow;
  QPointer<QWidget> _rememberCheck;
  QPointer<PluginTapLabel> _changeLink;
  QPointer<QLabel> _hintLabel;
  QGraphicsOpacityEffect* _hintOpacity = nullptr;
  QPointer<QPropertyAnimation> _hintFade;

  Q_DISABLE_COPY_MOVE(PluginLoginWidget)
};
