#include "core/platform/ansi_code_page.h"

#include "core/base/ascii_case.h"
#include "core/platform/single_byte_pages.h"

#include <clocale>
#include <iconv.h>
#include <unordered_map>

namespace margrove {

namespace {

constexpr char kDefaultChar = '?';

class SingleBytePage final : public AnsiCodePage {
public:
    SingleBytePage(int number, const HighHalf& high) : number_(number), high_(high) {
        for (int i = 127; i >= 0; --i)
            toByte_[high_[i]] = static_cast<char>(0x80 + i);
    }

    int number() const override { return number_; }
    bool isLeadByte(unsigned char) const override { return false; }

    // One unit per byte and one byte per unit: each result is made at its
    // size and filled in place.
    std::u16string toWide(std::string_view bytes) const override {
        std::u16string text(bytes.size(), u'\0');
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            const auto byte = static_cast<unsigned char>(bytes[at]);
            text[at] = byte < 0x80 ? char16_t(byte) : high_[byte - 0x80];
        }
        return text;
    }

    std::string toAnsi(std::u16string_view text) const override {
        std::string bytes(text.size(), kDefaultChar);
        for (std::size_t at = 0; at < text.size(); ++at) {
            const char16_t unit = text[at];
            if (unit < 0x80) {
                bytes[at] = static_cast<char>(unit);
            } else if (const auto found = toByte_.find(unit); found != toByte_.end()) {
                bytes[at] = found->second;
            }
        }
        return bytes;
    }

private:
    int number_;
    const HighHalf& high_;
    std::unordered_map<char16_t, char> toByte_;
};

// One iconv conversion, opened on first use and kept: opening one costs far
// more than converting a name.
class IconvConverter {
public:
    IconvConverter(const char* to, const char* from) : to_(to), from_(from) {}
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;
    ~IconvConverter() {
        if (opened_ && cd_ != Failed)
            iconv_close(cd_);
    }

    // The descriptor, or Failed when iconv cannot convert between the two.
    iconv_t get() {
        if (!opened_) {
            cd_ = iconv_open(to_, from_);
            opened_ = true;
        }
        return cd_;
    }

    static inline const iconv_t Failed = reinterpret_cast<iconv_t>(-1);

private:
    const char* to_;
    const char* from_;
    bool opened_ = false;
    iconv_t cd_ = Failed;
};

// Double-byte pages go through iconv, one character at a time where a
// character fails, so that only that character becomes the default.
class IconvPage final : public AnsiCodePage {
public:
    IconvPage(int number, const char* iconvName)
        : number_(number), toWide_("UTF-16LE", iconvName), toAnsi_(iconvName, "UTF-16LE") {}

    int number() const override { return number_; }

    // The lead bytes of Windows's tables for these pages: Shift JIS leaves
    // 0xA0 to 0xDF to its single-byte katakana.
    bool isLeadByte(unsigned char byte) const override {
        if (number_ == 932)
            return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        return byte >= 0x81 && byte <= 0xFE;
    }

    std::u16string toWide(std::string_view bytes) const override {
        std::u16string text;
        iconv_t cd = toWide_.get();
        if (cd == IconvConverter::Failed)
            return latin1(bytes);
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            // A character is at most two bytes in these pages.
            bool done = false;
            for (std::size_t len = 1; len <= 2 && pos + len <= bytes.size() && !done; ++len) {
                char16_t out[4];
                char* in = const_cast<char*>(bytes.data() + pos);
                std::size_t inLeft = len;
                char* outPtr = reinterpret_cast<char*>(out);
                std::size_t outLeft = sizeof out;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
                    inLeft == 0) {
                    std::size_t units = (sizeof out - outLeft) / 2;
                    for (std::size_t i = 0; i < units; ++i)
                        text.push_back(out[i]);
                    pos += len;
                    done = true;
                }
            }
            if (!done) {
                text.push_back(u'\uFFFD');
                ++pos;
            }
        }
        return text;
    }

    std::string toAnsi(std::u16string_view text) const override {
        std::string bytes;
        iconv_t cd = toAnsi_.get();
        if (cd == IconvConverter::Failed)
            return std::string(text.size(), kDefaultChar);
        std::size_t pos = 0;
        while (pos < text.size()) {
            bool pair = pos + 1 < text.size() && text[pos] >= 0xD800 && text[pos] < 0xDC00 &&
                        text[pos + 1] >= 0xDC00 && text[pos + 1] < 0xE000;
            std::size_t units = pair ? 2 : 1;
            char out[8];
            char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data() + pos));
            std::size_t inLeft = units * 2;
            char* outPtr = out;
            std::size_t outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
                inLeft == 0)
                bytes.append(out, sizeof out - outLeft);
            else
                bytes.push_back(kDefaultChar);
            pos += units;
        }
        return bytes;
    }

private:
    static std::u16string latin1(std::string_view bytes) {
        return std::u16string(bytes.begin(), bytes.end());
    }

    int number_;
    // Each conversion resets its descriptor before every character, so a
    // kept one starts each call in its initial state.
    mutable IconvConverter toWide_;
    mutable IconvConverter toAnsi_;
};

const char* doubleBytePageIconvName(int codePage) {
    switch (codePage) {
    case 932:
        return "CP932";
    case 936:
        return "CP936";
    case 949:
        return "CP949";
    case 950:
        return "CP950";
    default:
        return nullptr;
    }
}

} // namespace

std::unique_ptr<AnsiCodePage> AnsiCodePage::create(int codePage) {
    if (const char* name = doubleBytePageIconvName(codePage))
        return std::make_unique<IconvPage>(codePage, name);
    if (const HighHalf* high = singleBytePageHighHalf(codePage))
        return std::make_unique<SingleBytePage>(codePage, *high);
    return std::make_unique<SingleBytePage>(1252, *singleBytePageHighHalf(1252));
}

void lowerCaseAsciiLetters(std::string& text, const AnsiCodePage& page) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (page.isLeadByte(static_cast<unsigned char>(text[at])))
            ++at;
        else
            text[at] = asciiLower(text[at]);
    }
}

int ansiCodePageForLocale(std::string_view localeName) {
    std::string_view language = localeName.substr(0, localeName.find_first_of("_.@"));
    std::string_view territory;
    if (auto underscore = localeName.find('_'); underscore != std::string_view::npos)
        territory = localeName.substr(underscore + 1, 2);
    if (language == "zh")
        return territory == "TW" || territory == "HK" || territory == "MO" ? 950 : 936;
    static const std::unordered_map<std::string_view, int> byLanguage = {
        {"ja", 932},  {"ko", 949},  {"ru", 1251}, {"uk", 1251}, {"bg", 1251}, {"sr", 1251},
        {"cs", 1250}, {"pl", 1250}, {"hu", 1250}, {"sk", 1250}, {"sl", 1250}, {"hr", 1250},
        {"ro", 1250}, {"el", 1253}, {"tr", 1254}, {"he", 1255}, {"ar", 1256}, {"lt", 1257},
        {"lv", 1257}, {"et", 1257}, {"vi", 1258}, {"th", 874}};
    auto found = byLanguage.find(language);
    return found == byLanguage.end() ? 1252 : found->second;
}

const AnsiCodePage& ansiCodePage() {
    static const std::unique_ptr<AnsiCodePage> page = [] {
        const char* name = std::setlocale(LC_CTYPE, nullptr);
        return AnsiCodePage::create(ansiCodePageForLocale(name ? name : ""));
    }();
    return *page;
}

std::u16string ansiToWide(std::string_view bytes) {
    return ansiCodePage().toWide(bytes);
}

std::string wideToAnsi(std::u16string_view text) {
    return ansiCodePage().toAnsi(text);
}

} // namespace margrove
