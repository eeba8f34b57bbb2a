#include "hid_api.h"

#include "hid_device_table.h"
#include "standin_json_log.h"

#include <QtCore/QJsonArray>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace vn::win {

namespace hid_api_detail {

// The HID interface class: {4D1E55B2-F16F-11CF-88CB-001111000030}.
constexpr GUID kHidGuid{0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

struct DeviceSet {
  std::vector<ScriptedHidDevice> devices;
};
struct DeviceHandle {
  ScriptedHidDevice device;
};

// Every object handed out is remembered, so a stale or foreign handle is refused, not followed.
struct Live {
  std::mutex mutex;
  std::set<const void*> objects;
  bool contains(const void* object) {
    std::lock_guard lock(mutex);
    return objects.count(object) != 0;
  }
  void add(const void* object) {
    std::lock_guard lock(mutex);
    objects.insert(object);
  }
  bool remove(const void* object) {
    std::lock_guard lock(mutex);
    return objects.erase(object) != 0;
  }
};

Live& live() {
  static Live instance;
  return instance;
}

// The device sets handed out and not yet destroyed: a path is opened from the newest set that
// lists it, as the system opens what it enumerated, without reading the table again.
struct OpenSets {
  std::mutex mutex;
  std::vector<const DeviceSet*> sets;
};

OpenSets& openSets() {
  static OpenSets instance;
  return instance;
}

std::optional<ScriptedHidDevice> findInOpenSets(const std::u16string& path) {
  std::lock_guard lock(openSets().mutex);
  for (auto set = openSets().sets.rbegin(); set != openSets().sets.rend(); ++set) {
    for (const ScriptedHidDevice& device : (*set)->devices) {
      if (device.path == path) {
        return device;
      }
    }
  }
  return std::nullopt;
}

vn::standin::CallLog& log() {
  static vn::standin::CallLog instance(QStringLiteral("vn-hid-standin.jsonl"));
  return instance;
}

BOOL fail(DWORD error) {
  SetLastError(error);
  return 0;
}

DeviceHandle* deviceOf(HANDLE handle) {
  return live().contains(handle) ? static_cast<DeviceHandle*>(handle) : nullptr;
}

BOOL copyString(const std::u16string& text, void* buffer, ULONG bufferLength) {
  if (buffer == nullptr) {
    return fail(ERROR_INVALID_USER_BUFFER);
  }
  const size_t capacity = bufferLength / sizeof(WCHAR);
  const size_t count = std::min(text.size(), capacity);
  std::memcpy(buffer, text.data(), count * sizeof(WCHAR));
  if (count < capacity) {
    static_cast<WCHAR*>(buffer)[count] = 0;
  }
  return 1;
}

bool sameGuid(const GUID* a, const GUID& b) {
  return a != nullptr && std::memcmp(a, &b, sizeof(GUID)) == 0;
}

}  // namespace hid_api_detail

void HidD_GetHidGuid(GUID* hidGuid) {
  if (hidGuid != nullptr) {
    *hidGuid = hid_api_detail::kHidGuid;
  }
}

HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, PCWSTR, HWND, DWORD flags) {
  using namespace hid_api_detail;
  auto devices = HidDeviceTable::load();
  const bool ok = devices.has_value() && sameGuid(classGuid, kHidGuid) && (flags & DIGCF_DEVICEINTERFACE) != 0;
  log().write(QStringLiteral("SetupDiGetClassDevsW"), {static_cast<qint64>(flags)},
              ok ? QJsonValue(static_cast<qint64>(devices->size())) : QJsonValue(false));
  if (!ok) {
    SetLastError(ERROR_GEN_FAILURE);
    return INVALID_HANDLE_VALUE;
  }
  auto* set = new DeviceSet{std::move(*devices)};
  live().add(set);
  {
    std::lock_guard lock(openSets().mutex);
    openSets().sets.push_back(set);
  }
  return set;
}

BOOL SetupDiEnumDeviceInterfaces(HDEVINFO set, void*, const GUID* interfaceClassGuid, DWORD memberIndex,
                                 SP_DEVICE_INTERFACE_DATA* interfaceData) {
  using namespace hid_api_detail;
  if (!live().contains(set)) {
    return fail(ERROR_INVALID_HANDLE);
  }
  if (interfaceData == nullptr || interfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA) ||
      !sameGuid(interfaceClassGuid, kHidGuid)) {
    return fail(ERROR_INVALID_USER_BUFFER);
  }
  const auto* devices = static_cast<DeviceSet*>(set);
  if (memberIndex >= devices->devices.size()) {
    return fail(ERROR_NO_MORE_ITEMS);
  }
  interfaceData->InterfaceClassGuid = kHidGuid;
  interfaceData->Flags = 1;
  interfaceData->Reserved = memberIndex;
  return 1;
}

BOOL SetupDiGetDeviceInterfaceDetailW(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* interfaceData,
                                      SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail, DWORD detailSize,
                                      DWORD* requiredSize, void*) {
  using namespace hid_api_detail;
  if (!live().contains(set) || interfaceData == nullptr) {
    return fail(ERROR_INVALID_HANDLE);
  }
  const auto* devices = static_cast<DeviceSet*>(set);
  if (interfaceData->Reserved >= devices->devices.size()) {
    return fail(ERROR_NO_MORE_ITEMS);
  }
  const std::u16string& path = devices->devices[interfaceData->Reserved].path;
  const auto needed = static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) +
                                         (path.size() + 1) * sizeof(WCHAR));
  if (requiredSize != nullptr) {
    *requiredSize = needed;
  }
  if (detail == nullptr || detailSize < needed) {
    return fail(ERROR_INSUFFICIENT_BUFFER);
  }
  // The record's size field names the layout the caller was built for, not the buffer's size.
  if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
    return fail(ERROR_INVALID_USER_BUFFER);
  }
  std::memcpy(detail->DevicePath, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  return 1;
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) {
  using namespace hid_api_detail;
  if (!live().remove(set)) {
    return fail(ERROR_INVALID_HANDLE);
  }
  {
    std::lock_guard lock(openSets().mutex);
    std::erase(openSets().sets, static_cast<const DeviceSet*>(set));
  }
  delete static_cast<DeviceSet*>(set);
  return 1;
}

HANDLE CreateFileW(PCWSTR path, DWORD access, DWORD share, void*, DWORD disposition, DWORD flags, HANDLE) {
  using namespace hid_api_detail;
  const std::u16string wanted = path != nullptr ? std::u16string(path) : std::u16string();
  const QString pathText = QString::fromStdU16String(wanted);
  std::optional<ScriptedHidDevice> found = hid_api_detail::findInOpenSets(wanted);
  if (!found) {
    if (auto devices = HidDeviceTable::load()) {
      for (ScriptedHidDevice& device : *devices) {
        if (device.path == wanted) {
          found = std::move(device);
          break;
        }
      }
    }
  }
  const bool ok = found.has_value() && !found->openFails && disposition == OPEN_EXISTING;
  log().write(QStringLiteral("CreateFileW"),
              {pathText, static_cast<qint64>(access), static_cast<qint64>(share),
               static_cast<qint64>(disposition), static_cast<qint64>(flags)},
              ok);
  if (!ok) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto* handle = new DeviceHandle{std::move(*found)};
  live().add(handle);
  return handle;
}

BOOL CloseHandle(HANDLE handle) {
  using namespace hid_api_detail;
  if (!live().remove(handle)) {
    return fail(ERROR_INVALID_HANDLE);
  }
  log().write(QStringLiteral("CloseHandle"), {QString::fromStdU16String(static_cast<DeviceHandle*>(handle)->device.path)}, true);
  delete static_cast<DeviceHandle*>(handle);
  return 1;
}

BOOL HidD_GetAttributes(HANDLE device, HIDD_ATTRIBUTES* attributes) {
  using namespace hid_api_detail;
  DeviceHandle* handle = deviceOf(device);
  if (handle == nullptr || attributes == nullptr || handle->device.attributesFail) {
    return fail(ERROR_GEN_FAILURE);
  }
  attributes->Size = sizeof(HIDD_ATTRIBUTES);
  attributes->VendorID = handle->device.vendorId;
  attributes->ProductID = handle->device.productId;
  attributes->VersionNumber = handle->device.version;
  return 1;
}

BOOL HidD_GetProductString(HANDLE device, void* buffer, ULONG bufferLength) {
  using namespace hid_api_detail;
  DeviceHandle* handle = deviceOf(device);
  if (handle == nullptr || handle->device.productFails) {
    return fail(ERROR_GEN_FAILURE);
  }
  return copyString(handle->device.product, buffer, bufferLength);
}

BOOL HidD_GetManufacturerString(HANDLE device, void* buffer, ULONG bufferLength) {
  using namespace hid_api_detail;
  DeviceHandle* handle = deviceOf(device);
  if (handle == nullptr || handle->device.manufacturerFails) {
    return fail(ERROR_GEN_FAILURE);
  }
  return copyString(handle->device.manufacturer, buffer, bufferLength);
}

struct HidpPreparsedData {
  USHORT usage;
  USHORT usagePage;
};

BOOL HidD_GetPreparsedData(HANDLE device, PHIDP_PREPARSED_DATA* preparsedData) {
  using namespace hid_api_detail;
  DeviceHandle* handle = deviceOf(device);
  if (handle == nullptr || preparsedData == nullptr || handle->device.preparsedFails) {
    return fail(ERROR_GEN_FAILURE);
  }
  auto* data = new HidpPreparsedData{handle->device.usage, handle->device.usagePage};
  live().add(data);
  *preparsedData = data;
  return 1;
}

BOOL HidD_FreePreparsedData(PHIDP_PREPARSED_DATA preparsedData) {
  using namespace hid_api_detail;
  if (!live().remove(preparsedData)) {
    return 0;
  }
  delete preparsedData;
  return 1;
}

NTSTATUS HidP_GetCaps(PHIDP_PREPARSED_DATA preparsedData, HIDP_CAPS* capabilities) {
  using namespace hid_api_detail;
  if (!live().contains(preparsedData) || capabilities == nullptr) {
    return HIDP_STATUS_INVALID_PREPARSED_DATA;
  }
  *capabilities = HIDP_CAPS{};
  capabilities->Usage = preparsedData->usage;
  capabilities->UsagePage = preparsedData->usagePage;
  return HIDP_STATUS_SUCCESS;
}

}  // namespace vn::win
