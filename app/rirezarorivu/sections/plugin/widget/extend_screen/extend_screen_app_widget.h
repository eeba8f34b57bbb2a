#pragma once

#include <QtWidgets/QWidget>

// Shown in place of the phone panel when this PC cannot serve as a phone's extended screen: the
// picture, the two lines of the feature and the warning.
class ExtendScreenAppWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit ExtendScreenAppWidget(QString errorText, QWidget* parent = nullptr);

  const QString& errorText() const { return _errorText; }

 private:
  QString _errorText;
};
