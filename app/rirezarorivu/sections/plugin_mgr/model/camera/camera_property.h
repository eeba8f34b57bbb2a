#pragma once

#include <QtCore/QtGlobal>

// One video property of one camera device, as the camera window shows it.
struct CameraProperty {
  qint32 lpValue = 0;
  qint32 lpMin = 0;
  qint32 lpMax = 0;
  qint32 lpStep = 0;
  qint32 lpDef = 0;
  qint32 lpAuto = 0;
};
