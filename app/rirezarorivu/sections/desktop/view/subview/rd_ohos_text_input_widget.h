#pragma once

#include <QtCore/QMetaObject>
#include <QtWidgets/QLineEdit>

#include <memory>

class RemoteDesktopVM;

// The hidden field over the remote view while the session types through the local input method
// (a HarmonyOS host, or a mobile host with the remote input method switched on): 350 x 50 at
// (10, 50), invisible and transparent to the pointer. Finished text goes to the remote as a whole
// string; composing text stays here; Backspace and Enter outside a composition go as keys. It keeps
// the keyboard focus except while the floating menu or the quit dialog needs it.
class RdOhosTextInputWidget final : public QLineEdit {
  Q_OBJECT

 public:
  explicit RdOhosTextInputWidget(std::shared_ptr<RemoteDesktopVM> viewModel, QWidget* parent = nullptr);
  ~RdOhosTextInputWidget() override;

  bool isComposing() const { return _composingStart >= 0 && _composingEnd >= 0; }

 protected:
  // QWidget
  bool event(QEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void _onTextChanged(const QString& text);
  void _onViewModelChanged();
  void _requestFocusIfNeeded();
  bool _focusIsWanted() const;
  // True when the key was handled here and the field must not see it.
  bool _handleKey(QKeyEvent& event);

  std::shared_ptr<RemoteDesktopVM> _viewModel;
  QMetaObject::Connection _viewModelConnection;
  int _composingStart = -1;
  int _composingEnd = -1;

  Q_DISABLE_COPY_MOVE(RdOhosTextInputWidget)
};
