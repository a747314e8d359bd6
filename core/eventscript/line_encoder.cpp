#include "core/eventscript/line_encoder.h"

#include "core/base/utf8.h"
#include "core/eventscript/conflict_marker.h"
#include "core/eventscript/parameter_value.h"
#include "core/eventscript/script_text.h"
#include "core/reflists/parameter_types.h"

#include <array>
#include <limits>
#include <span>

namespace margrove {

namespace {

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// A stretch of the line: [begin, end) in UTF-16 units.
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;

    std::size_t size() const { return end - begin; }
    bool empty() const { return begin == end; }
};

Span trimmed(std::u16string_view line, Span span) {
    while (span.begin < span.end && isBlank(line[span.begin]))
        ++span.begin;
    while (span.end > span.begin && isBlank(line[span.end - 1]))
        --span.end;
    return span;
}

// The blank-separated words of a stretch.
std::vector<Span> words(std::u16string_view line, Span span) {
    std::vector<Span> found;
    std::size_t at = span.begin;
    while (at < span.end) {
        while (at < span.end && isBlank(line[at]))
            ++at;
        const std::size_t begin = at;
        while (at < span.end && !isBlank(line[at]))
            ++at;
        if (at > begin)
            found.push_back({begin, at});
    }
    return found;
}

bool allDigits(std::u16string_view text, bool hex) {
    for (char16_t c : text) {
        const bool decimal = c >= u'0' && c <= u'9';
        const bool letter = (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
        if (!decimal && !(hex && letter))
            return false;
    }
    return !text.empty();
}

// "Word (unsigned) [Decimal]: 00000 to 65535".
std::string rangeText(const ParameterType& type) {
    return std::string(type.name) + ": " + std::string(type.range);
}

class LineEncoder {
public:
    LineEncoder(const InstructionSet& instructions, std::u16string_view line)
        : instructions_(instructions), line_(line) {}

    EncodedLine encode() {
        if (!line_.empty() && line_.back() == u'\r')
            line_.remove_suffix(1);
        if (isConflictMarkerLine(line_)) {
            fail({0, line_.size()}, std::string(UnresolvedConflictMessage));
            return std::move(result_);
        }
        const Span content = trimmed(line_, {0, line_.size()});
        if (content.empty() || line_[content.begin] == u';')
            return std::move(result_);
        if (line_[content.begin] == u'.')
            directive(content);
        else
            instruction(content);
        if (!result_.errors.empty()) {
            result_.bytes.clear();
            result_.zeroBytes = 0;
        }
        return std::move(result_);
    }

private:
    std::u16string_view text(Span span) const { return line_.substr(span.begin, span.size()); }
    std::string quoted(Span span) const {
        std::string out(1, '\'');
        out += utf16ToUtf8(text(span));
        out += '\'';
        return out;
    }
    void fail(Span span, std::string message) {
        result_.errors.push_back({span.begin, span.size(), std::move(message)});
    }

    void directive(Span content) {
        const std::vector<Span> parts = words(line_, content);
        const Span word = parts.front();
        const std::span<const Span> operands = std::span(parts).subspan(1);
        const std::string name = utf16ToUtf8(text(word));
        if (name == BytesDirective) {
            for (const Span& operand : operands) {
                if (operand.size() == 2 && allDigits(text(operand), true))
                    result_.bytes.push_back(
                        static_cast<std::uint8_t>(*parseValueText(2, text(operand))));
                else
                    fail(operand, std::string(BytesDirective) +
                                      " takes bytes of two hex digits, not " + quoted(operand));
            }
        } else if (name == ZeroDirective) {
            zeroCount(word, operands);
        } else {
            fail(word, "unknown directive " + quoted(word) + "; expected " +
                           std::string(BytesDirective) + " or " + std::string(ZeroDirective));
        }
    }

    void zeroCount(Span word, std::span<const Span> operands) {
        const std::string usage = std::string(ZeroDirective) + " takes one decimal count";
        if (operands.empty())
            return fail(word, usage);
        for (const Span& extra : operands.subspan(1))
            fail(extra, usage + ", not also " + quoted(extra));
        if (!allDigits(text(operands[0]), false))
            return fail(operands[0], usage + ", not " + quoted(operands[0]));
        constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
        std::uint64_t count = 0;
        for (char16_t c : text(operands[0])) {
            const auto digit = static_cast<std::uint64_t>(c - u'0');
            count = count > (most - digit) / 10 ? most : count * 10 + digit;
        }
        result_.zeroBytes = count;
    }

    void instruction(Span content) {
        const std::size_t open = line_.find(u'(', content.begin);
        if (open == std::u16string_view::npos || open >= content.end)
            return fail(content, knows(content) ? "expected '(' after " + quoted(content)
                                                : "unknown instruction " + quoted(content));
        const Span name{content.begin, open};
        const std::size_t close = line_.find(u')', open);
        const bool closed = close != std::u16string_view::npos && close < content.end;
        const Span arguments{open, closed ? close + 1 : content.end};
        if (closed) {
            const Span after = trimmed(line_, {close + 1, content.end});
            if (!after.empty() && line_[after.begin] != u';')
                fail(after, "unexpected text after ')': " + quoted(after));
        } else {
            fail(arguments, "missing ')' at the end of the values");
        }
        const std::optional<std::uint8_t> opcode =
            name.empty() ? std::nullopt : instructions_.opcodeNamed(text(name));
        if (!opcode)
            return fail(name.empty() ? Span{open, open + 1} : name,
                        name.empty() ? std::string("missing instruction name before '('")
                                     : "unknown instruction " + quoted(name));
        const InstructionFormat& format = instructions_[*opcode];
        if (format.arrayParameter)
            return fail(name, quoted(name) + " has an Array parameter (value " +
                                  std::to_string(*format.arrayParameter + 1) +
                                  "), which has no text form");
        if (closed)
            values(format, *opcode, arguments);
    }

    bool knows(Span name) const { return instructions_.opcodeNamed(text(name)).has_value(); }

    void values(const InstructionFormat& format, std::uint8_t opcode, Span arguments) {
        // The bytes grow once, to the size the instruction has, and the values
        // are found in place: a file packs thousands of lines. No instruction
        // takes more values than there are slots.
        std::array<Span, ParameterSlots> found;
        std::size_t count = 0;
        result_.bytes.reserve(format.size);
        const Span inside = trimmed(line_, {arguments.begin + 1, arguments.end - 1});
        if (!inside.empty()) {
            std::size_t begin = arguments.begin + 1;
            for (std::size_t at = begin; at < arguments.end; ++at)
                if (at == arguments.end - 1 || line_[at] == u',') {
                    if (count < found.size())
                        found[count] = trimmed(line_, {begin, at});
                    ++count;
                    begin = at + 1;
                }
        }
        const std::size_t expected = format.parameters.size();
        if (count != expected)
            return fail(arguments, format.textName + " takes " + counted(expected) + ", found " +
                                       std::to_string(count));
        result_.bytes.push_back(opcode);
        for (std::size_t i = 0; i < expected; ++i) {
            const ParameterTypeCode type = format.parameters[i];
            const std::optional<unsigned> value = parseValueText(type, text(found[i]));
            if (!value) {
                const ParameterType& syntax = parameterType(type);
                fail(found[i],
                     found[i].empty() ? "missing value; expected a " + syntax.helpText()
                     : isOutOfRange(type, text(found[i]))
                         ? "value " + quoted(found[i]) + " is out of range for " + rangeText(syntax)
                         : "value " + quoted(found[i]) + " is not a " + syntax.helpText());
                continue;
            }
            result_.bytes.push_back(static_cast<std::uint8_t>(*value & 0xFF));
            if (parameterSize(type) == 2)
                result_.bytes.push_back(static_cast<std::uint8_t>(*value >> 8));
        }
    }

    static std::string counted(std::size_t count) {
        if (count == 0)
            return "no values";
        return std::to_string(count) + (count == 1 ? " value" : " values");
    }

    const InstructionSet& instructions_;
    std::u16string_view line_;
    EncodedLine result_;
};

} // namespace

EncodedLine encodeLine(const InstructionSet& instructions, std::u16string_view line) {
    return LineEncoder(instructions, line).encode();
}

} // namespace margrove
