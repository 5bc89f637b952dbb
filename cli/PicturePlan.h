#pragma once
// The checks of the picture options and the plan they make: the
// composition's inputs and what the files record.

#include <string>

#include "Composition.h"
#include "PictureOptions.h"
#include "PictureOutput.h"

namespace halvex {

// A picture ready to be written: the composition's inputs and the
// resolution the files record.
struct PicturePlan {
    PictureInputs inputs;
    int dpi = 96;
    BmpDepth bmpDepth = BmpDepth::Smallest;

    OutputOptions outputOptions() const;
};

// Checks the options and turns them into a plan; a usage error is thrown as
// CLI::ValidationError with a message that names the option.  A warning
// (the module width rounded by more than 10 %) goes to `warning`.
PicturePlan planPicture(const PictureOptions& options, std::string& warning);

}  // namespace halvex
