#include "core/events/event_record.h"
#include "core/eventscript/event_file_diff.h"
#include "core/eventscript/event_file_text.h"
#include "core/eventscript/script_decoder.h"
#include "core/files/text_file.h"
#include "core/platform/binary_file.h"
#include "tools/commands.h"
#include "tools/event_file_tables.h"
#include "tools/shared_options.h"

#include <algorithm>

namespace margrove::tools {

namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The bytes after the last whole record, as text shows them.
constexpr std::string_view TailHeaderLine = "; tail\n";

int runText(const CommandLine& line, ToolStreams& streams) {
    const std::size_t recordSize = eventRecordSize(line.has(PspOption.name));
    const std::unique_ptr<EventFileText> text = eventFileTextIn(line.arguments[0], true, streams);
    const std::string file = readInputFile(line.arguments[1], streams.in);
    const EventFileLayout layout = eventFileLayout(file.size(), recordSize);
    for (std::size_t index = 0; index < layout.records; ++index)
        streams.out << text->recordText(index,
                                        bytesOf(file).subspan(index * recordSize, recordSize));
    if (layout.tailSize > 0)
        streams.out << TailHeaderLine << bytesLines(bytesOf(file).last(layout.tailSize));
    return ExitSuccess;
}

// An event file read record by record from the start, so that comparing two
// files costs what comparing their bytes does and holds two records at most.
class RecordReader {
public:
    RecordReader(const std::string& path, std::size_t recordSize)
        : file_(BinaryFile::openExisting(path)),
          layout_(eventFileLayout(static_cast<std::size_t>(file_.size()), recordSize)),
          buffer_(recordSize) {}

    const EventFileLayout& layout() const { return layout_; }

    // The next record, read in turn; nothing past the last whole record.
    RecordBytes next(std::size_t index) {
        if (index >= layout_.records)
            return std::nullopt;
        file_.readExact(buffer_.data(), buffer_.size());
        return std::span<const std::uint8_t>(buffer_);
    }

    // The bytes after the last whole record, once every record is read.
    std::vector<std::uint8_t> tail() {
        std::vector<std::uint8_t> bytes(layout_.tailSize);
        file_.seek(static_cast<std::int64_t>(layout_.records * buffer_.size()));
        file_.readExact(bytes.data(), bytes.size());
        return bytes;
    }

private:
    BinaryFile file_;
    EventFileLayout layout_;
    std::vector<std::uint8_t> buffer_;
};

int runDiff(const CommandLine& line, ToolStreams& streams) {
    const std::size_t recordSize = eventRecordSize(line.has(PspOption.name));
    const bool brief = line.has("--brief");
    const std::string& pathA = line.arguments[1];
    const std::string& pathB = line.arguments[2];
    RecordReader a(pathA, recordSize);
    RecordReader b(pathB, recordSize);
    // Equal records are never decoded, and the tables are loaded only when
    // a record differs.
    std::unique_ptr<EventFileText> text;
    const auto tables = [&]() -> const EventFileText& {
        if (!text)
            text = eventFileTextIn(line.arguments[0], true, streams);
        return *text;
    };
    bool differ = false;
    const std::size_t records = std::max(a.layout().records, b.layout().records);
    for (std::size_t index = 0; index < records; ++index) {
        const RecordBytes recordA = a.next(index);
        const RecordBytes recordB = b.next(index);
        if (recordA && recordB && std::ranges::equal(*recordA, *recordB))
            continue;
        differ = true;
        if (brief)
            streams.out << tables().label(index) << '\n';
        else
            streams.out << recordDiff(pathA, pathB, index, recordA, recordB, tables());
    }
    const std::vector<std::uint8_t> tailA = a.tail();
    const std::vector<std::uint8_t> tailB = b.tail();
    if (tailA != tailB) {
        differ = true;
        streams.out << (brief ? "tail\n" : tailDiff(pathA, pathB, tailA, tailB));
    }
    return differ ? ExitFailure : ExitSuccess;
}

} // namespace

const Command& textCommand() {
    static const std::string help =
        "Loads DIR/lists/*.lst once and prints every record of EVENT-FILE to\n"
        "standard output as 'unpack' writes it: the header line '; NNN NAME', then\n"
        "the record's script text. Bytes after the last whole record follow a line\n"
        "'; tail' as .bytes lines. This is the form git's textconv diff driver\n"
        "expects:\n\n"
        "  git config diff.margrove.textconv \"margrove-lists text DIR\"\n\n" +
        optionsHelp(9, {PspHelp}) +
        "\n"
        "When a list file or EVENT-FILE cannot be read, the error goes to standard\n"
        "error with the file's name and the exit code is 1.\n";
    static const Command command{
        "text",
        "text [--psp] DIR EVENT-FILE",
        "print a whole event file as script text (for git's textconv)",
        help,
        ArgumentSpec{{PspOption}, 2, 2},
        runText,
    };
    return command;
}

const Command& diffCommand() {
    static const std::string help =
        "Compares EVENT-FILE-A and EVENT-FILE-B record by record. For each record\n"
        "that differs it prints a unified diff (three lines of context) of the two\n"
        "records' script texts, headed '--- EVENT-FILE-A NNN NAME' and\n"
        "'+++ EVENT-FILE-B NNN NAME'. A record that only one file holds shows whole\n"
        "as added or removed; differing bytes after the last whole record show as a\n"
        "'tail' piece of .bytes lines. Records whose bytes are equal are never\n"
        "decoded, and DIR/lists/*.lst is loaded only when a record differs.\n\n" +
        optionsHelp(
            11, {PspHelp, {"--brief", "one line per differing record, 'NNN NAME', and 'tail'"}}) +
        "\n"
        "Exit codes, as diff and cmp have them: 0 the files are identical, 1 they\n"
        "differ, 2 trouble (a file that cannot be read) or a wrong call.\n";
    static const Command command{
        "diff",
        "diff [--psp] [--brief] DIR EVENT-FILE-A EVENT-FILE-B",
        "show how two event files differ, record by record, as script text",
        help,
        ArgumentSpec{{PspOption, {"--brief", false}}, 3, 3},
        runDiff,
        ExitUsage,
    };
    return command;
}

} // namespace margrove::tools
