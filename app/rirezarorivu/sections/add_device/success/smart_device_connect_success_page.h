#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class AppAlertDialogFooter;
class PexaInput;
class TextEditingController;

namespace vn::kit {
class KitText;
}

// The card offered once a new device has its name: open it now to bind it for remote power-on,
// or later.
class ConfigureSuccessDialog final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxWidth = 354;
  static constexpr const char* kDefaultImage = "assets/images/img_bind_to_power_on.png";

  ConfigureSuccessDialog(const QString& image, std::function<void()> onLater, std::function<void()> onBind,
                         QWidget* parent = nullptr);

  AppAlertDialogFooter* footer() const { return _footer; }
  const QString& image() const { return _image; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString _image;
  AppAlertDialogFooter* _footer = nullptr;
};

// The last step of adding a smart device: "Hardware added successfully", its serial number and a
// name field. Done hands the name to the caller's finish action; a yes opens the success dialog.
class SmartDeviceConnectSuccessPage final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxNameLength = 30;
  // Stores the entered name; answers whether the success dialog should follow.
  using FinishAction = std::function<QCoro::Task<bool>(QString name)>;

  SmartDeviceConnectSuccessPage(const QString& name, const QString& sn, FinishAction onFinish,
                                std::optional<QString> image = std::nullopt, QWidget* parent = nullptr);
  ~SmartDeviceConnectSuccessPage() override;

  bool hasName() const { return _hasName; }
  bool dialogShowing() const { return dialogShowingFlag; }
  PexaInput* nameField() const { return _field; }
  QWidget* finishButton() const { return _finish; }
  QWidget* backButton() const { return _back; }
  const QString& sn() const { return _sn; }

  // Done: nothing while the name is empty.
  QCoro::Task<> onFinishTap();
  void onClear();

 private:
  void setHasName(bool value);
  QCoro::Task<> _showSuccessDialog();
  void onLate();
  void onBind();
  void _refreshDeviceList();
  void _closeDevicePages();
  void leave();

  QString _sn;
  FinishAction _onFinish;
  std::optional<QString> _image;
  TextEditingController* _textController = nullptr;
  bool _hasName = false;
  bool dialogShowingFlag = false;
  PexaInput* _field = nullptr;
  vn::kit::KitText* _finishText = nullptr;
  QWidget* _finish = nullptr;
  QWidget* _back = nullptr;
};
