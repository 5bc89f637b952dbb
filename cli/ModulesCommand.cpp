// `modules`: encodes one value with a fresh TKelBarcode and prints the module
// string, the text after encoding and the total width.

#include <cmath>
#include <iostream>
#include <memory>
#include <string>

#include "AsciiCase.h"
#include "Barcode.h"
#include "Commands.h"
#include "PictureLimits.h"
#include "Symbology.h"
#include "Utf8.h"

namespace halvex {

namespace {

struct ModulesOptions {
    std::string type;
    bool checksum = false;
    std::string checksumMethod;
    int modul = 1;
    double ratio = 2.0;
    bool hex = false;
    std::string value;
};

// "4142" -> "AB"; a usage error when the digits do not make whole bytes.
std::string fromHex(const std::string& digits) {
    // An odd count is refused before any digit is read, so "414" fails even though "41" alone is a
    // byte.
    if (digits.size() % 2 != 0)
        throw CLI::ValidationError("VALUE", "--hex needs two hexadecimal digits a byte: " + digits);
    std::string bytes;
    bytes.reserve(digits.size() / 2);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = hexDigit(digits[i]);
        const int low = hexDigit(digits[i + 1]);
        if (high < 0 || low < 0)
            throw CLI::ValidationError("VALUE", "not a hexadecimal byte: " + digits.substr(i, 2));
        // Each pair makes one byte, high digit first: "4F" gives 4*16+15 = 79.
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

// Writes two upper-case digits per byte, high half first, so the bytes of "AB" give "4142".
std::string toHex(const std::string& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 0x0F]);
    }
    return hex;
}

// Accepts a name only when BarcodeTypeByName finds it, and runModules relies on this when it
// dereferences the lookup.
CLI::Validator knownType() {
    return CLI::Validator(
        [](std::string& name) -> std::string {
            if (BarcodeTypeByName(name))
                return {};
            return "unknown type '" + name + "' (halvex-barcode types lists them)";
        },
        "TYPE");
}

CLI::Validator positiveFinite() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            double ratio = 0;
            // lexical_cast refuses text that is not a number. "inf" and "nan" parse but fail
            // isfinite, and 0 or a negative ratio fails the last test.
            if (!CLI::detail::lexical_cast(text, ratio) || !std::isfinite(ratio) || ratio <= 0)
                return "the ratio must be a number greater than 0: " + text;
            return {};
        },
        "R>0");
}

// Prints what the engine makes of the value; --modul and --ratio only
// where given, so that the engine's own defaults stand otherwise.  The
// value is text, whose Latin-1 bytes the engine encodes, or with --hex the
// bytes themselves.
int runModules(const ModulesOptions& o, bool modulGiven, bool ratioGiven) {
    // knownType has already checked the name, so this lookup finds it.
    const TBarcodeType type = *BarcodeTypeByName(o.type);
    std::string value;
    try {
        // Without --hex, the text goes through encoderValue for the type, which may refuse it.
        // That refusal, like one from Encode, gives exit 1 with the engine's message.
        value = o.hex ? fromHex(o.value) : encoderValue(type, o.value);
    } catch (const EBarcodeError& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    TKelBarcode barcode;
    barcode.SetTyp(type);
    barcode.SetCheckSum(o.checksum);
    // An empty method leaves the engine's own setting. Otherwise only none and mod10 get through
    // the option's check, so anything other than "none" means modulo 10.
    if (!o.checksumMethod.empty())
        barcode.SetCheckSumMethod(o.checksumMethod == "none" ? csmNone : csmModulo10);
    if (modulGiven)
        barcode.SetModul(o.modul);
    if (ratioGiven)
        barcode.SetRatio(o.ratio);
    barcode.SetText(value);

    std::string modules;
    int width = 0;
    try {
        TEncoding encoding = barcode.Encode();
        // The width is taken from the encoding before its modules are moved out.
        width = barcode.GetWidth(encoding);
        modules = std::move(encoding.modules);
    } catch (const EBarcodeError& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    const std::string& text = barcode.Text();
    std::cout << "modules=" << modules << '\n'
              << "text=" << (o.hex ? toHex(text) : latin1ToUtf8(text)) << '\n'
              << "width=" << width << '\n';
    return 0;
}

}  // namespace

void addModulesCommand(CLI::App& app, int& exitCode) {
    // The options live in a shared_ptr held by the callback, because the callback runs after this
    // function has returned.
    auto options = std::make_shared<ModulesOptions>();
    CLI::App* command = app.add_subcommand(
        "modules", "Encode VALUE and print its module string, its text after encoding and its width.");

    command
        ->add_option("--type", options->type,
                     "Symbology: enum name (bcCode128B) or display name (Code128B), any case")
        ->required()
        ->check(knownType());
    command->add_flag("--checksum", options->checksum, "Add the optional check characters");
    command
        ->add_option("--checksum-method", options->checksumMethod,
                     "How the check digit is formed: none or mod10 (default mod10)")
        ->check(CLI::IsMember({"none", "mod10"}));
    command->add_option("--modul", options->modul, "Width of the narrow element, 1 to 49 (default 1)")
        ->check(CLI::Range(1, kMaxModulePixels));
    command->add_option("--ratio", options->ratio, "Wide-to-narrow ratio (default 2.0)")
        ->check(positiveFinite());
    command->add_flag("--hex", options->hex,
                      "VALUE is given, and text= printed, as hexadecimal bytes (4142 is AB)");
    command->add_option("VALUE", options->value, "The value to encode")->required();

    // count tells whether an option was typed, so an explicit --modul 1 still calls SetModul,
    // while leaving the option out does not.
    command->callback([options, command, &exitCode] {
        exitCode = runModules(*options, command->count("--modul") > 0, command->count("--ratio") > 0);
    });
}

}  // namespace halvex
