#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

// A registry entry of a sub-window, and the base of the richer window models and of a
// sub-window's start data.
class AppWindowBaseModel {
 public:
  AppWindowBaseModel() = default;
  AppWindowBaseModel(bool subWindowIsMore, QString rootType, QString keyCode,
                     QString windowId = QStringLiteral("-1"), bool clearBackgroundColor = false)
      : subWindowIsMore(subWindowIsMore), rootType(std::move(rootType)), keyCode(std::move(keyCode)),
        windowId(std::move(windowId)), clearBackgroundColor(clearBackgroundColor) {}
  virtual ~AppWindowBaseModel() = default;
  AppWindowBaseModel(const AppWindowBaseModel&) = default;
  AppWindowBaseModel& operator=(const AppWindowBaseModel&) = default;

  bool subWindowIsMore = false;
  QString rootType;
  QString keyCode;
  QString windowId = QStringLiteral("-1");
  bool clearBackgroundColor = false;

  // "subWindowIsMore", "rootType", "keyCode", "windowId", "clearBackgroundColor" in this order;
  // subclasses add their own keys after them.
  virtual QCborMap toJsonFullMap() const;
  QString toString() const;

  // Throws std::invalid_argument when "subWindowIsMore" or "clearBackgroundColor" is present but
  // not a boolean. An absent map (a value that is not a map) gives the defaults.
  static AppWindowBaseModel fromFullJson(const QCborValue& map);
};
