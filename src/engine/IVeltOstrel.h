// The engine's dual interface. Its methods are called by slot, so their order is the contract.
#pragma once

#include "engine/EngineIds.h"
#include "platform/com/Com.h"

namespace plindo {

// Holds the place of a method that we never call.
#define SLOT(number) \
  STDMETHOD(Slot##number)() { return E_NOTIMPL; }

// clang-format off
struct IVeltOstrel : IDispatch {
  SLOT(7) SLOT(8)
  STDMETHOD(MatchVariantTemplates)(VARIANT* regTemplate, VARIANT verTemplate, VARIANT_BOOL learning,
                                   VARIANT_BOOL* changed, VARIANT_BOOL* matched) = 0;
  SLOT(10) SLOT(11)
  STDMETHOD(PaintImageAt)(long dc, long left, long top, long width, long height, long backColor) = 0;
  STDMETHOD(BeginEnroll)() = 0;
  SLOT(14) SLOT(15) SLOT(16)
  STDMETHOD(InitEngine)(long* code) = 0;
  SLOT(18) SLOT(19)
  STDMETHOD(CancelEnroll)() = 0;
  SLOT(21) SLOT(22) SLOT(23) SLOT(24) SLOT(25) SLOT(26) SLOT(27) SLOT(28) SLOT(29) SLOT(30)
  SLOT(31) SLOT(32) SLOT(33) SLOT(34) SLOT(35) SLOT(36) SLOT(37) SLOT(38) SLOT(39) SLOT(40)
  SLOT(41) SLOT(42) SLOT(43) SLOT(44) SLOT(45) SLOT(46) SLOT(47) SLOT(48) SLOT(49) SLOT(50)
  SLOT(51) SLOT(52) SLOT(53) SLOT(54) SLOT(55) SLOT(56) SLOT(57) SLOT(58) SLOT(59) SLOT(60)
  SLOT(61) SLOT(62) SLOT(63) SLOT(64)
  STDMETHOD(DecodeTemplate)(BSTR text, VARIANT* decoded, VARIANT_BOOL* done) = 0;
  STDMETHOD(EncodeTemplate)(VARIANT source, BSTR* text, VARIANT_BOOL* done) = 0;
  SLOT(67) SLOT(68)
  STDMETHOD(EndEngine)() = 0;
  SLOT(70)
  STDMETHOD(TemplateVariantToText)(VARIANT source, BSTR* text) = 0;
  SLOT(72)
  STDMETHOD(MatchTextTemplates)(BSTR* regTemplate, BSTR verTemplate, VARIANT_BOOL learning,
                                VARIANT_BOOL* changed, VARIANT_BOOL* matched) = 0;
  STDMETHOD(GetTemplateText)(BSTR* text) = 0;
  SLOT(75) SLOT(76) SLOT(77) SLOT(78) SLOT(79) SLOT(80) SLOT(81) SLOT(82) SLOT(83) SLOT(84)
  SLOT(85) SLOT(86) SLOT(87) SLOT(88)
  STDMETHOD(SetOneToOneParams)(long learning, long security) = 0;
  STDMETHOD(CompressTemplate)(BSTR text, VARIANT* compressed) = 0;
  SLOT(91) SLOT(92) SLOT(93) SLOT(94) SLOT(95) SLOT(96) SLOT(97) SLOT(98) SLOT(99) SLOT(100)
  SLOT(101) SLOT(102)
  STDMETHOD(SetTemplateLength)(VARIANT* target, long length, long* result) = 0;
  SLOT(104) SLOT(105) SLOT(106) SLOT(107) SLOT(108) SLOT(109) SLOT(110) SLOT(111) SLOT(112) SLOT(113)
  STDMETHOD(GetRegTemplateText)(BSTR version, BSTR* text) = 0;
  STDMETHOD(GetVerTemplateVariant)(BSTR version, VARIANT* result) = 0;
  SLOT(116) SLOT(117) SLOT(118) SLOT(119) SLOT(120) SLOT(121) SLOT(122) SLOT(123) SLOT(124) SLOT(125)
  SLOT(126) SLOT(127)
};
// clang-format on

#undef SLOT

// What InitEngine answers; any other code is a failure of the engine's own.
constexpr long kEngineStarted = 0;
constexpr long kDriverNotInstalled = 1;
constexpr long kSensorNotConnected = 2;

// The most presses that an enrollment can take.
constexpr long kMaxPresses = 4;

// The quality that OnFeatureInfo reports for a usable image.
constexpr long kGoodQuality = 0;

inline constexpr wchar_t kVersion9[] = L"9";
inline constexpr wchar_t kVersion10[] = L"10";

}  // namespace plindo
