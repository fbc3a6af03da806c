#pragma once
// A control with this property set to true takes Enter itself, also while Enter moves to the
// next field (a browse's locator entry accepts its value with it).

namespace shell {

inline constexpr const char* EnterAcceptsProperty = "vestrinaEnterAccepts";

} // namespace shell
