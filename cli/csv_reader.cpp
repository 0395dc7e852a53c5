/*
 * Reads CSV rows through libcsv, one fixed-size block at a time. Next_row calls Read_block until a
 * row is queued. On the first block, Read_block drops a leading byte-order mark and picks the
 * separator from the header line. Feed then hands the parser one line at a time, so the callbacks
 * Field_done and Row_done can stamp each field with its line and move finished rows into the ready
 * queue. A short block marks the end and flushes the parser. The free helpers trim cells and
 * normalise number cells.
 */
#include "csv_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace cli {

namespace {

constexpr size_t Block_size = 1 << 16;
constexpr std::string_view Byte_order_mark = "\xEF\xBB\xBF";

// The separator that occurs most often outside quotes in the header line;
// a comma when none does.
char Detect_separator(std::string_view block)
{
    size_t commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (const char c : block) {
        // A doubled quote inside a quoted field toggles twice, so the field stays quoted. A
        // separator or line end between quotes therefore neither counts nor stops the scan.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        commas += c == ',';
        semicolons += c == ';';
        tabs += c == '\t';
    }
    // Ties: semicolons equal to tabs, and more than commas, give ';'. Any tie with the commas
    // keeps ','. For example, a;b;c\td has two semicolons and one tab, so the result is ';'.
    if (semicolons > commas && semicolons >= tabs) return ';';
    if (tabs > commas && tabs > semicolons) return '\t';
    return ',';
}

// Only the blank is trimmed by libcsv: a tab may be the separator, and the
// cells are trimmed of both afterwards anyway.
int Is_blank(unsigned char c) { return c == ' '; }

} // namespace

Csv_reader::Csv_reader(std::istream& stream) : in(stream)
{
    if (csv_init(&parser, CSV_APPEND_NULL) != 0) throw Csv_error("out of memory");
    csv_set_space_func(&parser, Is_blank);
}

Csv_reader::~Csv_reader() { csv_free(&parser); }

void Csv_reader::Field_done(void* data, size_t size, void* self)
{
    auto& reader = *static_cast<Csv_reader*>(self);
    // A null data pointer gives an empty text. Each field keeps the line count current when the
    // parser finished it.
    reader.current.push_back({data ? std::string(static_cast<const char*>(data), size) : std::string(), reader.line});
}

void Csv_reader::Row_done(int, void* self)
{
    auto& reader = *static_cast<Csv_reader*>(self);
    // The row is moved out and the vector cleared, so current starts the next row empty.
    reader.ready.push_back(std::move(reader.current));
    reader.current.clear();
}

// Line by line, so that each field knows the line it ended on.
void Csv_reader::Feed(const char* data, size_t size)
{
    while (size > 0) {
        const char* newline = static_cast<const char*>(std::memchr(data, '\n', size));
        const size_t piece = newline ? static_cast<size_t>(newline - data) + 1 : size;
        if (csv_parse(&parser, data, piece, Field_done, Row_done, this) != piece)
            throw Csv_error(csv_strerror(csv_error(&parser)));
        if (newline) ++line;
        data += piece;
        size -= piece;
    }
}

void Csv_reader::Read_block()
{
    std::array<char, Block_size> block;
    in.read(block.data(), block.size());
    const auto count = static_cast<size_t>(in.gcount());
    if (in.bad()) throw Csv_error("read error");
    bytes_read += count;
    std::string_view text(block.data(), count);
    if (!started) {
        started = true;
        if (text.starts_with(Byte_order_mark)) text.remove_prefix(Byte_order_mark.size());
        separator = Detect_separator(text);
        csv_set_delim(&parser, static_cast<unsigned char>(separator));
    }
    Feed(text.data(), text.size());
    // A read shorter than the block means the stream has ended, since bad() was checked above.
    // csv_fini then flushes a last row that has no newline after it.
    if (count < block.size()) {
        finished = true;
        csv_fini(&parser, Field_done, Row_done, this);
    }
}

bool Csv_reader::Next_row(Csv_row& row)
{
    while (ready.empty() && !finished) Read_block();
    if (ready.empty()) return false;
    row = std::move(ready.front());
    ready.pop_front();
    return true;
}

std::string Trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

std::string Number_cell(std::string_view text, char separator)
{
    std::string cell = Trimmed(text);
    // With ';' or tab as separator, "1,5" becomes "1.5". With ',' as separator the cell is left as
    // it is, because the comma there separates fields.
    if (separator != ',') std::replace(cell.begin(), cell.end(), ',', '.');
    return cell;
}

std::string Lower_case(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

} // namespace cli
