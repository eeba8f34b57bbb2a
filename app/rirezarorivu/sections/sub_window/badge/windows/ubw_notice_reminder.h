#pragma once

#include <QtWidgets/QLabel>

// The reminder text of a notice window of fixed height: plain text, wrapped, centred, 16 points,
// taking what the title bar and the buttons leave. It does not ask for the height its wrapped
// lines want, so a long text is cut instead of pushing the buttons out of the window.
class UbwNoticeReminder final : public QLabel {
 public:
  explicit UbwNoticeReminder(const QString& objectName, QWidget* parent = nullptr) : QLabel(parent) {
    setObjectName(objectName);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    QFont big = font();
    big.setPointSizeF(16);
    setFont(big);
  }

  // QWidget
  bool hasHeightForWidth() const override { return false; }
};
