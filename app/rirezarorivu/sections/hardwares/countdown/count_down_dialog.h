#pragma once

#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class CountDownWidget;

// The picker in a modal dialog: "Set the countdown", cancel and confirm.
class CountDownDialog final : public QWidget {
  Q_OBJECT

 public:
  CountDownDialog(int initialHour, int initialMinute, bool includeNeverOption,
                  std::function<void(int hour, int minute)> onChanged, QWidget* parent = nullptr);

  CountDownWidget* picker() const { return _picker; }

  // Confirm hands on the last value the picker reported (the clamped initial one untouched);
  // cancel calls nothing. Completes when the dialog has closed.
  static QCoro::Task<> show(const QWidget* context, std::function<void(int hour, int minute)> onConfirm,
                            bool includeNeverOption = false, int initialHour = 0, int initialMinute = 0);

 private:
  CountDownWidget* _picker = nullptr;
};
