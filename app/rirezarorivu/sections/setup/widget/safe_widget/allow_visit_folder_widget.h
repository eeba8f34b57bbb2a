#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class PexaLink;
class SafeCheckRow;
class VNRcConfigModel;

// "Allow remote access to specific folder only" with its list of up to five folders. The flag
// and the list are taken once, when the block is made; the stored limit is on only while the box
// is ticked and at least one folder is listed.
class AllowVisitFolderWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxFolders = 5;

  explicit AllowVisitFolderWidget(VNRcConfigModel& model, QWidget* parent = nullptr);

  bool ticked() const { return _visitFolder; }
  const QStringList& folders() const { return _folders; }
  SafeCheckRow* box() const { return _box; }
  PexaLink* addLink() const { return _add; }
  QWidget* listBox() const { return _list; }

  void onTick(bool current);
  void addFolder();
  void chooseFor(int row);
  void deleteRow(int row);

 private:
  void store();
  void rebuild();

  VNRcConfigModel& _model;
  QStringList _folders;
  bool _visitFolder = false;
  SafeCheckRow* _box = nullptr;
  QWidget* _row = nullptr;
  QWidget* _list = nullptr;
  PexaLink* _add = nullptr;
};
