// The filter, its pin and enumerators as a capture program sees them.
#include "vcam_test_support.h"

#include "output_enums.h"

#include <cstring>

using namespace vn::w32;
using vcamtest::Graph;

namespace {

class FilterPinTest : public vcamtest::RuntimeDirTest {};

const VIDEOINFOHEADER& infoOf(const AM_MEDIA_TYPE& type) { return *reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat); }

TEST_F(FilterPinTest, FreshFilterOffersFifteenBuiltInTypes) {
  Graph graph;
  IAMStreamConfig* config = graph.filter->Pin();
  int count = 0, size = 0;
  ASSERT_EQ(config->GetNumberOfCapabilities(&count, &size), S_OK);
  EXPECT_EQ(count, 15);
  EXPECT_EQ(size, 128);
  const int sizes[5][2] = {{1920, 1080}, {1280, 720}, {960, 540}, {640, 480}, {640, 360}};
  const uint32_t codes[3] = {MakeFourCC('N', 'V', '1', '2'), MakeFourCC('I', '4', '2', '0'), MakeFourCC('Y', 'U', 'Y', '2')};
  for (int i = 0; i < 15; ++i) {
    AM_MEDIA_TYPE* type = nullptr;
    VIDEO_STREAM_CONFIG_CAPS caps;
    ASSERT_EQ(config->GetStreamCaps(i, &type, reinterpret_cast<BYTE*>(&caps)), S_OK);
    EXPECT_EQ(infoOf(*type).bmiHeader.biWidth, sizes[i / 3][0]);
    EXPECT_EQ(infoOf(*type).bmiHeader.biHeight, sizes[i / 3][1]);
    EXPECT_EQ(infoOf(*type).bmiHeader.biCompression, codes[i % 3]);
    EXPECT_EQ(caps.MinFrameInterval, 333333);
    EXPECT_EQ(caps.MaxFrameInterval, 2000000);
    EXPECT_EQ(caps.MaxOutputSize.cx, sizes[i / 3][0]);
    DeleteMediaType(type);
  }
  AM_MEDIA_TYPE* type = nullptr;
  VIDEO_STREAM_CONFIG_CAPS caps;
  EXPECT_EQ(config->GetStreamCaps(15, &type, reinterpret_cast<BYTE*>(&caps)), S_FALSE);
  EXPECT_EQ(config->GetStreamCaps(-1, &type, reinterpret_cast<BYTE*>(&caps)), E_INVALIDARG);
}

TEST_F(FilterPinTest, MediaTypeFieldsFollowTheFormatTable) {
  AM_MEDIA_TYPE nv12{};
  ASSERT_TRUE(DShow::BuildMediaType(nv12, 201, 1920, 1080, 333333));
  EXPECT_EQ(nv12.lSampleSize, 3110400u);
  EXPECT_EQ(infoOf(nv12).bmiHeader.biPlanes, 2);
  EXPECT_EQ(infoOf(nv12).bmiHeader.biBitCount, 12);
  EXPECT_EQ(infoOf(nv12).dwBitRate, 746496744u);
  EXPECT_EQ(nv12.cbFormat, 88u);
  FreeMediaType(nv12);
  AM_MEDIA_TYPE yuy2{};
  ASSERT_TRUE(DShow::BuildMediaType(yuy2, 301, 640, 360, 333333));
  EXPECT_EQ(yuy2.lSampleSize, 460800u);
  EXPECT_EQ(infoOf(yuy2).bmiHeader.biPlanes, 1);
  EXPECT_EQ(DShow::FormatFromMediaType(yuy2), 301);
  FreeMediaType(yuy2);
  // An interval of 0 never reaches the bit-rate division.
  AM_MEDIA_TYPE zero{};
  ASSERT_TRUE(DShow::BuildMediaType(zero, 201, 640, 480, 0));
  EXPECT_EQ(infoOf(zero).AvgTimePerFrame, 333333);
  FreeMediaType(zero);
}

TEST_F(FilterPinTest, RecognisesAliasSubtypesAndFourCCFallback) {
  AM_MEDIA_TYPE type{};
  ASSERT_TRUE(DShow::BuildMediaType(type, 200, 64, 64, 333333));
  type.subtype = MEDIASUBTYPE_IYUV;
  EXPECT_EQ(DShow::FormatFromMediaType(type), 200);
  type.subtype = GUID_NULL;
  reinterpret_cast<VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader.biCompression = MakeFourCC('H', 'D', 'Y', 'C');
  EXPECT_EQ(DShow::FormatFromMediaType(type), 303);
  type.majortype = MEDIATYPE_Audio;
  EXPECT_FALSE(DShow::FormatFromMediaType(type).has_value());
  FreeMediaType(type);
}

TEST_F(FilterPinTest, FindPinIsCaseSensitiveAndNamesThePin) {
  Graph graph;
  IPin* pin = nullptr;
  EXPECT_EQ(graph.filter->FindPin(L"Output Pin", &pin), S_OK);
  ASSERT_NE(pin, nullptr);
  PIN_INFO info;
  ASSERT_EQ(pin->QueryPinInfo(&info), S_OK);
  EXPECT_STREQ(info.achName, L"Video Output");
  EXPECT_EQ(info.dir, PINDIR_OUTPUT);
  info.pFilter->Release();
  LPWSTR id = nullptr;
  ASSERT_EQ(pin->QueryId(&id), S_OK);
  EXPECT_STREQ(id, L"Output Pin");
  CoTaskMemFree(id);
  pin->Release();
  EXPECT_EQ(graph.filter->FindPin(L"output pin", &pin), VFW_E_NOT_FOUND);
  EXPECT_EQ(pin, nullptr);
  FILTER_INFO filterInfo;
  ASSERT_EQ(graph.filter->QueryFilterInfo(&filterInfo), S_OK);
  EXPECT_STREQ(filterInfo.achName, L"VCamFilter");
}

TEST_F(FilterPinTest, PropertySetReportsCaptureCategory) {
  Graph graph;
  IKsPropertySet* props = graph.filter->Pin();
  GUID category{};
  DWORD returned = 0;
  EXPECT_EQ(props->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, 15, &returned), E_UNEXPECTED);
  EXPECT_EQ(returned, 16u);
  EXPECT_EQ(props->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, 16, &returned), S_OK);
  EXPECT_TRUE(category == PIN_CATEGORY_CAPTURE);
  EXPECT_EQ(props->Get(GUID_NULL, 0, nullptr, 0, &category, 16, &returned), E_PROP_SET_UNSUPPORTED);
  EXPECT_EQ(props->Get(AMPROPSETID_Pin, 1, nullptr, 0, &category, 16, &returned), E_PROP_ID_UNSUPPORTED);
  EXPECT_EQ(props->Get(AMPROPSETID_Pin, 0, nullptr, 0, nullptr, 16, nullptr), E_POINTER);
  DWORD support = 0;
  EXPECT_EQ(props->QuerySupported(AMPROPSETID_Pin, 0, &support), S_OK);
  EXPECT_EQ(support, KSPROPERTY_SUPPORT_GET);
}

TEST_F(FilterPinTest, ConnectionStatesAndAllocatorDefaults) {
  Graph graph;
  DShow::OutputPin* pin = graph.filter->Pin();
  EXPECT_EQ(pin->Disconnect(), S_FALSE);
  ASSERT_EQ(graph.connect(), S_OK);
  EXPECT_EQ(graph.connect(), VFW_E_ALREADY_CONNECTED);
  const ALLOCATOR_PROPERTIES props = graph.sink->allocatorProperties();
  EXPECT_EQ(props.cBuffers, 4);
  EXPECT_EQ(props.cbAlign, 32);
  EXPECT_EQ(props.cbBuffer, 3110400);
  EXPECT_EQ(pin->Disconnect(), S_OK);
  graph.sink->Disconnect();
  ASSERT_EQ(graph.filter->Run(0), S_OK);
  EXPECT_EQ(graph.connect(), VFW_E_NOT_STOPPED);
}

TEST_F(FilterPinTest, ConnectUsesTheInputPinsRequirements) {
  const ALLOCATOR_PROPERTIES wanted{2, 0, 64, 16};
  Graph graph(0, &wanted);
  ASSERT_EQ(graph.connect(), S_OK);
  const ALLOCATOR_PROPERTIES props = graph.sink->allocatorProperties();
  EXPECT_EQ(props.cBuffers, 2);
  EXPECT_EQ(props.cbAlign, 64);
  EXPECT_EQ(props.cbPrefix, 16);
}

TEST_F(FilterPinTest, EnumeratorsSkipAndClone) {
  Graph graph;
  IEnumPins* pins = nullptr;
  ASSERT_EQ(graph.filter->EnumPins(&pins), S_OK);
  EXPECT_EQ(pins->Skip(1), S_OK);
  pins->Reset();
  EXPECT_EQ(pins->Skip(2), S_FALSE);
  pins->Reset();
  IPin* got[2] = {};
  ULONG fetched = 0;
  EXPECT_EQ(pins->Next(2, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 1u);
  got[0]->Release();
  pins->Release();

  IEnumMediaTypes* types = nullptr;
  ASSERT_EQ(graph.filter->Pin()->EnumMediaTypes(&types), S_OK);
  AM_MEDIA_TYPE* first[4] = {};
  ASSERT_EQ(types->Next(4, first, &fetched), S_OK);
  for (AM_MEDIA_TYPE* t : first) DeleteMediaType(t);
  IEnumMediaTypes* clone = nullptr;
  ASSERT_EQ(types->Clone(&clone), S_OK);
  AM_MEDIA_TYPE* next = nullptr;
  ASSERT_EQ(clone->Next(1, &next, &fetched), S_OK);
  EXPECT_EQ(reinterpret_cast<VIDEOINFOHEADER*>(next->pbFormat)->bmiHeader.biWidth, 1280);  // entry 4: I420 1280x720
  EXPECT_EQ(reinterpret_cast<VIDEOINFOHEADER*>(next->pbFormat)->bmiHeader.biCompression, MakeFourCC('I', '4', '2', '0'));
  DeleteMediaType(next);
  EXPECT_EQ(clone->Skip(11), S_FALSE);
  clone->Release();
  types->Release();
}

TEST_F(FilterPinTest, InterfacesAndMiscFlags) {
  Graph graph;
  IAMFilterMiscFlags* flags = nullptr;
  ASSERT_EQ(graph.filter->QueryInterface(IID_IAMFilterMiscFlags, reinterpret_cast<void**>(&flags)), S_OK);
  EXPECT_EQ(flags->GetMiscFlags(), AM_FILTER_MISC_FLAGS_IS_SOURCE);
  flags->Release();
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(graph.filter->QueryInterface(IID_IPin, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  IKsPropertySet* props = nullptr;
  ASSERT_EQ(graph.filter->Pin()->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&props)), S_OK);
  props->Release();
  CLSID clsid;
  EXPECT_EQ(graph.filter->GetClassID(&clsid), E_NOTIMPL);
}

TEST_F(FilterPinTest, SetFormatRefusesWhatItCannotDescribe) {
  Graph graph;
  DShow::OutputPin* pin = graph.filter->Pin();
  EXPECT_EQ(pin->SetFormat(nullptr), VFW_E_INVALIDMEDIATYPE);
  AM_MEDIA_TYPE type{};
  ASSERT_TRUE(DShow::BuildMediaType(type, 201, 640, 480, 333333));
  type.formattype = FORMAT_VideoInfo2;
  EXPECT_EQ(pin->SetFormat(&type), VFW_E_INVALIDMEDIATYPE);
  type.formattype = FORMAT_VideoInfo;
  reinterpret_cast<VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader.biWidth = 100000;
  EXPECT_EQ(pin->SetFormat(&type), VFW_E_INVALIDMEDIATYPE);
  reinterpret_cast<VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader.biWidth = 640;
  reinterpret_cast<VIDEOINFOHEADER*>(type.pbFormat)->AvgTimePerFrame = 0;
  EXPECT_EQ(pin->SetFormat(&type), S_OK);
  EXPECT_EQ(pin->CurrentInterval(), 333333);
  EXPECT_EQ(pin->CurrentWidth(), 640);
  FreeMediaType(type);
}

}  // namespace
