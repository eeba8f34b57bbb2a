#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "mirror_cast_code.h"

class PexaButton;

namespace vn::toolkit {
class Timer;
}

// The safety reminder's buttons: "Cancel", and the acknowledgement that stays disabled for three
// seconds, counting down, then takes the focus so Enter confirms.
class ProjectionSafetyReminderFooter final : public QWidget {
  Q_OBJECT

 public:
  explicit ProjectionSafetyReminderFooter(QWidget* pageContext, QWidget* parent = nullptr);
  ~ProjectionSafetyReminderFooter() override;

  int countdown() const { return _countdown; }
  PexaButton* cancelButton() const { return _cancel; }
  PexaButton* acknowledgeButton() const { return _acknowledge; }

 private:
  void tick();
  void apply();
  void close(bool acknowledged);

  QPointer<QWidget> _pageContext;
  int _countdown = 3;
  PexaButton* _cancel = nullptr;
  PexaButton* _acknowledge = nullptr;
  std::unique_ptr<vn::toolkit::Timer> _timer;

  Q_DISABLE_COPY_MOVE(ProjectionSafetyReminderFooter)
};

// The sender half's dialogs: the safety reminder, the screen picker and the end-projection
// question.
class ProjectionDialog final {
 public:
  ProjectionDialog() = delete;

  // parentContext: the page; dialogContext: the picker; screenIndex: the chosen position.
  using PickerContinue = std::function<void(QWidget* parentContext, QWidget* dialogContext, int screenIndex)>;

  // True only when the user acknowledged; closing or cancelling toasts "Cast cancelled".
  static QCoro::Task<bool> showSafetyReminderDialog(QWidget* context);
  // Nothing for an empty list. Closing, cancelling or going back closes the badge windows.
  static QCoro::Task<> showScreenPickerDialog(QWidget* context, QList<MonitorInfo> monitors, PickerContinue onContinue);
  static QCoro::Task<> showEndProjectionGuideDialog(QWidget* context, std::function<void(QWidget* dialogContext)> onConfirm);
  static QCoro::Task<> closeBadgeThenPop(QPointer<QWidget> dialogContext);

  static QList<MonitorInfo> buildScreenPickerMonitors(const QList<MonitorInfo>& monitors);
  static QList<MonitorInfo> _sortedByScreenIndex(QList<MonitorInfo> monitors);
  // The display's title, else "Screen" and its index.
  static QString _pickerRowTitle(const MonitorInfo& monitor);

  static constexpr double kSafetyWidth = 400;
  static constexpr double kPickerWidth = 600;
};
