#include "core/eventscript/event_file_text.h"

#include "core/base/hex_number.h"
#include "core/base/text_lines.h"
#include "core/base/utf8.h"
#include "core/events/event_record.h"
#include "core/eventscript/folder_manifest.h"
#include "core/eventscript/script_decoder.h"

#include <algorithm>
#include <charconv>

namespace margrove {

namespace {

constexpr int IndexDigits = 3;

bool isUpperHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// C0 controls, DEL and the C1 controls (U+0080 to U+009F, which the 8-bit
// pages give for some bytes) would break the label's line or hide in it.
void appendEscapedName(std::string& out, std::string_view name) {
    for (std::size_t at = 0; at < name.size(); ++at) {
        const auto byte = static_cast<unsigned char>(name[at]);
        const bool c1 = byte == 0xC2 && at + 1 < name.size() &&
                        static_cast<unsigned char>(name[at + 1]) >= 0x80 &&
                        static_cast<unsigned char>(name[at + 1]) <= 0x9F;
        if (byte < 0x20 || byte == 0x7F || c1) {
            out += "\\x";
            out += hexNumber(c1 ? static_cast<unsigned char>(name[++at]) : byte, 2);
        } else {
            out += name[at];
        }
    }
}

} // namespace

std::string recordFileName(std::size_t index) {
    return hexNumber(index, IndexDigits) + std::string(RecordFileSuffix);
}

std::optional<std::size_t> recordFileIndex(std::string_view name) {
    if (!name.ends_with(RecordFileSuffix))
        return std::nullopt;
    const std::string_view digits = name.substr(0, name.size() - RecordFileSuffix.size());
    if (digits.size() < IndexDigits || !std::ranges::all_of(digits, isUpperHexDigit))
        return std::nullopt;
    std::size_t index = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), index, 16);
    if (error != std::errc() || recordFileName(index) != name)
        return std::nullopt;
    return index;
}

bool isOldRecordFileName(std::string_view name) {
    if (!name.ends_with(OldRecordFileSuffix))
        return false;
    const std::string_view stem = name.substr(0, name.size() - OldRecordFileSuffix.size());
    return recordFileIndex(std::string(stem) + std::string(RecordFileSuffix)).has_value();
}

std::string recordLabel(std::size_t index, std::string_view name) {
    std::string label = hexNumber(index, IndexDigits);
    if (!name.empty()) {
        label += ' ';
        appendEscapedName(label, name);
    }
    return label;
}

std::string recordHeaderLine(std::size_t index, std::string_view name) {
    return "; " + recordLabel(index, name) + '\n';
}

std::optional<std::size_t> headerRecordIndex(std::string_view script) {
    const std::vector<std::string_view> lines = textLines(script);
    if (lines.empty() || !lines.front().starts_with(';'))
        return std::nullopt;
    std::string_view rest = lines.front().substr(1);
    const std::size_t digitsAt = rest.find_first_not_of(" \t");
    if (digitsAt == 0 || digitsAt == std::string_view::npos)
        return std::nullopt;
    rest.remove_prefix(digitsAt);
    const std::size_t digits = std::ranges::find_if_not(rest, isUpperHexDigit) - rest.begin();
    if (digits < IndexDigits || (digits < rest.size() && rest[digits] != ' '))
        return std::nullopt;
    std::size_t index = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + digits, index, 16);
    if (error != std::errc())
        return std::nullopt;
    return index;
}

std::optional<std::string> otherRecordsHeader(std::string_view script, std::size_t index) {
    const std::optional<std::size_t> named = headerRecordIndex(script);
    if (!named || *named == index)
        return std::nullopt;
    return "header names record " + hexNumber(*named, IndexDigits) + " (" + std::to_string(*named) +
           ")";
}

bool holdsNoStatement(std::string_view script) {
    return std::ranges::all_of(textLines(script), [](std::string_view line) {
        const std::size_t first = line.find_first_not_of(" \t");
        return first == std::string_view::npos || line[first] == ';';
    });
}

EventFileText::EventFileText(const ReferenceTableSet& tables, const AnsiCodePage& codePage)
    : instructions_(tables, codePage) {
    names_.reserve(tables.EventNames.size());
    for (const std::string& name : tables.EventNames)
        names_.push_back(utf16ToUtf8(codePage.toWide(name)));
}

std::string_view EventFileText::eventName(std::size_t index) const {
    return index < names_.size() ? std::string_view(names_[index]) : std::string_view();
}

std::string EventFileText::label(std::size_t index) const {
    return recordLabel(index, eventName(index));
}

std::string EventFileText::recordText(std::size_t index,
                                      std::span<const std::uint8_t> record) const {
    return recordHeaderLine(index, eventName(index)) + decodeRecord(record, instructions_);
}

EventFileLayout eventFileLayout(std::size_t fileSize, std::size_t recordSize) {
    return {fileSize / recordSize, fileSize % recordSize};
}

void unpackEventFile(
    std::span<const std::uint8_t> file, bool isPSP, const EventFileText& text,
    const std::function<void(const std::string& name, std::string contents)>& write) {
    const std::size_t recordSize = eventRecordSize(isPSP);
    const EventFileLayout layout = eventFileLayout(file.size(), recordSize);
    for (std::size_t index = 0; index < layout.records; ++index)
        write(recordFileName(index),
              text.recordText(index, file.subspan(index * recordSize, recordSize)));
    if (layout.tailSize > 0) {
        const auto tail = file.last(layout.tailSize);
        write(std::string(TailFileName),
              std::string(reinterpret_cast<const char*>(tail.data()), tail.size()));
    }
    write(std::string(PlatformFileName),
          folderManifestText(FolderManifest{isPSP, layout.records, layout.tailSize}));
}

std::vector<std::string> unpackedFileNames(std::size_t fileSize, bool isPSP) {
    const EventFileLayout layout = eventFileLayout(fileSize, eventRecordSize(isPSP));
    std::vector<std::string> names;
    for (std::size_t index = 0; index < layout.records; ++index)
        names.push_back(recordFileName(index));
    if (layout.tailSize > 0)
        names.emplace_back(TailFileName);
    names.emplace_back(PlatformFileName);
    return names;
}

RecordFileRun recordFileRun(std::span<const std::string> names) {
    std::vector<std::size_t> present;
    for (const std::string& name : names)
        if (const auto index = recordFileIndex(name))
            present.push_back(*index);
    std::ranges::sort(present);
    RecordFileRun run;
    std::size_t expected = 0;
    for (std::size_t index : present) {
        if (index > expected)
            run.missing.push_back({expected, index - 1});
        expected = index + 1;
    }
    run.records = expected;
    return run;
}

bool packEventFile(std::size_t records,
                   const std::function<std::string(std::size_t index)>& readScript,
                   std::string_view tail, const InstructionSet& instructions,
                   std::size_t recordSize, const ScriptFaults& report, const ContentsSink& write) {
    bool faulty = false;
    for (std::size_t index = 0; index < records; ++index) {
        const std::string text = readScript(index);
        EncodedScript script = encodeScript(text, instructions, recordSize);
        if (const std::optional<std::string> header = otherRecordsHeader(text, index))
            script.errors.insert(
                script.errors.begin(),
                SourceError{1, 1, 1, *header + ", not " + hexNumber(index, IndexDigits)});
        if (!script.errors.empty())
            report(index, text, script.errors);
        faulty = faulty || !script.errors.empty();
        if (!faulty)
            write({reinterpret_cast<const char*>(script.record.data()), script.record.size()});
    }
    if (!faulty)
        write(tail);
    return !faulty;
}

bool replaceRecord(std::string& file, std::size_t index, std::span<const std::uint8_t> record) {
    if (record.empty() || index >= eventFileLayout(file.size(), record.size()).records)
        return false;
    std::copy(record.begin(), record.end(),
              file.begin() + static_cast<std::ptrdiff_t>(index * record.size()));
    return true;
}

} // namespace margrove
