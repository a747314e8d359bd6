#include "core/eventscript/script_decoder.h"

#include "core/base/hex_number.h"
#include "core/events/record_space.h"
#include "core/eventscript/parameter_value.h"
#include "core/eventscript/script_text.h"

#include <algorithm>

namespace margrove {

namespace {

constexpr std::size_t BytesPerLine = 16;

void appendHexByte(std::string& out, std::uint8_t byte) {
    out += hexNumber(byte, 2);
}

void appendBytesLine(std::string& out, std::span<const std::uint8_t> bytes) {
    if (bytes.empty())
        return;
    out += BytesDirective;
    for (std::uint8_t byte : bytes) {
        out += ' ';
        appendHexByte(out, byte);
    }
    out += '\n';
}

void appendRawPiece(std::string& out, std::span<const std::uint8_t> piece) {
    std::size_t lineStart = 0;
    std::size_t at = 0;
    while (at < piece.size()) {
        if (piece[at] != 0) {
            ++at;
        } else {
            const auto runEnd = static_cast<std::size_t>(
                std::find_if(piece.begin() + static_cast<std::ptrdiff_t>(at), piece.end(),
                             [](std::uint8_t byte) { return byte != 0; }) -
                piece.begin());
            if (runEnd - at < BytesPerLine && runEnd < piece.size()) {
                at = std::min(runEnd, lineStart + BytesPerLine);
            } else {
                appendBytesLine(out, piece.subspan(lineStart, at - lineStart));
                out += ZeroDirective;
                out += ' ';
                out += std::to_string(runEnd - at);
                out += '\n';
                lineStart = at = runEnd;
            }
        }
        if (at - lineStart >= BytesPerLine) {
            appendBytesLine(out, piece.subspan(lineStart, BytesPerLine));
            lineStart += BytesPerLine;
        }
    }
    appendBytesLine(out, piece.subspan(lineStart));
}

void appendInstruction(std::string& out, const InstructionFormat& format,
                       std::span<const std::uint8_t> parameters) {
    out += format.textName;
    out += '(';
    std::size_t at = 0;
    for (std::size_t i = 0; i < format.parameters.size(); ++i) {
        if (i > 0)
            out += ',';
        const ParameterTypeCode type = format.parameters[i];
        unsigned value = parameters[at];
        if (parameterSize(type) == 2)
            value |= static_cast<unsigned>(parameters[at + 1]) << 8;
        appendValueText(out, type, value);
        at += parameterSize(type);
    }
    out += ")\n";
}

} // namespace

std::string decodeRecord(std::span<const std::uint8_t> record, const InstructionSet& instructions,
                         std::size_t start) {
    // The encoder pads with zeros, so the zeros after the last non-zero byte
    // need no text: an instruction added at the end still fits.
    start = std::min(start, record.size());
    const std::size_t scriptEnd = recordUsedBytes(record);
    std::string script;
    std::size_t at = start;
    while (at < scriptEnd) {
        const InstructionFormat& format = instructions[record[at]];
        if (!format.decodable || format.size > record.size() - at)
            break;
        appendInstruction(script, format, record.subspan(at + 1, format.size - 1));
        at += format.size;
    }
    // Without an instruction between them the two raw pieces are one, so
    // that a run of zeros across start is one ".zero" line.
    std::string text;
    if (at == start) {
        appendRawPiece(text, record.first(scriptEnd));
        return text;
    }
    appendRawPiece(text, record.first(start));
    text += script;
    if (at < scriptEnd)
        appendRawPiece(text, record.subspan(at, scriptEnd - at));
    return text;
}

std::string bytesLines(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += BytesPerLine)
        appendBytesLine(text, bytes.subspan(at, std::min(BytesPerLine, bytes.size() - at)));
    return text;
}

} // namespace margrove
