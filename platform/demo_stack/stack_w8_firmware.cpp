/*
 * Makes a small firmware image for the box, signs a statement about it and publishes both through
 * the back end's "software" command. The image is Intel HEX text built record by record from a
 * fixed pattern, so each run gives the same bytes. What is signed is a short JSON text with the
 * image's SHA-256, not the image itself. The signing key is only read here, so it has to exist
 * before publishing.
 */
#include "stack_w8_firmware.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "demo_data.h"
#include "stack_state.h"
#include "stack_update_signing.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::demo_stack {

namespace {

// Builds one line: data length, 16-bit address, type, data and checksum, as upper-case hex after a
// colon. The length has one byte, so `data` may hold at most 255 bytes.
QByteArray hexRecord(int type, int address, const QByteArray& data) {
  QByteArray bytes;
  bytes.append(char(data.size()));
  bytes.append(char((address >> 8) & 0xFF));
  bytes.append(char(address & 0xFF));
  bytes.append(char(type));
  bytes.append(data);
  unsigned sum = 0;
  for (char byte : bytes) sum += static_cast<unsigned char>(byte);
  // Chosen so that all bytes of the record add up to 0 modulo 256. The first record has 02 00 00
  // 04 08 00, sum 0x0E, so its checksum is 0xF2. The outer mask turns 0x100 into 0 when the sum is
  // already a multiple of 256.
  bytes.append(char((0x100 - (sum & 0xFF)) & 0xFF));
  return ':' + bytes.toHex().toUpper() + "\r\n";
}

}  // namespace

QByteArray demoW8FirmwareHex() {
  // A type 4 record sets the upper 16 address bits, so the data records that follow start at
  // 0x08000000.
  QByteArray hex = hexRecord(4, 0, QByteArray::fromHex("0800"));
  for (int address = 0; address < 256; address += 16) {
    QByteArray data;
    for (int i = 0; i < 16; ++i) data.append(char((address + i * 7) & 0xFF));
    hex += hexRecord(0, address, data);
  }
  // The end-of-file record, :00000001FF, without which a reader would take the image as cut short.
  return hex + hexRecord(1, 0, {});
}

QByteArray packageStatement(const QByteArray& package, const QString& version, const QString& kind,
                            const QString& model) {
  const QJsonObject fields{
      {u"kind"_s, kind},
      {u"model"_s, model},
      {u"version"_s, version},
      {u"sha256"_s, QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex())}};
  return QJsonDocument(fields).toJson(QJsonDocument::Compact);
}

bool publishW8Firmware(const DemoStackPaths& paths, const QString& backendControl, QString* error) {
  const QString file = paths.stateDir + u"/w8-firmware-1.1.0.hex"_s;
  const QByteArray firmware = demoW8FirmwareHex();
  // Written before the command is sent, because the back end is given the path and not the bytes.
  if (!writePrivateFile(file, firmware, error)) return false;
  const auto key = UpdateSigningKey::read(paths.updateSigningKey(), error);
  if (!key) return false;
  const QByteArray statement = packageStatement(firmware, u"1.1.0"_s);
  const QByteArray signature = key->sign(statement);
  if (signature.isEmpty()) {
    *error = u"the box's firmware could not be signed"_s;
    return false;
  }
  // The statement must go out exactly as it was signed; building the JSON again with other spacing
  // would no longer fit the signature.
  const auto answer = askBackend(backendControl, QJsonObject{{u"cmd"_s, u"software"_s},
                                                             {u"key"_s, u"VN_KVM_W0D8"_s},
                                                             {u"file"_s, file},
                                                             {u"versionno"_s, u"1.1.0"_s},
                                                             {u"memo"_s, u"1. Smoother picture at 1080P\n2. Fixes keys sticking after unplugging"_s},
                                                             {u"statement"_s, QString::fromUtf8(statement)},
                                                             {u"statementSignature"_s, QString::fromLatin1(signature.toBase64())}});
  if (!answer || !answer->value(u"ok"_s).toBool()) {
    *error = u"the back end did not publish the box's firmware"_s;
    return false;
  }
  return true;
}

}  // namespace vn::demo_stack
