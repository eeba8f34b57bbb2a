// vn-hid-ctl: puts a scripted device table in place for the HID stand-in.
#include <QtCore/QFile>
#include <QtCore/QTextStream>

#include "hid_device_table.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const bool help = argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
  if (help || argc < 2 || (std::strcmp(argv[1], "set") == 0 && argc != 3) ||
      (std::strcmp(argv[1], "set") != 0 && std::strcmp(argv[1], "clear") != 0 && std::strcmp(argv[1], "path") != 0)) {
    std::printf(
        "Usage: vn-hid-ctl set <table.json> | clear | path\n\n"
        "The HID stand-in reads its devices from vn-hid-standin.json in $VN_RUNTIME_DIR (else\n"
        "$XDG_RUNTIME_DIR/vornic) each time a device set is taken. Table shape:\n"
        "  {\"classDevsFails\": false, \"devices\": [{\"vid\": 1386, \"pid\": 884, \"version\": 256,\n"
        "    \"product\": \"Pen Tablet\", \"manufacturer\": \"Maker\", \"usagePage\": 13, \"usage\": 2,\n"
        "    \"path\": optional, \"openFails\"|\"attributesFail\"|\"productFails\"|\"manufacturerFails\"|\n"
        "    \"preparsedFails\": optional booleans}]}\n");
    return help ? 0 : 2;
  }
  const QString target = vn::win::HidDeviceTable::path();
  if (target.isEmpty()) {
    std::fprintf(stderr, "vn-hid-ctl: no runtime folder (VN_RUNTIME_DIR)\n");
    return 1;
  }
  if (std::strcmp(argv[1], "path") == 0) {
    std::printf("%s\n", qPrintable(target));
    return 0;
  }
  if (std::strcmp(argv[1], "clear") == 0) {
    QFile::remove(target);
    return 0;
  }
  QFile source(QString::fromLocal8Bit(argv[2]));
  if (!source.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "vn-hid-ctl: cannot read %s\n", argv[2]);
    return 1;
  }
  const QByteArray json = source.readAll();
  if (!vn::win::HidDeviceTable::parse(json) && !json.contains("classDevsFails")) {
    std::fprintf(stderr, "vn-hid-ctl: not a device table\n");
    return 1;
  }
  QFile out(target);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(json) != json.size()) {
    std::fprintf(stderr, "vn-hid-ctl: cannot write %s\n", qPrintable(target));
    return 1;
  }
  return 0;
}
