#include "platform/ui/NumberFormat.h"

#include <fmt/format.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>

namespace eng::NumberFormat {

namespace {
std::string group(std::string digits) {
    std::string out;
    int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[size_t(i)];
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}
} // namespace

std::string thousands(int64_t value) {
    // The magnitude as unsigned, so the most negative value has one too.
    uint64_t mag = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    return (value < 0 ? "-" : "") + group(std::to_string(mag));
}

std::string thousands(double value, int decimals) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity");
    decimals = std::clamp(decimals, 0, 15);
    std::string s = fmt::format("{:.{}f}", std::fabs(value), decimals);
    size_t dot = s.find('.');
    std::string whole = s.substr(0, dot), frac = dot == std::string::npos ? "" : s.substr(dot);
    bool negative = value < 0 && s.find_first_not_of("0.") != std::string::npos;
    return (negative ? "-" : "") + group(whole) + frac;
}

std::string padded(int64_t value, int digits) {
    uint64_t mag = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    std::string d = std::to_string(mag);
    if (int(d.size()) < digits) d.insert(0, size_t(digits) - d.size(), '0');
    return (value < 0 ? "-" : "") + d;
}

std::string general(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0) return "0";
    // The shortest text that reads back as the same number. A float handed in as a double would
    // otherwise show its binary tail (0.1f -> 0.100000001490116), so values that are floats are
    // matched at float precision.
    bool isFloat = double(float(value)) == value;
    int digits = 1;
    for (; digits < 17; ++digits) {
        double back = std::strtod(fmt::format("{:.{}g}", value, digits).c_str(), nullptr);
        if (isFloat ? float(back) == float(value) : back == value) break;
    }
    // Printed with at least a float's 7 or a double's 15 digits (trailing zeros dropped), so
    // exponents appear only for numbers that large or small: 500 stays "500", 1e21 is "1E+21".
    std::string s = fmt::format("{:.{}g}", value, std::max(digits, isFloat ? 7 : 15));
    size_t e = s.find('e');
    if (e == std::string::npos) return s;
    // 1e+21 -> 1E+21
    std::string mant = s.substr(0, e), exp = s.substr(e + 1);
    char sign = exp[0] == '-' ? '-' : '+';
    if (exp[0] == '+' || exp[0] == '-') exp = exp.substr(1);
    while (exp.size() > 2 && exp[0] == '0') exp.erase(0, 1);
    return mant + "E" + sign + exp;
}

std::string minutesSeconds(double seconds) {
    if (!(seconds > 0)) seconds = 0;
    int64_t total = int64_t(std::min(seconds, 9.2e15));
    return fmt::format("{}:{:02}", total / 60, total % 60);
}

} // namespace eng::NumberFormat
