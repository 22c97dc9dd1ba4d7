// The program started in the locales of users of other languages and scripts: right-to-left ones,
// ones with a decimal comma, digits of their own or letter rules of their own, the plain C and
// POSIX locales, one the system does not know, and a list of languages. The locale data glibc
// reads is made for the suite in the build tree (LOCPATH), so the machine need not have generated
// any. Whatever the locale, the window and its panel look, read and show values pixel for pixel as
// in the tests' own locale.

#include "RealWindowFixture.h"

namespace realwindow {
namespace {

struct LocaleCase {
    const char* name;
    std::vector<std::string> settings; // locale variables, on top of none of the tests' own
    bool made = true;                  // whether glibc reads locale data the build made for it
};

std::ostream& operator<<(std::ostream& os, const LocaleCase& c) {
    return os << c.name;
}

class InLocale : public RealWindow, public testing::WithParamInterface<LocaleCase> {
protected:
    // The screen once it has settled after each step of one use: the window as started; the panel
    // opened; a value typed into the red box and committed by Tab, then the brightness bar, reached
    // by Tab, stepped by its right arrow key; and the colours applied by OK. No step leaves a caret
    // on the screen.
    void Use(std::vector<Picture>& shots) {
        shots.push_back(SettledShot());
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
        shots.push_back(SettledShot());
        ASSERT_NO_FATAL_FAILURE(TypeInto(kEdtRed, "200"));
        for (int i = 0; i < 3; ++i)
            x_->Tap(Key::Tab);
        x_->Tap(Key::Right);
        ASSERT_EQ(Ink(Rgb{201, 1, 1}), (Rgb{201, 1, 1}));
        shots.push_back(SettledShot());
        Click(InPanel(kOkCor));
        ASSERT_NO_FATAL_FAILURE(ExpectTestTextIn({201, 1, 1}, kWhite));
        shots.push_back(SettledShot());
    }
};

TEST_P(InLocale, TheWindowLooksReadsAndShowsAsInTheTestsLocale) {
    std::vector<Picture> reference;
    ASSERT_NO_FATAL_FAILURE(Use(reference));
    EndProgram();
    // The locale variables the program would otherwise inherit from the tests' own.
    std::vector<std::string> env{"LC_ALL", "LANG", "LANGUAGE", "LOCPATH=" MIVELO_TEST_LOCALES};
    env.insert(env.end(), GetParam().settings.begin(), GetParam().settings.end());
    ASSERT_NO_FATAL_FAILURE(StartProgram(env));
    if (GetParam().made) {
        // glibc has mapped the locale's data into the program; a locale it cannot find would leave
        // the program in the C locale without a word.
        std::ifstream maps("/proc/" + std::to_string(program_.Pid()) + "/maps");
        const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
        EXPECT_NE(mapped.find(MIVELO_TEST_LOCALES "/"), std::string::npos)
            << "the program does not read the locale data made in " MIVELO_TEST_LOCALES;
    }
    std::vector<Picture> shots;
    ASSERT_NO_FATAL_FAILURE(Use(shots));

    const char* steps[] = {"started", "panel open", "value typed and bar stepped", "applied"};
    for (std::size_t i = 0; i < reference.size(); ++i) {
        SCOPED_TRACE(steps[i]);
        int differ = 0;
        Point first{-1, -1};
        for (int y = 0; y < shots[i].Height(); ++y)
            for (int x = 0; x < shots[i].Width(); ++x)
                if (shots[i].At(x, y) != reference[i].At(x, y) && differ++ == 0)
                    first = {x, y};
        EXPECT_EQ(differ, 0) << "pixels differ from the tests' locale, the first at " << first;
    }
}

const LocaleCase kLocaleCases[] = {
    {"Arabic", {"LANG=ar_EG.UTF-8"}},
    {"Hebrew", {"LC_ALL=he_IL.UTF-8"}},
    {"Persian", {"LANG=fa_IR.UTF-8", "LANGUAGE=fa"}},
    {"Turkish", {"LANG=tr_TR.UTF-8"}},
    {"GermanDecimalComma", {"LANG=de_DE.UTF-8"}},
    {"Hindi", {"LANG=hi_IN.UTF-8"}},
    {"Japanese", {"LANG=ja_JP.UTF-8"}},
    {"C", {"LANG=C"}, false},
    {"Posix", {"LC_ALL=POSIX"}, false},
    {"UnknownLocale", {"LANG=xx_XX.UTF-8"}, false},
    {"ListOfLanguagesRightToLeftFirst", {"LANG=pt_BR.UTF-8", "LANGUAGE=ar:he:pt_BR"}},
    {"CategoriesOfDifferentLocales",
     {"LANG=pt_BR.UTF-8", "LC_NUMERIC=ar_EG.UTF-8", "LC_CTYPE=fa_IR.UTF-8", "LC_MESSAGES=he_IL.UTF-8"}},
};

INSTANTIATE_TEST_SUITE_P(Locales, InLocale, testing::ValuesIn(kLocaleCases),
                         [](const testing::TestParamInfo<LocaleCase>& p) {
                             return std::string(p.param.name);
                         });

} // namespace
} // namespace realwindow
