#pragma once

#include <QtWidgets/QWidget>

namespace vn::kit {

// A line of text in the default style (14 px, `text1`), centred in the widget, wrapped when it is
// wider than the widget.
class CentredMessage final : public QWidget {
  Q_OBJECT

 public:
  explicit CentredMessage(QString text, QWidget* parent = nullptr);

  const QString& text() const { return _text; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  QString _text;

  Q_DISABLE_COPY_MOVE(CentredMessage)
};

}  // namespace vn::kit
