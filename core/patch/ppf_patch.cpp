/*
 * Turns the bytes of a PPF patch into a PpfPatch whose records and validation block are views into
 * those bytes. The header comes first, since it fixes the version, where the records start and how
 * wide their offsets are. A FILE_ID.DIZ is then looked for at the end, except in version 1.0, and
 * its start becomes the end of the records. A check that fails throws Refusal, so a caller gets a
 * whole patch or none.
 */
#include "core/patch/ppf_patch.h"

#include "core/base/byte_order.h"
#include "core/base/hex_number.h"
#include "core/base/refusal.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace margrove::patch {

namespace {

constexpr std::size_t MagicSize = 5;
constexpr std::size_t DescriptionAt = 6;
constexpr std::size_t V1HeaderSize = 56;
constexpr std::size_t V2SizeAt = 56;
constexpr std::size_t V2ValidationAt = 60;
constexpr std::size_t V3FlagsAt = 56; // image type, validation, undo, one unused byte
constexpr std::size_t V3ValidationAt = 60;
constexpr std::string_view FileIdBegin = "@BEGIN_FILE_ID.DIZ";
constexpr std::string_view FileIdEnd = "@END_FILE_ID.DIZ";
constexpr std::uint64_t LargestOffset = std::numeric_limits<std::int64_t>::max();

// The caller must have checked that text.size() bytes follow at, since subspan does not check its
// bounds.
bool holdsText(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view text) {
    return std::ranges::equal(bytes.subspan(at, text.size()), text,
                              [](std::uint8_t b, char c) { return b == std::uint8_t(c); });
}

class PatchReader {
public:
    PatchReader(std::span<const std::uint8_t> bytes, const std::string& name)
        : bytes_(bytes), name_(name) {}

    PpfPatch read() {
        readHeader();
        const std::size_t end = patch_.version == PpfVersion::V1 ? bytes_.size() : readFileId();
        readRecords(end);
        if (patch_.records.empty())
            fail(" holds no records");
        // The patch is moved out of the member, so a reader can be used for one read only.
        return std::move(patch_);
    }

private:
    [[noreturn]] void fail(const std::string& what) const { throw Refusal(name_ + what); }

    // size counts from the start of the file. The header code indexes bytes_ directly, so each
    // stretch past the magic must be asked for here first.
    void need(std::size_t size) const {
        if (bytes_.size() < size)
            fail(": the PPF header is cut short (" + std::to_string(bytes_.size()) + " bytes)");
    }

    bool flag(std::size_t at, const char* what) const {
        if (bytes_[at] > 1)
            fail(": unknown " + std::string(what) + " flag " + std::to_string(bytes_[at]));
        return bytes_[at] == 1;
    }

    void readHeader() {
        if (bytes_.size() < MagicSize)
            fail(" is not a PPF patch");
        if (holdsText(bytes_, 0, "PPF10"))
            patch_.version = PpfVersion::V1;
        else if (holdsText(bytes_, 0, "PPF20"))
            patch_.version = PpfVersion::V2;
        else if (holdsText(bytes_, 0, "PPF30"))
            patch_.version = PpfVersion::V3;
        else
            fail(" is not a PPF patch");
        need(V1HeaderSize);
        patch_.description.assign(bytes_.begin() + DescriptionAt,
                                  bytes_.begin() + DescriptionAt + DescriptionSize);
        switch (patch_.version) {
        case PpfVersion::V1:
            recordsAt_ = V1HeaderSize;
            offsetSize_ = 4;
            break;
        case PpfVersion::V2:
            // A 2.0 patch has no flag for its validation block: the block is required, and the
            // records start at 60 + 1024 = 1084.
            need(V2ValidationAt + ValidationSize);
            patch_.imageSize = static_cast<std::uint32_t>(littleEndian(bytes_, V2SizeAt, 4));
            patch_.validation = bytes_.subspan(V2ValidationAt, ValidationSize);
            recordsAt_ = V2ValidationAt + ValidationSize;
            offsetSize_ = 4;
            break;
        case PpfVersion::V3:
            readVersion3Flags();
            break;
        }
    }

    void readVersion3Flags() {
        need(V3ValidationAt);
        if (bytes_[V3FlagsAt] > 1)
            fail(": unknown image type " + std::to_string(bytes_[V3FlagsAt]));
        patch_.imageType = bytes_[V3FlagsAt] == 1 ? ImageType::Gi : ImageType::Bin;
        const bool validated = flag(V3FlagsAt + 1, "validation");
        patch_.hasUndo = flag(V3FlagsAt + 2, "undo");
        recordsAt_ = V3ValidationAt;
        if (validated) {
            need(V3ValidationAt + ValidationSize);
            patch_.validation = bytes_.subspan(V3ValidationAt, ValidationSize);
            recordsAt_ += ValidationSize;
        }
        offsetSize_ = 8;
    }

    // Reads a FILE_ID.DIZ at the end, if any; returns where the records end.
    std::size_t readFileId() {
        const std::size_t lengthSize = patch_.version == PpfVersion::V2 ? 4 : 2;
        const std::size_t size = bytes_.size();
        const std::size_t trailer = FileIdEnd.size() + lengthSize;
        // The header checks keep recordsAt_ within size, so the subtraction cannot wrap. A tail
        // too short for both markers, or without the end marker, means that records fill the rest
        // of the file.
        if (size - recordsAt_ < FileIdBegin.size() + trailer ||
            !holdsText(bytes_, size - trailer, FileIdEnd))
            return size;
        const std::uint64_t length = littleEndian(bytes_, size - lengthSize, lengthSize);
        const std::size_t room = size - recordsAt_ - FileIdBegin.size() - trailer;
        // Checked before begin is computed, which could otherwise wrap or fall inside the header.
        // In a 3.0 file of 200 bytes with records from 60, room is 200 - 60 - 18 - 18 = 104; a
        // length of 20 puts begin at 144 and the text at 162 to 181.
        if (length > room)
            fail(": its FILE_ID.DIZ is longer (" + std::to_string(length) +
                 " bytes) than the file holds");
        const std::size_t begin =
            size - trailer - static_cast<std::size_t>(length) - FileIdBegin.size();
        if (!holdsText(bytes_, begin, FileIdBegin))
            fail(": its FILE_ID.DIZ has no " + std::string(FileIdBegin) + " line");
        patch_.fileId.emplace(bytes_.begin() + begin + FileIdBegin.size(),
                              bytes_.begin() + size - trailer);
        return begin;
    }

    // A record is its offset, one length byte, the new bytes and, with undo data, as many old
    // bytes: 8 + 1 + 3 + 3 = 15 bytes for 3 changed bytes in a 3.0 patch. A record that would
    // cross end is refused, so the loop stops exactly there.
    void readRecords(std::size_t end) {
        const std::size_t copies = patch_.hasUndo ? 2 : 1;
        std::size_t at = recordsAt_;
        while (at < end) {
            const std::string where = ": the record at byte " + offsetText(at);
            if (end - at < offsetSize_ + 1)
                fail(where + " is cut short");
            PpfRecord record;
            record.offset = littleEndian(bytes_, at, offsetSize_);
            const std::size_t length = bytes_[at + offsetSize_];
            if (length == 0)
                fail(where + " has length 0");
            // Subtracting on the right avoids the overflow that offset + length could have with a
            // 64-bit offset.
            if (record.offset > LargestOffset - length)
                fail(where + " reaches past the largest file offset");
            const std::size_t dataAt = at + offsetSize_ + 1;
            if (end - dataAt < copies * length)
                fail(where + " is cut short");
            record.patched = bytes_.subspan(dataAt, length);
            if (patch_.hasUndo)
                record.original = bytes_.subspan(dataAt + length, length);
            patch_.records.push_back(record);
            at = dataAt + copies * length;
        }
    }

    std::span<const std::uint8_t> bytes_;
    // Held by reference, so the reader must not outlive the caller's string; readPpf uses it
    // within one expression.
    const std::string& name_;
    PpfPatch patch_;
    std::size_t recordsAt_ = 0;
    std::size_t offsetSize_ = 0;
};

} // namespace

PpfPatch readPpf(std::span<const std::uint8_t> bytes, const std::string& name) {
    return PatchReader(bytes, name).read();
}

std::string_view versionText(PpfVersion version) {
    switch (version) {
    case PpfVersion::V1:
        return "1.0";
    case PpfVersion::V2:
        return "2.0";
    case PpfVersion::V3:
        break;
    }
    return "3.0";
}

std::string_view imageTypeText(ImageType type) {
    return type == ImageType::Gi ? "GI" : "BIN";
}

std::string trimmedDescription(const PpfPatch& patch) {
    // The length 2 keeps the zero byte in the set, as a plain literal would end before it. Blanks
    // inside the text stay; a description of nothing but padding gives npos and so an empty
    // string.
    const std::size_t end = patch.description.find_last_not_of(std::string_view(" \0", 2));
    return patch.description.substr(0, end == std::string::npos ? 0 : end + 1);
}

std::string offsetText(std::uint64_t value) {
    return "0x" + hexNumber(static_cast<std::size_t>(value), 1);
}

} // namespace margrove::patch
