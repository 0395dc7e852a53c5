/*
 * Follows libcsv's field states character by character, across lines, so a quoted field may span
 * lines. Meanwhile the check remembers the line where the quote opened and which field of the row
 * it is. Line stops at the first text after a closing quote; Still_open reports a field still open
 * once the caller knows that no more text comes.
 */
#include "csv_quotes.h"

namespace series {

void Quote_check::End_field(char c)
{
    state = State::field_start;
    // An LF ends the row, so counting restarts at field 1; a separator moves to the next field.
    column = c == '\n' ? 1 : column + 1;
}

std::optional<Quote_fault> Quote_check::Line(std::string_view text, long line)
{
    for (const char c : text) {
        const bool ends_field = c == separator || c == '\n';
        switch (state) {
        case State::field_start:
            if (ends_field) {
                End_field(c);
            } else if (c == '"') {
                state = State::quoted;
                opened_on = line;
            } else if (c != ' ') {
                state = State::unquoted;
            }
            break;
        case State::unquoted:
            if (ends_field) End_field(c);
            break;
        case State::quoted:
            if (c == '"') state = State::quote_in_quoted;
            break;
        case State::quote_in_quoted:
        case State::blanks_after_quote:
            if (ends_field) {
                End_field(c);
            } else if (c == ' ') {
                state = State::blanks_after_quote;
            } else if (c == '"' && state == State::quote_in_quoted) {
                state = State::quoted; // a doubled quote inside the field
            } else {
                return Quote_fault{Quote_fault::Kind::text_after_closing_quote, line, opened_on, column};
            }
            break;
        }
    }
    return std::nullopt;
}

std::optional<Quote_fault> Quote_check::Still_open(Quote_fault::Kind kind) const
{
    if (state != State::quoted) return std::nullopt;
    // The fault is placed at the opening quote's line, where the field has to be fixed.
    return Quote_fault{kind, opened_on, opened_on, column};
}

} // namespace series
