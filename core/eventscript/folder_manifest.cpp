#include "core/eventscript/folder_manifest.h"

#include "core/base/ascii_case.h"
#include "core/base/text_lines.h"
#include "core/eventscript/event_file_text.h"

#include <algorithm>
#include <charconv>

namespace margrove {

namespace {

constexpr std::string_view Blanks = " \t\r\n";

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Blanks) + 1 - first);
}

// The number after word on a line "word N"; nothing for any other line.
std::optional<std::size_t> countAfter(std::string_view line, std::string_view word) {
    line = trimmed(line);
    if (!line.starts_with(word) || line.size() == word.size() || line[word.size()] != ' ')
        return std::nullopt;
    const std::string_view digits = trimmed(line.substr(word.size()));
    std::size_t count = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return count;
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// A name that a reader, or a file system that ignores case, could take for
// a record file's: hexadecimal digits in any case, then the suffix in any case.
bool looksLikeARecordFile(std::string_view name) {
    if (name.size() <= RecordFileSuffix.size())
        return false;
    const std::string_view stem = name.substr(0, name.size() - RecordFileSuffix.size());
    const std::string_view suffix = name.substr(stem.size());
    return equalsIgnoringAsciiCase(suffix, RecordFileSuffix) &&
           std::ranges::all_of(stem, isHexDigit);
}

std::string countText(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

} // namespace

std::string folderManifestText(const FolderManifest& manifest) {
    return std::string(manifest.isPSP ? "PSP" : "PSX") + "\nrecords " +
           std::to_string(manifest.records.value_or(0)) + "\ntail " +
           std::to_string(manifest.tailBytes.value_or(0)) + "\n";
}

std::optional<FolderManifest> readFolderManifest(std::string_view text, std::string& fault) {
    std::vector<std::string_view> lines = textLines(text);
    while (!lines.empty() && trimmed(lines.back()).empty())
        lines.pop_back();
    FolderManifest manifest;
    const std::string_view platform = lines.empty() ? std::string_view() : trimmed(lines.front());
    if (platform != "PSX" && platform != "PSP") {
        fault = "its first line names neither PSX nor PSP";
        return std::nullopt;
    }
    manifest.isPSP = platform == "PSP";
    if (lines.size() == 1)
        return manifest;
    manifest.records = lines.size() == 3 ? countAfter(lines[1], "records") : std::nullopt;
    manifest.tailBytes = lines.size() == 3 ? countAfter(lines[2], "tail") : std::nullopt;
    if (!manifest.records || !manifest.tailBytes) {
        fault = "after the platform it must hold the lines 'records N' and 'tail N', and "
                "nothing else";
        return std::nullopt;
    }
    return manifest;
}

std::vector<FolderFault> unpackedFolderFaults(std::span<const std::string> names,
                                              const FolderManifest& manifest,
                                              std::optional<std::uint64_t> tailSize,
                                              std::size_t recordSize) {
    std::vector<FolderFault> faults;
    std::size_t records = 0;
    for (const std::string& name : names) {
        if (const auto index = recordFileIndex(name)) {
            ++records;
            continue;
        }
        if (looksLikeARecordFile(name))
            faults.push_back({name, "is named like a record file, but not as unpack names "
                                    "them (upper-case hexadecimal, at least three digits, then " +
                                        std::string(RecordFileSuffix) + "); rename or remove it"});
    }
    const std::string platformFile(PlatformFileName);
    const std::string tailFile(TailFileName);
    if (manifest.records && records != *manifest.records)
        faults.push_back(
            {platformFile, "says the folder holds " +
                               countText(*manifest.records, "record file", "record files") +
                               ", but it holds " + std::to_string(records) +
                               "; unpack again with --force"});
    const std::uint64_t tail = tailSize.value_or(0);
    if (tail >= recordSize)
        faults.push_back({tailFile, "holds " + std::to_string(tail) +
                                        " bytes, a whole record or more (" +
                                        std::to_string(recordSize) +
                                        "); the bytes after the last record are fewer"});
    else if (manifest.tailBytes && tail != *manifest.tailBytes)
        faults.push_back(
            {tailFile,
             (tailSize ? "holds " + std::to_string(tail) + " bytes" : std::string("is missing")) +
                 ", but " + platformFile + " says tail " + std::to_string(*manifest.tailBytes)});
    return faults;
}

} // namespace margrove
