// The component model: properties and their notifications, Assign, module
// widths, the numeric check of MakeData, GetWidth/SetWidth, OneBarProps and
// the symbology table.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Barcode.h"
#include "Bcchksum.h"

using namespace halvex;

namespace {

// Counts the OnChange calls of one component.
struct Counted {
    TKelBarcode barcode;
    int changes = 0;
    Counted() {
        barcode.SetOnChange([this](TKelBarcode* sender) {
            EXPECT_EQ(sender, &barcode);
            ++changes;
        });
    }
};

// The message of the EBarcodeError that `action` throws; empty when it
// throws nothing.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EBarcodeError& e) {
        return e.what();
    }
    return {};
}

}  // namespace

TEST(TKelBarcodeCore, DefaultsAfterConstruction) {
    TKelBarcode b;
    EXPECT_EQ(b.Height(), 0);
    EXPECT_EQ(b.Text(), "");
    EXPECT_EQ(b.Top(), 0);
    EXPECT_EQ(b.Left(), 0);
    EXPECT_EQ(b.Modul(), 1);
    EXPECT_EQ(b.Ratio(), 2.0);
    EXPECT_EQ(b.Typ(), bcCodeEAN13);
    EXPECT_FALSE(b.Checksum());
    EXPECT_EQ(b.CheckSumMethod(), csmModulo10);
    EXPECT_EQ(b.Angle(), 0.0);
    EXPECT_EQ(b.ShowText(), bcoNone);
    EXPECT_EQ(b.ShowTextPosition(), stpTopLeft);
    EXPECT_EQ(b.Color(), clWhite);
    EXPECT_EQ(b.ColorBar(), clBlack);
    EXPECT_FALSE(static_cast<bool>(b.OnChange()));
    EXPECT_EQ(b.ModuleWidths(), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(b.ShowTextFont(), TFont{});
}

// Each row writes one property once, starting from a fresh component, and
// says how many notifications that write makes and what is stored.
TEST(TKelBarcodeCore, SettersNotifyByThePropertyRules) {
    using Write = std::function<void(TKelBarcode&)>;
    using Check = std::function<bool(const TKelBarcode&)>;
    struct Case {
        const char* what;
        Write write;
        int notifications;
        Check stored;
    };
    TFont otherFont;
    otherFont.Name = "DejaVu Sans";
    otherFont.Bold = true;
    const std::string textWithNul("ab\0", 3);
    const Case cases[] = {
        {"Height changed", [](TKelBarcode& b) { b.SetHeight(56); }, 1,
         [](const TKelBarcode& b) { return b.Height() == 56; }},
        {"Height equal", [](TKelBarcode& b) { b.SetHeight(0); }, 0,
         [](const TKelBarcode& b) { return b.Height() == 0; }},
        {"Text changed", [](TKelBarcode& b) { b.SetText("123"); }, 1,
         [](const TKelBarcode& b) { return b.Text() == "123"; }},
        {"Text equal (empty)", [](TKelBarcode& b) { b.SetText(""); }, 0,
         [](const TKelBarcode& b) { return b.Text().empty(); }},
        // Byte-wise comparison: a NUL byte is a difference like any other.
        {"Text with a NUL byte", [&](TKelBarcode& b) { b.SetText(textWithNul); }, 1,
         [&](const TKelBarcode& b) { return b.Text() == textWithNul; }},
        {"Top changed", [](TKelBarcode& b) { b.SetTop(-4); }, 1,
         [](const TKelBarcode& b) { return b.Top() == -4; }},
        {"Top equal", [](TKelBarcode& b) { b.SetTop(0); }, 0, nullptr},
        {"Left changed", [](TKelBarcode& b) { b.SetLeft(7); }, 1,
         [](const TKelBarcode& b) { return b.Left() == 7; }},
        {"Left equal", [](TKelBarcode& b) { b.SetLeft(0); }, 0, nullptr},
        // Modul: 1..49 always stored and notified, even when equal.
        {"Modul equal to current", [](TKelBarcode& b) { b.SetModul(1); }, 1,
         [](const TKelBarcode& b) { return b.Modul() == 1; }},
        {"Modul 49", [](TKelBarcode& b) { b.SetModul(49); }, 1,
         [](const TKelBarcode& b) { return b.Modul() == 49; }},
        {"Modul 0 ignored", [](TKelBarcode& b) { b.SetModul(0); }, 0,
         [](const TKelBarcode& b) { return b.Modul() == 1; }},
        {"Modul 50 ignored", [](TKelBarcode& b) { b.SetModul(50); }, 0,
         [](const TKelBarcode& b) { return b.Modul() == 1; }},
        {"Modul negative ignored", [](TKelBarcode& b) { b.SetModul(INT_MIN); }, 0,
         [](const TKelBarcode& b) { return b.Modul() == 1; }},
        // Ratio: no range check in the setter.
        {"Ratio changed, out of every range", [](TKelBarcode& b) { b.SetRatio(7.5); }, 1,
         [](const TKelBarcode& b) { return b.Ratio() == 7.5; }},
        {"Ratio equal", [](TKelBarcode& b) { b.SetRatio(2.0); }, 0, nullptr},
        {"Typ changed", [](TKelBarcode& b) { b.SetTyp(bcCode128B); }, 1,
         [](const TKelBarcode& b) { return b.Typ() == bcCode128B; }},
        {"Typ equal", [](TKelBarcode& b) { b.SetTyp(bcCodeEAN13); }, 0, nullptr},
        {"Checksum changed", [](TKelBarcode& b) { b.SetCheckSum(true); }, 1,
         [](const TKelBarcode& b) { return b.Checksum(); }},
        {"Checksum equal", [](TKelBarcode& b) { b.SetCheckSum(false); }, 0, nullptr},
        {"Angle changed", [](TKelBarcode& b) { b.SetAngle(90.0); }, 1,
         [](const TKelBarcode& b) { return b.Angle() == 90.0; }},
        {"Angle equal", [](TKelBarcode& b) { b.SetAngle(0.0); }, 0, nullptr},
        {"ShowText changed", [](TKelBarcode& b) { b.SetShowText(bcoBoth); }, 1,
         [](const TKelBarcode& b) { return b.ShowText() == bcoBoth; }},
        {"ShowText equal", [](TKelBarcode& b) { b.SetShowText(bcoNone); }, 0, nullptr},
        {"ShowTextPosition changed", [](TKelBarcode& b) { b.SetShowTextPosition(stpBottomCenter); }, 1,
         [](const TKelBarcode& b) { return b.ShowTextPosition() == stpBottomCenter; }},
        {"ShowTextPosition equal", [](TKelBarcode& b) { b.SetShowTextPosition(stpTopLeft); }, 0, nullptr},
        // The font setter copies the attributes and always notifies.
        {"ShowTextFont equal", [](TKelBarcode& b) { b.SetShowTextFont(TFont{}); }, 1,
         [](const TKelBarcode& b) { return b.ShowTextFont() == TFont{}; }},
        {"ShowTextFont changed", [&](TKelBarcode& b) { b.SetShowTextFont(otherFont); }, 1,
         [&](const TKelBarcode& b) { return b.ShowTextFont() == otherFont; }},
        // Plain fields: stored without notification.
        {"Color", [](TKelBarcode& b) { b.SetColor(0x123456); }, 0,
         [](const TKelBarcode& b) { return b.Color() == 0x123456; }},
        {"ColorBar", [](TKelBarcode& b) { b.SetColorBar(0xFF0000); }, 0,
         [](const TKelBarcode& b) { return b.ColorBar() == 0xFF0000; }},
        {"CheckSumMethod", [](TKelBarcode& b) { b.SetCheckSumMethod(csmNone); }, 0,
         [](const TKelBarcode& b) { return b.CheckSumMethod() == csmNone; }},
    };
    for (const Case& c : cases) {
        Counted counted;
        c.write(counted.barcode);
        EXPECT_EQ(counted.changes, c.notifications) << c.what;
        if (c.stored) {
            EXPECT_TRUE(c.stored(counted.barcode)) << c.what;
        }
    }
}

TEST(TKelBarcodeCore, DoChangeWithoutHandlerDoesNothing) {
    TKelBarcode b;
    b.SetHeight(10);  // notifies into an empty handler
    b.DoChange();
    EXPECT_EQ(b.Height(), 10);
}

// Assign copies the definition straight into the fields; the text font,
// text position and module widths stay this component's own.
TEST(TKelBarcodeCore, AssignCopiesTheDefinitionWithoutNotifying) {
    TKelBarcode source;
    int sourceChanges = 0;
    source.SetHeight(56);
    source.SetText("0123");
    source.SetTop(3);
    source.SetLeft(4);
    source.SetModul(3);
    source.SetRatio(2.5);
    source.SetTyp(bcCode128C);
    source.SetCheckSum(true);
    source.SetShowText(bcoBoth);
    source.SetAngle(45.0);
    source.SetColor(0x00FF00);
    source.SetColorBar(0x0000FF);
    source.SetCheckSumMethod(csmNone);
    TFont sourceFont;
    sourceFont.Name = "Source Font";
    source.SetShowTextFont(sourceFont);
    source.SetShowTextPosition(stpBottomRight);
    source.SetOnChange([&](TKelBarcode*) { ++sourceChanges; });
    source.MakeData();  // gives the source module widths of Modul 3
    ASSERT_EQ(source.ModuleWidths(), (std::array<int, 4>{3, 8, 12, 16}));

    Counted target;
    TFont targetFont;
    targetFont.Name = "Target Font";
    target.barcode.SetShowTextFont(targetFont);
    target.barcode.SetShowTextPosition(stpTopCenter);
    target.changes = 0;

    target.barcode.Assign(source);
    const TKelBarcode& b = target.barcode;
    EXPECT_EQ(target.changes, 0);
    EXPECT_EQ(sourceChanges, 0);
    EXPECT_EQ(b.Height(), 56);
    EXPECT_EQ(b.Text(), "0123");
    EXPECT_EQ(b.Top(), 3);
    EXPECT_EQ(b.Left(), 4);
    EXPECT_EQ(b.Modul(), 3);
    EXPECT_EQ(b.Ratio(), 2.5);
    EXPECT_EQ(b.Typ(), bcCode128C);
    EXPECT_TRUE(b.Checksum());
    EXPECT_EQ(b.ShowText(), bcoBoth);
    EXPECT_EQ(b.Angle(), 45.0);
    EXPECT_EQ(b.Color(), 0x00FF00u);
    EXPECT_EQ(b.ColorBar(), 0x0000FFu);
    EXPECT_EQ(b.CheckSumMethod(), csmNone);
    EXPECT_EQ(b.ShowTextFont().Name, "Target Font");
    EXPECT_EQ(b.ShowTextPosition(), stpTopCenter);
    EXPECT_EQ(b.ModuleWidths(), (std::array<int, 4>{0, 0, 0, 0}));

    // The handler came along: a change of the target now reaches it.
    target.barcode.SetHeight(1);
    EXPECT_EQ(sourceChanges, 1);
    EXPECT_EQ(target.changes, 0);
}

// MakeModules: the clamped ratio, the notifications that clamping makes and
// the four widths.  Rows without an origin note are the width rule worked by
// hand: w1 = Modul x Ratio rounded half to even, (3 x w1) div 2, 2 x w1.
TEST(TKelBarcodeCore, ModuleWidthsAndRatioClamping) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        TBarcodeType typ;
        int modul;
        double ratio;
        double ratioAfter;
        int notifications;
        std::array<int, 4> widths;
        const char* note;
    };
    const Case cases[] = {
        {bcCode128B, 1, 2.0, 2.0, 0, {1, 2, 3, 4}, "usual ratio: 1 to 4 narrow modules"},
        {bcCode39, 3, 2.5, 2.5, 0, {3, 8, 12, 16}, "7.5 rounds to the even 8"},
        {bcCode128B, 1, 3.0, 3.0, 0, {1, 3, 4, 6}, "(3 x 3) div 2 = 4"},
        {bcCode39, 1, 1.5, 2.0, 1, {1, 2, 3, 4}, "below the range: raised to 2.0, one notification"},
        {bcCode128B, 1, 1.5, 1.5, 0, {1, 2, 3, 4}, "Code 128 is not clamped; 1.5 rounds to 2"},
        {bcCode_2_5_matrix, 2, 2.0, 2.25, 1, {2, 4, 6, 8}, "2-of-5 matrix starts at 2.25; 4.5 rounds to 4"},
        {bcCode39, 1, 3.5, 3.0, 1, {1, 3, 4, 6}, "above the range: lowered to 3.0"},
        {bcCodeEAN13, 2, 3.5, 3.0, 1, {2, 6, 9, 12}, "every clamped symbology stops at 3.0"},
        {bcCodeCodabar, 1, 1.0, 2.0, 1, {1, 2, 3, 4}, "Codabar is clamped"},
        {bcCode93, 1, 1.0, 1.0, 0, {1, 1, 1, 2}, "Code 93 is not clamped"},
        {bcCodeEAN128C, 1, 4.0, 4.0, 0, {1, 4, 6, 8}, "EAN-128 is not clamped"},
        // 2.45 is 2.4500000000000001776 as a double; times 10 that is just
        // above 24.5 and rounds up.  A product rounded to double first is
        // exactly 24.5 and would round to the even 24.
        {bcCode128B, 10, 2.45, 2.45, 0, {10, 25, 37, 50}, "extended-precision product"},
        {bcCode128B, 1, 2.5, 2.5, 0, {1, 2, 3, 4}, "2.5 rounds to the even 2"},
        {bcCodeEAN13, 49, 3.0, 3.0, 0, {49, 147, 220, 294}, "widths beyond 8 bits are kept whole"},
        {bcCode39, 1, nan, 2.0, 1, {1, 2, 3, 4}, "a ratio that is not a number is raised to the bound"},
    };
    for (const Case& c : cases) {
        Counted counted;
        TKelBarcode& b = counted.barcode;
        b.SetTyp(c.typ);
        b.SetModul(c.modul);
        b.SetRatio(c.ratio);
        std::vector<double> ratiosSeen;
        b.SetOnChange([&](TKelBarcode* sender) { ratiosSeen.push_back(sender->Ratio()); });
        b.MakeModules();
        EXPECT_EQ(b.Ratio(), c.ratioAfter) << c.note;
        EXPECT_EQ(static_cast<int>(ratiosSeen.size()), c.notifications) << c.note;
        // The new ratio is stored before the handler runs.
        for (double seen : ratiosSeen)
            EXPECT_EQ(seen, c.ratioAfter) << c.note;
        EXPECT_EQ(b.ModuleWidths(), c.widths) << c.note;
        // A second pass finds the ratio in range and notifies no more.
        ratiosSeen.clear();
        b.MakeModules();
        EXPECT_TRUE(ratiosSeen.empty()) << c.note;
    }
}

// MakeData calls MakeModules first: clamping happens there too, also when
// the encoder then refuses the value.
TEST(TKelBarcodeCore, MakeDataClampsBeforeEncoding) {
    Counted counted;
    TKelBarcode& b = counted.barcode;
    b.SetTyp(bcCodeEAN13);
    b.SetText("12a");
    b.SetRatio(1.5);
    counted.changes = 0;
    EXPECT_EQ(errorOf([&] { b.MakeData(); }), "Barcode must be numeric");
    EXPECT_EQ(b.Ratio(), 2.0);
    EXPECT_EQ(counted.changes, 1);
    EXPECT_EQ(b.ModuleWidths(), (std::array<int, 4>{1, 2, 3, 4}));
}

// The numeric-only symbologies trim bytes up to 0x20 from both ends, store
// the result without notification, and refuse any byte but a digit.
TEST(TKelBarcodeCore, NumericCheckTrimsAndRefuses) {
    struct Case {
        TBarcodeType typ;
        std::string text;
        std::string textAfter;
        bool numericError;
        const char* note;
    };
    const Case cases[] = {
        {bcCodeEAN13, "", "", false, "an empty value passes"},
        {bcCodeEAN13, " 0123 ", "0123", false, "spaces around the digits are removed"},
        {bcCodeEAN13, "12a", "12a", true, "a letter is refused"},
        {bcCode128C, "\t\r\n 1234\x01\x20", "1234", false, "every byte up to 0x20 is trimmed"},
        {bcCode128C, " 12 34 ", "12 34", true, "inner spaces stay and are refused"},
        // clang-format off
        {bcCode128C, "\x7f" "12", "\x7f" "12", true, "DEL is above 0x20: not trimmed, refused"},
        // clang-format on
        {bcCode128C, "12\xb2", "12\xb2", true, "a byte above 0x7F is not a digit"},
        {bcCodeEAN128C, "   ", "", false, "only blanks: empty after trimming"},
        {bcCode128B, " AB ", " AB ", false, "Code 128B is not numeric-only: nothing trimmed"},
    };
    for (const Case& c : cases) {
        Counted counted;
        TKelBarcode& b = counted.barcode;
        b.SetTyp(c.typ);
        b.SetText(c.text);
        counted.changes = 0;
        const std::string error = errorOf([&] { b.MakeData(); });
        if (c.numericError)
            EXPECT_EQ(error, "Barcode must be numeric") << c.note;
        else
            // EAN-13 may still be refused by its own encoder; never as non-numeric.
            EXPECT_NE(error, "Barcode must be numeric") << c.note;
        EXPECT_EQ(b.Text(), c.textAfter) << c.note;
        EXPECT_EQ(counted.changes, 0) << c.note;
    }
}

TEST(TKelBarcodeCore, TypOutsideTheTableFails) {
    TKelBarcode b;
    b.SetTyp(static_cast<TBarcodeType>(23));
    b.SetText("123");
    EXPECT_EQ(errorOf([&] { b.MakeData(); }), "TKelBarcode: wrong BarcodeType");
    EXPECT_EQ(errorOf([&] { b.GetWidth(); }), "TKelBarcode: wrong BarcodeType");
}

// The module-string alphabet: line kind and width class of each character.
TEST(TKelBarcodeCore, OneBarPropsMapsEveryCode) {
    TKelBarcode b;
    b.SetTyp(bcCode128B);
    b.SetModul(2);
    b.SetRatio(3.0);
    b.MakeModules();  // widths 2, 6, 9, 12
    struct Case {
        char code;
        int width;
        TBarLineType line;
    };
    const Case cases[] = {
        {'0', 2, TBarLineType::white},      {'1', 6, TBarLineType::white},
        {'2', 9, TBarLineType::white},      {'3', 12, TBarLineType::white},
        {'5', 2, TBarLineType::black},      {'6', 6, TBarLineType::black},
        {'7', 9, TBarLineType::black},      {'8', 12, TBarLineType::black},
        {'A', 2, TBarLineType::black_half}, {'B', 6, TBarLineType::black_half},
        {'C', 9, TBarLineType::black_half}, {'D', 12, TBarLineType::black_half},
    };
    for (const Case& c : cases) {
        int width = -1;
        TBarLineType line = TBarLineType::white;
        b.OneBarProps(c.code, width, line);
        EXPECT_EQ(width, c.width) << c.code;
        EXPECT_EQ(line, c.line) << c.code;
    }
    for (char bad : {'4', '9', 'E', 'a', '/', ':', '@', ' ', '\0', '\xff'}) {
        int width = 0;
        TBarLineType line;
        EXPECT_EQ(errorOf([&] { b.OneBarProps(bad, width, line); }), "TKelBarcode: internal Error")
            << int(static_cast<unsigned char>(bad));
    }
}

// Code 128B "AB" is 57 units wide at Modul 1: 4 symbols of 11 plus a stop of 13.
TEST(TKelBarcodeCore, WidthAndSetWidth) {
    struct Case {
        int modul;
        int value;
        int modulAfter;
        int notifications;
        const char* note;
    };
    const Case cases[] = {
        {1, 171, 3, 1, "(1 x 171) div 57 = 3"},
        {1, 56, 1, 0, "(1 x 56) div 57 = 0: ignored"},
        {1, 57, 1, 1, "equal Modul is stored again and notifies"},
        {2, 300, 5, 1, "(2 x 300) div 114 = 5"},
        {1, 57 * 50, 1, 0, "50 is beyond the largest Modul: ignored"},
        {1, 57 * 49 + 56, 49, 1, "49.98 truncates to 49"},
        {1, -500, 1, 0, "a negative width gives a negative Modul: ignored"},
        {49, INT_MAX, 49, 0, "a huge width does not overflow into a small Modul"},
    };
    for (const Case& c : cases) {
        Counted counted;
        TKelBarcode& b = counted.barcode;
        b.SetTyp(bcCode128B);
        b.SetText("AB");
        b.SetModul(c.modul);
        EXPECT_EQ(b.GetWidth(), 57 * c.modul) << c.note;
        counted.changes = 0;
        b.SetWidth(c.value);
        EXPECT_EQ(b.Modul(), c.modulAfter) << c.note;
        EXPECT_EQ(counted.changes, c.notifications) << c.note;
    }
}

// A 95-unit EAN-13 symbol (the standard's 95 modules) at Modul 1.
TEST(TKelBarcodeCore, SetWidthOfAnEan13Symbol) {
    TKelBarcode b;
    b.SetTyp(bcCodeEAN13);
    ASSERT_EQ(b.GetWidth(), 95);
    b.SetWidth(300);
    EXPECT_EQ(b.Modul(), 3);
    b.SetModul(1);
    b.SetWidth(50);
    EXPECT_EQ(b.Modul(), 1);
}

// A refused value stops SetWidth before it touches Modul.
TEST(TKelBarcodeCore, SetWidthLeavesModulWhenEncodingFails) {
    TKelBarcode b;
    b.SetTyp(bcCode128C);
    b.SetText("x");
    EXPECT_EQ(errorOf([&] { b.SetWidth(100); }), "Barcode must be numeric");
    EXPECT_EQ(b.Modul(), 1);
}

// Symbology table: display names and the numeric-only flag of all 23 rows.
TEST(TKelBarcodeCore, SymbologyTable) {
    struct Case {
        TBarcodeType typ;
        const char* name;
        const char* displayName;
        bool numericOnly;
    };
    const Case cases[] = {
        {bcCode_2_5_interleaved, "bcCode_2_5_interleaved", "2_5_interleaved", true},
        {bcCode_2_5_industrial, "bcCode_2_5_industrial", "2_5_industrial", true},
        {bcCode_2_5_matrix, "bcCode_2_5_matrix", "2_5_matrix", true},
        {bcCode39, "bcCode39", "Code39", false},
        {bcCode39Extended, "bcCode39Extended", "Code39 Extended", false},
        {bcCode128A, "bcCode128A", "Code128A", false},
        {bcCode128B, "bcCode128B", "Code128B", false},
        {bcCode128C, "bcCode128C", "Code128C", true},
        {bcCode93, "bcCode93", "Code93", false},
        {bcCode93Extended, "bcCode93Extended", "Code93 Extended", false},
        {bcCodeMSI, "bcCodeMSI", "MSI", true},
        {bcCodePostNet, "bcCodePostNet", "PostNet", true},
        {bcCodeCodabar, "bcCodeCodabar", "Codebar", false},  // the display name is spelt so
        {bcCodeEAN8, "bcCodeEAN8", "EAN8", true},
        {bcCodeEAN13, "bcCodeEAN13", "EAN13", true},
        {bcCodeUPC_A, "bcCodeUPC_A", "UPC_A", true},
        {bcCodeUPC_E0, "bcCodeUPC_E0", "UPC_E0", true},
        {bcCodeUPC_E1, "bcCodeUPC_E1", "UPC_E1", true},
        {bcCodeUPC_Supp2, "bcCodeUPC_Supp2", "UPC Supp2", true},
        {bcCodeUPC_Supp5, "bcCodeUPC_Supp5", "UPC Supp5", true},
        {bcCodeEAN128A, "bcCodeEAN128A", "EAN128A", false},
        {bcCodeEAN128B, "bcCodeEAN128B", "EAN128B", false},
        {bcCodeEAN128C, "bcCodeEAN128C", "EAN128C", true},
    };
    ASSERT_EQ(std::size(cases), std::size_t(BarcodeTypeCount));
    for (const Case& c : cases) {
        TKelBarcode b;
        b.SetTyp(c.typ);
        EXPECT_EQ(b.GetTypText(), c.displayName);
        EXPECT_EQ(b.IsNumberOnly(), c.numericOnly) << c.displayName;
        EXPECT_STREQ(SymbologyInfo[c.typ].Name, c.name);
        // Both names find the type, in any case.
        EXPECT_EQ(BarcodeTypeByName(c.name), c.typ) << c.name;
        EXPECT_EQ(BarcodeTypeByName(c.displayName), c.typ) << c.displayName;
    }
    EXPECT_EQ(BarcodeTypeByName("CODE128B"), bcCode128B);
    EXPECT_EQ(BarcodeTypeByName("bccode39extended"), bcCode39Extended);
    EXPECT_EQ(BarcodeTypeByName("code39 EXTENDED"), bcCode39Extended);
    EXPECT_EQ(BarcodeTypeByName("Code128"), std::nullopt);
    EXPECT_EQ(BarcodeTypeByName(""), std::nullopt);
    EXPECT_EQ(BarcodeTypeByName("Code128B "), std::nullopt);
}

// Modulo-10 check digit, weights 3, 1, 3, ... from the right.
TEST(CheckSumModulo10, AppendsTheCheckDigit) {
    struct Case {
        const char* data;
        const char* result;
        const char* origin;
    };
    const Case cases[] = {
        {"400638133393", "4006381333931", "EAN-13 4006381333931, a printed retail code"},
        {"590123412345", "5901234123457", "EAN-13 example of GS1 standard"},
        {"03600029145", "036000291452", "UPC-A example of GS1 standard"},
        {"1234567", "12345670", "EAN-8 12345670, worked by hand: 3+2+9+4+15+6+21 = 60"},
        {"12345", "123457", "worked by hand: 15+4+9+2+3 = 33"},
        {"", "0", "no digits: sum 0, check 0"},
        {"0", "00", "sum 0"},
        {"1", "17", "3 x 1 = 3, 10 - 3 = 7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckSumModulo10(c.data), c.result) << c.origin;
    // 50 nines: 25 x 27 + 25 x 9 = 900, check 0; long input is no problem.
    EXPECT_EQ(CheckSumModulo10(std::string(50, '9')), std::string(50, '9') + "0");
}

TEST(CheckSumModulo10, RefusesNonDigitsNamingTheCharacter) {
    struct Case {
        std::string data;
        std::string message;
    };
    const Case cases[] = {
        {"12a4", "'a' is not a valid integer value"}, {"A1", "'A' is not a valid integer value"},
        {" 1", "' ' is not a valid integer value"},   {"1-", "'-' is not a valid integer value"},
        {"+1", "'+' is not a valid integer value"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { CheckSumModulo10(c.data); }), c.message) << c.data;
}

TEST(TKelBarcodeCore, DoCheckSummingFollowsTheMethod) {
    TKelBarcode b;
    b.SetCheckSumMethod(csmNone);
    EXPECT_EQ(b.DoCheckSumming("400638133393"), "400638133393");
    EXPECT_EQ(b.DoCheckSumming("A1"), "A1");  // no digit, no check
    EXPECT_EQ(b.DoCheckSumming(""), "");
    b.SetCheckSumMethod(csmModulo10);
    EXPECT_EQ(b.DoCheckSumming("400638133393"), "4006381333931");
    EXPECT_EQ(errorOf([&] { b.DoCheckSumming("A1"); }), "'A' is not a valid integer value");
}

// Bar-first width digits to module codes.
TEST(TKelBarcodeCore, PatternToModules) {
    struct Case {
        const char* pattern;
        const char* modules;
    };
    const Case cases[] = {
        {"211412", "605351"},    // Code 128 start A
        {"2331112", "6270506"},  // Code 128 stop: the seventh element is a bar
        {"1234", "5173"},       {"4321", "8260"}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TKelBarcode::PatternToModules(c.pattern), c.modules) << c.pattern;
    EXPECT_EQ(errorOf([] { TKelBarcode::PatternToModules("2150"); }), "TKelBarcode: internal Error");
}

TEST(TKelBarcodeCore, SetLenPadsWithZerosAndNeverShortens) {
    TKelBarcode b;
    b.SetText("123");
    EXPECT_EQ(b.SetLen(7), "0000123");
    EXPECT_EQ(b.SetLen(3), "123");
    EXPECT_EQ(b.SetLen(2), "123");
    EXPECT_EQ(b.SetLen(0), "123");
    EXPECT_EQ(b.Text(), "123");
}
