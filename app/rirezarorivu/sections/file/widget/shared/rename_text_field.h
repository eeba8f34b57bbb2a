#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class GlyphIcon;
class QLineEdit;

// The inline editor of a file row's name: opens with the whole name selected (the extension
// too), reports every typed change, submits on Enter, cancels on Escape, has a clear button and
// selects everything again on a double click. Takes the keyboard focus when shown.
class RenameTextField final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // The name to start with; also the hint of the empty field.
    QString text;
    std::function<void(const QString&)> onSubmitted;
    std::function<void(const QString&)> onChanged;
    std::function<void(const QString&)> onCancel;
    // None: no limit.
    std::optional<int> maxLength;
  };

  static constexpr int kClearGlyph = 0xE652;
  static constexpr QRgb kBorderColor = 0xFF3773F5;

  explicit RenameTextField(Options options, QWidget* parent = nullptr);
  ~RenameTextField() override;

  QLineEdit* editor() const { return _editor; }
  // None while the field is empty.
  QWidget* clearButton() const;
  QString text() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyLook();
  void updateClearButton();

  Options _options;
  QLineEdit* _editor = nullptr;
  GlyphIcon* _clear = nullptr;

  Q_DISABLE_COPY_MOVE(RenameTextField)
};
