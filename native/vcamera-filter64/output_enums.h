#pragma once
// The pin enumerator of the filter and the media type enumerator of its pin.

#include "media_types.h"

#include <atomic>

namespace DShow {

class OutputFilter;
class OutputPin;

class OutputEnumPins final : public IEnumPins {
 public:
  OutputEnumPins(OutputFilter* filter, ULONG position);
  OutputEnumPins(const OutputEnumPins&) = delete;
  OutputEnumPins& operator=(const OutputEnumPins&) = delete;
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return ++_refs; }
  ULONG Release() override;
  HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) override;
  HRESULT Skip(ULONG count) override;
  HRESULT Reset() override;
  HRESULT Clone(IEnumPins** ppEnum) override;

 private:
  ~OutputEnumPins();
  std::atomic<ULONG> _refs{1};
  OutputFilter* _filter;
  ULONG _position;
};

class OutputEnumMediaTypes final : public IEnumMediaTypes {
 public:
  OutputEnumMediaTypes(OutputPin* pin, ULONG position);
  OutputEnumMediaTypes(const OutputEnumMediaTypes&) = delete;
  OutputEnumMediaTypes& operator=(const OutputEnumMediaTypes&) = delete;
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return ++_refs; }
  ULONG Release() override;
  HRESULT Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) override;
  HRESULT Skip(ULONG count) override;
  HRESULT Reset() override;
  HRESULT Clone(IEnumMediaTypes** ppEnum) override;

 private:
  ~OutputEnumMediaTypes();
  std::atomic<ULONG> _refs{1};
  OutputPin* _pin;
  ULONG _position;
};

}  // namespace DShow
