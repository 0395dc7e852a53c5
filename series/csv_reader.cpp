#include "csv_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace series {

namespace {

constexpr size_t Block_size = 1 << 16;

// The separator that occurs most often outside quotes in the header line;
// a comma when none does.
char Detect_separator(std::string_view block)
{
    size_t commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (const char c : block) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n') break;
        commas += c == ',';
        semicolons += c == ';';
        tabs += c == '\t';
    }
    if (semicolons > commas && semicolons >= tabs) return ';';
    if (tabs > commas && tabs > semicolons) return '\t';
    return ',';
}

// text with every line end (CR LF, LF or CR) as one LF; after_cr: a CR ended
// the text before, so that an LF first in text belongs to it. after_cr then
// tells the same of text's end.
std::string Unified_line_ends(std::string_view text, bool& after_cr)
{
    std::string lines;
    lines.reserve(text.size());
    for (const char c : text) {
        if (c == '\n' && after_cr) {
            after_cr = false;
            continue;
        }
        after_cr = c == '\r';
        lines += after_cr ? '\n' : c;
    }
    return lines;
}

// Only the blank is trimmed by libcsv: a tab may be the separator, and the
// cells are trimmed of both afterwards anyway.
int Is_blank(unsigned char c) { return c == ' '; }

} // namespace

Csv_reader::Csv_reader(std::istream& stream, std::string name, Input_limits bounds, std::ostream* note_stream)
    : in(stream), file_name(std::move(name)), limits(bounds), notes(note_stream)
{
    if (csv_init(&parser, CSV_APPEND_NULL) != 0) throw Csv_error("out of memory");
    csv_set_space_func(&parser, Is_blank);
}

Csv_reader::~Csv_reader() { csv_free(&parser); }

void Csv_reader::Fail(const std::string& reason, long at_line) const
{
    throw Input_error(file_name + ":" + std::to_string(at_line) + ": " + reason);
}

void Csv_reader::Fail(const Quote_fault& fault) const
{
    const std::string fix = "; write the whole field in quotes with each quote inside it doubled (\"say \"\"hi\"\"\"), or "
                            "the field without quotes";
    std::string reason;
    if (fault.kind == Quote_fault::Kind::never_closed)
        reason = "the quote that opens this field is never closed, so the rest of the file would be read as one field" + fix;
    else if (fault.kind == Quote_fault::Kind::open_past_row_limit)
        reason = "the quote that opens this field is not closed within " + std::to_string(limits.row_bytes >> 20) +
                 " MiB (a quote left open?)" + fix;
    else if (fault.opened_on != fault.line)
        reason = "text after the closing quote of a field whose quote opened on line " +
                 std::to_string(fault.opened_on) + " (a quote left open there?)" + fix;
    else
        reason = "text after the closing quote of a quoted field" + fix;
    throw Input_error(file_name + ":" + std::to_string(fault.line) + ":" + std::to_string(fault.column) + ": " +
                      reason);
}

void Csv_reader::Field_done(void* data, size_t size, void* self)
{
    auto& reader = *static_cast<Csv_reader*>(self);
    // No exception may cross libcsv's C frames: the row is marked and the
    // caller stops after the call.
    if (reader.current.size() >= reader.limits.columns) {
        reader.too_many_fields = true;
        return;
    }
    reader.current.push_back({data ? std::string(static_cast<const char*>(data), size) : std::string(), reader.line});
}

void Csv_reader::Row_done(int, void* self)
{
    auto& reader = *static_cast<Csv_reader*>(self);
    if (reader.too_many_fields) return;
    reader.ready.push_back(std::move(reader.current));
    reader.current.clear();
    reader.row_bytes = 0;
}

// One line (with its LF, when it has one), so that each field knows the line
// it ended on.
void Csv_reader::Feed_line(const char* data, size_t size)
{
    row_bytes += size;
    if (row_bytes > limits.row_bytes) {
        // A quote left open makes one endless field of the lines after it:
        // the place to fix is the quote, not the line the limit is reached on.
        if (const auto fault = quotes.Still_open(Quote_fault::Kind::open_past_row_limit)) Fail(*fault);
        Fail("a row longer than " + std::to_string(limits.row_bytes >> 20) +
             " MiB; a CSV file of patients or controls has short rows (is this the right file?)");
    }
    if (const auto fault = quotes.Line(std::string_view(data, size), line)) Fail(*fault);
    if (csv_parse(&parser, data, size, Field_done, Row_done, this) != size)
        throw Csv_error(csv_strerror(csv_error(&parser)));
    if (too_many_fields)
        Fail("a row of more than " + std::to_string(limits.columns) + " fields; at most " +
             std::to_string(limits.columns) + " columns are read");
}

// Every line end (CR LF, LF, CR) becomes one LF before libcsv sees it, so
// that a file of CR-only line ends has lines, and their count is right.
void Csv_reader::Feed(std::string_view text)
{
    const std::string lines = Unified_line_ends(text, pending_cr);
    const char* data = lines.data();
    size_t size = lines.size();
    while (size > 0) {
        const char* newline = static_cast<const char*>(std::memchr(data, '\n', size));
        const size_t piece = newline ? static_cast<size_t>(newline - data) + 1 : size;
        Feed_line(data, piece);
        if (newline) ++line;
        data += piece;
        size -= piece;
    }
}

// The first text of the file: Excel's "sep=X" line, or the separator from
// the header line.
void Csv_reader::Start(std::string& text)
{
    started = true;
    if (text.size() >= 5 && text.starts_with("sep=") && (text.size() == 5 || text[5] == '\n' || text[5] == '\r')) {
        separator = text[4];
        if (separator != ',' && separator != ';' && separator != '\t')
            Fail("the line \"sep=\" names the separator " + std::string(1, separator) +
                 "; a comma, a semicolon or a tab is read");
        size_t end = 5;
        if (end < text.size() && text[end] == '\r') ++end;
        if (end < text.size() && text[end] == '\n') ++end;
        text.erase(0, end);
        first_line = ++line;
    } else {
        std::string header = text.substr(0, text.find_first_of("\r\n"));
        separator = Detect_separator(header);
    }
    csv_set_delim(&parser, static_cast<unsigned char>(separator));
    quotes = Quote_check(separator);
}

void Csv_reader::Read_block()
{
    std::vector<char> block(Block_size);
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const auto count = static_cast<size_t>(in.gcount());
    if (in.bad()) throw Csv_error("read error");
    bytes_read += count;
    const bool last = count < block.size();
    std::string text;
    try {
        decoder.Decode(std::string_view(block.data(), count), last, text);
    } catch (const Encoding_error& e) {
        // The text before the fault is not fed yet: the fault's line is the
        // current one plus the lines it ends (a "sep=" line among them when
        // the fault is in the first block, which is a line of the file too).
        bool after_cr = pending_cr;
        const std::string lines = Unified_line_ends(text, after_cr);
        Fail(e.what(), line + std::count(lines.begin(), lines.end(), '\n'));
    }
    if (decoder.Fell_back_to_windows_1252() && !noted_encoding) {
        noted_encoding = true;
        if (notes) *notes << file_name << ": not UTF-8; read as Windows-1252\n";
    }
    // The separator is detected from the header line, which a short first
    // block may not yet hold whole; the decoder may also hold back a split
    // character. Either way the first text decides, as before.
    if (!started && (!text.empty() || last)) Start(text);
    Feed(text);
    if (last) {
        finished = true;
        if (const auto fault = quotes.Still_open(Quote_fault::Kind::never_closed)) Fail(*fault);
        csv_fini(&parser, Field_done, Row_done, this);
        if (too_many_fields)
            Fail("a row of more than " + std::to_string(limits.columns) + " fields; at most " +
                 std::to_string(limits.columns) + " columns are read");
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

} // namespace series
