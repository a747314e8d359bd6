/*
 * Makes a PPF 3.0 patch by comparing two images chunk by chunk and hands it to a sink in pieces.
 * makePpf checks its input, then PatchMaker writes the header and gathers nearby differences into
 * records. Output collects in out_ and leaves it only once a record exists, so equal images give
 * the sink nothing and return false. Records are copied out of the chunk in memory, so one that
 * may still grow makes the next chunk start at its first byte.
 */
#include "core/patch/ppf_make.h"

#include "core/base/escaped_name.h"
#include "core/base/refusal.h"
#include "core/patch/ppf_patch.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace margrove::patch {

namespace {

// Must stay above LongestRecord plus JoinDistance: a chunk may start again at a pending record and
// has to reach further than the one before.
constexpr std::size_t ChunkSize = 1024 * 1024;
constexpr std::size_t BlockSize = 4096;
// A record takes in the next differing byte when it is fewer than this many
// bytes after the record's last one.
constexpr std::uint64_t JoinDistance = 9;
// Output is handed on in pieces of about this size.
constexpr std::size_t PieceSize = 1024 * 1024;

// The first and last byte of a record.
struct Differing {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
};

// Good for one make() only: wroteRecord_ is not reset, and a_ and b_ point into buffers that end
// with that call.
class PatchMaker {
public:
    PatchMaker(const disc::ByteSource& original, const disc::ByteSource& modified,
               const MakeOptions& options, const ContentsSink& sink)
        : original_(original), modified_(modified), options_(options), sink_(sink),
          commonEnd_(original.size()), end_(modified.size()) {}

    bool make() {
        writeHeader();
        std::vector<std::uint8_t> originalChunk(ChunkSize);
        std::vector<std::uint8_t> modifiedChunk(ChunkSize);
        a_ = originalChunk.data();
        b_ = modifiedChunk.data();
        std::optional<Differing> pending;
        std::uint64_t chunkStart = 0;
        while (chunkStart < end_) {
            const std::uint64_t chunkEnd = readChunk(chunkStart);
            // After a chunk is read again, the search goes on behind the pending record's last
            // byte.
            std::uint64_t from = pending ? pending->last + 1 : chunkStart;
            for (std::uint64_t at; (at = nextDifference(from, chunkEnd)) < chunkEnd;
                 from = at + 1) {
                // With the last byte at 100, a difference at 108 joins and one at 109 opens a new
                // record. The second test keeps the length, both ends counted, within
                // LongestRecord.
                if (pending && at - pending->last < JoinDistance &&
                    at - pending->first < LongestRecord) {
                    pending->last = at;
                    continue;
                }
                if (pending)
                    writeRecord(*pending);
                pending = Differing{at, at};
            }
            // With the chunk ending at 1000, a record whose last byte is 995 may take in byte
            // 1000, while one ending at 991 is 9 away and final. A full record, or one in the last
            // chunk, is final too.
            const bool mayGrow = pending && chunkEnd < end_ &&
                                 chunkEnd - pending->last < JoinDistance &&
                                 pending->last - pending->first + 1 < LongestRecord;
            if (mayGrow) {
                // Read again from the record's start, so that its bytes are in
                // the next chunk whatever it takes in there.
                chunkStart = pending->first;
                continue;
            }
            if (pending)
                writeRecord(*pending);
            pending.reset();
            chunkStart = chunkEnd;
        }
        if (!wroteRecord_)
            return false;
        // May be an empty piece, when the last record had just filled one.
        sink_(out_);
        return true;
    }

private:
    void writeHeader() {
        out_ = "PPF30";
        out_ += '\x02';
        std::string description = options_.description;
        // Pads with spaces to the fixed width; checkDescription has already refused a longer text,
        // which this would cut.
        description.resize(DescriptionSize, ' ');
        out_ += description;
        std::vector<std::uint8_t> block;
        // The modified image is at least as long as the original, so one size test covers both
        // reads.
        if (options_.validation && original_.size() >= BinValidationOffset + ValidationSize) {
            block.resize(ValidationSize);
            std::vector<std::uint8_t> modifiedBlock(ValidationSize);
            original_.readAt(BinValidationOffset, block);
            modified_.readAt(BinValidationOffset, modifiedBlock);
            // A block that the patch itself changes would match only one of the two images, and
            // checkPatch compares it on an undo too, so it is left out.
            if (block != modifiedBlock)
                block.clear();
        }
        out_ += '\x00'; // BIN
        out_ += block.empty() ? '\x00' : '\x01';
        out_ += options_.undo ? '\x01' : '\x00';
        out_ += '\x00';
        out_.append(block.begin(), block.end());
    }

    // Reads the chunk from start on (zeros past original's end); returns its end.
    std::uint64_t readChunk(std::uint64_t start) {
        // From here on, a_[i] and b_[i] stand for the byte at start + i, and other methods
        // subtract chunkStart_ to find an index.
        chunkStart_ = start;
        const std::size_t length =
            static_cast<std::size_t>(std::min<std::uint64_t>(ChunkSize, end_ - start));
        const std::size_t inOriginal =
            start >= commonEnd_
                ? 0
                : static_cast<std::size_t>(std::min<std::uint64_t>(length, commonEnd_ - start));
        original_.readAt(start, std::span(a_, inOriginal));
        // These zeros become the undo data of bytes added past the original's end.
        std::fill(a_ + inOriginal, a_ + length, std::uint8_t{0});
        modified_.readAt(start, std::span(b_, length));
        return start + length;
    }

    // The first differing byte from from on, or end; every byte past
    // original's end differs.
    std::uint64_t nextDifference(std::uint64_t from, std::uint64_t end) const {
        if (from >= commonEnd_)
            return std::min(from, end);
        std::size_t at = static_cast<std::size_t>(from - chunkStart_);
        // Stopping at the original's end returns the first added byte: with 100 original and 120
        // modified bytes, an equal stretch from 90 gives 100, even if that byte is zero.
        const std::size_t stop = static_cast<std::size_t>(std::min(end, commonEnd_) - chunkStart_);
        while (at + BlockSize <= stop && std::memcmp(a_ + at, b_ + at, BlockSize) == 0)
            at += BlockSize;
        while (at < stop && a_[at] == b_[at])
            ++at;
        return chunkStart_ + at;
    }

    void writeRecord(const Differing& record) {
        const std::size_t at = static_cast<std::size_t>(record.first - chunkStart_);
        const std::size_t length = static_cast<std::size_t>(record.last - record.first + 1);
        // Lowest byte first: offset 0x1234 goes out as 34 12 and six zero bytes.
        for (int shift = 0; shift < 64; shift += 8)
            out_ += static_cast<char>(record.first >> shift & 0xFF);
        // The length has a single byte, so the limit kept in make() must not exceed 255.
        out_ += static_cast<char>(length);
        out_.append(reinterpret_cast<const char*>(b_ + at), length);
        if (options_.undo)
            out_.append(reinterpret_cast<const char*>(a_ + at), length);
        wroteRecord_ = true;
        if (out_.size() >= PieceSize) {
            sink_(out_);
            out_.clear();
        }
    }

    const disc::ByteSource& original_;
    const disc::ByteSource& modified_;
    const MakeOptions& options_;
    const ContentsSink& sink_;
    const std::uint64_t commonEnd_;
    const std::uint64_t end_;
    std::string out_;
    std::uint8_t* a_ = nullptr;
    std::uint8_t* b_ = nullptr;
    std::uint64_t chunkStart_ = 0;
    bool wroteRecord_ = false;
};

} // namespace

void checkDescription(const std::string& description) {
    // Bytes from 0x80 on fail whether char is signed or not: they are below the space or above the
    // tilde. An empty description passes.
    const bool printable =
        std::ranges::all_of(description, [](char c) { return c >= ' ' && c <= '~'; });
    if (description.size() > DescriptionSize || !printable)
        throw Refusal("the description \"" + escapedName(description) +
                      "\" is not up to 50 bytes of printable ASCII");
}

bool makePpf(const disc::ByteSource& original, const disc::ByteSource& modified,
             const MakeOptions& options, const ContentsSink& sink, const std::string& originalName,
             const std::string& modifiedName) {
    if (modified.size() < original.size())
        throw Refusal(modifiedName + " is shorter than " + originalName + " (" +
                      std::to_string(modified.size()) + " bytes, not " +
                      std::to_string(original.size()) + "): PPF cannot shorten a file");
    checkDescription(options.description);
    return PatchMaker(original, modified, options, sink).make();
}

} // namespace margrove::patch
