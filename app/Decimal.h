// ReadDecimal: a number written the one way the command line and scripts take: decimal digits
// with an optional sign, point and exponent ("12", "-0.5", "1e-3"). A hexadecimal word ("0x10"),
// "nan" or anything around the number is not one. An infinity ("inf", or "1e400", beyond a
// double's range) is read, for a range check to name the range.
#pragma once

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace app {

inline std::optional<double> ReadDecimal(const std::string& text) {
    if (text.empty() || text.find_first_not_of("+-.0123456789eEinfINFty") != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || std::isnan(value)) return std::nullopt;
    return value;
}

}  // namespace app
