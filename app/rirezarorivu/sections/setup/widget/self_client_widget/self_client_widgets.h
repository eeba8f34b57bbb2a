#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

#include "setup_anchor.h"

class QLabel;
class SelfClientViewModel;
class VNRcConfigModel;

// The calls the this-host sections make into other owners; empty members reach the real ones.
struct SelfClientServices {
  std::function<void(const QString& page, const QString& action)> track;
  std::function<void(QWidget* context, const QString& message)> showToast;
  std::function<bool()> isServiceConnected;
  std::function<bool()> rediscoveryWakeup;
  std::function<void(QWidget* context)> showDetectBootStickDialog;
  std::function<void(SetupAnchor anchor)> location;

  static SelfClientServices& installed();
  // The installed members, the real owners for the rest.
  static SelfClientServices current();
};

// One line of the base-info section: the caption 110 wide, the value on one line (cut with an
// ellipsis, the full text as tooltip when cut) and the control at its end.
class ClientBaseinfoItemWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCaptionWidth = 110;

  ClientBaseinfoItemWidget(const QString& caption, const QString& value, QWidget* trailing, QWidget* parent = nullptr);

  QString caption() const;
  QString value() const { return _value; }
  QWidget* trailing() const { return _trailing; }
  // The value as drawn (cut when it does not fit).
  QString shownValue() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void elide();

  QLabel* _caption = nullptr;
  QLabel* _valueLabel = nullptr;
  QWidget* _trailing = nullptr;
  QString _value;
};

// "Local Device Info": the device name and the note (editable while this PC is bound) and the
// device ID with its copy link.
class SelfClientBaseInfoWidget final : public QWidget {
  Q_OBJECT

 public:
  SelfClientBaseInfoWidget(SelfClientViewModel& model, VNRcConfigModel* config, QWidget* parent = nullptr);

  ClientBaseinfoItemWidget* nameRow() const { return _rows[0]; }
  ClientBaseinfoItemWidget* noteRow() const { return _rows[1]; }
  ClientBaseinfoItemWidget* fastcodeRow() const { return _rows[2]; }

  // What the links do.
  void modifyName();
  void modifyNote();
  void copyFastcode();

 private:
  void refresh();
  bool bound() const;

  SelfClientViewModel& _model;
  QPointer<VNRcConfigModel> _config;
  QWidget* _body = nullptr;
  ClientBaseinfoItemWidget* _rows[3] = {nullptr, nullptr, nullptr};
  QStringList _shown;
};

// The unattended-access card: the summary header and, while this PC is bound, the rows of the
// ways it can be reached (system account, access password, password-free access, auto start);
// unbound, the tip that binding enables it.
class SelfClientUnattended final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kUnboundHeight = 142;

  SelfClientUnattended(VNRcConfigModel* config, QWidget* parent = nullptr);

  QWidget* box() const { return _box; }
  bool showsBound() const { return _shownBound; }

 private:
  void refresh();

  QPointer<VNRcConfigModel> _config;
  QWidget* _box = nullptr;
  QWidget* _content = nullptr;
  QString _shownKey;
  bool _shownBound = false;
};

// "With Startup Hardware": the power-on stick row and its "Detect" link.
class SelfClientHardwareWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit SelfClientHardwareWidget(QWidget* parent = nullptr);

  void detect();
};

// "Device details": what this PC reports about itself, one row per entry, no accessories.
class SelfClientDetailWidget final : public QWidget {
  Q_OBJECT

 public:
  SelfClientDetailWidget(SelfClientViewModel& model, QWidget* parent = nullptr);

  int rowCount() const;

 private:
  void refresh();

  SelfClientViewModel& _model;
  QWidget* _body = nullptr;
};

// Installs the this-host sections into SetupSections: the page's view model lives with the first
// section built for a page and is shared by the others of that page.
void installSelfClientSetupSections();
