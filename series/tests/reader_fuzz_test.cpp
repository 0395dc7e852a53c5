// The patient and controls readers over random mutations of the fixture
// files (bytes flipped, inserted, deleted, repeated; separators, quotes, line
// ends, NUL and non-ASCII bytes among them): nothing crashes, a file either
// reads or stops with a located message, no row is handed on with a field
// count other than the header's, and every text handed on is valid UTF-8.
// The seed is printed; Fuzz_seed=<seed> repeats a run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data_file.h"
#include "raw_controls.h"

namespace {

std::vector<std::string> Corpus()
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(TALVERN_CLI_FIXTURES)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

std::string Mutated(std::string file, std::mt19937_64& random)
{
    static const std::string Bytes = std::string(",;\t\"\r\n .-+eE0123456789NA") + std::string("\0\xC3\xBC\xFF\xFE\x80", 6);
    const auto position = [&] { return file.empty() ? size_t{0} : std::uniform_int_distribution<size_t>(0, file.size() - 1)(random); };
    const int edits = std::uniform_int_distribution<int>(1, 8)(random);
    for (int i = 0; i < edits; ++i) {
        const char byte = Bytes[std::uniform_int_distribution<size_t>(0, Bytes.size() - 1)(random)];
        switch (std::uniform_int_distribution<int>(0, 4)(random)) {
        case 0:
            if (!file.empty()) file[position()] = byte;
            break;
        case 1:
            file.insert(file.begin() + static_cast<long>(std::min(position(), file.size())), byte);
            break;
        case 2:
            if (!file.empty()) file.erase(position(), 1);
            break;
        case 3: {
            const size_t at = position();
            file.insert(at, file.substr(at, 40));
            break;
        }
        default:
            file.resize(std::min(file.size(), position() + 1));
        }
    }
    return file;
}

void Expect_utf8(const std::string& text)
{
    EXPECT_NO_THROW(static_cast<void>(nlohmann::json(text).dump())) << text;
}

// Every row either carries its count error or has the header's count.
void Read_as_table(const std::string& file)
{
    std::istringstream in(file);
    std::ostringstream notes;
    try {
        series::Data_file table(in, "fuzz.csv", std::nullopt, &notes);
        for (const auto& name : table.Names()) Expect_utf8(name);
        series::Data_row row;
        while (table.Next(row)) {
            if (row.count_error.empty()) {
                ASSERT_EQ(row.fields.size(), table.Names().size());
            }
            for (const auto& field : row.fields) Expect_utf8(field.text);
            for (int column = 0; column < static_cast<int>(table.Names().size()); ++column)
                static_cast<void>(table.Number(row, column));
        }
    } catch (const series::Input_error& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("fuzz.csv:")) << e.what();
    }
}

void Read_as_controls(const std::string& file)
{
    std::istringstream in(file);
    try {
        const auto sample = series::Read_raw_controls(in, "fuzz.csv");
        EXPECT_GE(sample.n, 2);
    } catch (const series::Input_error& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("fuzz.csv")) << e.what();
    }
}

TEST(Reader_fuzz, MutatedFilesReadOrStopWithAPlace)
{
    const char* repeat = std::getenv("Fuzz_seed");
    const std::uint64_t seed = repeat ? std::strtoull(repeat, nullptr, 10) : 20261217;
    std::cout << "Reader fuzz seed " << seed << " (Fuzz_seed=" << seed << " repeats it)\n";
    std::mt19937_64 random(seed);
    const auto corpus = Corpus();
    ASSERT_FALSE(corpus.empty());
    for (int round = 0; round < 4000; ++round) {
        const std::string& original = corpus[round % corpus.size()];
        const std::string file = Mutated(original, random);
        SCOPED_TRACE("round " + std::to_string(round));
        Read_as_table(file);
        Read_as_controls(file);
        if (HasFatalFailure() || HasFailure()) return;
    }
}

} // namespace
