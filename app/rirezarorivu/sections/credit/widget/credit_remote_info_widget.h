#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

class PexaCheckbox;
class IconWithTooltip;

// A check box with a text and, when a help text is given, an inline help glyph whose tooltip is
// that text. It starts unticked; a tap on the box or the text flips it and then reports the new
// value.
class CreditRemoteInfoWidget final : public QWidget {
  Q_OBJECT

 public:
  using OnChanged = std::function<void(bool checked)>;

  CreditRemoteInfoWidget(QString text, QString helpText, OnChanged onChanged, QWidget* parent = nullptr);

  bool isChecked() const { return _checked; }
  PexaCheckbox* checkbox() const { return _checkbox; }
  // None without a help text.
  IconWithTooltip* helpIcon() const { return _help; }

 private:
  void _toggle();

  bool _checked = false;
  OnChanged _onChanged;
  PexaCheckbox* _checkbox = nullptr;
  IconWithTooltip* _help = nullptr;
};

// The box for clearing this device's remote-control records when it leaves an account.
class CreditRemoteClearWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit CreditRemoteClearWidget(CreditRemoteInfoWidget::OnChanged onChanged, QWidget* parent = nullptr);

  CreditRemoteInfoWidget* info() const { return _info; }

 private:
  CreditRemoteInfoWidget* _info = nullptr;
};

// The sign-out dialog's body: its tips text (none when empty), then 12 below it the clearing box.
class CreditLogoutWidget final : public QWidget {
  Q_OBJECT

 public:
  CreditLogoutWidget(QString text, CreditRemoteInfoWidget::OnChanged onChanged, QWidget* parent = nullptr);

  CreditRemoteClearWidget* clear() const { return _clear; }

 private:
  CreditRemoteClearWidget* _clear = nullptr;
};
