#include "PictureExport.h"

#include "ExactSymbol.h"

namespace halvex {

PlannedPicture makePicture(const PicturePlan& plan, OutputFormat format, TextPath& text,
                           const BeforePainting& beforePainting) {
    PlannedPicture made{inputsForFormat(plan.inputs, format), {}, {}};
    made.composed = composeExact(made.inputs, text);
    if (beforePainting)
        beforePainting(static_cast<long long>(made.composed.layout.width) * made.composed.layout.height);
    made.bytes = encodeComposed(made.composed, format, plan.outputOptions(), text);
    return made;
}

ScanResult verifyPicture(const PlannedPicture& made, OutputFormat format, TextPath& text) {
    return verifyWritten(made.inputs, made.composed, format, made.bytes, text);
}

}  // namespace halvex
