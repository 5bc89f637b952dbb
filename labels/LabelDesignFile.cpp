#include "LabelDesignFile.h"

#include <expat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "AtomicFile.h"
#include "DesignError.h"
#include "FieldText.h"
#include "Symbology.h"
#include "Utf8.h"

namespace halvex {

namespace {

constexpr std::size_t kMaxDesignPath = 4096;
constexpr std::size_t kMaxFamilyName = 256;
constexpr double kMaxPoints = 1000;
constexpr double kMaxXDimension = 25.4;  // mm: an inch a module is already absurd
constexpr double kPointsPerInch = 72;
constexpr double kMillimetresPerInch = 25.4;
// Lengths read in inches or points come out a hair off the label's edge.
constexpr double kEdgeTolerance = 1e-6;  // mm

// ---------------------------------------------------------------------------
// The names of the file.

constexpr std::string_view kRoot = "label-design";

const char* kindName(const DesignObject& object) {
    if (std::holds_alternative<BarcodeObject>(object.what))
        return "barcode";
    if (std::holds_alternative<TextObject>(object.what))
        return "text";
    if (std::holds_alternative<ImageObject>(object.what))
        return "image";
    switch (std::get<ShapeObject>(object.what).kind) {
    case ShapeKind::Box: return "box";
    case ShapeKind::Line: return "line";
    case ShapeKind::Ellipse: return "ellipse";
    }
    return "box";
}

constexpr std::array<std::pair<HorizontalAlign, std::string_view>, 3> kAligns{
    {{HorizontalAlign::Left, "left"},
     {HorizontalAlign::Centre, "centre"},
     {HorizontalAlign::Right, "right"}}};
constexpr std::array<std::pair<VerticalAlign, std::string_view>, 3> kVerticalAligns{
    {{VerticalAlign::Top, "top"}, {VerticalAlign::Middle, "middle"}, {VerticalAlign::Bottom, "bottom"}}};
constexpr std::array<std::pair<TextFit, std::string_view>, 2> kFits{
    {{TextFit::Wrap, "wrap"}, {TextFit::Shrink, "shrink"}}};

template <typename Enum, std::size_t N>
std::string_view nameOf(const std::array<std::pair<Enum, std::string_view>, N>& names, Enum value) {
    for (const auto& [each, name] : names)
        if (each == value)
            return name;
    return names[0].second;
}

// ---------------------------------------------------------------------------
// What a design may hold: the checks both the reader and findDesignProblem make.

std::string mm(double value);

std::optional<std::string> labelProblem(double width, double height) {
    const auto bad = [](double side) { return !(side > 0 && side <= kMaxLabelSide); };
    if (bad(width) || bad(height))
        return "the label's size must be more than 0 and at most " + mm(kMaxLabelSide) + " a side";
    return std::nullopt;
}

std::optional<std::string> boxProblem(const DesignObject& object, double labelWidth, double labelHeight) {
    const DesignBox& box = object.box;
    for (double figure : {box.x, box.y, box.width, box.height})
        if (!std::isfinite(figure))
            return std::string("its box is not a number");
    const bool line = kindName(object) == std::string_view("line");
    if (box.width < 0 || box.height < 0 ||
        (line ? box.width == 0 && box.height == 0 : box.width == 0 || box.height == 0))
        return "its box has no size (" + mm(box.width) + " by " + mm(box.height) + ")";
    if (box.x < 0 || box.y < 0 || box.x + box.width > labelWidth + kEdgeTolerance ||
        box.y + box.height > labelHeight + kEdgeTolerance)
        return "its box (" + mm(box.width) + " by " + mm(box.height) + " at " + mm(box.x) + ", " + mm(box.y) +
               ") leaves the label of " + mm(labelWidth) + " by " + mm(labelHeight);
    const int turn = static_cast<int>(object.turn);
    if (turn != 0 && turn != 90 && turn != 180 && turn != 270)
        return std::string("its turn is not 0, 90, 180 or 270 degrees");
    return std::nullopt;
}

std::optional<std::string> colourProblem(DesignColour colour) {
    if (colour > 0xFFFFFF)
        return std::string("a colour is beyond #FFFFFF");
    return std::nullopt;
}

std::optional<std::string> textProblem(std::string_view text, std::string_view what, std::size_t most) {
    if (text.size() > most)
        return std::string(what) + " is longer than " + std::to_string(most) + " bytes";
    if (!isValidUtf8(text))
        return std::string(what) + " is not UTF-8 text";
    return std::nullopt;
}

std::optional<std::string> contentProblem(const DesignObject& object) {
    if (const auto* barcode = std::get_if<BarcodeObject>(&object.what)) {
        const auto symbology = symbologyByName(barcode->symbology);
        if (!symbology) {
            const auto closest = closestSymbologyName(barcode->symbology);
            return "there is no symbology '" + barcode->symbology.substr(0, 64) + "'" +
                   (closest ? "; did you mean " + *closest + "?" : std::string()) +
                   " (halvex-barcode types lists them)";
        }
        if (!barcode->options.empty()) {
            if (!symbology->matrix())
                return "its options are for libzint's symbologies; " + std::string(symbology->name()) +
                       " has none";
            try {
                matrixOptionsFromText(*symbology->matrix(), barcode->options);
            } catch (const EBarcodeError& error) {
                return std::string("its options: ") + error.what();
            }
        }
        if (!(barcode->xDimension > 0 && barcode->xDimension <= kMaxXDimension))
            return "its x-dimension must be more than 0 and at most " + mm(kMaxXDimension);
        if (!(barcode->barHeight > 0 && barcode->barHeight <= kMaxLabelSide))
            return "its bar height must be more than 0 and at most " + mm(kMaxLabelSide);
        if (auto problem = colourProblem(barcode->colour))
            return problem;
        return textProblem(barcode->value, "its value", kMaxDesignText);
    }
    if (const auto* text = std::get_if<TextObject>(&object.what)) {
        if (text->family.empty())
            return std::string("its font family has no name");
        if (auto problem = textProblem(text->family, "its font family", kMaxFamilyName))
            return problem;
        if (!(text->points > 0 && text->points <= kMaxPoints))
            return "its size must be more than 0 and at most " + std::to_string(int(kMaxPoints)) + " points";
        if (auto problem = colourProblem(text->colour))
            return problem;
        const auto known = [](auto value, const auto& names) {
            for (const auto& each : names)
                if (each.first == value)
                    return true;
            return false;
        };
        if (!known(text->align, kAligns) || !known(text->verticalAlign, kVerticalAligns) ||
            !known(text->fit, kFits))
            return std::string("its alignment or fit is not one the file knows");
        return textProblem(text->text, "its text", kMaxDesignText);
    }
    if (const auto* image = std::get_if<ImageObject>(&object.what)) {
        if (image->path.empty())
            return std::string("its path is empty: an image names its file");
        return textProblem(image->path, "its path", kMaxDesignPath);
    }
    const auto& shape = std::get<ShapeObject>(object.what);
    if (!(shape.lineWidth >= 0 && shape.lineWidth <= kMaxLabelSide))
        return "its line width must be from 0 to " + mm(kMaxLabelSide);
    if (auto problem = colourProblem(shape.lineColour))
        return problem;
    if (shape.fill)
        return colourProblem(*shape.fill);
    return std::nullopt;
}

std::optional<std::string> mergeProblem(const DesignMerge& merge) {
    if (auto problem = textProblem(merge.dataPath, "the data's path", kMaxDesignPath))
        return problem;
    return textProblem(merge.quantityColumn, "the quantity column", kMaxDesignPath);
}

// ---------------------------------------------------------------------------
// Figures.

// The shortest fixed-point figure that reads back as the very same double.
std::string figure(double value) {
    if (!std::isfinite(value))
        throw DesignError("the design holds a length or size that is not a number");
    if (value == 0)
        return "0";
    std::array<char, 512> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    if (result.ec != std::errc())
        throw DesignError("the design holds a length or size too large to write");
    return std::string(buffer.data(), result.ptr);
}

std::string mm(double value) {
    return std::isfinite(value) ? figure(value) + "mm" : "?";
}

std::string hexColour(DesignColour colour) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "#";
    for (int shift = 20; shift >= 0; shift -= 4)
        text += kHex[(colour >> shift) & 0xF];
    return text;
}

// Throws DesignError with `why`; the reader adds the file and line.
[[noreturn]] void refuse(const std::string& why) {
    throw DesignError(why);
}

std::string inQuotes(std::string_view text) {
    return "'" + std::string(text.substr(0, utf8PrefixLength(text, 64))) + (text.size() > 64 ? "…'" : "'");
}

// A figure as the file writes it: digits, an optional fraction, a leading
// minus; no exponent, no plus, at most 40 characters.
double parseNumber(std::string_view text, std::string_view what) {
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-')
        ++at;
    const std::size_t digitsFrom = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    bool good = at > digitsFrom;
    if (good && at < text.size() && text[at] == '.') {
        const std::size_t fractionFrom = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        good = at > fractionFrom;
    }
    double value = 0;
    if (good && at == text.size() && text.size() <= 40) {
        const auto result =
            std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
        if (result.ec == std::errc() && result.ptr == text.data() + text.size())
            return value;
    }
    refuse(std::string(what) + " " + inQuotes(text) + " is not a figure such as 12.5");
}

double parseLength(std::string_view text, std::string_view what) {
    std::size_t unitAt = text.size();
    while (unitAt > 0 && ((text[unitAt - 1] >= 'a' && text[unitAt - 1] <= 'z') ||
                          (text[unitAt - 1] >= 'A' && text[unitAt - 1] <= 'Z')))
        --unitAt;
    std::string unit(text.substr(unitAt));
    for (char& c : unit)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const std::string_view number = text.substr(0, unitAt);
    if (unit.empty())
        refuse(std::string(what) + " " + inQuotes(text) + " needs a unit: mm, in or pt");
    if (unit != "mm" && unit != "in" && unit != "pt")
        refuse(std::string(what) + " " + inQuotes(text) + " has the unit " + inQuotes(unit) +
               ": lengths are in mm, in or pt");
    const double value = parseNumber(number, what);
    if (unit == "in")
        return value * kMillimetresPerInch;
    if (unit == "pt")
        return value * kMillimetresPerInch / kPointsPerInch;
    return value;
}

long long parseWhole(std::string_view text, long long low, long long high, std::string_view what) {
    long long value = 0;
    const bool digits = !text.empty() && text.size() <= 20 &&
                        std::all_of(text.begin() + (text[0] == '-' ? 1 : 0), text.end(),
                                    [](char c) { return c >= '0' && c <= '9'; }) &&
                        text != "-";
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (!digits || result.ec != std::errc() || result.ptr != text.data() + text.size() || value < low ||
        value > high)
        refuse(std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
               std::to_string(high) + ", not " + inQuotes(text));
    return value;
}

DesignColour parseColour(std::string_view text, std::string_view what) {
    DesignColour colour = 0;
    bool good = text.size() == 7 && text[0] == '#';
    for (std::size_t i = 1; good && i < text.size(); ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        good = digit >= 0;
        colour = colour << 4 | DesignColour(good ? digit : 0);
    }
    if (!good)
        refuse(std::string(what) + " " + inQuotes(text) + " is not a colour written #RRGGBB");
    return colour;
}

bool parseSwitch(std::string_view text, std::string_view what) {
    if (text == "yes")
        return true;
    if (text == "no")
        return false;
    refuse(std::string(what) + " is yes or no, not " + inQuotes(text));
}

QuarterTurn parseTurn(std::string_view text) {
    if (text == "0")
        return QuarterTurn::None;
    if (text == "90")
        return QuarterTurn::Quarter;
    if (text == "180")
        return QuarterTurn::Half;
    if (text == "270")
        return QuarterTurn::ThreeQuarters;
    refuse("turn is 0, 90, 180 or 270, not " + inQuotes(text));
}

template <typename Enum, std::size_t N>
Enum parseName(const std::array<std::pair<Enum, std::string_view>, N>& names, std::string_view text,
               std::string_view what) {
    std::string choices;
    for (const auto& [value, name] : names) {
        if (name == text)
            return value;
        choices += (choices.empty() ? "" : ", ") + std::string(name);
    }
    refuse(std::string(what) + " is one of " + choices + ", not " + inQuotes(text));
}

// ---------------------------------------------------------------------------
// Writing.

void appendCodePoint(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// U+FFFE and U+FFFF, which XML holds no more than a control character.
bool isNonCharacterAt(std::string_view text, std::size_t at) {
    return text.compare(at, 2, "\xEF\xBF") == 0 && at + 2 < text.size() &&
           (text[at + 2] == '\xBE' || text[at + 2] == '\xBF');
}

// Element text: markup escaped, a character XML cannot hold as <char/>.
std::string escapedContent(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if ((c < 0x20 && c != '\t' && c != '\n') || c == '\r')
            out += "<char code=\"" + std::to_string(c) + "\"/>";
        else if (isNonCharacterAt(text, at)) {
            out += text[at + 2] == '\xBE' ? "<char code=\"65534\"/>" : "<char code=\"65535\"/>";
            at += 2;
        } else
            out += char(c);
    }
    return out;
}

// An attribute's value: markup and the white space XML would fold escaped.
std::string escapedAttribute(std::string_view text, std::string_view what) {
    if (!isValidUtf8(text))
        throw DesignError("the design cannot be saved: " + std::string(what) + " is not UTF-8 text");
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || isNonCharacterAt(text, at))
            throw DesignError("the design cannot be saved: " + std::string(what) +
                              " holds a control character");
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out += char(c);
        }
    }
    return out;
}

class ElementWriter {
public:
    ElementWriter(std::string& out, std::string_view name) : m_out(out), m_name(name) {
        m_out += "  <" + m_name;
    }
    ElementWriter& text(std::string_view name, std::string_view value) {
        m_out += " " + std::string(name) + "=\"" + escapedAttribute(value, name) + "\"";
        return *this;
    }
    ElementWriter& length(std::string_view name, double millimetres) {
        return text(name, figure(millimetres) + "mm");
    }
    ElementWriter& colour(std::string_view name, DesignColour colour) {
        return text(name, hexColour(colour));
    }
    ElementWriter& flag(std::string_view name, bool on) { return text(name, on ? "yes" : "no"); }
    void close() { m_out += "/>\n"; }
    void close(std::string_view content) { m_out += ">" + escapedContent(content) + "</" + m_name + ">\n"; }

private:
    std::string& m_out;
    std::string m_name;
};

void writeObject(std::string& out, const DesignObject& object) {
    ElementWriter element(out, kindName(object));
    element.length("x", object.box.x)
        .length("y", object.box.y)
        .length("width", object.box.width)
        .length("height", object.box.height)
        .text("turn", std::to_string(static_cast<int>(object.turn)));
    if (const auto* barcode = std::get_if<BarcodeObject>(&object.what)) {
        element.text("symbology", barcode->symbology)
            .length("x-dimension", barcode->xDimension)
            .length("bar-height", barcode->barHeight)
            .flag("show-value", barcode->showValue)
            .flag("checksum", barcode->checksum)
            .flag("quiet-zone", barcode->quietZone);
        if (!barcode->options.empty())
            element.text("options", barcode->options);
        element.colour("colour", barcode->colour).close(barcode->value);
    } else if (const auto* text = std::get_if<TextObject>(&object.what)) {
        element.text("family", text->family)
            .text("points", figure(text->points))
            .flag("bold", text->bold)
            .flag("italic", text->italic)
            .colour("colour", text->colour)
            .text("align", nameOf(kAligns, text->align))
            .text("vertical-align", nameOf(kVerticalAligns, text->verticalAlign))
            .text("fit", nameOf(kFits, text->fit))
            .close(text->text);
    } else if (const auto* image = std::get_if<ImageObject>(&object.what)) {
        element.text("path", image->path).close();
    } else {
        const auto& shape = std::get<ShapeObject>(object.what);
        element.length("line-width", shape.lineWidth).colour("line-colour", shape.lineColour);
        if (shape.fill)
            element.colour("fill", *shape.fill);
        element.close();
    }
}

// ---------------------------------------------------------------------------
// Reading.

// The attributes of one element, each taken by name; what is left is unknown.
class Attributes {
public:
    Attributes(const XML_Char** attributes, std::string_view element) : m_element(element) {
        for (std::size_t i = 0; attributes[i] && attributes[i + 1]; i += 2)
            m_pairs.push_back({attributes[i], attributes[i + 1], false});
    }
    // The value of `name`, or nullopt; the attribute is then known.
    std::optional<std::string_view> take(std::string_view name) {
        for (auto& pair : m_pairs)
            if (pair.name == name) {
                pair.taken = true;
                return pair.value;
            }
        return std::nullopt;
    }
    std::string_view need(std::string_view name) {
        if (auto value = take(name))
            return *value;
        refuse("<" + m_element + "> needs the attribute " + std::string(name));
    }
    void checkAllTaken() const {
        for (const auto& pair : m_pairs)
            if (!pair.taken)
                refuse("<" + m_element + "> has no attribute " + inQuotes(pair.name));
    }

private:
    struct Pair {
        std::string_view name;
        std::string_view value;
        bool taken;
    };
    std::string m_element;
    std::vector<Pair> m_pairs;
};

class DesignReader {
public:
    DesignReader(std::string_view fileName) : m_fileName(fileName) {}

    LabelDesign read(std::string_view text) {
        // UTF-8 whatever the file declares; no document type, so no entities
        // of the file's own and nothing read from elsewhere.
        std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                            &XML_ParserFree);
        if (!parser)
            throw DesignError(m_fileName + ": out of memory reading the design");
        m_parser = parser.get();
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &DesignReader::onStart, &DesignReader::onEnd);
        XML_SetCharacterDataHandler(m_parser, &DesignReader::onText);
        XML_SetStartDoctypeDeclHandler(m_parser, &DesignReader::onDoctype);
        XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
        if (text.size() > kMaxDesignFile)
            throw DesignError(m_fileName + ": the file is larger than " +
                              std::to_string(kMaxDesignFile >> 20) + " MB: it is no label design");
        const auto status = XML_Parse(m_parser, text.data(), static_cast<int>(text.size()), XML_TRUE);
        if (!m_error.empty())
            throw DesignError(m_error);
        if (status != XML_STATUS_OK)
            throw DesignError(m_fileName + ", line " + std::to_string(XML_GetCurrentLineNumber(m_parser)) +
                              ": this is not a well-formed XML file (" +
                              XML_ErrorString(XML_GetErrorCode(m_parser)) + ")");
        return std::move(m_design);
    }

private:
    enum class Open { None, Root, Counter, Merge, Object, Char };

    static void onStart(void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<DesignReader*>(self)->guard(
            [&](DesignReader& reader) { reader.start(name, attributes); });
    }
    static void onEnd(void* self, const XML_Char* name) {
        static_cast<DesignReader*>(self)->guard([&](DesignReader& reader) { reader.end(name); });
    }
    static void onText(void* self, const XML_Char* text, int length) {
        static_cast<DesignReader*>(self)->guard([&](DesignReader& reader) {
            reader.content(std::string_view(text, static_cast<std::size_t>(length)));
        });
    }
    static void onDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        static_cast<DesignReader*>(self)->guard(
            [](DesignReader&) { refuse("a design file has no document type declaration (<!DOCTYPE>)"); });
    }

    // Runs a step; a refusal stops the parser and is kept, naming the line
    // (exceptions never pass through expat).
    template <typename Step>
    void guard(Step step) {
        if (!m_error.empty())
            return;
        try {
            step(*this);
        } catch (const DesignError& error) {
            m_error = m_fileName + ", line " +
                      std::to_string(m_line ? m_line : XML_GetCurrentLineNumber(m_parser)) + ": " +
                      error.what();
            XML_StopParser(m_parser, XML_FALSE);
        } catch (const StopReading&) {
            // m_error says why.
        } catch (const std::exception&) {
            m_error = m_fileName + ": out of memory reading the design";
            XML_StopParser(m_parser, XML_FALSE);
        }
    }

    void start(std::string_view name, const XML_Char** attributes) {
        m_line = 0;
        Attributes given(attributes, name);
        switch (m_stack.empty() ? Open::None : m_stack.back()) {
        case Open::None:
            if (name != kRoot)
                refuse("this is not a label design: its root element is <" + std::string(name) + ">, not <" +
                       std::string(kRoot) + ">");
            root(given);
            m_stack.push_back(Open::Root);
            break;
        case Open::Root: m_stack.push_back(child(name, given)); break;
        case Open::Object:
            if (name != "char" || !m_content)
                refuse("<" + std::string(name) + "> cannot stand inside <" + m_objectElement + ">");
            character(given);
            m_stack.push_back(Open::Char);
            break;
        case Open::Counter:
        case Open::Merge:
        case Open::Char: refuse("<" + std::string(name) + "> cannot stand inside another element here");
        }
        given.checkAllTaken();
    }

    void end(std::string_view) {
        if (m_stack.back() == Open::Object) {
            if (m_content) {
                m_line = m_objectLine;
                *m_content = std::move(m_text);
                if (auto problem = contentProblem(m_design.objects.back()))
                    refuse("<" + m_objectElement + ">: " + *problem);
                m_line = 0;
            }
            m_content = nullptr;
            m_text.clear();
        }
        m_stack.pop_back();
    }

    void content(std::string_view text) {
        const Open open = m_stack.empty() ? Open::None : m_stack.back();
        if (open == Open::Object && m_content) {
            if (m_text.size() + text.size() > kMaxDesignText)
                refuse("the text of <" + m_objectElement + "> is longer than " +
                       std::to_string(kMaxDesignText) + " bytes");
            m_text += text;
            return;
        }
        if (text.find_first_not_of(" \t\r\n") != std::string_view::npos)
            refuse("text " + inQuotes(text.substr(text.find_first_not_of(" \t\r\n"))) +
                   " stands where the file has none");
    }

    void root(Attributes& given) {
        // The version first: a newer file is refused for what it is, before
        // anything in it this program does not know.
        const auto version = given.take("version");
        if (!version)
            refuse("<label-design> has no version");
        const long long format = parseWhole(*version, 1, 1'000'000'000, "the design format's version");
        if (format > kLabelDesignVersion) {
            m_error = m_fileName + " was made by a newer version of this program (design format " +
                      std::to_string(format) + "); this one reads format " +
                      std::to_string(kLabelDesignVersion);
            XML_StopParser(m_parser, XML_FALSE);
            throw StopReading{};
        }
        if (auto name = given.take("template"))
            m_design.templateName = checkedText(*name, "the template's name", kMaxDesignPath);
        m_design.labelWidth = parseLength(given.need("width"), "the label's width");
        m_design.labelHeight = parseLength(given.need("height"), "the label's height");
        if (auto problem = labelProblem(m_design.labelWidth, m_design.labelHeight))
            refuse(*problem);
    }

    Open child(std::string_view name, Attributes& given) {
        if (name == "counter") {
            if (m_design.counters.size() >= kMaxDesignCounters)
                refuse("a design has at most " + std::to_string(kMaxDesignCounters) + " counters");
            DesignCounter counter;
            counter.name = checkedText(given.need("name"), "the counter's name", kMaxCounterName * 4);
            if (auto start = given.take("start"))
                counter.start = parseWhole(*start, LLONG_MIN, LLONG_MAX, "a counter's start");
            if (auto step = given.take("step"))
                counter.step = parseWhole(*step, LLONG_MIN, LLONG_MAX, "a counter's step");
            if (auto width = given.take("width"))
                counter.width =
                    static_cast<int>(parseWhole(*width, 0, kMaxCounterWidth, "a counter's width"));
            if (auto problem = counterProblem(counter))
                refuse(*problem);
            for (const DesignCounter& other : m_design.counters)
                if (other.name == counter.name)
                    refuse("there are two counters named " + inQuotes(counter.name));
            m_design.counters.push_back(counter);
            return Open::Counter;
        }
        if (name == "merge") {
            if (m_merged)
                refuse("a design has at most one <merge>");
            m_merged = true;
            if (auto data = given.take("data"))
                m_design.merge.dataPath = checkedText(*data, "the data's path", kMaxDesignPath);
            if (auto quantity = given.take("quantity"))
                m_design.merge.quantityColumn = checkedText(*quantity, "the quantity column", kMaxDesignPath);
            return Open::Merge;
        }
        object(name, given);
        return Open::Object;
    }

    void object(std::string_view name, Attributes& given) {
        DesignObject object;
        if (name == "barcode")
            object.what = BarcodeObject{};
        else if (name == "text")
            object.what = TextObject{};
        else if (name == "image")
            object.what = ImageObject{};
        else if (name == "box" || name == "line" || name == "ellipse") {
            ShapeObject shape;
            shape.kind = name == "box"    ? ShapeKind::Box
                         : name == "line" ? ShapeKind::Line
                                          : ShapeKind::Ellipse;
            object.what = shape;
        } else
            refuse("there is no element <" + std::string(name) +
                   "> in a label design (counter, merge, barcode, text, image, box, line, ellipse)");
        if (m_design.objects.size() >= kMaxDesignObjects)
            refuse("a design has at most " + std::to_string(kMaxDesignObjects) + " objects");
        m_objectElement = std::string(name);
        const std::string element = "<" + m_objectElement + ">";

        object.box.x = parseLength(given.need("x"), element + "'s x");
        object.box.y = parseLength(given.need("y"), element + "'s y");
        object.box.width = parseLength(given.need("width"), element + "'s width");
        object.box.height = parseLength(given.need("height"), element + "'s height");
        if (auto turn = given.take("turn"))
            object.turn = parseTurn(*turn);

        if (auto* barcode = std::get_if<BarcodeObject>(&object.what)) {
            if (auto symbology = given.take("symbology"))
                barcode->symbology = std::string(*symbology);
            if (auto value = given.take("x-dimension"))
                barcode->xDimension = parseLength(*value, "x-dimension");
            if (auto value = given.take("bar-height"))
                barcode->barHeight = parseLength(*value, "bar-height");
            if (auto value = given.take("show-value"))
                barcode->showValue = parseSwitch(*value, "show-value");
            if (auto value = given.take("checksum"))
                barcode->checksum = parseSwitch(*value, "checksum");
            if (auto value = given.take("quiet-zone"))
                barcode->quietZone = parseSwitch(*value, "quiet-zone");
            if (auto value = given.take("options"))
                barcode->options = std::string(*value);
            if (auto value = given.take("colour"))
                barcode->colour = parseColour(*value, "colour");
        } else if (auto* text = std::get_if<TextObject>(&object.what)) {
            if (auto value = given.take("family"))
                text->family = std::string(*value);
            if (auto value = given.take("points"))
                text->points = parseNumber(*value, "points");
            if (auto value = given.take("bold"))
                text->bold = parseSwitch(*value, "bold");
            if (auto value = given.take("italic"))
                text->italic = parseSwitch(*value, "italic");
            if (auto value = given.take("colour"))
                text->colour = parseColour(*value, "colour");
            if (auto value = given.take("align"))
                text->align = parseName(kAligns, *value, "align");
            if (auto value = given.take("vertical-align"))
                text->verticalAlign = parseName(kVerticalAligns, *value, "vertical-align");
            if (auto value = given.take("fit"))
                text->fit = parseName(kFits, *value, "fit");
        } else if (auto* image = std::get_if<ImageObject>(&object.what)) {
            image->path = std::string(given.need("path"));
        } else {
            auto& shape = std::get<ShapeObject>(object.what);
            if (auto value = given.take("line-width"))
                shape.lineWidth = parseLength(*value, "line-width");
            if (auto value = given.take("line-colour"))
                shape.lineColour = parseColour(*value, "line-colour");
            if (auto value = given.take("fill"))
                shape.fill = parseColour(*value, "fill");
        }
        given.checkAllTaken();
        if (auto problem = boxProblem(object, m_design.labelWidth, m_design.labelHeight))
            refuse(element + ": " + *problem);
        // The text and the value come with the element's content.
        if (!std::holds_alternative<BarcodeObject>(object.what) &&
            !std::holds_alternative<TextObject>(object.what))
            if (auto problem = contentProblem(object))
                refuse(element + ": " + *problem);
        m_design.objects.push_back(std::move(object));
        m_objectLine = XML_GetCurrentLineNumber(m_parser);
        DesignObject& placed = m_design.objects.back();
        if (auto* barcode = std::get_if<BarcodeObject>(&placed.what)) {
            m_content = &barcode->value;
            if (auto problem = contentProblem(placed))  // the symbology and sizes, before the value
                refuse(element + ": " + *problem);
        } else if (auto* text = std::get_if<TextObject>(&placed.what)) {
            m_content = &text->text;
            if (auto problem = contentProblem(placed))
                refuse(element + ": " + *problem);
        } else {
            m_content = nullptr;
        }
    }

    // <char code="N"/>: a character XML cannot hold, in a value or a text.
    void character(Attributes& given) {
        const long long code = parseWhole(given.need("code"), 0, 0x10FFFF, "a character's code");
        if (code >= 0xD800 && code <= 0xDFFF)
            refuse("character " + std::to_string(code) + " is half of a UTF-16 pair, not a character");
        if (m_text.size() + 4 > kMaxDesignText)
            refuse("the text of <" + m_objectElement + "> is longer than " + std::to_string(kMaxDesignText) +
                   " bytes");
        appendCodePoint(m_text, static_cast<char32_t>(code));
    }

    static std::string checkedText(std::string_view text, std::string_view what, std::size_t most) {
        if (auto problem = textProblem(text, what, most))
            refuse(*problem);
        return std::string(text);
    }

    struct StopReading {};

    std::string m_fileName;
    XML_Parser m_parser = nullptr;
    LabelDesign m_design;
    std::vector<Open> m_stack;
    bool m_merged = false;
    std::string m_objectElement;
    unsigned long m_objectLine = 0;
    unsigned long m_line = 0;          // the line a refusal names, when not the parser's
    std::string* m_content = nullptr;  // where the open object's text goes
    std::string m_text;
    std::string m_error;
};

}  // namespace

std::optional<std::string> findDesignProblem(const LabelDesign& design) {
    if (auto problem = labelProblem(design.labelWidth, design.labelHeight))
        return problem;
    if (auto problem = textProblem(design.templateName, "the template's name", kMaxDesignPath))
        return problem;
    if (design.objects.size() > kMaxDesignObjects)
        return "a design has at most " + std::to_string(kMaxDesignObjects) + " objects";
    if (design.counters.size() > kMaxDesignCounters)
        return "a design has at most " + std::to_string(kMaxDesignCounters) + " counters";
    for (std::size_t i = 0; i < design.counters.size(); ++i) {
        if (auto problem = counterProblem(design.counters[i]))
            return problem;
        for (std::size_t j = 0; j < i; ++j)
            if (design.counters[j].name == design.counters[i].name)
                return "there are two counters named " + inQuotes(design.counters[i].name);
    }
    if (auto problem = mergeProblem(design.merge))
        return problem;
    for (std::size_t i = 0; i < design.objects.size(); ++i) {
        const DesignObject& object = design.objects[i];
        auto problem = boxProblem(object, design.labelWidth, design.labelHeight);
        if (!problem)
            problem = contentProblem(object);
        if (problem)
            return "object " + std::to_string(i + 1) + " (" + kindName(object) + "): " + *problem;
    }
    return std::nullopt;
}

std::string designText(const LabelDesign& design) {
    if (auto problem = findDesignProblem(design))
        throw DesignError("the design cannot be saved: " + *problem);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<label-design version=\"" +
                      std::to_string(kLabelDesignVersion) + "\" template=\"" +
                      escapedAttribute(design.templateName, "the template's name") + "\" width=\"" +
                      figure(design.labelWidth) + "mm\" height=\"" + figure(design.labelHeight) + "mm\">\n";
    for (const DesignCounter& counter : design.counters)
        ElementWriter(out, "counter")
            .text("name", counter.name)
            .text("start", std::to_string(counter.start))
            .text("step", std::to_string(counter.step))
            .text("width", std::to_string(counter.width))
            .close();
    if (design.merge != DesignMerge{}) {
        ElementWriter merge(out, "merge");
        if (!design.merge.dataPath.empty())
            merge.text("data", design.merge.dataPath);
        if (!design.merge.quantityColumn.empty())
            merge.text("quantity", design.merge.quantityColumn);
        merge.close();
    }
    for (const DesignObject& object : design.objects)
        writeObject(out, object);
    return out + "</label-design>\n";
}

LabelDesign parseDesign(std::string_view text, std::string_view fileName) {
    return DesignReader(fileName).read(text);
}

LabelDesign readDesign(const std::filesystem::path& path) {
    const std::string name = path.string();
    const FileReadResult read = readFileBounded(path, kMaxDesignFile + 1);
    switch (read.status) {
    case FileReadResult::Status::Missing: throw DesignError(name + ": there is no such design file");
    case FileReadResult::Status::Unreadable: throw DesignError(name + ": the design file cannot be read");
    case FileReadResult::Status::Ok: break;
    }
    if (read.truncated || read.bytes.size() > kMaxDesignFile)
        throw DesignError(name + ": the file is larger than " + std::to_string(kMaxDesignFile >> 20) +
                          " MB: it is no label design");
    return parseDesign(read.bytes, name);
}

LabelDesign rebasedDesign(const LabelDesign& design, const std::filesystem::path& fromFolder,
                          const std::filesystem::path& toFolder) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path from =
        fs::absolute(fromFolder.empty() ? fs::path(".") : fromFolder, error).lexically_normal();
    const fs::path to = fs::absolute(toFolder.empty() ? fs::path(".") : toFolder, error).lexically_normal();
    LabelDesign rebased = design;
    if (from == to)
        return rebased;
    const auto rebase = [&](std::string& path) {
        if (path.empty() || fs::path(path).is_absolute())
            return;
        const fs::path target = (from / path).lexically_normal();
        const fs::path relative = target.lexically_relative(to);
        path = relative.empty() ? target.string() : relative.string();
    };
    rebase(rebased.merge.dataPath);
    for (DesignObject& object : rebased.objects)
        if (auto* image = std::get_if<ImageObject>(&object.what))
            rebase(image->path);
    return rebased;
}

void saveDesign(const LabelDesign& design, const std::filesystem::path& path,
                const std::filesystem::path& fromFolder) {
    const std::string bytes = designText(rebasedDesign(design, fromFolder, path.parent_path()));
    try {
        replaceFile(path.string(), bytes);
    } catch (const FileWriteError& error) {
        throw DesignError("the design was not saved: " + path.string() + ": " + error.reason());
    }
}

}  // namespace halvex
