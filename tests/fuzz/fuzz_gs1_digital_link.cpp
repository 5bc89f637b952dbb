// Arbitrary bytes as a GS1 Digital Link URI: a refusal is a message; an
// accepted URI gives a primary key first, and its elements written as a
// link again read back as the same elements.

#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "Gs1AiTable.h"
#include "Gs1DigitalLink.h"

using namespace halvex;

namespace {

bool isPrimaryKey(std::string_view ai) {
    for (const Gs1AiEntry& entry : gs1AiEntries())
        if (entry.ai == ai)
            return entry.dlPrimaryKey;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxGs1DigitalLink + 16)
        return 0;
    const std::string_view uri(reinterpret_cast<const char*>(data), size);
    std::vector<Gs1Element> elements;
    try {
        elements = parseGs1DigitalLink(uri);
    } catch (const EBarcodeError& e) {
        check(*e.what() != '\0');
        return 0;
    }
    check(looksLikeDigitalLink(uri));
    check(!elements.empty() && isPrimaryKey(elements.front().ai));
    std::string again;
    try {
        again = gs1DigitalLinkUri(elements, "https://id.gs1.org");
    } catch (const EBarcodeError& e) {
        // Only the length may stand in the way: values written raw in the
        // given link may take three characters each when encoded.
        check(std::string_view(e.what()).starts_with("The GS1 Digital Link would be too long"));
        return 0;
    }
    check(parseGs1DigitalLink(again) == elements);
    return 0;
}
