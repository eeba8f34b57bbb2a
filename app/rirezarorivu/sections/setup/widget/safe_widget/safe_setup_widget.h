#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class AllowVisitFolderWidget;
class RadioGroup;
class SetpCheckboxItemWidget;
class VNRcConfigModel;

// A check-box row of the security page redrawn from its setting: `value` reads the setting and
// `onChanged` gets the value shown before the click. The row is made again on refresh().
class SafeCheckRow final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString name;
    QString title;
    QString description;
    std::function<bool()> value;
    std::function<void(bool current)> onChanged;
    bool stacked = false;
  };

  explicit SafeCheckRow(Options options, QWidget* parent = nullptr);

  void refresh();
  SetpCheckboxItemWidget* row() const { return _row; }

 private:
  Options _options;
  SetpCheckboxItemWidget* _row = nullptr;
};

// "Two-factor: Force code input and local approval"; the service reloads (kind 9).
class DoubleVerifyWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit DoubleVerifyWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  SafeCheckRow* box() const { return _box; }

 private:
  SafeCheckRow* _box = nullptr;
};

// "Code Update": never, daily or after each control. A rule changed elsewhere (a full reload)
// moves the group, which stores it once more like a user's choice.
class VerifyCodeUpdateWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit VerifyCodeUpdateWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  RadioGroup* group() const { return _group; }

 private:
  void onConfigChanged();
  void choose(const QString& value);

  VNRcConfigModel& _model;
  RadioGroup* _group = nullptr;
  std::shared_ptr<void> _listener;
};

// Clipboard text sync, file transfer by fast code.
class AllowSyncClipbpardWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AllowSyncClipbpardWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  SafeCheckRow* box() const { return _box; }

 private:
  SafeCheckRow* _box = nullptr;
};

class AllowTransferFileWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AllowTransferFileWidget(VNRcConfigModel& model, QWidget* parent = nullptr);
  SafeCheckRow* box() const { return _box; }

 private:
  SafeCheckRow* _box = nullptr;
};

// The "Remote Device" block: remote assistance, and while it is allowed the verification and
// permission panel; the hidden-files row always.
class FastCodeSafeWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit FastCodeSafeWidget(VNRcConfigModel& model, QWidget* parent = nullptr);

  SafeCheckRow* assistanceBox() const { return _assistance; }
  QWidget* panel() const { return _panel; }
  SafeCheckRow* hiddenFileBox() const { return _hiddenFile; }
  DoubleVerifyWidget* doubleVerify() const { return _double; }
  VerifyCodeUpdateWidget* codeUpdate() const { return _codeUpdate; }
  AllowSyncClipbpardWidget* clipboard() const { return _clipboard; }
  AllowTransferFileWidget* transfer() const { return _transfer; }
  AllowVisitFolderWidget* folder() const { return _folder; }

 private:
  void refreshAssistance();

  SafeCheckRow* _assistance = nullptr;
  QWidget* _panel = nullptr;
  SafeCheckRow* _hiddenFile = nullptr;
  DoubleVerifyWidget* _double = nullptr;
  VerifyCodeUpdateWidget* _codeUpdate = nullptr;
  AllowSyncClipbpardWidget* _clipboard = nullptr;
  AllowTransferFileWidget* _transfer = nullptr;
  AllowVisitFolderWidget* _folder = nullptr;
};

// The security page: the unattended block while signed in, the "Remote Device" block and the
// global block; made again when the sign-in state changes.
class SafeSetupWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit SafeSetupWidget(VNRcConfigModel& model, QWidget* parent = nullptr);

  // Object names of the blocks, top to bottom.
  QStringList blocks() const;
  FastCodeSafeWidget* fastCode() const { return _fastCode; }

 private:
  void rebuild();

  VNRcConfigModel& _model;
  bool _signedIn = false;
  QWidget* _column = nullptr;
  FastCodeSafeWidget* _fastCode = nullptr;
};

// Installs "SafeSetupWidget", "UnattendeSafedContent" and the global block's sections of this
// owner.
void installSafeSetupSections();
