#include "core/platform/ansi_code_page.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

TEST(AnsiCodePage, SingleBytePagesRoundTripEveryByte) {
    for (int number : {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
        auto page = AnsiCodePage::create(number);
        std::string all;
        for (int byte = 1; byte < 256; ++byte)
            all.push_back(static_cast<char>(byte));
        EXPECT_EQ(page->toAnsi(page->toWide(all)), all) << "code page " << number;
    }
}

TEST(AnsiCodePage, WindowsMappingOf1252) {
    auto page = AnsiCodePage::create(1252);
    EXPECT_EQ(page->toWide("\x80\x81\x8D\x8F\x90\x9D\xE9"),
              u"\u20AC\u0081\u008D\u008F\u0090\u009D\u00E9");
    EXPECT_EQ(page->toAnsi(u"\u20AC\u00E9"), "\x80\xE9");
}

TEST(AnsiCodePage, UnrepresentableCharacterBecomesQuestionMark) {
    auto page = AnsiCodePage::create(1252);
    EXPECT_EQ(page->toAnsi(u"a\u3042b\U0001F600c"), "a?b??c");
    EXPECT_EQ(AnsiCodePage::create(1251)->toAnsi(u"\u00E9\u0416"), "?\xC6");
}

TEST(AnsiCodePage, DoubleBytePages) {
    auto japanese = AnsiCodePage::create(932);
    EXPECT_EQ(japanese->toWide("A\x82\xA0"), u"A\u3042");
    EXPECT_EQ(japanese->toAnsi(u"A\u3042\u00E9"), "A\x82\xA0?");
    // A lead byte without its trail byte does not swallow what follows.
    EXPECT_EQ(japanese->toWide("\x82").size(), 1u);
    EXPECT_EQ(AnsiCodePage::create(936)->toAnsi(u"\u4E2D"), "\xD6\xD0");
}

TEST(AnsiCodePage, UnknownNumberFallsBackTo1252) {
    EXPECT_EQ(AnsiCodePage::create(65001)->number(), 1252);
}

TEST(AnsiCodePage, PageFollowsTheLocaleLanguage) {
    const std::pair<const char*, int> cases[] = {
        {"C", 1252},           {"POSIX", 1252},      {"en_US.UTF-8", 1252}, {"de_DE", 1252},
        {"ja_JP.UTF-8", 932},  {"zh_CN.UTF-8", 936}, {"zh_TW.UTF-8", 950},  {"ko_KR.EUC-KR", 949},
        {"ru_RU.UTF-8", 1251}, {"pl_PL", 1250},      {"el_GR", 1253},       {"tr_TR", 1254},
        {"he_IL", 1255},       {"ar_EG", 1256},      {"lt_LT", 1257},       {"vi_VN", 1258},
        {"th_TH.UTF-8", 874},  {"", 1252},
    };
    for (auto [locale, expected] : cases)
        EXPECT_EQ(ansiCodePageForLocale(locale), expected) << locale;
}

} // namespace
} // namespace margrove
