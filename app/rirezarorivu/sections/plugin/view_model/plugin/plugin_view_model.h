#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// Power-cycling a host through the smart socket that feeds it: the switches go through the
// power-on services of the host list, so there is one socket path.
namespace PluginViewModel {

QCoro::Task<> setPlugOnline(int index, QString sn);
QCoro::Task<> setPlugOffline(int index, QString sn);
// The result code of the last switch request; 0 is success.
int plugStatusResult();

}  // namespace PluginViewModel
