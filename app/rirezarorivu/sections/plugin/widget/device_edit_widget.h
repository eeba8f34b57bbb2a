#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "host_detail_item_view_model.h"
#include "host_kvm_requests.h"
#include "text_editing_value.h"

class PexaInput;
class QLabel;
class QPushButton;
class VNHost;

namespace host_widget_parts {
class GlyphButton;
}

// Removes every whitespace character from an edit, or, keeping spaces, only tabs and line
// breaks; the caret, selection and composing range keep their place in what is left.
class WhitespaceDenyingFormatter final : public TextInputFormatter {
 public:
  explicit WhitespaceDenyingFormatter(bool keepSpaces = false) : _keepSpaces(keepSpaces) {}
  TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                    const TextEditingValue& newValue) const override;

 private:
  bool _keepSpaces = false;
};

// Edits one value of a host: its name, its note or a KVM host's wake-up MAC address, and sends it
// through the host manager. Shown by the host detail panel as a sliding view, or as the page
// "/deviceItemWidget" of its own (page mode), which it pops after a save.
//
// A name or note the server refused keeps the editor open with the typed text and a "Failed"
// toast, so an edit is never lost while the panel reads as saved.
class DeviceEditWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kRoute = "/deviceItemWidget";

  struct Options {
    std::optional<HostDetailItemViewModel> item;
    std::function<void()> onBack;
    std::function<void(const HostDetailItemViewModel&)> onSave;
    bool isPushPage = false;
    std::shared_ptr<VNHost> host;
    int maxLength = 30;
    bool showBackArrow = true;
  };

  // The calls into the host manager, the analytics, the toast and the router; each empty member
  // is the real owner's.
  struct Hooks {
    std::function<QCoro::Task<bool>(std::shared_ptr<VNHost>, std::optional<QString> name,
                                    std::optional<QString> desc)>
        updateNameOrDesc;
    std::function<QCoro::Task<bool>(std::shared_ptr<VNHost>, QString memo)> updateFastCodeDeviceMemo;
    std::function<QCoro::Task<bool>(std::shared_ptr<VNHost>, QString mac, OperateMethod method)> handleMacAddressApi;
    std::function<void(const QString& page, const QString& action, const QString& value)> track;
    // A toast in the middle of the window of `context`.
    std::function<void(QWidget* context, const QString& text)> showToast;
    // Pops the page the editor stands on.
    std::function<void(QWidget* context)> popPage;
  };
  static Hooks& hooks();

  explicit DeviceEditWidget(Options options, QWidget* parent = nullptr);
  ~DeviceEditWidget() override;

  const Options& options() const { return _options; }
  // The owner rebuilding the editor with new inputs: a new row value (or any value after a back
  // on a MAC row) refills the field; otherwise the field keeps what the user typed.
  void setOptions(Options options);

  // The "Save" button clears the back mark first; Enter saves without touching it.
  QCoro::Task<> save(bool fromButton = true);
  void back();

  PexaInput* input() const { return _input; }
  QString text() const;
  QLabel* titleLabel() const { return _title; }
  QLabel* errorLabel() const { return _error; }
  QPushButton* saveButton() const { return _save; }
  host_widget_parts::GlyphButton* backButton() const { return _back; }
  bool isSaving() const { return _saving; }

  // "* " + the row's title + the limit (name, note), or + "Invalid format" for an invalid MAC.
  static QString errorText(const AppLocalizations& texts, const HostDetailItemViewModel& item,
                           const QString& text, int maxLength);

 protected:
  // QWidget
  void mousePressEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void refreshTexts();
  void refill();
  QString rowTitle() const;

  Options _options;
  bool _isReset = false;
  bool _saving = false;
  bool _focusedOnce = false;
  PexaInput* _input = nullptr;
  QLabel* _title = nullptr;
  QLabel* _error = nullptr;
  QPushButton* _save = nullptr;
  host_widget_parts::GlyphButton* _back = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

  Q_DISABLE_COPY_MOVE(DeviceEditWidget)
};
