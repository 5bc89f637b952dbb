// Arbitrary bytes as a label design file: it is refused with a message
// naming the file and one of its lines (or saying a newer program made
// it), or it gives a design with nothing wrong in it, which written again
// reads back the very same.

#include <cstdint>
#include <string>
#include <string_view>

#include "DesignError.h"
#include "FuzzInput.h"
#include "LabelDesignFile.h"
#include "LineNamed.h"

using namespace halvex;

namespace {

constexpr std::string_view kName = "fuzz.halvex";

void checkRefusal(const std::string& message, std::string_view text) {
    const std::string newer = std::string(kName) + " was made by a newer version of this program";
    if (message.compare(0, newer.size(), newer) == 0)
        return;
    checkNamesALine(message, kName, text, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxDesignFile)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LabelDesign design;
    try {
        design = parseDesign(text, kName);
    } catch (const DesignError& e) {
        checkRefusal(e.what(), text);
        return 0;
    }
    check(!findDesignProblem(design));
    check(design.objects.size() <= kMaxDesignObjects);
    const std::string again = designText(design);
    check(parseDesign(again, kName) == design);
    return 0;
}
