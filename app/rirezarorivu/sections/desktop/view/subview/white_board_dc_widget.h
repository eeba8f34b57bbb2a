#pragma once

#include <QtWidgets/QWidget>

class QLineEdit;
class WhiteBoardDlg;
class WhiteBoardSession;

// The whiteboard layer over the session surface: the tool panel centred at the bottom and, while
// the text tool is selected, a borderless field without cursor that collects typed text for the
// remote. While the layer lives the session's low-level keyboard hook is off, so system keys are
// not forwarded while the user types on the whiteboard.
class WhiteBoardDcWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit WhiteBoardDcWidget(WhiteBoardSession& session, QWidget* parent = nullptr);
  ~WhiteBoardDcWidget() override;

  WhiteBoardDlg* panel() const { return _panel; }
  QLineEdit* textField() const { return _field; }
  // The session changed (the text tool or the floating menu).
  void onSessionChanged();

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setShowTextEdit(bool on);
  void onTextChanged(const QString& text);
  void focusFieldLater();
  void place();

  WhiteBoardSession& _session;
  QLineEdit* _field = nullptr;
  WhiteBoardDlg* _panel = nullptr;

  Q_DISABLE_COPY_MOVE(WhiteBoardDcWidget)
};
