#pragma once

#include <string>

namespace silences {

// The shortest decimal text that reads back as exactly this double, always with a decimal point
// and a digit after it: "60.0", "1.5", "0.001", "1.1179999999999999". Magnitudes from 1e16 up
// and below 1e-4 take exponent form ("1e+16", "1e-05"); infinities and NaN give "inf", "nan".
std::string decimal_text(double value);

} // namespace silences
