// The --report file equals, byte for byte, what the results viewer saves
// after the worksheet has run the same patients one after the other, each
// with the patient's id as its notes: the reports joined as the viewer joins
// them, saved as it saves them.

#include <QtTest>

#include "Raruzid_Izivid_Oravuv.h"
#include "TemplateResults.h"
#include "analysis.h"
#include "cli_fixture.h"
#include "raw_controls.h"
#include "recorder.h"
#include "settings.h"
#include "worksheet_texts.h"

using namespace cli_test;

namespace {

// Field texts of the worksheet for one patient.
std::array<std::string, 8> Texts(const series::Control_texts& control, const std::string& x, const std::string& y)
{
    return {control[0], control[1], control[2], control[3], control[4], control[5], x, y};
}

struct Viewer_run {
    std::string id, x, y;
};

// What the viewer saves after the worksheet ran each patient (x, y texts)
// with "Patient ID" in the notes. figures: the control figures the analysis
// computes with, when they are more precise than the texts.
std::string Viewer_file(const Scratch_folder& folder, char separator, const series::Control_texts& control,
                        analysis::Difference_test test, const std::vector<Viewer_run>& runs,
                        std::optional<std::array<double, 6>> figures = std::nullopt)
{
    platform::Recorder recorder(separator);
    Set_application_texts();
    TfrmTemplateResults viewer;
    analysis::Run_options options(test);
    if (figures)
        options.read = [&](const std::string& text, const std::string& label) {
            for (size_t i = 0; i < 6; ++i)
                if (label == worksheet::Input_captions[i]) return (*figures)[i];
            return Raruzid_Izivid_Oravuv::Read_field_value(text, label);
        };
    for (const auto& [id, x, y] : runs) {
        analysis::Report_context context{Texts(control, x, y), worksheet::Input_captions, worksheet::Comments_caption,
                                         {"Patient " + id}, viewer.Holds_text(), Application_title};
        viewer.Append_lines(analysis::Run_analysis(context, options, {}).report_lines);
    }
    const std::string path = folder / "viewer.txt";
    recorder.save_answers.push_back(path);
    viewer.cmdSaveOutputClick();
    return Read_bytes(path);
}

} // namespace

class Report_viewer_test : public QObject {
    Q_OBJECT

private slots:
    void report_file_equals_the_viewers_save_data();
    void report_file_equals_the_viewers_save();
};

void Report_viewer_test::report_file_equals_the_viewers_save_data()
{
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("test");
    QTest::addColumn<bool>("raw_controls");
    QTest::newRow("rsdt point") << '.' << "rsdt" << false;
    QTest::newRow("udt comma") << ',' << "udt" << false;
    QTest::newRow("raw controls comma") << ',' << "rsdt" << true;
}

void Report_viewer_test::report_file_equals_the_viewers_save()
{
    QFETCH(char, separator);
    QFETCH(QString, test);
    QFETCH(bool, raw_controls);
    Scratch_folder folder;
    // The decimal comma of the semicolon file reaches the report as a point.
    const std::string patients = folder.Write("p.csv", "id;x;y\n1;60;100\n3;99,5;71,25\n4;130;100\n");
    const std::string report = folder / "reports.txt";
    series::Control_texts control = {"100", "15", "100", "15", ".5", "20"};
    std::vector<std::string> args = {"--test", test.toStdString(), "--report", report, "-o", folder / "t.csv", patients};
    std::optional<std::array<double, 6>> figures;
    if (raw_controls) {
        const std::string raw = "x,y\n101.3,97\n88.25,90\n120,118.5\n95,99\n77.7,84\n103,111\n";
        std::istringstream in(raw);
        const auto sample = series::Read_raw_controls(in, "c.csv");
        control = sample.Texts();
        QCOMPARE(control[0], std::string("97.5417")); // six significant digits in the listing
        figures = std::array<double, 6>{sample.mX, sample.sX, sample.mY, sample.sY, sample.r, double(sample.n)};
        args.insert(args.begin(), {"--controls", folder.Write("c.csv", raw)});
    } else {
        args.insert(args.begin(), "--control=100,15,100,15,.5,20");
    }
    cli::Environment env;
    env.decimal_separator = separator;
    const auto run = Run_cli(args, env);
    QCOMPARE(run.status, cli::Exit_all_computed);

    const auto kind = test == "udt" ? analysis::Difference_test::unstandardized
                                    : analysis::Difference_test::revised_standardized;
    const std::string expected =
        Viewer_file(folder, separator, control, kind, {{"1", "60", "100"}, {"3", "99.5", "71.25"}, {"4", "130", "100"}},
                    figures);
    QVERIFY(expected.find(std::string(63, '-') + "\r\n") != std::string::npos);
    QCOMPARE(Read_bytes(report), expected);
}

QTEST_MAIN(Report_viewer_test)
#include "report_viewer_test.moc"
