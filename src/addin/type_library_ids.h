// Identifiers of the add-in's type library that code on both sides of the build needs as text: the IDL
// generator (a host program) writes them into the IDL, the add-in and its tests read them back through the
// compiled type library and the header widl makes from it.
#pragma once

namespace tallyx::addin {

inline constexpr const char* kLibraryName = "Tallyx";
inline constexpr const char* kLibraryId = "F566BD34-5D7E-409C-B8BD-5925029FA747";
inline constexpr const char* kInterfaceName = "ITallyx10";
inline constexpr const char* kInterfaceId = "D3140AA1-B5C7-4D0F-9F60-FEF9CC5930FC";
inline constexpr const char* kClassName = "Tallyx10";
inline constexpr const char* kClassId = "9592A167-CCE7-4DB1-8B53-89D2C497F972";
// IDL has no help string for a parameter; each parameter's help travels as custom data under this key
// (ITypeInfo2::GetParamCustData), where a function wizard can read it.
inline constexpr const char* kParameterHelpId = "0FE756FB-DD4C-41F9-B7AB-26E39B63B4D4";
// The name of the [out, retval] parameter that carries each method's result.
inline constexpr const char* kResultParameterName = "Result";

}  // namespace tallyx::addin
