#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "setup_anchor.h"

class VNRcConfigModel;

// The password-free status cell of this PC's settings: "opened" while password-free access is on,
// else a settings link that opens the place where it is switched on. Every build reports the
// state it shows.
class AppAuthDetailTag final : public QWidget {
  Q_OBJECT

 public:
  // Builds the cell from an icon-font glyph, the title and the trailing control (taken over).
  using CellBuilder = std::function<QWidget*(int glyph, const QString& title, QWidget* trailing, QWidget* parent)>;

  // The calls into other subsystems; empty members reach their owners.
  struct Services {
    // The configuration's password-free switch; default: the app's configuration model.
    std::function<bool()> useAppAuth;
    std::function<void(const QString& page, const QString& action, const QString& value)> track;
    // The orientation test; landscape opens the desktop settings' place.
    std::function<bool()> isLandscape;
    // Opens the app arrangement's settings scrolled to password-free access.
    std::function<void(QWidget* context)> openAppSetup;
  };

  static constexpr int kIconGlyph = 59287;

  AppAuthDetailTag(CellBuilder cellBuilder, std::function<void()> onTap, std::function<void(SetupAnchor)> onLocation,
                   VNRcConfigModel* config = nullptr, Services services = {}, QWidget* parent = nullptr);
  ~AppAuthDetailTag() override;

  // Builds the cell again from the current switch.
  void rebuild();
  bool shownOn() const { return _shownOn.value_or(false); }
  QWidget* cell() const { return _cell; }
  // The settings link while the switch is off.
  QWidget* link() const { return _link; }
  // What the link does when tapped.
  void tapLink();

 private:
  void onConfigChanged();

  CellBuilder _cellBuilder;
  std::function<void()> _onTap;
  std::function<void(SetupAnchor)> _onLocation;
  QPointer<VNRcConfigModel> _config;
  Services _services;
  std::optional<bool> _shownOn;
  QWidget* _cell = nullptr;
  QWidget* _link = nullptr;

  Q_DISABLE_COPY_MOVE(AppAuthDetailTag)
};
