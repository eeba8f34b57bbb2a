#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

class QWidget;

// What a scene of the kit gallery gets: the stage to build on, and the two outputs every scene
// uses, so that screen tests can find what they look at and hear what was tapped.
class GalleryContext final {
 public:
  explicit GalleryContext(QWidget* stage) : _stage(stage) {}

  QWidget* stage() const { return _stage; }
  // Prints "[gallery] <line>" at once ("onTap", "onChanged true").
  void log(const QString& line) const;
  // Gives `widget` a name the gallery reports with its geometry when it grabs ("primary").
  void name(QWidget* widget, const QString& name) const;
  // The named widgets of the stage's window (floating content included), and the name given.
  QList<QWidget*> named() const;
  static QString nameOf(const QWidget* widget);

 private:
  QWidget* _stage;
};

// The scenes, by name. A scene is one source file in scenes/ that registers itself:
//   VN_GALLERY_SCENE(button, "every button type, size and state") { ...build on ctx.stage()... }
class GalleryScenes final {
 public:
  using Builder = std::function<void(GalleryContext&)>;
  struct Scene {
    QString name;
    QString description;
    Builder build;
  };

  static bool add(QString name, QString description, Builder build);
  static const QList<Scene>& all();
  static const Scene* find(const QString& name);
};

#define VN_GALLERY_SCENE(id, description)                                                          \
  static void vnGalleryScene_##id(GalleryContext& ctx);                                            \
  [[maybe_unused]] static const bool vnGalleryRegistered_##id =                                     \
      GalleryScenes::add(QStringLiteral(#id), QStringLiteral(description), &vnGalleryScene_##id); \
  static void vnGalleryScene_##id(GalleryContext& ctx)
