// The platform's filter mapper: a filter of a category is the key
// HKEY_CLASSES_ROOT\CLSID\{category}\Instance\{instance or class id} with "FriendlyName", "CLSID"
// and "FilterData" (merit, then per pin its flags and media types).
#include "dshow_api.h"

#include "call_log.h"
#include "machine_registry.h"

#include <atomic>
#include <string>
#include <vector>

namespace vn::w32 {

namespace {

std::wstring guidText(REFGUID guid) {
  wchar_t text[40];
  StringFromGUID2(guid, text, 40);
  return text;
}

void putValue(std::vector<BYTE>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

void putGuid(std::vector<BYTE>& out, const CLSID* guid) {
  const GUID value = guid == nullptr ? GUID_NULL : *guid;
  const auto* bytes = reinterpret_cast<const BYTE*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof(GUID));
}

class FilterMapper final : public IFilterMapper2 {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IFilterMapper2) {
      *ppv = static_cast<IFilterMapper2*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++_refs; }
  ULONG Release() override {
    const ULONG left = --_refs;
    if (left == 0) delete this;
    return left;
  }

  HRESULT CreateCategory(REFCLSID category, DWORD, LPCWSTR description) override {
    HKEY key = 0;
    const std::wstring path = L"CLSID\\" + guidText(category);
    if (RegCreateKeyW(HKEY_CLASSES_ROOT, path.c_str(), &key) != ERROR_SUCCESS) return E_FAIL;
    if (description != nullptr) {
      RegSetValueExW(key, L"FriendlyName", 0, REG_SZ, reinterpret_cast<const BYTE*>(description),
                     static_cast<DWORD>((std::wcslen(description) + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
    return S_OK;
  }

  HRESULT UnregisterFilter(const CLSID* category, LPCWSTR instance, REFCLSID filter) override {
    const std::wstring path = L"CLSID\\" + guidText(category == nullptr ? GUID_NULL : *category) + L"\\Instance\\" +
                              (instance != nullptr ? std::wstring(instance) : guidText(filter));
    const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, path.c_str());
    const HRESULT hr = HRESULT_FROM_WIN32(static_cast<DWORD>(status));
    Json::Value args(Json::arrayValue);
    args.append(WideToUtf8(path));
    WriteCallLog("dshow-calls.jsonl", "IFilterMapper2::UnregisterFilter", args, static_cast<Json::Int>(hr));
    return hr;
  }

  HRESULT RegisterFilter(REFCLSID filter, LPCWSTR name, IMoniker** moniker, const CLSID* category, LPCWSTR instance,
                         const REGFILTER2* info) override {
    if (name == nullptr || info == nullptr || category == nullptr) return E_POINTER;
    if (moniker != nullptr) *moniker = nullptr;
    const std::wstring path = L"CLSID\\" + guidText(*category) + L"\\Instance\\" +
                              (instance != nullptr ? std::wstring(instance) : guidText(filter));
    HKEY key = 0;
    if (RegCreateKeyW(HKEY_CLASSES_ROOT, path.c_str(), &key) != ERROR_SUCCESS) return E_FAIL;
    const std::wstring clsid = guidText(filter);
    std::vector<BYTE> data;
    putValue(data, info->dwVersion);
    putValue(data, info->dwMerit);
    putValue(data, info->cPins);
    for (ULONG p = 0; p < info->cPins && info->rgPins != nullptr; ++p) {
      const REGFILTERPINS& pin = info->rgPins[p];
      putValue(data, (pin.bRendered ? 1u : 0u) | (pin.bOutput ? 2u : 0u) | (pin.bZero ? 4u : 0u) | (pin.bMany ? 8u : 0u));
      putValue(data, pin.nMediaTypes);
      for (ULONG t = 0; t < pin.nMediaTypes && pin.lpMediaType != nullptr; ++t) {
        putGuid(data, pin.lpMediaType[t].clsMajorType);
        putGuid(data, pin.lpMediaType[t].clsMinorType);
      }
    }
    bool ok = RegSetValueExW(key, L"FriendlyName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name),
                             static_cast<DWORD>((std::wcslen(name) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    ok = ok && RegSetValueExW(key, L"CLSID", 0, REG_SZ, reinterpret_cast<const BYTE*>(clsid.c_str()),
                              static_cast<DWORD>((clsid.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    ok = ok && RegSetValueExW(key, L"FilterData", 0, REG_BINARY, data.data(), static_cast<DWORD>(data.size())) ==
                   ERROR_SUCCESS;
    RegCloseKey(key);
    Json::Value args(Json::arrayValue);
    args.append(WideToUtf8(clsid));
    args.append(WideToUtf8(name));
    args.append(WideToUtf8(guidText(*category)));
    args.append(info->dwMerit);
    WriteCallLog("dshow-calls.jsonl", "IFilterMapper2::RegisterFilter", args, ok ? 0 : static_cast<Json::Int>(E_FAIL));
    return ok ? S_OK : E_FAIL;
  }

 private:
  ~FilterMapper() = default;
  std::atomic<ULONG> _refs{0};
};

}  // namespace

HRESULT CreateFilterMapper(REFIID riid, void** ppv) {
  auto* mapper = new FilterMapper;
  mapper->AddRef();
  const HRESULT hr = mapper->QueryInterface(riid, ppv);
  mapper->Release();
  return hr;
}

}  // namespace vn::w32
