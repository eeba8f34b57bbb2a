#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "smart_device_catalog.h"

class AppLocalizations;
class PexaButton;

enum class SmartDeviceBindMethodType { bluetooth, scanCode };

struct SmartDeviceBindMethodOption {
  SmartDeviceBindMethodType type = SmartDeviceBindMethodType::bluetooth;
  QString sectionTitle;
  QString description;
  QString supportedModels;
  QString buttonText;
  QString illustration;
};

struct SmartDeviceBindMethodPageContent {
  QString title;
  QList<SmartDeviceBindMethodOption> options;
};

struct SmartDeviceBindMethodDefinition {
  using TextProducer = QString (*)(const AppLocalizations& texts);
  SmartDeviceBindMethodType type;
  TextProducer sectionTitle;
  TextProducer description;
  TextProducer buttonText;
  QString (*illustration)(const QString& model);
  TextProducer supportedModels;

  SmartDeviceBindMethodOption resolve(const AppLocalizations& texts, const QString& model) const;
};

struct SmartDeviceBindMethodProfile {
  bool (*matches)(const QString& model);
  QList<SmartDeviceBindMethodDefinition> definitions;

  SmartDeviceBindMethodPageContent buildContent(const SmartDevice& device, const AppLocalizations& texts) const;
};

// The bind methods per model family; today the J7 power strips only.
class SmartDeviceBindMethodRegistry final {
 public:
  static QString modelOf(const SmartDevice& device);
  static std::optional<SmartDeviceBindMethodProfile> profileFor(const SmartDevice& device);
  static bool isSupported(const SmartDevice& device);
  static std::optional<SmartDeviceBindMethodPageContent> forDevice(const SmartDevice& device,
                                                                   const AppLocalizations& texts);

 private:
  static QString _bleSectionTitle(const AppLocalizations& texts);
  static QString _bleDescriptionPowerOn(const AppLocalizations& texts);
  static QString _bleButton(const AppLocalizations& texts);
  static QString _j7BleSupportedModels(const AppLocalizations& texts);
  static QString _scanSectionTitle(const AppLocalizations& texts);
  static QString _scanDescriptionNoPower(const AppLocalizations& texts);
  static QString _scanButton(const AppLocalizations& texts);
  static QString _j7ScanSupportedModels(const AppLocalizations& texts);
};

// The steps the manual-add and bind-method pages start.
class ManuallyAddDeviceFlow final {
 public:
  // The single-model scan, not waited for.
  static void startBluetoothScan(QWidget* context, const SmartDevice& device);
  // The code scanner with the SIM gate, waited for.
  static QCoro::Task<> startScanCodeAdd(QWidget* context);
};

// The texts under the model's picture on the manual-add page.
QString powerOnTips(const SmartDevice& device, const AppLocalizations& texts);

// "Add power-on hardware": the model's picture and hints, its manual, and the action of its add
// method.
class ManuallyAddDevicePage final : public QWidget {
  Q_OBJECT

 public:
  explicit ManuallyAddDevicePage(SmartDevice device, QWidget* parent = nullptr);

  const SmartDevice& device() const { return _device; }
  bool _hasDocument() const { return !_device.documentUrl.isEmpty(); }
  void onHardwareHelpTap();
  // The add action's button; none for the indicator-light choice.
  PexaButton* actionButton() const { return _action; }

 private:
  QWidget* _buildBottomActions();
  QWidget* buildCustomLight();

  SmartDevice _device;
  PexaButton* _action = nullptr;
};

// The bind-method page of the models the registry covers.
class SmartDeviceBindMethodPage final : public QWidget {
  Q_OBJECT

 public:
  explicit SmartDeviceBindMethodPage(SmartDevice device, QWidget* parent = nullptr);

  const SmartDevice& device() const { return _device; }
  const std::optional<SmartDeviceBindMethodPageContent>& content() const { return _content; }
  void _onBindMethodTap(SmartDeviceBindMethodType type);
  QList<PexaButton*> buttons() const { return _buttons; }

 private:
  QWidget* _buildOptionSections();

  SmartDevice _device;
  std::optional<SmartDeviceBindMethodPageContent> _content;
  QList<PexaButton*> _buttons;
};
