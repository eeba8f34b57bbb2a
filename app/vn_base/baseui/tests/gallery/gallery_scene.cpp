/*
 * Keeps the program's one list of scenes and gives a scene its log and its widget names. Scenes
 * enter the list through add while static objects are initialised, and main later reads it through
 * all and find. A name is stored as a property on the widget itself, so named searches the
 * window's widget tree and a deleted widget drops out by itself.
 */
#include "gallery_scene.h"

#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

const char* const kNameProperty = "vnGalleryName";

QList<GalleryScenes::Scene>& scenes() {
  // Built on the first call, because scenes in other source files register in no fixed order.
  static QList<GalleryScenes::Scene> list;
  return list;
}

}  // namespace

void GalleryContext::log(const QString& line) const {
  const QByteArray text = (u"[gallery] "_s + line + u'\n').toUtf8();
  std::fputs(text.constData(), stdout);
  std::fflush(stdout);
}

void GalleryContext::name(QWidget* widget, const QString& name) const { widget->setProperty(kNameProperty, name); }

QList<QWidget*> GalleryContext::named() const {
  QList<QWidget*> found;
  // Floating content (menus, popovers) lives in the window's overlay, beside the stage.
  for (QWidget* widget : _stage->window()->findChildren<QWidget*>()) {
    if (widget->property(kNameProperty).isValid()) found.append(widget);
  }
  return found;
}

QString GalleryContext::nameOf(const QWidget* widget) { return widget->property(kNameProperty).toString(); }

bool GalleryScenes::add(QString name, QString description, Builder build) {
  QList<Scene>& list = scenes();
  list.append({std::move(name), std::move(description), std::move(build)});
  // Sorting moves the entries, so a pointer from find holds only until the next add.
  std::sort(list.begin(), list.end(), [](const Scene& a, const Scene& b) { return a.name < b.name; });
  return true;
}

const QList<GalleryScenes::Scene>& GalleryScenes::all() { return scenes(); }

const GalleryScenes::Scene* GalleryScenes::find(const QString& name) {
  for (const Scene& scene : scenes()) {
    if (scene.name == name) return &scene;
  }
  return nullptr;
}
