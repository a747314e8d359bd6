#include "core/events/record_title.h"

#include "core/base/hex_number.h"
#include "core/events/event_record.h"
#include "core/events/record_space.h"

namespace margrove {

namespace {

constexpr std::uint64_t EventsInAFile = 500;

std::u16string ascii(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::u16string eventNumber(int event) {
    return ascii(hexNumber(static_cast<unsigned>(event), 3));
}

std::u16string platformName(bool isPSP) {
    return isPSP ? u"PSP" : u"PSX";
}

// "1 PSX record", "400 PSP records".
std::u16string records(std::uint64_t count, bool isPSP) {
    return groupedNumber(count) + u" " + platformName(isPSP) +
           (count == 1 ? u" record" : u" records");
}

} // namespace

std::u16string groupedNumber(std::uint64_t number) {
    std::string digits = std::to_string(number);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return ascii(digits);
}

std::u16string eventRecordTitle(int event, std::u16string_view eventName,
                                std::u16string_view fileName, bool isPSP) {
    std::u16string title = u"Event " + eventNumber(event);
    if (!eventName.empty())
        title.append(u" ").append(eventName);
    title.append(u" \u2014 ").append(fileName).append(u" \u2014 ").append(platformName(isPSP));
    title.append(u", ").append(ascii(std::to_string(eventRecordSize(isPSP)))).append(u" bytes");
    return title;
}

std::u16string eventRecordWindowTitle(int event, std::u16string_view eventName) {
    std::u16string title = u"Event Record";
    if (event < 0)
        return title;
    title.append(u" \u2014 ").append(eventNumber(event));
    if (!eventName.empty())
        title.append(u" ").append(eventName);
    return title;
}

std::u16string eventReadFailureText(int event, std::u16string_view errorText) {
    if (event < 0)
        return std::u16string(errorText);
    return u"Event " + eventNumber(event) + u": " + std::u16string(errorText);
}

std::u16string noEventFileText() {
    return u"No event file is chosen yet: choose one with File > Open (Ctrl+O), then "
           u"double-click an event or press Enter on it.";
}

std::u16string recordWindowPrompt(bool eventFileChosen) {
    return eventFileChosen
               ? u"Double-click an event in the list, or press Enter on it."
               : u"Choose File > Open, then double-click an event or press Enter on it.";
}

std::u16string eventReadFailureNote(int event, std::u16string_view fileName,
                                    std::optional<std::uint64_t> fileSize, bool isPSP) {
    if (event < 0 || !fileSize)
        return {};
    const std::uint64_t size = eventRecordSize(isPSP);
    const std::uint64_t start = static_cast<std::uint64_t>(event) * size;
    if (start + size <= *fileSize)
        return {};
    const std::uint64_t rest = *fileSize % size;
    std::u16string note =
        u"Event " + eventNumber(event) + u" takes bytes " + groupedNumber(start) + u" to " +
        groupedNumber(start + size - 1) + u"; " + std::u16string(fileName) + u" holds " +
        groupedNumber(*fileSize) + u" bytes, " + records(*fileSize / size, isPSP) +
        (rest == 0 ? u"" : u" and " + groupedNumber(rest) + u" bytes more") + u".";
    // Past one record, a size that fits neither platform is what the line
    // above says already.
    const bool restated = *fileSize >= size && *fileSize % eventRecordSize(!isPSP) != 0;
    if (const auto hint = platformSizeHint(fileName, *fileSize, isPSP); hint && !restated)
        note += u"\n" + *hint;
    return note;
}

std::u16string readFailureNote(const EventRecordRead& read, std::u16string_view fileName) {
    if (read.path.empty())
        return noEventFileText();
    return eventReadFailureNote(read.event, fileName, read.fileSize, read.isPSP);
}

std::u16string recordHeader(const EventRecordRead& read, std::u16string_view eventName,
                            std::u16string_view fileName, std::u16string_view failureText) {
    std::u16string header;
    std::u16string note;
    if (read.failure.empty()) {
        header = eventRecordTitle(read.event, eventName, fileName, read.isPSP) + u": " +
                 recordSpaceText(recordUsedBytes(read.bytes), read.bytes.size());
        if (read.fileSize)
            note = platformSizeHint(fileName, *read.fileSize, read.isPSP).value_or(u"");
    } else {
        header = eventReadFailureText(read.event, failureText);
        note = readFailureNote(read, fileName);
    }
    return note.empty() ? header : header + u"\n" + note;
}

std::u16string savedToText(std::u16string_view path) {
    return u"Saved to " + std::u16string(path);
}

std::optional<std::u16string> platformSizeHint(std::u16string_view fileName, std::uint64_t fileSize,
                                               bool isPSP) {
    const std::uint64_t size = eventRecordSize(isPSP);
    const std::uint64_t otherSize = eventRecordSize(!isPSP);
    // No platform fixes a file that holds no whole record of either.
    if (fileSize < size && (fileSize == 0 || fileSize % otherSize != 0))
        return std::u16string(fileName) + u" (" + groupedNumber(fileSize) +
               u" bytes) holds fewer bytes than one " + platformName(isPSP) + u" record (" +
               groupedNumber(size) + u" bytes): it may not be an event file.";
    if (fileSize % size == 0 && fileSize != EventsInAFile * otherSize)
        return std::nullopt;
    const std::uint64_t whole = fileSize / size;
    const std::uint64_t rest = fileSize % size;
    const std::u16string more = rest == 0 ? u"" : u" and " + groupedNumber(rest) + u" bytes more";
    std::u16string hint(fileName);
    if (fileSize % otherSize == 0)
        hint += u" holds " + records(fileSize / otherSize, !isPSP) + u" (" +
                groupedNumber(fileSize) + u" bytes); read as " + platformName(isPSP) +
                u" records it holds " + groupedNumber(whole) + more;
    else
        hint += u" (" + groupedNumber(fileSize) + u" bytes) holds " + records(whole, isPSP) + more;
    return hint + u": is the platform in Preferences right?";
}

} // namespace margrove
