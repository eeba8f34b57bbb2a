#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

// One row of the trigger-mode dialog: a 44-high full-width row with its text centred in the
// accent colour, on a highlighted rounded background when it is the chosen one.
class ElectricProtectTriggerOption final : public QWidget {
  Q_OBJECT

 public:
  ElectricProtectTriggerOption(const QString& title, bool selected, std::function<void()> onTap,
                               QWidget* parent = nullptr);

  bool isSelected() const { return _selected; }
  const QString& title() const { return _title; }
  QSize sizeHint() const override { return {240, 44}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString _title;
  bool _selected = false;
  std::function<void()> _onTap;
};

class HardwareSettingCell;

namespace electric_protection {

// The trigger row's value: the title on one line, right-aligned in the secondary colour.
QWidget* triggerValueText(const QString& title);
// Shows `value` as the settings row's value (the row's right-aligned text).
void setCellValue(HardwareSettingCell* row, const QString& value);

// "Trigger mode" without buttons, rows "Alarm" (1) and "Power off" (2); none when closed otherwise.
QCoro::Task<std::optional<qint64>> showTriggerTypeDialog(QWidget* context, qint64 chosen);
// "Tip" with `content`, "Cancel" (false) and "Continue" (true); anything but Continue is false.
QCoro::Task<bool> askToContinue(QWidget* context, QString content);
// A refusal with one button, "Acknowledged".
QCoro::Task<void> showAcknowledge(QWidget* context, QString title, QString content);

}  // namespace electric_protection
