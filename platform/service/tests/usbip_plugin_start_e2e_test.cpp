// The stand-in service's start of the USB-over-IP helper: the program gets the helper's arguments
// with the host's identity enciphered exactly as the stand-in core enciphers for the controlled
// side, so the helper's deciphering through the core gives the plain values back.

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <dlfcn.h>

#include "usbip_plugin_start.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_standin::encipherControlled;
using vn::service_standin::startUsbipPlugin;

namespace {

TEST(UsbipPluginStartTest, TheIdentityIsEncipheredAsTheCoreDoesAndTheProgramStarts) {
  void* core = ::dlopen(VN_CORE_STANDIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(core, nullptr) << ::dlerror();
  using Cipher = const char* (*)(const char*, const char*, uint8_t);
  const auto encrypt = reinterpret_cast<Cipher>(::dlsym(core, "Encrypt"));
  const auto decrypt = reinterpret_cast<Cipher>(::dlsym(core, "Decrypt"));
  ASSERT_NE(encrypt, nullptr);
  ASSERT_NE(decrypt, nullptr);
  for (const QString& plain : {u"R1"_s, u"123456789"_s, u"Büro PC – 2"_s, QString()}) {
    const QByteArray ours = encipherControlled(plain).toUtf8();
    EXPECT_EQ(QByteArray(encrypt(plain.toUtf8().constData(), nullptr, 1)), ours) << plain.toStdString();
    EXPECT_EQ(QString::fromUtf8(decrypt(ours.constData(), nullptr, 1)), plain);
  }

  QTemporaryDir folder;
  const QString out = folder.filePath(u"args.txt"_s);
  const QString program = folder.filePath(u"helper.sh"_s);
  QFile script(program);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write(QByteArray("#!/bin/sh\nprintf '%s\\n' \"$@\" > '") + out.toUtf8() + QByteArray("'\n"));
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const qint64 pid = startUsbipPlugin(program, QJsonObject{{u"remoteid"_s, u"R1"_s},
                                                          {u"hostname"_s, u"PC-1"_s},
                                                          {u"pluginname"_s, u"usbip"_s}});
  EXPECT_GT(pid, 0);
  ASSERT_TRUE(vn::test::waitUntil([&] { return QFile(out).size() > 0; }, 5000));
  QFile written(out);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(written.readAll()).split(u'\n', Qt::SkipEmptyParts);
  EXPECT_EQ(lines, (QStringList{u"--mod=remote_plugin"_s, u"--hostname="_s + encipherControlled(u"PC-1"_s),
                                u"--pluginname=usbip"_s, u"--remoteid="_s + encipherControlled(u"R1"_s)}));
  EXPECT_EQ(startUsbipPlugin(folder.filePath(u"missing"_s), {}), -1);
}

}  // namespace
