#pragma once

#include <QtCore/QString>

// The demo's sample QR codes: <runtime>/qr-samples holds one picture of each kind the scanner
// reads (the sign-in kinds, authorisation, extended screen of this account and of another, an ad
// code, a foreign address, SIM labels), made afresh each time, and <runtime>/qr-camera is the
// folder the scanner's stand-in camera plays (VN_QR_CAMERA_DIR): copy a sample into it.
// `installSettings` names the hosts of the codes ("[scanner]"); `seedPath` the demo account.
// Answers the camera folder.
QString writeDemoQrSamples(const QString& runtimeDir, const QString& installSettings, const QString& seedPath);
