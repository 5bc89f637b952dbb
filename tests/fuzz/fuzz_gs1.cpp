// Arbitrary bytes as a GS1 element string: a refusal names the AI at fault
// ("AI (NN...): ...") or, for the syntax, says what is missing; an accepted
// string written again in the same form (parentheses or brackets) parses to
// the same elements, and its scanner form names each AI in order.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "Gs1.h"

using namespace halvex;

namespace {

bool digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "AI (01): ..." names an AI of 2 to 4 digits.
void checkNamedAi(const std::string& message) {
    if (message.compare(0, 4, "AI (") != 0)
        return;
    const std::size_t close = message.find(')', 4);
    check(close != std::string::npos);
    const std::string_view ai = std::string_view(message).substr(4, close - 4);
    check(digits(ai) && ai.size() >= 2 && ai.size() <= 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxGs1Text + 16)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<Gs1Element> elements;
    try {
        elements = parseGs1(text);
    } catch (const EBarcodeError& e) {
        const std::string message = e.what();
        check(!message.empty());
        checkNamedAi(message);
        return 0;
    }
    check(!elements.empty());
    for (const Gs1Element& element : elements) {
        check(digits(element.ai) && element.ai.size() >= 2 && element.ai.size() <= 4);
        check(!element.data.empty());
    }
    const std::string again = text.front() == '(' ? gs1HumanReadable(elements) : gs1Bracketed(elements);
    check(parseGs1(again) == elements);
    // The scanner's form begins with the first AI and holds every field.
    const std::string sent = gs1Transmitted(elements);
    check(sent.compare(0, elements.front().ai.size(), elements.front().ai) == 0);
    for (const Gs1Element& element : elements)
        check(sent.find(element.data) != std::string::npos);
    return 0;
}
