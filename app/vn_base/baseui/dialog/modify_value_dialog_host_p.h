#pragma once

// The value dialog's card. Not for use outside dialog/.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "dialog/modify_value_dialog.h"

class PexaAlertDialog;
class PexaButton;
class PexaInput;

namespace vn::kit {
class KitText;
}

namespace vn::kit {

class ModifyValueDialogHost final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString title;
    std::optional<QString> hintText;
    QString initialValue;
    ModifyValueSaveAction save;
    bool allowEmpty = false;
    int limitCount = 30;
  };

  explicit ModifyValueDialogHost(Options options, QWidget* parent = nullptr);
  ~ModifyValueDialogHost() override;

  const QString& currentValue() const { return _value; }
  const QString& error() const { return _error; }
  bool saveEnabled() const;
  PexaInput* field() const { return _field; }
  PexaButton* saveButton() const { return _save; }
  PexaButton* cancelButton() const { return _cancel; }
  vn::kit::KitText* errorLine() const { return _errorLine; }
  PexaAlertDialog* dialog() const { return _dialog; }

 protected:
  // QWidget
  void showEvent(QShowEvent* event) override;

 private:
  void onChanged(const QString& text);
  void saveStep();
  void complete(const ModifyValueCompletion& completion);
  void applyState();

  Options _options;
  QString _value;
  QString _error;
  bool _started = false;
  PexaAlertDialog* _dialog = nullptr;
  PexaInput* _field = nullptr;
  vn::kit::KitText* _errorLine = nullptr;
  PexaButton* _cancel = nullptr;
  PexaButton* _save = nullptr;

  Q_DISABLE_COPY_MOVE(ModifyValueDialogHost)
};

}  // namespace vn::kit
