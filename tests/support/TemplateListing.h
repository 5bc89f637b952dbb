#pragma once
// The lines `halvex-barcode sheet --list-templates` gives for the built-in
// templates, for the tests of the listing and of the command.

#include <string>
#include <vector>

namespace halvex {

// The built-in templates as listed, each in the unit of its published
// figures, before any of the user's.
inline std::vector<std::string> builtInTemplateListing() {
    return {
        "L7160: paper A4 (210 x 297 mm), label 63.99 x 38.1 mm, 3 columns, 7 rows, first 7.48 x 15.49 mm, "
        "pitch 66.04 x 38.1 mm",
        "L7651: paper A4 (210 x 297 mm), label 38.1 x 21.2 mm, 5 columns, 13 rows, first 4.7 x 10.9 mm, "
        "pitch 40.6 x 21.2 mm",
        "5160: paper US Letter (8.5 x 11 in), label 2.625 x 1 in, 3 columns, 10 rows, first 0.1875 x 0.5 in, "
        "pitch 2.75 x 1 in",
        "5163: paper US Letter (8.5 x 11 in), label 4 x 2 in, 2 columns, 5 rows, first 0.15625 x 0.5 in, "
        "pitch 4.1875 x 2 in",
        "62x29: roll, label 62 x 29 mm",
        "57x32: roll, label 57 x 32 mm",
        "4x6: roll, label 4 x 6 in",
    };
}

}  // namespace halvex
