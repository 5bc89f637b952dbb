/*
 * Rewrites a PDF so that every page's media box has the given width and height in points, keeping
 * each page's drawing at the same distance from the top edge of its box. The file's
 * cross-reference table is read, and the objects are copied in file order, with the page objects
 * edited. Each page whose top moves gets a small appended content stream that translates its
 * drawing. A fresh table and a trailer with a larger /Size are then written. Only a classic xref
 * table, pages without a crop box and boxes starting at 0 0 are accepted; anything else throws
 * EBarcodeError with the reason.
 */
#include "PdfPageSize.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Barcode.h"

namespace halvex {

namespace {

// Every refusal throws this, so the caller gets one error type with the reason appended.
[[noreturn]] void unexpected(const std::string& what) {
    throw EBarcodeError("The PDF file could not be given its exact page size: " + what + ".");
}

// Reads the PDF's tokens from a position onwards.
class Reader {
public:
    Reader(std::string_view text, std::size_t at) : m_text(text), m_at(at) {}

    std::size_t at() const { return m_at; }
    void skipSpace() {
        // The cast keeps bytes above 127 from reaching isspace as negative values.
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at])))
            ++m_at;
    }
    // Skips space first, so the word is matched at the next token while the position stays at its
    // start.
    bool startsWith(std::string_view word) {
        skipSpace();
        return m_text.substr(m_at).starts_with(word);
    }
    void expect(std::string_view word) {
        if (!startsWith(word))
            unexpected("no '" + std::string(word) + "' where one belongs");
        m_at += word.size();
    }
    long long integer() {
        skipSpace();
        const std::size_t first = m_at;
        // At most 18 digits are taken, which stoll can always hold; a longer run leaves its rest
        // for the next read. No sign is accepted.
        while (m_at < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_at])) &&
               m_at - first < 18)
            ++m_at;
        if (m_at == first)
            unexpected("no number where one belongs");
        return std::stoll(std::string(m_text.substr(first, m_at - first)));
    }
    double real() {
        skipSpace();
        const std::size_t first = m_at;
        // Digits, points and signs are gathered, and strtod reads the number at their start; more
        // than 40 such characters are refused.
        while (m_at < m_text.size() && (std::isdigit(static_cast<unsigned char>(m_text[m_at])) ||
                                        m_text[m_at] == '.' || m_text[m_at] == '-' || m_text[m_at] == '+'))
            ++m_at;
        if (m_at == first || m_at - first > 40)
            unexpected("no number where one belongs");
        return std::strtod(std::string(m_text.substr(first, m_at - first)).c_str(), nullptr);
    }
    // Returns the next non-space character; the table reader uses it for the n or f mark of an
    // entry.
    char next() {
        skipSpace();
        if (m_at >= m_text.size())
            unexpected("the file ends early");
        return m_text[m_at++];
    }

private:
    std::string_view m_text;
    std::size_t m_at;
};

// One object of the file: its number and where its bytes lie.
struct ObjectSpan {
    long long number = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

struct CrossReference {
    // These come from the table and are then sorted by offset, so that each span can end where the
    // next one begins.
    std::vector<ObjectSpan> objects;  // in the order of the file
    std::size_t tableAt = 0;
    long long size = 0;   // the trailer's /Size
    std::string trailer;  // its dictionary, from "<<" to ">>"
};

CrossReference readCrossReference(std::string_view pdf) {
    // The last startxref is taken; 9 is its length, so the number after it is read next.
    const std::size_t startxref = pdf.rfind("startxref");
    if (startxref == std::string_view::npos)
        unexpected("no cross-reference table");
    Reader end(pdf, startxref + 9);
    const long long tableAt = end.integer();
    // The table must start before the startxref keyword.
    if (tableAt < 0 || static_cast<std::size_t>(tableAt) >= startxref)
        unexpected("the cross-reference table is not where the file says");
    CrossReference xref;
    xref.tableAt = static_cast<std::size_t>(tableAt);
    Reader table(pdf, xref.tableAt);
    table.expect("xref");
    // Each subsection is a first object number and a count, followed by count entries of offset,
    // generation and an n or f mark.
    while (!table.startsWith("trailer")) {
        const long long first = table.integer();
        const long long count = table.integer();
        // A count beyond the file's byte size is refused before the loop runs.
        if (count > static_cast<long long>(pdf.size()))
            unexpected("a cross-reference section longer than the file");
        for (long long i = 0; i < count; ++i) {
            const long long offset = table.integer();
            table.integer();  // the generation
            const char kind = table.next();
            if (kind == 'n') {
                // An object in use must lie after the file's first byte and before the table.
                if (offset <= 0 || static_cast<std::size_t>(offset) >= xref.tableAt)
                    unexpected("an object outside the file");
                xref.objects.push_back({first + i, static_cast<std::size_t>(offset), 0});
            } else if (kind != 'f' || first + i != 0) {
                unexpected("a cross-reference entry of a kind not written here");
            }
        }
    }
    table.expect("trailer");
    table.skipSpace();
    const std::size_t trailerAt = table.at();
    // The trailer dictionary is taken up to the first >> after it, the >> included.
    const std::size_t trailerEnd = pdf.find(">>", trailerAt);
    if (trailerEnd == std::string_view::npos || trailerEnd > startxref)
        unexpected("no trailer");
    xref.trailer = std::string(pdf.substr(trailerAt, trailerEnd + 2 - trailerAt));
    const std::size_t sizeAt = xref.trailer.find("/Size");
    if (sizeAt == std::string::npos)
        unexpected("no /Size in the trailer");
    xref.size = Reader(xref.trailer, sizeAt + 5).integer();
    // /Size must be at least 1, which is object 0 alone, and no larger than the file's byte count.
    if (xref.size < 1 || xref.size > static_cast<long long>(pdf.size()))
        unexpected("a /Size that the file cannot hold");

    std::sort(xref.objects.begin(), xref.objects.end(),
              [](const ObjectSpan& a, const ObjectSpan& b) { return a.begin < b.begin; });
    for (std::size_t i = 0; i < xref.objects.size(); ++i) {
        ObjectSpan& object = xref.objects[i];
        // Each object runs to the next one's offset, and the last one runs to the table, so any
        // bytes between objects go with the object before them.
        object.end = i + 1 < xref.objects.size() ? xref.objects[i + 1].begin : xref.tableAt;
        Reader header(pdf, object.begin);
        // The span must start with its own object number, e.g. 12 for the entry of object 12.
        if (header.integer() != object.number)
            unexpected("object " + std::to_string(object.number) + " is not where the table says");
    }
    if (xref.objects.empty())
        unexpected("no objects");
    return xref;
}

std::string figure(double v) {
    char text[64];
    // Four decimals, e.g. 595.2756.
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
}

// The position of `key` in the dictionary part of an object (before any
// stream), followed by a delimiter; npos when it has none.
std::size_t findKey(std::string_view object, std::string_view key) {
    // Keys are looked for only before the first "stream", so the stream's data cannot match.
    const std::size_t stream = object.find("stream");
    const std::string_view dictionary = object.substr(0, stream);
    for (std::size_t at = dictionary.find(key); at != std::string_view::npos;
         at = dictionary.find(key, at + 1)) {
        const std::size_t after = at + key.size();
        // The key must be followed by a non-alphanumeric byte, so /Page does not match /Pages; a
        // key at the very end of the dictionary part is not found.
        if (after < dictionary.size() && !std::isalnum(static_cast<unsigned char>(dictionary[after])))
            return at;
    }
    return std::string_view::npos;
}

// A page object with the exact box, and how far its drawing must move up
// to keep its place from the top edge of the box Qt gave it.
struct PageEdit {
    std::string object;
    double shift = 0;
};

PageEdit withBox(std::string_view object, double width, double height) {
    // A page carrying a crop box is refused, as only the media box is rewritten.
    if (findKey(object, "/CropBox") != std::string_view::npos)
        unexpected("a page with a crop box");
    const std::size_t box = findKey(object, "/MediaBox");
    if (box == std::string_view::npos)
        unexpected("a page without a media box");
    // 9 is the length of /MediaBox; the array is read as left, bottom, right and top, and the
    // right is replaced.
    Reader corners(object, box + 9);
    corners.expect("[");
    const double left = corners.real(), bottom = corners.real();
    corners.real();
    const double top = corners.real();
    corners.expect("]");
    if (left != 0 || bottom != 0)
        unexpected("a page whose box does not start at 0 0");
    // The text before the key and after the closing bracket is kept. The shift is the new height
    // minus the old top. A box 842 high asked to be 300 gives −542, and a mark 42 points below the
    // old top then lies 42 points below the new one.
    return {std::string(object.substr(0, box)) + "/MediaBox [0 0 " + figure(width) + " " + figure(height) +
                "]" + std::string(object.substr(corners.at())),
            height - top};
}

// The page object with the content stream `number` drawn before its own.
std::string withFirstContents(const std::string& object, long long number) {
    // 9 is the length of /Contents.
    const std::size_t contents = findKey(object, "/Contents");
    if (contents == std::string::npos)
        unexpected("a page without contents");
    Reader value(object, contents + 9);
    std::string streams;
    // A contents array keeps its references as written, and a single n g R reference is rebuilt
    // from its numbers. In both cases the new stream comes first in a new array, and since a
    // page's streams are drawn as one, its cm moves everything that follows.
    if (value.startsWith("[")) {
        value.expect("[");
        const std::size_t first = value.at();
        const std::size_t close = object.find(']', first);
        if (close == std::string::npos)
            unexpected("a page's contents without their end");
        streams = object.substr(first, close - first);
        value = Reader(object, close + 1);
    } else {
        const long long stream = value.integer();
        const long long generation = value.integer();
        value.expect("R");
        streams = std::to_string(stream) + " " + std::to_string(generation) + " R";
    }
    return object.substr(0, contents) + "/Contents [" + std::to_string(number) + " 0 R " + streams + "]" +
           object.substr(value.at());
}

bool isPage(std::string_view object) {
    const std::size_t type = findKey(object, "/Type");
    if (type == std::string_view::npos)
        return false;
    // 5 is the length of /Type.
    Reader value(object, type + 5);
    value.skipSpace();
    const std::string_view name = object.substr(value.at());
    // Only /Page followed by a non-alphanumeric byte counts, so a /Pages node is copied unchanged.
    return name.starts_with("/Page") &&
           (name.size() == 5 || !std::isalnum(static_cast<unsigned char>(name[5])));
}

}  // namespace

std::string withExactPageSize(std::string_view pdf, double widthPoints, double heightPoints) {
    // NaN fails both comparisons, so it is refused along with zero, negative and infinite sizes.
    if (!(widthPoints > 0 && heightPoints > 0 && std::isfinite(widthPoints) && std::isfinite(heightPoints)))
        unexpected("a page of no size");
    const CrossReference xref = readCrossReference(pdf);
    // The bytes before the first object, the header among them, are copied as they are.
    std::string out(pdf.substr(0, xref.objects.front().begin));
    std::vector<std::pair<long long, std::size_t>> offsets;  // object, where it is written
    std::string added;                                       // the new content streams
    std::vector<long long> addedNumbers;
    std::vector<std::size_t> addedAt;
    // New content streams take numbers from the old /Size upwards, after every listed object.
    long long nextNumber = xref.size;
    int pages = 0;
    for (const ObjectSpan& span : xref.objects) {
        const std::string_view object = pdf.substr(span.begin, span.end - span.begin);
        // Each object's new offset is recorded before the object is written, as the edits change
        // the lengths ahead of later objects.
        offsets.emplace_back(span.number, out.size());
        if (!isPage(object)) {
            out += object;
            continue;
        }
        ++pages;
        PageEdit edit = withBox(object, widthPoints, heightPoints);
        // A page whose box top already equals the new height needs no move and gets no stream.
        if (edit.shift != 0) {
            const std::string move = "1 0 0 1 0 " + figure(edit.shift) + " cm";
            edit.object = withFirstContents(edit.object, nextNumber);
            addedNumbers.push_back(nextNumber);
            addedAt.push_back(added.size());
            // /Length counts only the operator line, which is the bytes between the line end after
            // stream and the newline before endstream.
            added += std::to_string(nextNumber) + " 0 obj\n<<\n/Length " + std::to_string(move.size()) +
                     "\n>>\nstream\n" + move + "\nendstream\nendobj\n";
            ++nextNumber;
        }
        out += edit.object;
    }
    if (pages == 0)
        unexpected("no pages");
    // The new streams go after all the copied objects, and their places, recorded relative to
    // added, are rebased here.
    const std::size_t addedBase = out.size();
    out += added;
    for (std::size_t i = 0; i < addedNumbers.size(); ++i)
        offsets.emplace_back(addedNumbers[i], addedBase + addedAt[i]);

    // A zero place marks a number with no object; object 0 always has one.
    std::vector<std::size_t> where(static_cast<std::size_t>(nextNumber), 0);
    for (const auto& [number, at] : offsets) {
        // A number at or above nextNumber is refused before it could index past the end of where.
        if (number <= 0 || number >= nextNumber)
            unexpected("an object numbered beyond the trailer's /Size");
        where[static_cast<std::size_t>(number)] = at;
    }
    const std::size_t tableAt = out.size();
    out += "xref\n0 " + std::to_string(nextNumber) + "\n";
    for (long long number = 0; number < nextNumber; ++number) {
        char entry[32];
        const std::size_t at = where[static_cast<std::size_t>(number)];
        // Each entry is 20 bytes: a 10-digit offset, a 5-digit generation and the mark. Numbers
        // without an object are written free with generation 65535, and every object in use is
        // written with generation 0.
        if (at == 0)
            std::snprintf(entry, sizeof entry, "%010d %05d f \n", 0, 65535);
        else
            std::snprintf(entry, sizeof entry, "%010zu %05d n \n", at, 0);
        out += entry;
    }
    // The old trailer is reused with only its /Size number replaced, so its other entries stay.
    std::string trailer = xref.trailer;
    const std::size_t sizeAt = trailer.find("/Size");
    Reader sizeValue(trailer, sizeAt + 5);
    sizeValue.integer();
    trailer =
        trailer.substr(0, sizeAt) + "/Size " + std::to_string(nextNumber) + trailer.substr(sizeValue.at());
    // startxref points to the new table, which follows all the objects.
    out += "trailer\n" + trailer + "\nstartxref\n" + std::to_string(tableAt) + "\n%%EOF\n";
    return out;
}

}  // namespace halvex
