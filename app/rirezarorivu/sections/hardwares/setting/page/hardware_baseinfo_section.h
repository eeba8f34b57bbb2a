#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class HardwareSettingCell;
class PexaInput;
class QVBoxLayout;
class TextEditingController;
class WakeupDeviceItem;

enum class HardwareBaseinfoEditType { name, remark };

// The device's name and note on the settings page; each row opens its editor.
class HardwareBaseinfoSection final : public QWidget {
  Q_OBJECT

 public:
  HardwareBaseinfoSection(std::shared_ptr<WakeupDeviceItem> device, std::function<void()> onEditName,
                          std::function<void()> onEditRemark, QWidget* parent = nullptr);

  // Takes the record's texts again, after an edit was saved.
  void syncFromHardware();
  // Another record object (the page was handed a refreshed device).
  void setDevice(std::shared_ptr<WakeupDeviceItem> device);

  const QString& displayName() const { return _displayName; }
  const QString& displayRemark() const { return _displayRemark; }

 private:
  void rebuild();

  std::shared_ptr<WakeupDeviceItem> _device;
  std::function<void()> _onEditName;
  std::function<void()> _onEditRemark;
  QString _displayName;
  QString _displayRemark;
  QVBoxLayout* _column = nullptr;
};

// The editor of one of the two texts. Saves only the edited one; the name drops every white-space
// character as it is typed or pasted, and both are cut to their length in code points.
class HardwareBaseinfoEditWidget final : public QWidget {
  Q_OBJECT

 public:
  HardwareBaseinfoEditWidget(std::shared_ptr<WakeupDeviceItem> device, HardwareBaseinfoEditType type, QString name,
                             QString remark, std::function<void()> onBack, std::function<void()> onSaved,
                             int maxLength, QWidget* parent = nullptr);
  ~HardwareBaseinfoEditWidget() override;

  PexaInput* field() const { return _field; }
  QString text() const;
  bool isSaving() const { return _saving; }
  QCoro::Task<> _handleSave();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::shared_ptr<WakeupDeviceItem> _device;
  HardwareBaseinfoEditType _type;
  std::function<void()> _onBack;
  std::function<void()> _onSaved;
  int _maxLength;
  TextEditingController* _nameController = nullptr;
  TextEditingController* _remarkController = nullptr;
  PexaInput* _field = nullptr;
  QWidget* _save = nullptr;
  bool _saving = false;
};
