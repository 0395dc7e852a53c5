// The ids remembered for the repeated-id note are bounded: past them one note
// says so, new ids are no longer checked, and an id remembered before is
// still noted when it comes back.

#include <gtest/gtest.h>

#include <sstream>

#include "repeated_ids.h"

namespace {

TEST(Repeated_ids, StopsRememberingPastTheBoundAndSaysSo)
{
    const long most = static_cast<long>(series::Repeated_ids::Most_ids);
    std::string file = "id,x\n";
    for (long i = 0; i < most + 2; ++i) file.append("p").append(std::to_string(i)).append(",1\n");
    file += "p5,1\n";                                               // remembered: noted
    file.append("p").append(std::to_string(most + 1)).append(",1\n"); // came after the bound: not checked
    std::istringstream in(file);
    series::Data_file data(in, "f.csv", std::nullopt, nullptr);
    series::Repeated_ids ids;
    std::vector<std::string> notes;
    series::Data_row row;
    while (data.Next(row))
        if (auto note = ids.Note_on(data, row, 0, std::string(data.Cell(row, 0))); !note.empty())
            notes.push_back(std::move(note));
    const std::vector<std::string> expected = {
        "f.csv:" + std::to_string(most + 2) + ": note: more than " + std::to_string(most) +
            " different ids; from here on an id is not checked for a repeat",
        "f.csv:" + std::to_string(most + 4) + ":1: note: the id \"p5\" is also the id of the row on line 7; both rows "
                                              "are computed"};
    EXPECT_EQ(notes, expected);
}

} // namespace
