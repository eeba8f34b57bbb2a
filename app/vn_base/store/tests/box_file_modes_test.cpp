// What other users of the machine can see of the stores: nothing, under any umask, at any moment.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "box_store.h"
#include "key_value_box.h"
#include "p_file_store.h"
#include "store_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

mode_t modeOf(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The mode of every file in `folder`, by name.
QMap<QString, mode_t> fileModes(const QString& folder) {
  QMap<QString, mode_t> modes;
  for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
    modes.insert(entry.fileName(), modeOf(entry.filePath()));
  }
  return modes;
}

void expectOwnerOnly(const QMap<QString, mode_t>& modes, const char* when) {
  for (auto it = modes.cbegin(); it != modes.cend(); ++it) {
    EXPECT_EQ(it.value(), 0600u) << it.key().toStdString() << " " << when;
  }
}

// A readable file as a process with the usual umask leaves it.
void makeReadable(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << path.toStdString();
  ::fchmod(fd, 0644);
  ::close(fd);
}

class StoreFileModesTest : public StoreTest {
 protected:
  // Each case runs in a process of its own, so the umask it sets reaches no other test.
  void SetUp() override {
    StoreTest::SetUp();
    _umask = ::umask(022);
  }
  void TearDown() override {
    StoreTest::TearDown();
    ::umask(_umask);
  }

 private:
  mode_t _umask = 0;
};

}  // namespace

TEST_F(StoreFileModesTest, ANewBoxItsSideFilesAndItsFoldersAreOwnerOnlyFromTheStart) {
  const QString folder = filePath(u"stores/user"_s);
  BoxStore::share().setBaseFolder(folder);
  const std::shared_ptr<KeyValueBox> box = awaitTask(BoxStore::share().openBox(u"account.box"_s));
  EXPECT_EQ(modeOf(filePath(u"stores"_s)), 0700u);
  EXPECT_EQ(modeOf(folder), 0700u);
  const QMap<QString, mode_t> opened = fileModes(folder);
  EXPECT_EQ(opened.keys(),
            (QStringList{u"account.box"_s, u"account.box-shm"_s, u"account.box-wal"_s}));
  expectOwnerOnly(opened, "after open");

  awaitTask(box->put(u"token"_s, u"sign-in value"_s));
  // The value sits in the write-ahead log until a checkpoint.
  EXPECT_GT(QFileInfo(folder + u"/account.box-wal"_s).size(), 0);
  expectOwnerOnly(fileModes(folder), "after the first write");
}

TEST_F(StoreFileModesTest, AnOldBoxWithReadableFilesIsMendedWhenItOpens) {
  BoxStore::share().setBaseFolder(dirPath());
  std::shared_ptr<KeyValueBox> box = awaitTask(BoxStore::share().openBox(u"account.box"_s));
  awaitTask(box->put(u"token"_s, u"kept"_s));
  box.reset();
  restart();
  // As an earlier version left them: side files made under the umask.
  const QString path = filePath(u"account.box"_s);
  for (const QString& name : QStringList{path, path + u"-wal"_s, path + u"-shm"_s}) {
    makeReadable(name);
  }

  box = awaitTask(BoxStore::share().openBox(u"account.box"_s));
  EXPECT_EQ(box->get(u"token"_s), QVariant(u"kept"_s));
  const QMap<QString, mode_t> modes = fileModes(dirPath());
  EXPECT_EQ(modes.size(), 3);
  expectOwnerOnly(modes, "after reopening");
}

TEST_F(StoreFileModesTest, TheFallbackFileAndItsFolderAreOwnerOnly) {
  const QString folder = filePath(u"account/42"_s);
  PFileStore store(folder, u"config"_s);
  EXPECT_TRUE(awaitTask(store.set(u"token"_s, u"v"_s)));
  EXPECT_EQ(modeOf(filePath(u"account"_s)), 0700u);
  EXPECT_EQ(modeOf(folder), 0700u);
  expectOwnerOnly(fileModes(folder), "after the write");
}
