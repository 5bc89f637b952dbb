/*
 * Declares the --design, --quantity and --delimiter options on a command, turns their text into
 * DesignDataOptions, and runs a design command with its refusals caught. --quantity and
 * --delimiter are tied to --design through needs, so CLI11 refuses either one given without it. A
 * caught refusal is printed with the command's name and becomes exit code 1.
 */
#include "DesignOptions.h"

#include <iostream>

#include "AtomicFile.h"
#include "BarcodeError.h"
#include "DesignError.h"
#include "SheetError.h"

namespace halvex {

CLI::Option* addDesignDataOptions(CLI::App& command, std::string& design, std::string& quantityColumn,
                                  std::string& delimiter) {
    CLI::Option* option =
        command
            .add_option("--design", design,
                        "A label design (XML) drawn for every record of -i DATA (CSV with a header line, or "
                        "one value a line), or of the data the design names")
            ->type_name("FILE");
    command
        .add_option("--quantity", quantityColumn,
                    "With --design: the column that says how many labels each record gets")
        ->type_name("COLUMN")
        ->needs(option);
    command
        .add_option("--delimiter", delimiter,
                    "With --design: the data's field separator, comma, semicolon or tab (default: "
                    "the one its header line shows)")
        ->type_name("C")
        ->needs(option);
    return option;
}

DesignDataOptions designDataOf(const std::string& design, const std::string& input,
                               const std::string& quantityColumn, const std::string& delimiter) {
    DesignDataOptions data;
    data.design = design;
    data.input = input;
    data.quantityColumn = quantityColumn;
    // Both the character and its name are taken, so ";" and "semicolon" give the same separator.
    // An empty string leaves the delimiter unset, and the data's header line then decides.
    if (delimiter == "," || delimiter == "comma")
        data.delimiter = ',';
    else if (delimiter == ";" || delimiter == "semicolon")
        data.delimiter = ';';
    else if (delimiter == "\t" || delimiter == "tab")
        data.delimiter = '\t';
    else if (!delimiter.empty())
        throw CLI::ValidationError("--delimiter",
                                   "the separator is comma, semicolon or tab, not '" + delimiter + "'");
    return data;
}

// Only the four listed error types are caught here, and any other exception leaves this function.
// A FileWriteError prints its reason after its message.
int runDesignCommand(const char* command, const std::function<int()>& run) {
    const std::string who = std::string("halvex-barcode ") + command + ": ";
    try {
        return run();
    } catch (const SheetError& e) {
        std::cerr << who << e.what() << '\n';
    } catch (const DesignError& e) {
        std::cerr << who << e.what() << '\n';
    } catch (const EBarcodeError& e) {
        std::cerr << who << e.what() << '\n';
    } catch (const FileWriteError& e) {
        std::cerr << who << e.what() << ": " << e.reason() << '\n';
    }
    return 1;
}

}  // namespace halvex
