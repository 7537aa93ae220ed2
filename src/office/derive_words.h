// Numbers and lengths as --derive writes them in checks: the fewest
// decimals that say the value ("2.5cm", "12pt").
#pragma once

#include <cstdio>
#include <string>

#include "office/values.h"

namespace pingfen::office {

inline std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

inline std::string Centimetres(double points) { return Fixed(points / kPointsPerCm, 2) + "cm"; }
inline std::string Points(double points) { return Fixed(points, 1) + "pt"; }

}  // namespace pingfen::office
