// `types`: the symbologies that --type accepts, one a line: value, enum
// name, display name; the engine's 23, then libzint's by their names.

#include <cstdio>
#include <cstring>

#include "Barcode.h"
#include "Commands.h"
#include "MatrixSymbol.h"

namespace halvex {

void addTypesCommand(CLI::App& app, int& exitCode) {
    CLI::App* command =
        app.add_subcommand("types", "List the symbologies: value, enum name and display name, one a line; "
                                    "libzint's by the name --type takes (other names users know work too).");
    command->callback([&exitCode] {
        for (int i = 0; i < BarcodeTypeCount; ++i)
            std::printf("%2d  %-24s%s\n", i, SymbologyInfo[i].Name, SymbologyInfo[i].DisplayName);
        // A name as long as its column still has two spaces after it.
        for (int i = 0; i < MatrixSymbologyCount; ++i)
            std::printf("%2d  %-24s%s%s\n", BarcodeTypeCount + i, MatrixSymbologies[i].name,
                        std::strlen(MatrixSymbologies[i].name) >= 24 ? "  " : "",
                        MatrixSymbologies[i].displayName);
        exitCode = 0;
    });
}

}  // namespace halvex
