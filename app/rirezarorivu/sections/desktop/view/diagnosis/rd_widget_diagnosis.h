#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

class PexaButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class RdDiagnosisChart;
class RemoteDesktopVM;

// The diagnosis panel of a session: a transparent backdrop over the whole session view (a press on
// it closes the diagnosis) and, at its top left, a 360-wide dark card with the network level and
// status, and, while the details are shown, the network and system figures of the view model's
// current record, with Copy Info and Upload Log. It follows the view model's notices. The session
// view makes it while the diagnosis switch is on and removes it when it goes off.
class RdWidgetDiagnosis final : public QWidget {
  Q_OBJECT

 public:
  explicit RdWidgetDiagnosis(std::shared_ptr<RemoteDesktopVM> viewModel, QWidget* parent = nullptr);
  ~RdWidgetDiagnosis() override;

  // The level the badge shows: the record's, else the selected tab's.
  int shownLevel() const;
  bool isUploaded() const { return _uploaded; }
  // The log-upload address once the main window answered; none while it is asked.
  std::optional<QString> logUploadApi() const { return _logUploadApi; }
  QWidget* card() const;

  static constexpr int kCardWidth = 360;
  static constexpr int kMargin = 4;

 protected:
  // QWidget
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void refresh();
  void layoutCard();
  void copyInfo();
  void uploadLog();
  void fillUploadButton();

  std::shared_ptr<RemoteDesktopVM> _viewModel;
  bool _uploaded = false;
  std::optional<QString> _logUploadApi;
  QScrollArea* _scroll = nullptr;
  QWidget* _card = nullptr;
  QWidget* _badge = nullptr;
  QLabel* _status = nullptr;
  QLabel* _toggleText = nullptr;
  QWidget* _details = nullptr;
  QLabel* _speed = nullptr;
  RdDiagnosisChart* _chart = nullptr;
  QLabel* _delay = nullptr;
  QLabel* _carrier = nullptr;
  QLabel* _fps = nullptr;
  QLabel* _relay = nullptr;
  QLabel* _cpu = nullptr;
  QLabel* _gpu = nullptr;
  PexaButton* _copy = nullptr;
  QPointer<PexaButton> _upload;
  QWidget* _buttonRow = nullptr;

  Q_DISABLE_COPY_MOVE(RdWidgetDiagnosis)
};
