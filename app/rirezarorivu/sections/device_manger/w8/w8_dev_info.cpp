/*
 * Holds the device info shared by this process and copies a positional list into its fields,
 * emitting changed() at most once per call.
 */
#include "w8_dev_info.h"

#include <QtCore/QCoreApplication>

#include <array>

W8DevInfo& W8DevInfo::share() {
  static W8DevInfo* instance = new W8DevInfo(QCoreApplication::instance());  // owned by the application
  return *instance;
}

W8DevInfo::W8DevInfo(QObject* parent) : QObject(parent) {}

bool W8DevInfo::updateFromList(const QStringList& list) {
  // The order here is the list's order: a list of two entries touches only deviceName and sn.
  const std::array<QString*, 4> fields{&deviceName, &sn, &hdmiStatus, &hwVersion};
  bool anyChanged = false;
  for (qsizetype index = 0; index < qsizetype(fields.size()) && index < list.size(); ++index) {
    if (*fields[size_t(index)] == list.at(index)) continue;
    *fields[size_t(index)] = list.at(index);
    anyChanged = true;
  }
  if (anyChanged) Q_EMIT changed();
  return anyChanged;
}
