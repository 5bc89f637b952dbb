// Arbitrary bytes as the user's templates file: it is refused with a
// message naming the file and one of its lines, or every template it gives
// is one the sheet layout can use (no problem found, a label on a page)
// under a name of its own.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "AsciiCase.h"
#include "FuzzInput.h"
#include "LabelTemplate.h"
#include "LineNamed.h"
#include "SheetError.h"

using namespace halvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxTemplateFile)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<LabelTemplate> templates;
    try {
        templates = parseTemplates(text, "fuzz.ini", builtInTemplates());
    } catch (const SheetError& e) {
        checkNamesALine(e.what(), "fuzz.ini", text);
        return 0;
    }
    std::set<std::string> names;
    for (const LabelTemplate& t : builtInTemplates())
        names.insert(asciiLowered(t.name));
    for (const LabelTemplate& t : templates) {
        check(!findTemplateProblem(t));
        check(t.labelsPerPage() >= 1);
        check(!describeTemplate(t).empty());
        check(names.insert(asciiLowered(t.name)).second);  // no name twice, ignoring case
    }
    // The same text gives the same templates again.
    check(parseTemplates(text, "fuzz.ini", builtInTemplates()).size() == templates.size());
    return 0;
}
