#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace margrove {

// Conversions between 8-bit text in a Windows ANSI code page and UTF-16.
// A character the page cannot represent becomes the default character "?".
class AnsiCodePage {
public:
    virtual ~AnsiCodePage() = default;

    virtual int number() const = 0;
    virtual std::u16string toWide(std::string_view bytes) const = 0;
    virtual std::string toAnsi(std::u16string_view text) const = 0;
    // True for a byte that begins a two-byte character, whose second byte
    // may have the value of an ASCII letter; never in a single-byte page.
    virtual bool isLeadByte(unsigned char byte) const = 0;

    // The page for a Windows code page number; 1252 for a number we don't know.
    static std::unique_ptr<AnsiCodePage> create(int codePage);
};

// Lower-cases the ASCII letters of 8-bit text in page in place, as asciiLower
// does, and nothing of a two-byte character: its second byte is not a letter
// even where its value is one. How instruction names match.
void lowerCaseAsciiLetters(std::string& text, const AnsiCodePage& page);

// The Windows ANSI code page that matches a POSIX locale name such as "ja_JP.UTF-8".
int ansiCodePageForLocale(std::string_view localeName);

// The page of the process's locale (LC_CTYPE), chosen on first use.
const AnsiCodePage& ansiCodePage();

// Shorthands through ansiCodePage().
std::u16string ansiToWide(std::string_view bytes);
std::string wideToAnsi(std::u16string_view text);

} // namespace margrove
