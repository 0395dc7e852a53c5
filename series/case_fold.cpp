/*
 * Folds text to a case-insensitive form, mapping each code point to exactly one other. Case_folded
 * walks the UTF-8 bytes and asks Utf8_sequence for each sequence's length. It decodes the sequence
 * with Code_point, maps it through Simple_case_fold and writes it back with Append_utf8. Bytes
 * that start no sequence are copied unchanged. Simple_case_fold finds the code point in a sorted
 * table of runs and adds that run's delta; a code point outside every run is returned as it is.
 */
#include "case_fold.h"

#include <algorithm>
#include <array>

#include "text_encoding.h"

namespace series {

namespace {

// Code points first, first + stride, ... up to last fold to themselves plus
// delta. Runs are disjoint and sorted. Made from the Unicode Character
// Database's CaseFolding.txt (statuses C and S) over the blocks named in the
// header; folding is stable across Unicode versions for code points already
// assigned.
struct Fold_run {
    // Both ends are inclusive, and last is the key the binary search compares against.
    char32_t first, last;
    // Signed, because some runs fold downwards; it is added in int arithmetic.
    int delta;
    // With stride 2, only first, first + 2, ... fold: in {0x0100, 0x012E, 1, 2}, 0x0102 becomes
    // 0x0103, while 0x0101 has an offset of 1 and is left alone. With stride 1, every code point
    // in the run folds.
    int stride;
};

// Must stay sorted by last and free of overlaps, because Simple_case_fold's binary search relies
// on both; a run out of order would be missed or would hide its neighbour.
constexpr std::array Fold_runs = {
    Fold_run{0x0041, 0x005A, 32, 1},
    Fold_run{0x00B5, 0x00B5, 775, 1},
    Fold_run{0x00C0, 0x00D6, 32, 1},
    Fold_run{0x00D8, 0x00DE, 32, 1},
    Fold_run{0x0100, 0x012E, 1, 2},
    Fold_run{0x0132, 0x0136, 1, 2},
    Fold_run{0x0139, 0x0147, 1, 2},
    Fold_run{0x014A, 0x0176, 1, 2},
    Fold_run{0x0178, 0x0178, -121, 1},
    Fold_run{0x0179, 0x017D, 1, 2},
    Fold_run{0x017F, 0x017F, -268, 1},
    Fold_run{0x0181, 0x0181, 210, 1},
    Fold_run{0x0182, 0x0184, 1, 2},
    Fold_run{0x0186, 0x0186, 206, 1},
    Fold_run{0x0187, 0x0187, 1, 1},
    Fold_run{0x0189, 0x018A, 205, 1},
    Fold_run{0x018B, 0x018B, 1, 1},
    Fold_run{0x018E, 0x018E, 79, 1},
    Fold_run{0x018F, 0x018F, 202, 1},
    Fold_run{0x0190, 0x0190, 203, 1},
    Fold_run{0x0191, 0x0191, 1, 1},
    Fold_run{0x0193, 0x0193, 205, 1},
    Fold_run{0x0194, 0x0194, 207, 1},
    Fold_run{0x0196, 0x0196, 211, 1},
    Fold_run{0x0197, 0x0197, 209, 1},
    Fold_run{0x0198, 0x0198, 1, 1},
    Fold_run{0x019C, 0x019C, 211, 1},
    Fold_run{0x019D, 0x019D, 213, 1},
    Fold_run{0x019F, 0x019F, 214, 1},
    Fold_run{0x01A0, 0x01A4, 1, 2},
    Fold_run{0x01A6, 0x01A6, 218, 1},
    Fold_run{0x01A7, 0x01A7, 1, 1},
    Fold_run{0x01A9, 0x01A9, 218, 1},
    Fold_run{0x01AC, 0x01AC, 1, 1},
    Fold_run{0x01AE, 0x01AE, 218, 1},
    Fold_run{0x01AF, 0x01AF, 1, 1},
    Fold_run{0x01B1, 0x01B2, 217, 1},
    Fold_run{0x01B3, 0x01B5, 1, 2},
    Fold_run{0x01B7, 0x01B7, 219, 1},
    Fold_run{0x01B8, 0x01B8, 1, 1},
    Fold_run{0x01BC, 0x01BC, 1, 1},
    Fold_run{0x01C4, 0x01C4, 2, 1},
    Fold_run{0x01C5, 0x01C5, 1, 1},
    Fold_run{0x01C7, 0x01C7, 2, 1},
    Fold_run{0x01C8, 0x01C8, 1, 1},
    Fold_run{0x01CA, 0x01CA, 2, 1},
    Fold_run{0x01CB, 0x01DB, 1, 2},
    Fold_run{0x01DE, 0x01EE, 1, 2},
    Fold_run{0x01F1, 0x01F1, 2, 1},
    Fold_run{0x01F2, 0x01F4, 1, 2},
    Fold_run{0x01F6, 0x01F6, -97, 1},
    Fold_run{0x01F7, 0x01F7, -56, 1},
    Fold_run{0x01F8, 0x021E, 1, 2},
    Fold_run{0x0220, 0x0220, -130, 1},
    Fold_run{0x0222, 0x0232, 1, 2},
    Fold_run{0x023A, 0x023A, 10795, 1},
    Fold_run{0x023B, 0x023B, 1, 1},
    Fold_run{0x023D, 0x023D, -163, 1},
    Fold_run{0x023E, 0x023E, 10792, 1},
    Fold_run{0x0241, 0x0241, 1, 1},
    Fold_run{0x0243, 0x0243, -195, 1},
    Fold_run{0x0244, 0x0244, 69, 1},
    Fold_run{0x0245, 0x0245, 71, 1},
    Fold_run{0x0246, 0x024E, 1, 2},
    Fold_run{0x0370, 0x0372, 1, 2},
    Fold_run{0x0376, 0x0376, 1, 1},
    Fold_run{0x037F, 0x037F, 116, 1},
    Fold_run{0x0386, 0x0386, 38, 1},
    Fold_run{0x0388, 0x038A, 37, 1},
    Fold_run{0x038C, 0x038C, 64, 1},
    Fold_run{0x038E, 0x038F, 63, 1},
    Fold_run{0x0391, 0x03A1, 32, 1},
    Fold_run{0x03A3, 0x03AB, 32, 1},
    Fold_run{0x03C2, 0x03C2, 1, 1},
    Fold_run{0x03CF, 0x03CF, 8, 1},
    Fold_run{0x03D0, 0x03D0, -30, 1},
    Fold_run{0x03D1, 0x03D1, -25, 1},
    Fold_run{0x03D5, 0x03D5, -15, 1},
    Fold_run{0x03D6, 0x03D6, -22, 1},
    Fold_run{0x03D8, 0x03EE, 1, 2},
    Fold_run{0x03F0, 0x03F0, -54, 1},
    Fold_run{0x03F1, 0x03F1, -48, 1},
    Fold_run{0x03F4, 0x03F4, -60, 1},
    Fold_run{0x03F5, 0x03F5, -64, 1},
    Fold_run{0x03F7, 0x03F7, 1, 1},
    Fold_run{0x03F9, 0x03F9, -7, 1},
    Fold_run{0x03FA, 0x03FA, 1, 1},
    Fold_run{0x03FD, 0x03FF, -130, 1},
    Fold_run{0x0400, 0x040F, 80, 1},
    Fold_run{0x0410, 0x042F, 32, 1},
    Fold_run{0x0460, 0x0480, 1, 2},
    Fold_run{0x048A, 0x04BE, 1, 2},
    Fold_run{0x04C0, 0x04C0, 15, 1},
    Fold_run{0x04C1, 0x04CD, 1, 2},
    Fold_run{0x04D0, 0x052E, 1, 2},
    Fold_run{0x1E00, 0x1E94, 1, 2},
    Fold_run{0x1E9B, 0x1E9B, -58, 1},
    Fold_run{0x1E9E, 0x1E9E, -7615, 1},
    Fold_run{0x1EA0, 0x1EFE, 1, 2},
    Fold_run{0x2126, 0x2126, -7517, 1},
    Fold_run{0x212A, 0x212A, -8383, 1},
    Fold_run{0x212B, 0x212B, -8262, 1},
};

// The code point of a valid UTF-8 sequence of length bytes.
char32_t Code_point(std::string_view sequence)
{
    // Precondition: sequence is non-empty and has the length of the valid sequence starting at its
    // first byte; nothing here checks either.
    const auto lead = static_cast<unsigned char>(sequence[0]);
    // The mask keeps the lead byte's payload bits: 0x7F >> 2 = 0x1F for two bytes, 0x0F for three,
    // 0x07 for four. A one-byte sequence is used whole. Each continuation byte then adds its low
    // six bits, so 0xC3 0xA4 gives 0x03, then (0x03 << 6) | 0x24 = 0xE4.
    char32_t code_point = sequence.size() == 1 ? lead : lead & (0x7F >> sequence.size());
    for (size_t k = 1; k < sequence.size(); ++k)
        code_point = (code_point << 6) | (static_cast<unsigned char>(sequence[k]) & 0x3F);
    return code_point;
}

} // namespace

char32_t Simple_case_fold(char32_t code_point)
{
    // The comparator r.last < c makes lower_bound return the first run ending at or after the code
    // point; since runs are sorted and disjoint, that is the only run that can hold it.
    const auto run = std::lower_bound(Fold_runs.begin(), Fold_runs.end(), code_point,
                                      [](const Fold_run& r, char32_t c) { return r.last < c; });
    // Left as it is when past the last run, in the gap before the found run's first, or off its
    // stride; for example, 0x005B finds the run starting at 0x00B5 and lies below it.
    if (run == Fold_runs.end() || code_point < run->first || (code_point - run->first) % run->stride != 0)
        return code_point;
    // For example, 0x0041 in {0x0041, 0x005A, 32, 1} becomes 0x0041 + 32 = 0x0061.
    return static_cast<char32_t>(static_cast<int>(code_point) + run->delta);
}

std::string Case_folded(std::string_view text)
{
    std::string folded;
    // Only a hint, since a folded code point may encode to a different number of bytes.
    folded.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const int length = Utf8_sequence(text.substr(i));
        // A non-positive length means no valid sequence starts here, so the single byte is copied
        // unchanged and the scan moves on by one; malformed input passes through instead of ending
        // the fold.
        if (length <= 0) {
            folded += text[i++];
            continue;
        }
        Append_utf8(folded, Simple_case_fold(Code_point(text.substr(i, static_cast<size_t>(length)))));
        i += static_cast<size_t>(length);
    }
    return folded;
}

} // namespace series
