#pragma once
// The faces the program has always named, as the free faces drawn like
// them.  Arial, Times New Roman and Courier New have metric-compatible
// Liberation twins (Debian fonts-liberation); the Windows faces without a
// Linux twin have fixed stand-ins, so that a picture is the same on every
// machine that has the packages of deps/debian-packages.txt:
//   MS Sans Serif  -> Liberation Sans
//   Century Gothic -> URW Gothic (fonts-urw-base35)
// Names compare in ASCII case; any other name is asked for as it is.

#include <string>
#include <string_view>

namespace halvex {

std::string fontFamilyOf(std::string_view name);

}  // namespace halvex
