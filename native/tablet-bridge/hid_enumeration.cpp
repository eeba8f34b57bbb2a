#include "hid_enumeration.h"

#include "hid_api.h"

#include <QtCore/QString>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace tablet_plugin {

namespace hid_enumeration_detail {

using namespace vn::win;

constexpr ULONG kStringBufferBytes = 520;

// Closes the device on every way out of one index.
struct DeviceCloser {
  HANDLE handle;
  ~DeviceCloser() {
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr) {
      CloseHandle(handle);
    }
  }
};

std::u16string readString(BOOL (*query)(HANDLE, void*, ULONG), HANDLE device, bool* ok) {
  char16_t buffer[kStringBufferBytes / sizeof(char16_t)];
  std::memset(buffer, 0, sizeof buffer);
  *ok = query(device, buffer, kStringBufferBytes) != 0;
  // The last unit stays zero so an unterminated answer still ends inside the buffer.
  buffer[std::size(buffer) - 1] = 0;
  return *ok ? std::u16string(buffer) : std::u16string();
}

bool containsWord(std::string text, const char* word) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return text.find(word) != std::string::npos;
}

}  // namespace hid_enumeration_detail

std::string ToUtf8(const std::u16string& text) {
  if (text.empty()) {
    return {};
  }
  // Unpaired surrogates make the text unconvertible, as the system's converter treats them.
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
        return {};
      }
      ++i;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return {};
    }
  }
  return QString::fromStdU16String(text).toStdString();
}

std::vector<HidDeviceEntry> EnumerateHidDevices() {
  using namespace hid_enumeration_detail;
  std::vector<HidDeviceEntry> devices;
  GUID hidGuid{};
  HidD_GetHidGuid(&hidGuid);
  HDEVINFO set = SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE || set == nullptr) {
    return devices;
  }
  for (DWORD index = 0;; ++index) {
    SP_DEVICE_INTERFACE_DATA interfaceData{};
    interfaceData.cbSize = sizeof interfaceData;
    if (!SetupDiEnumDeviceInterfaces(set, nullptr, &hidGuid, index, &interfaceData)) {
      break;
    }
    DWORD required = 0;
    SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, nullptr, 0, &required, nullptr);
    if (required == 0) {
      continue;
    }
    // 8-byte aligned storage, since the record starts with a size field in the 64-bit layout.
    std::unique_ptr<uint64_t[]> storage(new uint64_t[(required + sizeof(uint64_t) - 1) / sizeof(uint64_t)]());
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.get());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, detail, required, nullptr, nullptr)) {
      continue;
    }
    DeviceCloser device{CreateFileW(detail->DevicePath, GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OVERLAPPED, nullptr)};
    if (device.handle == INVALID_HANDLE_VALUE || device.handle == nullptr) {
      continue;
    }
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof attributes;
    if (!HidD_GetAttributes(device.handle, &attributes)) {
      continue;
    }
    HidDeviceEntry entry;
    entry.vendorId = attributes.VendorID;
    entry.productId = attributes.ProductID;
    char idText[64];
    std::snprintf(idText, sizeof idText, "vid_%04x&pid_%04x", attributes.VendorID, attributes.ProductID);
    entry.idText = idText;
    char versionText[16];
    std::snprintf(versionText, sizeof versionText, "%04x", attributes.VersionNumber);
    entry.versionText = versionText;

    bool ok = false;
    entry.productName = ToUtf8(readString(HidD_GetProductString, device.handle, &ok));
    if (!ok || entry.productName.empty()) {
      continue;
    }
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%04x", attributes.ProductID);
    entry.productName += suffix;
    entry.companyName = ToUtf8(readString(HidD_GetManufacturerString, device.handle, &ok));
    if (!ok) {
      continue;
    }
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (!HidD_GetPreparsedData(device.handle, &preparsed)) {
      continue;
    }
    HIDP_CAPS caps{};
    const bool haveCaps = HidP_GetCaps(preparsed, &caps) == HIDP_STATUS_SUCCESS;
    HidD_FreePreparsedData(preparsed);
    if (haveCaps) {
      entry.usage = caps.Usage;
      entry.usagePage = caps.UsagePage;
    }

    const bool seen = std::any_of(devices.begin(), devices.end(),
                                  [&entry](const HidDeviceEntry& other) { return other.idText == entry.idText; });
    if (seen || containsWord(entry.productName, "virtual") || containsWord(entry.productName, "usb")) {
      continue;
    }
    devices.push_back(std::move(entry));
  }
  SetupDiDestroyDeviceInfoList(set);
  return devices;
}

}  // namespace tablet_plugin
