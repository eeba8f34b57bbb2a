#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <utility>

#include "virtual_display.h"

namespace vn::test {

// A scene program photographed under its own virtual display in the look the test's parameter
// names ("light" or "dark"): the scene gets "<state>-<look>" in its state variable and each picture
// is kept as "<prefix><state>_<look>".
class ThemedSceneTest : public ::testing::TestWithParam<QString> {
 protected:
  struct Scene {
    QString program;
    const char* stateVariable;
    QString windowTitle;
    QString shotPrefix;
  };
  explicit ThemedSceneTest(Scene scene) : _scene(std::move(scene)) {}

  bool dark() const { return GetParam() == QStringLiteral("dark"); }
  // Text and lines: light on the dark look, dark on the light one.
  bool isInk(QRgb p) const { return dark() ? qGray(p) > 160 : qGray(p) < 120; }

  SceneShot shoot(const QString& state) {
    const bool isDark = dark();
    // Anything well off the background counts as drawn, faded rows and blue texts too.
    const auto ready = [isDark](const QImage& picture) {
      return countPixels(picture, [isDark](QRgb p) { return isDark ? qGray(p) > 100 : qGray(p) < 120; }) > 300;
    };
    return photographScene(display, _scene.program, _scene.stateVariable, state + u'-' + GetParam(),
                           _scene.windowTitle, ready, _scene.shotPrefix + state + u'_' + GetParam());
  }

  // The ink inside the widget the scene reported under `key`.
  int ink(const SceneShot& shot, const char* key) const {
    return int(countPixels(shot.picture, [this](QRgb p) { return isInk(p); },
                           rectFromReport(shot.report.value(QString::fromLatin1(key)).toObject())));
  }

  VirtualDisplay display;

 private:
  Scene _scene;
};

}  // namespace vn::test
