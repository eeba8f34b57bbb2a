#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class AssistantPathWidget;
class ModelCheckbox;
class QLabel;
class VNRcConfigModel;

// The assistant page's flash-transfer section: whether dragging files on the desktop pops up the
// flash-transfer window (the switch also governs dropping files onto the main window), and the
// assistant's save path.
class FileFlashTransferWidget final : public QWidget {
  Q_OBJECT

 public:
  // What the switch acts on besides the account's setting; tests install their own.
  struct Hooks {
    std::function<void(bool enabled)> setFileDragEnabled;
    // Closes the flash-transfer window when it is open and drops its registry entry.
    std::function<void()> closeFlashWindow;
  };
  static Hooks defaultHooks();

  explicit FileFlashTransferWidget(VNRcConfigModel& model, QWidget* parent = nullptr, Hooks hooks = defaultHooks());

  QString titleText() const;
  ModelCheckbox* checkbox() const { return _checkbox; }
  AssistantPathWidget* pathWidget() const { return _path; }

 private:
  void store(bool on);

  VNRcConfigModel& _model;
  Hooks _hooks;
  QLabel* _title = nullptr;
  ModelCheckbox* _checkbox = nullptr;
  AssistantPathWidget* _path = nullptr;
};
