// The encoders as functions (Encoders.h): they give what the component
// gives for the same value and options, depend on nothing but their
// arguments, and the modules they make read back as the value.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "EncoderTestSupport.h"
#include "Encoders.h"
#include "ZxingFormat.h"

using namespace halvex;

namespace {

// An encoding or the message it was refused with.
struct Outcome {
    std::optional<TEncoding> encoding;
    std::string error;
    bool operator==(const Outcome&) const = default;
};

template <typename Encode>
Outcome outcomeOf(Encode encode) {
    try {
        return {encode(), {}};
    } catch (const EBarcodeError& e) {
        return {std::nullopt, e.what()};
    }
}

std::string describe(const Outcome& o) {
    if (!o.encoding)
        return "refused: " + o.error;
    return "modules " + o.encoding->modules + ", text '" + o.encoding->text + "', carried '" +
           o.encoding->carried + "', " + std::to_string(o.encoding->notes.size()) + " notes";
}

// Values each of the 23 types is asked to encode; together they reach
// every note, every refusal and both ends of the lengths.
struct Value {
    const char* value;
    const char* why;
};
const Value kValues[] = {
    {"", "empty: padded, or the frame alone"},
    {"7", "one digit: odd for digit pairs, padded for EAN and UPC"},
    {"400638133393", "twelve digits: EAN-13 without its check digit"},
    {"4006381333931", "thirteen digits with the right check digit"},
    {"4006381333932", "a wrong check digit: noted where the number is drawn as given"},
    {" 0425261\t", "spaces and a tab around digits: trimmed for the numeric types only"},
    {"123456789012345678", "longer than any EAN or UPC: cut or refused"},
    {"CODE-39 $/+%", "the whole value in the Code 39 set"},
    {"Ab_c\x01", "lower case, '_' and a control character: skipped or drawn as spaces"},
    {"\xE9\xFF", "Latin-1 bytes beyond ASCII"},
    {"12a", "digits then a letter: refused by the numeric types"},
};

struct Setting {
    bool checksum;
    TCheckSumMethod method;
};
const Setting kSettings[] = {{false, csmModulo10}, {true, csmModulo10}, {false, csmNone}, {true, csmNone}};

// Module widths the component clamps (2 of 5, Code 39, EAN) or takes as
// they are; a ratio that is no number counts as below the range.
struct Geometry {
    int modul;
    double ratio;
};
const Geometry kGeometries[] = {{1, 2.0}, {3, 2.45}, {2, 3.5}, {1, NAN}};

struct Combination {
    TBarcodeType type;
    const Value* value;
    Setting setting;
    Geometry geometry;
};

std::vector<Combination> allCombinations() {
    std::vector<Combination> all;
    std::size_t n = 0;
    for (int type = 0; type < BarcodeTypeCount; ++type)
        for (const Value& value : kValues)
            for (const Setting& setting : kSettings)
                all.push_back({static_cast<TBarcodeType>(type), &value, setting,
                               kGeometries[n++ % std::size(kGeometries)]});
    return all;
}

EncoderOptions optionsOf(const Combination& c) {
    return {c.type, c.setting.checksum, c.setting.method};
}

void setUp(TKelBarcode& b, const Combination& c) {
    enc::setUp(b, c.type, c.value->value, {c.setting.checksum, c.setting.method, c.geometry.ratio});
    b.SetModul(c.geometry.modul);
}

std::string trace(const Combination& c) {
    return std::string(SymbologyInfo[c.type].Name) + (c.setting.checksum ? " checksum" : "") +
           (c.setting.method == csmNone ? " csmNone" : "") + " '" + c.value->value + "': " + c.value->why;
}

// Each symbology's own function and the component's member that runs the
// same encoder on Text, without MakeData's trimming.
struct Own {
    TEncoding (*function)(std::string_view, const EncoderOptions&);
    std::string (TKelBarcode::*member)();
};
Own ownOf(TBarcodeType type) {
    switch (type) {
    case bcCode_2_5_interleaved: return {encodeInterleaved2of5, &TKelBarcode::Code_2_5_interleaved};
    case bcCode_2_5_industrial: return {encodeIndustrial2of5, &TKelBarcode::Code_2_5_industrial};
    case bcCode_2_5_matrix: return {encodeMatrix2of5, &TKelBarcode::Code_2_5_matrix};
    case bcCode39: return {encodeCode39, &TKelBarcode::Code_39};
    case bcCode39Extended: return {encodeCode39Extended, &TKelBarcode::Code_39Extended};
    case bcCode93: return {encodeCode93, &TKelBarcode::Code_93};
    case bcCode93Extended: return {encodeCode93Extended, &TKelBarcode::Code_93Extended};
    case bcCodeMSI: return {encodeMsi, &TKelBarcode::Code_MSI};
    case bcCodePostNet: return {encodePostNet, &TKelBarcode::Code_PostNet};
    case bcCodeCodabar: return {encodeCodabar, &TKelBarcode::Code_Codabar};
    case bcCodeEAN8: return {encodeEan8, &TKelBarcode::Code_EAN8};
    case bcCodeEAN13: return {encodeEan13, &TKelBarcode::Code_EAN13};
    case bcCodeUPC_A: return {encodeUpcA, &TKelBarcode::Code_UPC_A};
    case bcCodeUPC_E0: return {encodeUpcE0, &TKelBarcode::Code_UPC_E0};
    case bcCodeUPC_E1: return {encodeUpcE1, &TKelBarcode::Code_UPC_E1};
    case bcCodeUPC_Supp2: return {encodeUpcSupp2, &TKelBarcode::Code_Supp2};
    case bcCodeUPC_Supp5: return {encodeUpcSupp5, &TKelBarcode::Code_Supp5};
    default: return {encodeCode128, &TKelBarcode::Code_128};
    }
}

}  // namespace

// encodeLinear gives Encode's whole result (modules, text, carried,
// intended, notes) or its message; the width of that result, from the
// modules alone, is the width the component measures by encoding again.
TEST(Encoders, EncodeLinearIsTheComponentsEncode) {
    for (const Combination& c : allCombinations()) {
        SCOPED_TRACE(trace(c));
        TKelBarcode b;
        setUp(b, c);
        const Outcome component = outcomeOf([&] { return b.Encode(); });
        const Outcome function = outcomeOf([&] { return encodeLinear(c.value->value, optionsOf(c)); });
        ASSERT_EQ(function, component)
            << "function: " << describe(function) << "\ncomponent: " << describe(component);
        if (!component.encoding)
            continue;
        const int width = b.GetWidth(*component.encoding);
        EXPECT_EQ(width, b.GetWidth());
        EXPECT_EQ(width,
                  symbolWidth(function.encoding->modules,
                              moduleWidthsOf(c.geometry.modul, clampedRatio(c.type, c.geometry.ratio))));
    }
}

// Each symbology's function gives what its Code_* member draws and leaves
// in Text, or the member's message: both take the value as it is.
TEST(Encoders, EachSymbologysFunctionIsItsMember) {
    for (const Combination& c : allCombinations()) {
        SCOPED_TRACE(trace(c));
        const Own own = ownOf(c.type);
        TKelBarcode b;
        setUp(b, c);
        const Outcome member = outcomeOf([&] {
            TEncoding drawn;
            drawn.modules = (b.*own.member)();
            drawn.text = b.Text();
            return drawn;
        });
        Outcome function = outcomeOf([&] { return own.function(c.value->value, optionsOf(c)); });
        if (function.encoding) {
            // The member reports no notes; compare what it does report.
            function.encoding->carried.clear();
            function.encoding->intended.clear();
            function.encoding->notes.clear();
        }
        EXPECT_EQ(function, member) << "function: " << describe(function) << "\nmember: " << describe(member);
    }
}

// Nothing carries over from one call to the next: every combination,
// encoded again in a shuffled order that mixes the types, gives what it
// gave the first time, and so does a second call straight after.
TEST(Encoders, NoCallSeesAnother) {
    const std::vector<Combination> all = allCombinations();
    std::vector<Outcome> first;
    first.reserve(all.size());
    for (const Combination& c : all)
        first.push_back(outcomeOf([&] { return encodeLinear(c.value->value, optionsOf(c)); }));

    std::vector<std::size_t> order(all.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(20240611));
    for (std::size_t i : order) {
        const Combination& c = all[i];
        SCOPED_TRACE(trace(c));
        const Outcome again = outcomeOf([&] { return encodeLinear(c.value->value, optionsOf(c)); });
        EXPECT_EQ(again, first[i]) << describe(again) << "\nfirst: " << describe(first[i]);
        EXPECT_EQ(outcomeOf([&] { return encodeLinear(c.value->value, optionsOf(c)); }), again);
    }
}

// The modules of the functions, drawn at the widths of moduleWidthsOf with
// no component, read back by zxing-cpp as the value (with its check digit
// where the symbology carries one).
TEST(Encoders, ModulesReadBackAsTheValue) {
    struct Case {
        TBarcodeType type;
        const char* value;
        bool checksum;
        double ratio;
        const char* read;
        const char* why;
    } cases[] = {
        {bcCode128B, "Halvex 42!", false, 2.0, "Halvex 42!", "set B: printable ASCII as typed"},
        {bcCode128C, "12345", false, 2.0, "012345", "set C: a 0 in front of an odd digit count"},
        {bcCodeEAN13, "400638133393", true, 3.0, "4006381333931",
         "check digit 1, as in the usual EAN-13 example"},
        {bcCodeUPC_E0, "425261", true, 2.0, "04252614", "GS1 zero suppression: UPC-A 042100005264"},
        {bcCode39Extended, "Full ascii: a+b", false, 3.0, "Full ascii: a+b",
         "full ASCII pairs read as bytes"},
        {bcCode93, "CODE 93", false, 2.0, "CODE 93", "C and K check characters taken off"},
        {bcCode_2_5_interleaved, "1234567890", false, 2.5, "1234567890", "five digit pairs"},
        {bcCodeCodabar, "40156", false, 2.25, "40156", "start A and stop B taken off"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + SymbologyInfo[c.type].Name + " " + c.why);
        const TEncoding encoding = encodeLinear(c.value, {c.type, c.checksum, csmModulo10});
        const auto image = oracle::scale(
            oracle::renderModules(moduleWidthsOf(1, clampedRatio(c.type, c.ratio)), encoding.modules), 3);
        oracle::ZxingOptions options;
        options.code39Extended = c.type == bcCode39Extended;
        const auto read = oracle::decodeZxingWith(image, zxingFormat(c.type), options);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->text, c.read);
        EXPECT_EQ(encoding.carried, read->text);
    }
}
