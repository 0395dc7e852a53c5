#pragma once
// Running the command-line program in the test process: a scratch folder for
// its files, and its main logic called with arguments and string streams.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/wait.h>

#include "program.h"

namespace cli_test {

namespace fs = std::filesystem;

// A fresh folder, removed with everything in it at the end of the test.
class Scratch_folder {
public:
    Scratch_folder()
    {
        std::string pattern = (fs::temp_directory_path() / "talvern-cli-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Scratch_folder() { fs::remove_all(path); }
    Scratch_folder(const Scratch_folder&) = delete;
    Scratch_folder& operator=(const Scratch_folder&) = delete;

    // Writes bytes to the file name in the folder and gives its path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const fs::path file = path / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    // The names of the files the folder holds, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path path;
};

inline std::string Read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Run_result {
    int status = -1;
    std::string out, err;
};

// Runs the program as "talvern-cli args...".
inline Run_result Run_cli(std::vector<std::string> args, cli::Environment env = {})
{
    args.insert(args.begin(), "talvern-cli");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    Run_result result;
    result.status = cli::Run_program(static_cast<int>(argv.size()), argv.data(), out, err, env);
    result.out = out.str();
    result.err = err.str();
    return result;
}

#ifdef TALVERN_CLI
struct Process_result {
    int status = -1;
    std::string out, err;
};

// Runs the real program through the shell in folder; prefix goes before it
// (limits, traps, the environment).
inline Process_result Run_binary(const Scratch_folder& folder, const std::string& arguments,
                                 const std::string& prefix = "")
{
    const std::string out = folder / "stdout", err = folder / "stderr";
    const std::string command = "cd '" + folder.path.string() + "' && " + prefix + " exec '" TALVERN_CLI "' " +
                                arguments + " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(("sh -c \"" + command + "\"").c_str());
    Process_result result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read_bytes(out), Read_bytes(err)};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return result;
}
#endif

} // namespace cli_test
