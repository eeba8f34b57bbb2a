#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

class PexaAlertDialog;

// "Failed to add hardware": the reset advice with its learn-more link and the device picture.
// "Cancel" and "Back" close the dialog and then run their action; the close glyph only closes it.
class ConfigureErrorDialog final : public QWidget {
  Q_OBJECT

 public:
  ConfigureErrorDialog(const QString& image, std::function<void()> onKnowDetail, std::function<void()> onCancel,
                       std::function<void()> onReturn, QWidget* parent = nullptr);

  PexaAlertDialog* dialog() const { return _dialog; }
  const QString& image() const { return _image; }

 private:
  QString _image;
  PexaAlertDialog* _dialog = nullptr;
};
