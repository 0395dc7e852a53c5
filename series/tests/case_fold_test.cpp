// Column names compared without regard to case in the scripts European users
// write them in: Unicode's simple case folding, one letter to one letter.
// Expected folds from the Unicode Character Database's CaseFolding.txt.

#include <gtest/gtest.h>

#include "case_fold.h"

namespace {

struct Fold_case {
    const char* name;
    std::string text, folded;
};

class Case_fold : public testing::TestWithParam<Fold_case> {};

TEST_P(Case_fold, FoldsEachLetter)
{
    EXPECT_EQ(series::Case_folded(GetParam().text), GetParam().folded);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Case_fold,
    testing::Values(
        Fold_case{"ascii", "VPNr_2", "vpnr_2"},
        Fold_case{"latin1_umlauts", "GEDÄCHTNIS Öl Über", "gedächtnis öl über"},
        Fold_case{"latin1_not_letters", "×÷ª", "×÷ª"}, // the signs between the capitals fold to nothing
        Fold_case{"micro_sign_is_mu", "\u00B5", "\u03BC"},
        // Simple folding: the capital sharp s is the small one; neither
        // becomes "ss", and "STRASSE" stays another name than "Straße".
        Fold_case{"capital_sharp_s", "STRAẞE", "straße"},
        Fold_case{"sharp_s_stays", "Straße", "straße"},
        Fold_case{"double_s_stays", "STRASSE", "strasse"},
        Fold_case{"latin_extended_a", "ŁÓDŹ ČEŠKA ĞÜNEŞ Ÿ", "łódź češka ğüneş ÿ"},
        Fold_case{"long_s", "ſ", "s"},
        // Dotted capital I and dotless small i fold only under the Turkic
        // rules, which a default comparison does not use.
        Fold_case{"turkic_i_kept", "İı", "İı"},
        Fold_case{"latin_extended_b_and_additional", "ǄǅƏẠ", "ǆǆəạ"},
        Fold_case{"greek_sigmas", "ΣΊΣΥΦΟΣ σς", "σίσυφοσ σσ"},
        Fold_case{"greek_symbols", "ϐϑϕϖϰϱϵϴ", "βθφπκρεθ"},
        Fold_case{"cyrillic", "ПАМЯТЬ ЁЖ ЂЏ Ѣ Ӂ Ԁ", "память ёж ђџ ѣ ӂ ԁ"},
        Fold_case{"letterlike_signs", "\u212A\u212B\u2126", "kåω"}, // Kelvin, Ångström and Ohm signs
        Fold_case{"other_scripts_kept", "한글 ＡＢ", "한글 ＡＢ"},
        Fold_case{"invalid_utf8_kept", "A\xFF" "B\xC3", "a\xFF" "b\xC3"}),
    [](const auto& info) { return std::string(info.param.name); });

// A folded letter folds to itself, and a small letter that has a capital is
// its own fold: the fold picks one letter of each case pair.
TEST(Case_fold, IsIdempotentAndKeepsSmallLetters)
{
    for (char32_t c = 0; c < 0x3000; ++c) {
        const char32_t folded = series::Simple_case_fold(c);
        ASSERT_EQ(series::Simple_case_fold(folded), folded) << std::hex << static_cast<unsigned>(c);
    }
    for (const char32_t small : {U'a', U'ä', U'ß', U'ā', U'σ', U'я', U'ѣ'}) EXPECT_EQ(series::Simple_case_fold(small), small);
}

} // namespace
