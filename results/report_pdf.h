#pragma once
// The viewer's reports as a PDF document for the patient's file: A4, the
// text in the print font as the printer gets it, each report followed by the
// picture of its run, a header with the date and "Seite i von n" below.

#include <string>
#include <vector>

#include <QDate>

#include "run_record.h"

// A piece of the viewer's text and the run whose report ends it (none for
// text after the last report). Each piece starts on a new page.
struct Pdf_part {
    std::string text; // UTF-8, lines ended by "\n"
    const Run_record* run = nullptr;
    int number = 0; // the report's number in the viewer, from 1
};

// The bytes of the document; throws platform::EInOutError when Qt cannot
// write it.
std::string Report_pdf_bytes(const std::vector<Pdf_part>& parts, const QDate& date);
