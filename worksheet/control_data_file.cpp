#include "control_data_file.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_writer.h"
#include "run_time_errors.h"

namespace control_data {
namespace {

// A value is any run of characters above the blank; longer runs are cut.
constexpr int Max_value_length = 64;

bool Is_separator(int c) { return c >= 0 && c <= 32; }
bool Is_digit(char c) { return c >= '0' && c <= '9'; }

// The error for a name that holds something other than a file.
platform::EInOutError Not_a_file(const std::string& path, mode_t mode)
{
    const char* kind = S_ISDIR(mode)                      ? "a folder"
                       : S_ISFIFO(mode)                   ? "a named pipe"
                       : S_ISCHR(mode) || S_ISBLK(mode)   ? "a device"
                       : S_ISSOCK(mode)                   ? "a socket"
                                                          : "a special file";
    return platform::EInOutError(S_ISDIR(mode) ? EISDIR : EINVAL, path + " is " + kind + ", not a file");
}

// A field's text as the file holds it. The analysis skips blanks inside a
// field (a pasted text may hold them), so the file leaves them out as well:
// each text stays one value of the file and reads back as the number the
// analysis used. A text of blanks alone counts as 0.
std::string Stored_text(const std::string& text)
{
    std::string stored;
    for (char c : text)
        if (c != ' ') stored += c;
    return stored.empty() && !text.empty() ? "0" : stored;
}

// Owns the file while it is read. Opening never waits (a pipe without a
// writer would block a plain open for good), and anything but a regular file
// is refused before the first byte is read.
class Open_file {
public:
    explicit Open_file(const std::string& path)
        : fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY))
    {
        if (fd < 0) throw platform::File_error(errno);
        struct stat info;
        if (::fstat(fd, &info) != 0) Fail(platform::File_error(errno));
        if (!S_ISREG(info.st_mode)) Fail(Not_a_file(path, info.st_mode));
    }
    ~Open_file()
    {
        if (fd >= 0) ::close(fd);
    }
    Open_file(const Open_file&) = delete;
    Open_file& operator=(const Open_file&) = delete;

    int Get() const { return fd; }
    void Close()
    {
        const int closing = fd;
        fd = -1;
        if (::close(closing) != 0) throw platform::File_error(errno);
    }

private:
    [[noreturn]] void Fail(const platform::EInOutError& error)
    {
        ::close(fd);
        fd = -1;
        throw error;
    }

    int fd;
};

// Hands out the file's values one by one; after the end every value is the
// empty text, which stands for 0. White space beyond a bound counts as the
// end, so that a huge file of blanks cannot hold up the start.
class Value_reader {
public:
    explicit Value_reader(int fd) : fd(fd) {}

    std::string Next_text()
    {
        int c = Get();
        while (c != End && Is_separator(c)) {
            if (++white_space_read > Max_white_space) {
                at_end = true;
                return {};
            }
            c = Get();
        }
        std::string text;
        while (c != End && !Is_separator(c)) {
            text.push_back(static_cast<char>(c));
            if (text.size() == Max_value_length) return text;
            c = Get();
        }
        return text;
    }

private:
    static constexpr int End = -1;
    static constexpr long Max_white_space = 1L << 20;

    int Get()
    {
        if (at_end) return End;
        if (next == filled) {
            ssize_t n;
            do n = ::read(fd, buffer, sizeof buffer);
            while (n < 0 && errno == EINTR);
            if (n < 0) throw platform::File_error(errno);
            if (n == 0) {
                at_end = true;
                return End;
            }
            next = 0;
            filled = static_cast<size_t>(n);
        }
        return static_cast<unsigned char>(buffer[next++]);
    }

    int fd;
    char buffer[16384];
    size_t next = 0;
    size_t filled = 0;
    bool at_end = false;
    long white_space_read = 0;
};

} // namespace

std::string Data_file_path(const std::string& folder, const std::string& file_name) { return folder + "/" + file_name; }

bool File_exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

void Save(const std::string& path, const std::array<std::string, 8>& field_texts)
{
    // A folder cannot be replaced; say so instead of the bare error number.
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) throw Not_a_file(path, info.st_mode);
    std::string line;
    for (const auto& text : field_texts) line += Stored_text(text) + " ";
    platform::Write_file_bytes(path, line);
}

void Load(const std::string& path, int count, const Show_value& show)
{
    Open_file file(path);
    Value_reader reader(file.Get());
    for (int field = 1; field <= count; ++field) {
        std::string text = reader.Next_text();
        show(field, Shown_value(text.empty() ? 0.0 : Value_of(text)));
    }
    file.Close();
}

void Delete(const std::string& path)
{
    if (!File_exists(path)) return;
    // unlink never removes a folder, and of a link only the link itself.
    if (::unlink(path.c_str()) != 0) throw platform::File_error(errno);
}

double Value_of(const std::string& text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t mantissa_start = i;
    size_t digits = 0;
    while (i < text.size() && Is_digit(text[i])) ++i, ++digits;
    bool point = i < text.size() && text[i] == '.';
    if (point) {
        ++i;
        while (i < text.size() && Is_digit(text[i])) ++i, ++digits;
    }
    if (digits == 0) {
        if (point && i == text.size()) return 0.0; // a lone point
        throw platform::Invalid_numeric_input();
    }
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponent_digits = 0;
        while (i < text.size() && Is_digit(text[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) throw platform::Invalid_numeric_input();
    }
    if (i != text.size()) throw platform::Invalid_numeric_input();

    // from_chars takes no plus sign, in the mantissa or the exponent alike;
    // the sign is applied afterwards.
    std::string unsigned_text = text.substr(mantissa_start);
    if (auto plus = unsigned_text.find("e+"); plus != std::string::npos) unsigned_text.erase(plus + 1, 1);
    if (auto plus = unsigned_text.find("E+"); plus != std::string::npos) unsigned_text.erase(plus + 1, 1);
    double value = 0;
    auto [end, error] = std::from_chars(unsigned_text.data(), unsigned_text.data() + unsigned_text.size(), value);
    if (error != std::errc() || end != unsigned_text.data() + unsigned_text.size())
        throw platform::Invalid_numeric_input();
    return negative ? -value : value;
}

std::string Shown_value(double value)
{
    if (value == 0) return "0"; // also for -0
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    if (error != std::errc()) return "0";
    std::string text(buffer, end);
    auto e = text.find('e');
    if (e == std::string::npos) return text;
    std::string mantissa = text.substr(0, e);
    bool negative_exponent = text[e + 1] == '-';
    std::string exponent = text.substr(e + 2);
    exponent.erase(0, exponent.find_first_not_of('0'));
    return mantissa + "E" + (negative_exponent ? "-" : "") + exponent;
}

} // namespace control_data
