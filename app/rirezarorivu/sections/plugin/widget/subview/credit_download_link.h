#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>

// The download link of the first-authorisation view: a link text whose download picture (180 by
// 180) floats beside it while the pointer is over it. The picture belongs to the remote-access
// authorisation; until it is built the floating box only names the download.
class CreditDownloadLink final : public QLabel {
  Q_OBJECT

 public:
  CreditDownloadLink(const QString& text, int pictureOffset, QWidget* parent = nullptr);
  ~CreditDownloadLink() override;

  // The floating picture while shown; nullptr otherwise.
  QWidget* picture() const { return _picture; }
  int pictureOffset() const { return _offset; }

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int _offset;
  QPointer<QWidget> _picture;

  Q_DISABLE_COPY_MOVE(CreditDownloadLink)
};
