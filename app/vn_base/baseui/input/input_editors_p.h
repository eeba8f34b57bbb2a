#pragma once

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

// The editors inside PexaInput: Qt's own single-line and multi-line editors without frame or
// background, painting the field's hint themselves so that it can have its own size and colour.
namespace vn::kit {

struct InputHint {
  QString text;
  QFont font;
  QColor color;
};

class InputLineEdit final : public QLineEdit {
  Q_OBJECT

 public:
  explicit InputLineEdit(QWidget* parent);
  ~InputLineEdit() override;

  void setHint(InputHint hint);
  const InputHint& hint() const { return _hint; }
  // An input method is composing: its text shows where the hint would.
  void setComposing(bool composing);
  // The hint is painted now.
  bool showsHint() const;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  InputHint _hint;
  bool _composing = false;

  Q_DISABLE_COPY_MOVE(InputLineEdit)
};

class InputTextEdit final : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit InputTextEdit(QWidget* parent);
  ~InputTextEdit() override;

  void setHint(InputHint hint);
  const InputHint& hint() const { return _hint; }
  void setComposing(bool composing);
  bool showsHint() const;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  InputHint _hint;
  bool _composing = false;

  Q_DISABLE_COPY_MOVE(InputTextEdit)
};

}  // namespace vn::kit
