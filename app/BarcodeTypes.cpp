#include "BarcodeTypes.h"

#include <algorithm>

namespace halvex {

std::string itemText(const BarcodeTypeRow& row) {
    if (row.ItemText)
        return row.ItemText;
    return matrixInfo(*row.Type.matrix()).displayName;
}

const std::vector<TypeListEntry>& typeListEntries() {
    static const std::vector<TypeListEntry> entries = [] {
        auto groupOf = [](const BarcodeTypeRow& row) {
            const auto matrix = row.Type.matrix();
            return matrix ? matrixInfo(*matrix).group : SymbologyGroup::Linear;
        };
        std::vector<TypeListEntry> list;
        for (int row = 0; row < FirstRowsCount; ++row)
            list.push_back({row, groupOf(BarcodeTypeOfIndex[std::size_t(row)])});
        for (SymbologyGroup group : SymbologyGroupOrder) {
            list.push_back({-1, group});
            for (int row = FirstRowsCount; row < int(BarcodeTypeOfIndex.size()); ++row)
                if (groupOf(BarcodeTypeOfIndex[std::size_t(row)]) == group)
                    list.push_back({row, group});
        }
        return list;
    }();
    return entries;
}

int rowOfListPosition(int position) {
    const std::vector<TypeListEntry>& entries = typeListEntries();
    if (position < 0 || position >= int(entries.size()))
        return -1;
    return entries[std::size_t(position)].row;
}

int listPositionOfRow(int row) {
    if (row < 0)
        return -1;
    const std::vector<TypeListEntry>& entries = typeListEntries();
    const auto at =
        std::find_if(entries.begin(), entries.end(), [row](const TypeListEntry& e) { return e.row == row; });
    return at == entries.end() ? -1 : int(at - entries.begin());
}

bool rowMatchesFilter(const BarcodeTypeRow& row, std::string_view filter) {
    const std::string wanted = symbologyNameKey(filter);
    if (wanted.empty())
        return true;
    auto holds = [&wanted](std::string_view name) {
        return symbologyNameKey(name).find(wanted) != std::string::npos;
    };
    if (holds(itemText(row)))
        return true;
    const std::vector<std::string> names = symbologyNames(row.Type);
    return std::any_of(names.begin(), names.end(), holds);
}

int firstFoundRow(std::string_view filter) {
    const std::string wanted = symbologyNameKey(filter);
    int found = -1;
    for (const TypeListEntry& entry : typeListEntries()) {
        if (entry.row < 0)
            continue;
        const BarcodeTypeRow& row = BarcodeTypeOfIndex[std::size_t(entry.row)];
        if (symbologyNameKey(itemText(row)).starts_with(wanted))
            return entry.row;
        if (found < 0 && rowMatchesFilter(row, filter))
            found = entry.row;
    }
    return found;
}

CompletedValue completeValue(const BarcodeTypeRow& row, std::string_view value, const TKelBarcode& barcode) {
    CompletedValue out{std::string(value), {}};
    if (row.CompletedTo <= 0)
        return out;
    const std::size_t digits = static_cast<std::size_t>(row.CompletedTo);
    if (out.value.size() > digits) {
        out.notes.push_back({TEncodingNote::Cut, out.value.substr(digits), {}});
        out.value.resize(digits);
    } else if (out.value.size() < digits) {
        out.value.insert(0, digits - out.value.size(), '0');
        out.notes.push_back({TEncodingNote::Padded, {}, {}});
    }
    const std::string checked = barcode.DoCheckSumming(out.value);
    // A complete value typed with its right check digit went through
    // unchanged: nothing to tell.
    if (checked == value) {
        out.notes.clear();
    } else if (value.size() == digits + 1 && checked.size() == value.size()) {
        // The one digit cut was the check digit the user typed.
        out.notes = {
            {TEncodingNote::CheckDigitReplaced, std::string(value.substr(digits)), checked.substr(digits)}};
    } else if (checked.size() > out.value.size()) {
        out.notes.push_back({TEncodingNote::CheckDigit, checked.substr(out.value.size()), {}});
    }
    out.value = checked;
    return out;
}

}  // namespace halvex
