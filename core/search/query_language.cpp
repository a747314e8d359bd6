/*
 * Turns typed query text, or a value picked from a line, into a SearchQuery that line matching can
 * compare number by number. The constructor indexes parameter names under a folded spelling. read
 * then picks one of three forms by looking for "(" first and "=" second, and passes the parts to
 * the reader of that form. PARAM=NUMBER queries and valueQuery meet in numberQuery, which converts
 * one number into the stored value of each slot sharing the name. denotedNumber and valueDenoting
 * are the two directions of that conversion and must stay inverse to each other.
 */
#include "core/search/query_language.h"

#include "core/base/ascii_case.h"
#include "core/base/hex_digit.h"
#include "core/base/utf8.h"
#include "core/eventscript/parameter_value.h"
#include "core/langserv/closest_names.h"
#include "core/reflists/parameter_types.h"

#include <algorithm>
#include <map>

namespace margrove {

namespace {

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// The result views the caller's text, which must outlive it.
std::u16string_view trimmed(std::u16string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string trimmed(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return {};
    return std::string(text.substr(begin, text.find_last_not_of(" \t") - begin + 1));
}

std::string quoted(std::u16string_view text) {
    std::string out(1, '\'');
    out += utf16ToUtf8(text);
    out += '\'';
    return out;
}

// The closest names go both into the message, as "; closest: A, B", and into the reading as a
// list, so a caller need not take the message apart.
QueryReading refused(std::string reason, std::vector<std::string> closest = {}) {
    if (!closest.empty()) {
        reason += "; closest: ";
        for (std::size_t i = 0; i < closest.size(); ++i) {
            reason += i == 0 ? "" : ", ";
            reason += closest[i];
        }
    }
    return {std::nullopt, std::move(reason), std::move(closest)};
}

QueryReading found(SearchQuery query) {
    return {std::move(query), {}, {}};
}

// A NUMBER of a query: decimal with an optional sign, or "0x" and hexadecimal
// digits; held at a cap past every parameter's range so that none overflows.
std::optional<long long> readNumber(std::u16string_view text) {
    constexpr long long Beyond = 1ll << 40;
    unsigned base = 10;
    bool negative = false;
    // A sign and 0x exclude each other: "-0x5" goes to the decimal branch, where "x" is no digit.
    // A bare "0x" is too short for this branch and fails the same way.
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    long long magnitude = 0;
    for (char16_t c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0 || digit >= static_cast<int>(base))
            return std::nullopt;
        // Clamping at each step keeps the next one small: 2^40 * 16 + 15 still fits a long long. A
        // capped number stays above 65535, so valueDenoting rejects it for every type.
        magnitude = std::min(Beyond, magnitude * base + digit);
    }
    return negative ? -magnitude : magnitude;
}

// The number of distinct values a type has: 256 for one byte, 65536 for two.
long long spanOf(const ParameterType& syntax) {
    return 1ll << (8 * syntax.bytes);
}

} // namespace

long long denotedNumber(ParameterTypeCode type, unsigned value) {
    const ParameterType& syntax = parameterType(type);
    const long long span = spanOf(syntax);
    const long long number = value % span;
    // In the upper half of a signed decimal type the value stands for a negative number: byte 255
    // gives 255 - 256 = -1. A signed hexadecimal byte FF stays 255, since its digits are written
    // without a sign.
    return syntax.base == 10 && syntax.isSigned && number >= span / 2 ? number - span : number;
}

std::optional<unsigned> valueDenoting(ParameterTypeCode type, long long number) {
    const ParameterType& syntax = parameterType(type);
    const long long span = spanOf(syntax);
    const bool signedDecimal = syntax.base == 10 && syntax.isSigned;
    const long long lowest = signedDecimal ? -span / 2 : 0;
    const long long highest = signedDecimal ? span / 2 - 1 : span - 1;
    if (number < lowest || number > highest)
        return std::nullopt;
    // Adding the span first keeps the remainder from being negative: for a signed decimal byte, -1
    // becomes 255 % 256 = 255, and 12 becomes 268 % 256 = 12.
    return static_cast<unsigned>((number + span) % span);
}

QueryLanguage::QueryLanguage(const ReferenceTableSet& tables, const InstructionSet& instructions)
    : instructions_(instructions) {
    const AnsiCodePage& page = instructions.codePage();
    std::map<std::string, std::string> distinct; // the first spelling of each folded name
    // names_ is filled for all 16 slots of every opcode, while the folded names and the index take
    // just the slots a line can write. Going up through the opcodes is what puts the lists in
    // slots_ in opcode order.
    for (std::size_t opcode = 0; opcode < OpcodeCount; ++opcode) {
        const InstructionFormat& format = instructions[static_cast<std::uint8_t>(opcode)];
        for (std::size_t slot = 0; slot < ParameterSlots; ++slot)
            names_(opcode, slot) =
                utf16ToUtf8(page.toWide(trimmed(tables.ParameterNames(opcode, slot))));
        // Only the opcode that a line's name encodes to is ever written by a
        // line: not a later one of the same name, nor one with an Array.
        const bool written = !format.arrayParameter &&
                             instructions.opcodeNamed(utf8ToUtf16(format.textName)) == opcode;
        for (std::size_t slot = 0; written && slot < format.parameters.size(); ++slot) {
            std::string& folded = foldedNames_(opcode, slot);
            // The key stays in ANSI bytes, unlike the UTF-8 in names_. foldedParameterName has to
            // convert, trim and lower-case typed names in the same way, or lookups would miss.
            folded = trimmed(tables.ParameterNames(opcode, slot));
            lowerCaseAscii(folded);
            slots_[folded].emplace_back(static_cast<std::uint8_t>(opcode),
                                        static_cast<std::uint8_t>(slot));
            // emplace leaves an existing entry alone, so a later spelling that differs in ASCII
            // case does not replace the first.
            distinct.emplace(folded, names_(opcode, slot));
        }
    }
    for (auto& [folded, name] : distinct)
        distinctNames_.push_back(std::move(name));
}

const std::string& QueryLanguage::parameterName(std::uint8_t opcode, std::size_t slot) const {
    return names_(opcode, slot);
}

QueryReading QueryLanguage::read(std::u16string_view text) const {
    text = trimmed(text);
    if (text.empty())
        return refused("empty query; expected NAME, NAME(V1,V2,...) or PARAM=NUMBER");
    const std::size_t open = text.find(u'(');
    // Testing for "(" before "=" means that text holding both is read as a name with values.
    if (open != std::u16string_view::npos)
        return readNameAndValues(trimmed(text.substr(0, open)), text.substr(open));
    // The split is at the last "=", so a parameter name may itself contain one: "A=B=5" reads as
    // name "A=B" and number "5".
    const std::size_t equals = text.rfind(u'=');
    if (equals != std::u16string_view::npos)
        return readParameterNumber(trimmed(text.substr(0, equals)),
                                   trimmed(text.substr(equals + 1)));
    const std::optional<std::uint8_t> opcode = instructions_.opcodeNamed(text);
    if (!opcode) {
        QueryReading reading = unknownInstruction(text);
        // Cleared here and not in unknownInstruction, because NAME(...) with an unknown name
        // shares that function and is still shaped like a query.
        reading.shapedLikeAQuery = false;
        return reading;
    }
    return found(nameQuery(*opcode));
}

QueryReading QueryLanguage::unknownInstruction(std::u16string_view name) const {
    return refused("unknown instruction " + quoted(name),
                   closestNames(instructions_, utf16ToUtf8(name)));
}

QueryReading QueryLanguage::readNameAndValues(std::u16string_view name,
                                              std::u16string_view values) const {
    if (name.empty())
        return refused("missing instruction name before '('");
    const std::size_t close = values.find(u')');
    if (close == std::u16string_view::npos)
        return refused("missing ')' at the end of the values");
    // read has already trimmed the whole query, so whatever follows ")" holds more than blanks.
    if (close + 1 < values.size())
        return refused("unexpected text after ')': " + quoted(trimmed(values.substr(close + 1))));
    const std::optional<std::uint8_t> opcode = instructions_.opcodeNamed(name);
    if (!opcode)
        return unknownInstruction(name);
    const InstructionFormat& format = instructions_[*opcode];
    // values still begins with "(", so for "(1,2)" close is 4 and the three characters from 1 on
    // are "1,2".
    const std::u16string_view inside = values.substr(1, close - 1);
    SearchQuery query = nameQuery(*opcode);
    query.form = QueryForm::NameAndValues;
    // Blank parentheses add no values, so NAME() places no condition on the line's values.
    if (!trimmed(inside).empty())
        for (std::size_t begin = 0;;) {
            // Without a further comma the end of the text serves as one, which also marks the last
            // value. In "1,,3" the second round starts at 2 and finds the comma at 2, so the value
            // is empty and "missing value 2" is reported.
            const std::size_t comma = std::min(inside.find(u',', begin), inside.size());
            const std::u16string_view value = trimmed(inside.substr(begin, comma - begin));
            const std::size_t slot = query.values.size();
            // Too many values are refused, but fewer are accepted and leave the remaining slots
            // open. The count in the message comes from all the commas, not from the slot where
            // reading stopped.
            if (slot >= format.parameters.size()) {
                const std::size_t count = std::ranges::count(inside, u',') + 1;
                return refused(format.textName + " takes " +
                               std::to_string(format.parameters.size()) + " values, found " +
                               std::to_string(count));
            }
            const ParameterType& syntax = parameterType(format.parameters[slot]);
            // An empty optional is stored for "*", which keeps later values at their slot's index.
            if (value == u"*") {
                query.values.emplace_back();
            } else if (const std::optional<unsigned> encoded =
                           parseValueText(format.parameters[slot], value)) {
                query.values.emplace_back(encoded);
            } else if (value.empty()) {
                return refused("missing value " + std::to_string(slot + 1) + "; expected a " +
                               syntax.helpText() + " or *");
            } else {
                // A value in the right notation but too large gets the range as its reason; other
                // text gets the expected notation.
                return refused(isOutOfRange(format.parameters[slot], value)
                                   ? "value " + quoted(value) + " is out of range for " +
                                         std::string(syntax.name) + ": " + std::string(syntax.range)
                                   : "value " + quoted(value) + " is not a " + syntax.helpText());
            }
            if (comma == inside.size())
                break;
            begin = comma + 1;
        }
    return found(std::move(query));
}

std::string QueryLanguage::foldedParameterName(std::u16string_view typed) const {
    std::string folded = trimmed(instructions_.codePage().toAnsi(typed));
    lowerCaseAscii(folded);
    return folded;
}

QueryReading QueryLanguage::readParameterNumber(std::u16string_view name,
                                                std::u16string_view number) const {
    const std::string folded = foldedParameterName(name);
    // The name is checked before the number, so when both are wrong the name is reported.
    if (!slots_.contains(folded))
        return refused("no parameter is named " + quoted(name),
                       closestOf(distinctNames_, utf16ToUtf8(name)));
    const std::optional<long long> value = readNumber(number);
    if (!value)
        return refused(quoted(number) +
                       " is no number; expected decimal (12, -1, +127) or hexadecimal with 0x "
                       "(0x0C)");
    std::optional<SearchQuery> query = numberQuery(folded, *value);
    if (!query)
        return refused("no parameter named " + quoted(name) + " can hold " + quoted(number));
    return found(std::move(*query));
}

std::optional<SearchQuery> QueryLanguage::numberQuery(const std::string& foldedName,
                                                      long long number) const {
    const auto slots = slots_.find(foldedName);
    if (slots == slots_.end())
        return std::nullopt;
    SearchQuery query;
    query.form = QueryForm::ParameterNumber;
    bool any = false;
    // Slots of one name can differ in type, so the number is converted for each and those that
    // cannot hold it are left out. For 300, a decimal byte slot drops out while an unsigned
    // decimal word slot stays with 300.
    for (const auto& [opcode, slot] : slots->second)
        if (const std::optional<unsigned> value =
                valueDenoting(instructions_[opcode].parameters[slot], number)) {
            query.wanted[opcode].push_back({slot, *value});
            any = true;
        }
    // When no slot can hold the number the result is nothing, not a query that could never match.
    return any ? std::optional(std::move(query)) : std::nullopt;
}

SearchQuery QueryLanguage::nameQuery(std::uint8_t opcode) const {
    // The form keeps its default here; readNameAndValues starts from this query and then sets its
    // own.
    SearchQuery query;
    query.opcode = opcode;
    return query;
}

std::optional<SearchQuery> QueryLanguage::valueQuery(std::uint8_t opcode, std::size_t slot,
                                                     unsigned value) const {
    const InstructionFormat& format = instructions_[opcode];
    if (slot >= format.parameters.size())
        return std::nullopt;
    // Going through the denoted number, not the raw value, lets slots of another size match: 255
    // in a signed decimal byte denotes -1, which a signed decimal word of the same name stores as
    // 65535.
    return numberQuery(foldedNames_(opcode, slot), denotedNumber(format.parameters[slot], value));
}

} // namespace margrove
