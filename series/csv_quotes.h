#pragma once
// The quoting of each field, checked on the lines before libcsv reads them.
// libcsv takes text after a closing quote ("A"x) as part of the field and
// goes on reading it as quoted, so that the following lines up to the next
// quote become one field: a patient's row vanishes into another's id. A
// quote left open at the end of the file swallows the rest of it alike.
// Both are faults here. A quote inside an unquoted field (O"Brien) stays
// text, as libcsv reads it: it moves no field boundary.

#include <optional>
#include <string_view>

namespace series {

struct Quote_fault {
    // never_closed: at the end of the file; open_past_row_limit: the row
    // grew past its limit (input_limits.h) inside the quoted field.
    enum class Kind { text_after_closing_quote, never_closed, open_past_row_limit };
    Kind kind = Kind::never_closed;
    long line = 0;      // where the fault is: the text after the quote, or the opening quote
    long opened_on = 0; // the line of the field's opening quote
    long column = 0;    // the field's number in its row, from 1
};

class Quote_check {
public:
    Quote_check() = default;
    explicit Quote_check(char separator) : separator(separator) {}

    // One line of the file (line ends as LF), with its LF when it has one.
    std::optional<Quote_fault> Line(std::string_view text, long line);
    // A fault of kind when a quoted field is open (at the end of the file,
    // or where a row grows too long).
    std::optional<Quote_fault> Still_open(Quote_fault::Kind kind) const;

private:
    // As libcsv's states, with a blank being a space (its blank function).
    enum class State { field_start, unquoted, quoted, quote_in_quoted, blanks_after_quote };
    void End_field(char c);

    char separator = ',';
    State state = State::field_start;
    long column = 1;
    long opened_on = 0;
};

} // namespace series
