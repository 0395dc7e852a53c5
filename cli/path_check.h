#pragma once
// The one check of a run's file names, made before anything is read: every
// subcommand lists its inputs and outputs here. An output that would replace
// an input or another output is a usage error, whichever name leads to it:
// the same text, the same canonical path (for a name that does not exist
// yet, the canonical folder and the last name), or the same file (device
// and inode, so also through a link or a second hard link). An input that
// cannot be opened or an output that cannot be written is a file error in
// words ("nodir/x.csv: no such folder"), before any work is done.
//
// The check looks, it does not open: a named pipe at an output is not
// probed, as opening it would end the stream of the program reading it; a
// pipe that nothing reads fails when the run opens it, at once and in
// words, never waiting.

#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

// An input as given: "" (not given) and "-" (standard input) are passed by.
struct Input_name {
    std::string path;
    std::string what; // "the patients file"
};

// An output as given: "" (not given) is passed by, "-" is standard output.
struct Output_name {
    std::string path;
    std::string option; // "-o"
    std::string what;   // "the table"
};

// An input or output the run cannot use; the message is complete and
// located ("PATH: reason"). Ends the run with status 1.
class Path_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws Path_error for a file fault, and CLI::ValidationError naming the
// output's option when an output would replace an input or another output.
void Check_inputs_and_outputs(const std::vector<Input_name>& inputs, const std::vector<Output_name>& outputs);

} // namespace cli
