#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <optional>

// One window of the bottom-right stack as its engine reports it to the main window.
struct RBWindowYModel {
  std::optional<QString> keyCode;
  std::optional<QString> subWindowId;
  std::optional<double> height;
  std::optional<double> width;  // carried, not used
  std::optional<double> x;      // carried, not used
  std::optional<double> y;      // carried, not used
  bool isUpdatePosition = false;
  // Given by the main window; not part of the JSON.
  qint64 stackIndex = 0;

  // Texts and numbers as they come (absent when missing or of another type).
  static RBWindowYModel fromJson(const QCborMap& map);
  // The seven keys in their order; an absent value is null.
  QCborMap toJson() const;
  // The window id as an integer; 0 when missing or no integer.
  qint64 windowId() const;
};
