#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class FolderPathEditor;
class PexaLink;
class SetupInput;
class SetupInputState;
class VNRcConfigModel;

// "Video & Screenshot": the folder where session screenshots and recordings go, shortened to its
// field, with "Change" and "Open".
class VideoScreenshotPathWidget final : public QWidget {
  Q_OBJECT

 public:
  // The natural one-line width of a text at font size 14 (tests replace it).
  using Measure = std::function<int(const QString&)>;
  static Measure& measure();
  static Measure defaultMeasure();

  explicit VideoScreenshotPathWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  ~VideoScreenshotPathWidget() override;

  SetupInput* field() const { return _field; }
  QString fieldText() const;
  PexaLink* changeLink() const { return _change; }
  PexaLink* openLink() const { return _open; }
  // Shows the stored folder again (the field keeps its text when it cannot be shortened).
  void showPath();
  QCoro::Task<> change();
  // Opens the stored folder, creating it when missing; only an absolute local path is opened.
  QCoro::Task<> open();

 Q_SIGNALS:
  void changed();
  void opened();

 private:
  VNRcConfigModel& _model;
  SetupInput* _field = nullptr;
  std::unique_ptr<SetupInputState> _state;
  PexaLink* _change = nullptr;
  PexaLink* _open = nullptr;
  bool _busy = false;
};

// "Folder Mapping": the folder-share editor with its add and delete roads installed.
class FolderShareWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit FolderShareWidget(VNRcConfigModel& model, QWidget* parent = nullptr);

  FolderPathEditor* editor() const { return _editor; }
  // The editor's operations: add through the folder chooser (duplicates refused), delete by
  // position (later folders move up, the freed keys are blanked).
  static void installOperations();

 private:
  FolderPathEditor* _editor = nullptr;
};
