// The colours the command line takes by name or in hex, read as Qt reads
// them (QColor, which follows SVG's colour keywords and CSS's hex forms).

#include <gtest/gtest.h>

#include <QColor>
#include <QString>
#include <string>

#include "ColourName.h"

using namespace halvex;

TEST(ColourName, EveryKeywordAsQtReadsIt) {
    int names = 0;
    for (const QString& name : QColor::colorNames()) {
        if (name == QLatin1String("transparent"))
            continue;  // no colour to draw with: refused below
        ++names;
        const TColor expected = QColor(name).rgb() & 0xFFFFFFu;
        const std::string text = name.toStdString();
        EXPECT_EQ(parseColour(text), expected) << text;
        EXPECT_EQ(parseColour(name.toUpper().toStdString()), expected) << text << " in capitals";
    }
    EXPECT_GT(names, 100) << "Qt's list of keywords";
}

TEST(ColourName, HexFormsAndRefusals) {
    struct Case {
        const char* text;
        bool valid;
        const char* why;
    };
    const Case cases[] = {
        {"#000080", true, "six digits"},
        {"#08f", true, "three digits, each repeated"},
        {"#FfA500", true, "digits in either case"},
        {"#123456789", true, "three digits a channel, the top eight bits kept"},
        {"#111122223333", true, "four digits a channel"},
        {"Light Blue", true, "a keyword with a space, as Qt takes it"},
        {"", false, "nothing"},
        {"#", false, "a hash alone"},
        {"#12345", false, "five digits"},
        {"#12345g", false, "not a hex digit"},
        {"navyblue", false, "no such keyword"},
        {"transparent", false, "no colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::optional<TColor> got = parseColour(c.text);
        ASSERT_EQ(got.has_value(), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(*got, QColor(QString::fromUtf8(c.text)).rgb() & 0xFFFFFFu) << c.text;
        }
    }
}
