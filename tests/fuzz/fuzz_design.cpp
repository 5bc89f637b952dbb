// Arbitrary bytes as a label design file: it is refused with a message
// naming the file and one of its lines (or saying a newer program made
// it), or it gives a design with nothing wrong in it, which written again
// reads back the very same.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "DesignError.h"
#include "FuzzInput.h"
#include "LabelDesignFile.h"

using namespace halvex;

namespace {

constexpr std::string_view kName = "fuzz.halvex";

void checkRefusal(const std::string& message, std::string_view text) {
    const std::string newer = std::string(kName) + " was made by a newer version of this program";
    if (message.compare(0, newer.size(), newer) == 0)
        return;
    const std::string start = std::string(kName) + ", line ";
    check(message.compare(0, start.size(), start) == 0);
    std::size_t at = start.size();
    long long line = 0;
    while (at < message.size() && message[at] >= '0' && message[at] <= '9' && line < 1'000'000'000)
        line = line * 10 + (message[at++] - '0');
    check(at > start.size() && message.compare(at, 2, ": ") == 0 && at + 2 < message.size());
    // XML ends a line at a carriage return alone too.
    const long long breaks =
        std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r');
    check(line >= 1 && line <= breaks + 1);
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
