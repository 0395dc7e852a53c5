#include "control_data_file.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <system_error>

#include <sys/stat.h>

#include "file_writer.h"
#include "run_time_errors.h"

namespace control_data {
namespace {

// A value is any run of characters above the blank; longer runs are cut.
constexpr int Max_value_length = 64;

bool Is_separator(int c) { return c >= 0 && c <= 32; }
bool Is_digit(char c) { return c >= '0' && c <= '9'; }

// Owns a file open for reading and closes it on every way out.
class Open_file {
public:
    Open_file(const std::string& path, const char* mode) : file(std::fopen(path.c_str(), mode))
    {
        if (!file) throw platform::File_error(errno);
    }
    ~Open_file()
    {
        if (file) std::fclose(file);
    }
    Open_file(const Open_file&) = delete;
    Open_file& operator=(const Open_file&) = delete;

    std::FILE* Get() const { return file; }
    void Close()
    {
        std::FILE* closing = file;
        file = nullptr;
        if (std::fclose(closing) != 0) throw platform::File_error(errno);
    }

private:
    std::FILE* file;
};

// Hands out the file's values one by one; after the end every value is the
// empty text, which stands for 0.
class Value_reader {
public:
    explicit Value_reader(std::FILE* file) : file(file) {}

    std::string Next_text()
    {
        int c = Get();
        while (c != EOF && Is_separator(c)) c = Get();
        std::string text;
        while (c != EOF && !Is_separator(c)) {
            text.push_back(static_cast<char>(c));
            if (text.size() == Max_value_length) return text;
            c = Get();
        }
        return text;
    }

private:
    int Get()
    {
        int c = std::fgetc(file);
        if (c == EOF && std::ferror(file)) throw platform::File_error(errno);
        return c;
    }

    std::FILE* file;
};

} // namespace

std::string Data_file_path(const std::string& folder, const std::string& file_name) { return folder + "/" + file_name; }

bool File_exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void Save(const std::string& path, const std::array<std::string, 8>& field_texts)
{
    Delete(path);
    std::string line;
    for (const auto& text : field_texts) line += text + " ";
    platform::Write_file_bytes(path, line);
}

void Load(const std::string& path, int count, const Show_value& show)
{
    Open_file file(path, "rb");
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
    if (std::remove(path.c_str()) != 0) throw platform::File_error(errno);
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
