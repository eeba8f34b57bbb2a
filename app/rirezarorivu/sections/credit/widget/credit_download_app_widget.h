#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

class TextWithFloatingImageAndTextOnHover;

// The connect screen's "download the app" hint: a blue link text that, under the pointer, floats
// the app's download QR picture above itself.
class CreditDownloadAppWidget final : public QWidget {
  Q_OBJECT

 public:
  // `offset`: the picture box's left edge relative to the text's. An empty `picturePath` asks the
  // authorisation model for the QR picture file.
  CreditDownloadAppWidget(const QString& text, double offset, QWidget* parent = nullptr, QString picturePath = {});
  ~CreditDownloadAppWidget() override;

  const QString& picturePath() const { return _picturePath; }
  TextWithFloatingImageAndTextOnHover* hoverText() const { return _hover; }

  // QWidget
  QSize sizeHint() const override;

 private:
  QString _picturePath;
  TextWithFloatingImageAndTextOnHover* _hover = nullptr;

  Q_DISABLE_COPY_MOVE(CreditDownloadAppWidget)
};
