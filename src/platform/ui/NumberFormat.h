#pragma once
// Number texts of the UI in one fixed culture: "," groups thousands, "." marks decimals, whatever
// the device's locale.
#include <cstdint>
#include <string>

namespace eng::NumberFormat {

// 50000 -> "50,000"; -1234 -> "-1,234".
std::string thousands(int64_t value);
// With a fixed number of decimals: (1234.5, 2) -> "1,234.50".
std::string thousands(double value, int decimals);
// At least `digits` digits, zero-padded: (42, 5) -> "00042"; (-7, 3) -> "-007".
std::string padded(int64_t value, int digits);
// The shortest form that reads back as the same number (at float precision for values that are
// floats), like a general number format: 5 -> "5", 2.5 -> "2.5", 0.1f -> "0.1", 1e21 -> "1E+21".
std::string general(double value);
// Whole seconds as minutes and two-digit seconds: 75 -> "1:15"; negative counts as 0.
std::string minutesSeconds(double seconds);

} // namespace eng::NumberFormat
