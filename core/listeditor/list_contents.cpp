/*
 * Computes the shape, column widths and cell texts of the list editor's grid from the reference
 * tables. A list edit code picks the kind of contents, and each later question about size, width
 * or text branches on that kind. The public methods check the bounds before handing over to the
 * per-list helpers, which index the tables unchecked. Row 0 holds headers in each list, so table
 * entry n stands in row n + 1.
 */
#include "core/listeditor/list_contents.h"

#include "core/base/hex_number.h"
#include "core/listeditor/list_edit_mode.h"

namespace margrove {

namespace {

constexpr int BlankRows = 1024;
constexpr int BlankColumns = 2;
constexpr int EventCountPSX = 500;
constexpr int EventCountPSP = 750;
constexpr int NumberColumnWidth = 32;
constexpr int TextColumnWidth = 384;

// Instructions: number, name and description, then name, description and
// type of each parameter slot.
constexpr int ColumnsPerParameter = 3;
constexpr int FirstParameterColumn = 3;
// Three leading columns, then three for each slot: slot s starts at column 3 + 3 * s.
constexpr int InstructionColumns =
    FirstParameterColumn + ColumnsPerParameter * static_cast<int>(ParameterSlots);
// The values are offsets within a slot's three columns, so they must keep the order of the header
// texts in instructionHeader.
enum ParameterPart { PartName = 0, PartDescription = 1, PartType = 2 };
constexpr int OpcodeColumnWidth = 24;
constexpr int InstructionNameWidth = 128;
constexpr int ParameterTextWidth = 96;
constexpr int ParameterTypeWidth = 48;

int eventCount(bool isPSP) {
    return isPSP ? EventCountPSP : EventCountPSX;
}

std::optional<int> numberAndTextWidth(int column) {
    switch (column) {
    case 0:
        return NumberColumnWidth;
    case 1:
        return TextColumnWidth;
    default:
        return std::nullopt;
    }
}

std::optional<int> instructionColumnWidth(int column) {
    if (column == 0)
        return OpcodeColumnWidth;
    if (column == 1)
        return InstructionNameWidth;
    if (column < FirstParameterColumn)
        return std::nullopt; // the description column keeps whatever width it has
    // Column 8 is (8 - 3) % 3 = 2, a type column, 48 wide; column 7 gives 1, a description, 96
    // wide.
    return (column - FirstParameterColumn) % ColumnsPerParameter == PartType ? ParameterTypeWidth
                                                                             : ParameterTextWidth;
}

// Row 1 is event 0. The PSP flag changes only the heading here; how far the rows go is decided by
// rowCount.
CellText eventCell(const ReferenceTableSet& tables, bool isPSP, int row, int column) {
    if (row == 0)
        return std::string(column == 1 ? (isPSP ? "PSP Event Names" : "PSX Event Names") : "");
    const auto event = static_cast<std::size_t>(row - 1);
    return column == 0 ? hexNumber(event, 3) : tables.EventNames[event];
}

CellText instructionHeader(int column) {
    if (column == 0)
        return std::string();
    if (column == 1)
        return std::string("Ins Name");
    if (column == 2)
        return std::string("Ins Desc");
    static const char* const parts[] = {" Name", " Desc", " Type"};
    std::string header("P");
    // Slots are numbered from 1 in the headings: column 7 gives (7 - 3) / 3 + 1 = 2 and part 1,
    // hence "P2 Desc".
    header += std::to_string((column - FirstParameterColumn) / ColumnsPerParameter + 1);
    header += parts[(column - FirstParameterColumn) % ColumnsPerParameter];
    return header;
}

CellText instructionCell(const ReferenceTableSet& tables, int row, int column) {
    if (row == 0)
        return instructionHeader(column);
    // Row 0 has returned above, so the subtraction cannot wrap to a huge index.
    const auto opcode = static_cast<std::size_t>(row - 1);
    if (column == 0)
        return hexNumber(opcode, 2);
    if (column == 1)
        return tables.InstructionNames[opcode];
    if (column == 2)
        return tables.InstructionDescriptions[opcode];
    // The quotient picks the slot and the remainder its part: column 10 is slot 2, part 1, the
    // third parameter's description.
    const auto slot =
        static_cast<std::size_t>((column - FirstParameterColumn) / ColumnsPerParameter);
    switch ((column - FirstParameterColumn) % ColumnsPerParameter) {
    case PartName:
        return tables.ParameterNames(opcode, slot);
    case PartDescription:
        return tables.ParameterDescriptions(opcode, slot);
    default:
        // Types appear as plain decimal numbers, unlike the opcode column, which is hexadecimal.
        return std::to_string(tables.ParameterTypes(opcode, slot));
    }
}

CellText fontCell(const ReferenceTableSet& tables, int row, int column) {
    if (row == 0)
        return std::string(column == 1 ? "Font" : "");
    const auto entry = static_cast<std::size_t>(row - 1);
    if (column == 0)
        return hexNumber(entry, 3);
    // Font entries are UTF-16, so the cell takes the variant's wide alternative, while the number
    // and heading cells take the 8-bit one.
    return tables.FontTable[entry];
}

} // namespace

ListContents ListContents::blank() {
    // The null table pointer is never followed, because cell returns empty text for the blank kind
    // before any table is read.
    return ListContents(Kind::Blank, nullptr, false);
}

int ListContents::rowCount() const {
    switch (kind_) {
    case Kind::EventNames:
        // The extra row is the header: 751 rows for the PSP, 501 for the PSX. The blank grid's
        // 1024 already includes it.
        return eventCount(isPSP_) + 1;
    case Kind::Instructions:
        return static_cast<int>(OpcodeCount) + 1;
    case Kind::Font:
        return static_cast<int>(FontEntriesLoaded) + 1;
    case Kind::Blank:
        break;
    }
    return BlankRows;
}

int ListContents::columnCount() const {
    return kind_ == Kind::Instructions ? InstructionColumns : BlankColumns;
}

std::optional<int> ListContents::columnWidth(int column) const {
    // Without this check a column past the last slot would still get a parameter width, since the
    // helper only looks at the remainder.
    if (column < 0 || column >= columnCount())
        return std::nullopt;
    switch (kind_) {
    case Kind::EventNames:
    case Kind::Font:
        return numberAndTextWidth(column);
    case Kind::Instructions:
        return instructionColumnWidth(column);
    case Kind::Blank:
        break;
    }
    return std::nullopt;
}

CellText ListContents::cell(int row, int column) const {
    // Keeps the helpers within the tables: a negative row would otherwise become a very large
    // index after the cast.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return std::string();
    switch (kind_) {
    case Kind::EventNames:
        return eventCell(*tables_, isPSP_, row, column);
    case Kind::Instructions:
        return instructionCell(*tables_, row, column);
    case Kind::Font:
        return fontCell(*tables_, row, column);
    case Kind::Blank:
        break;
    }
    return std::string();
}

// The result holds a pointer to tables, so the caller must keep them alive as long as the
// contents. The PSP flag matters only to the event names.
std::optional<ListContents> listContentsFor(std::uint8_t code, const ReferenceTableSet& tables,
                                            bool isPSP) {
    switch (code) {
    case ListEventNames:
        return ListContents(ListContents::Kind::EventNames, &tables, isPSP);
    case ListInstructions:
        return ListContents(ListContents::Kind::Instructions, &tables, isPSP);
    case ListFont:
        return ListContents(ListContents::Kind::Font, &tables, isPSP);
    default:
        return std::nullopt;
    }
}

} // namespace margrove
