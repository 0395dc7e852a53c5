// The plain-text print channel on a real CUPS scheduler whose default printer
// is a virtual PDF printer: every print gives one job, and the PDF it leaves
// has the pages the layout asks for. The tests print only to the scheduler
// that CUPS_SERVER names, the tests' own (tools/start-print-server.sh), never
// to the machine's.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#include "application.h"
#include "print_channel.h"
#include "run_time_errors.h"

namespace {

constexpr int Job_wait_ms = 90000;

QString Run(const QString& program, const QStringList& arguments, int* exit_code = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    if (exit_code) *exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Where the virtual printer leaves its files: the "Out" folder of its
// configuration (${HOME} is the submitting user's home), or the folder for
// anonymous jobs.
QStringList Pdf_folders()
{
    QStringList folders;
    QFile config("/etc/cups/cups-pdf.conf");
    if (config.open(QIODevice::ReadOnly)) {
        for (const QByteArray& raw : config.readAll().split('\n')) {
            const QString line = QString::fromLocal8Bit(raw).trimmed();
            if (line.startsWith("Out ")) {
                QString folder = line.mid(4).trimmed();
                folder.replace("${HOME}", QDir::homePath());
                folders << folder;
            }
        }
    }
    folders << QDir::homePath() + "/PDF" << "/var/spool/cups-pdf/ANONYMOUS";
    return folders;
}

QStringList Pdfs_named(const QString& title)
{
    QStringList found;
    for (const QString& folder : Pdf_folders())
        for (const QFileInfo& file : QDir(folder).entryInfoList({title + "*.pdf"}, QDir::Files))
            found << file.absoluteFilePath();
    found.removeDuplicates();
    return found;
}

bool Jobs_pending() { return !Run("lpstat", {"-o"}).trimmed().isEmpty(); }

int Pdf_pages(const QString& file)
{
    int exit_code = 0;
    const QString info = Run("pdfinfo", {file}, &exit_code);
    const auto match = QRegularExpression(R"(Pages:\s+(\d+))").match(info);
    return exit_code == 0 && match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The lines that carry text. The virtual printer re-embeds the font without a
// character map, so the words themselves cannot be read back; their lines can.
int Pdf_text_lines(const QString& file)
{
    int lines = 0;
    for (const QString& line : Run("pdftotext", {file, "-"}).split('\n'))
        if (!line.trimmed().remove('\f').isEmpty()) ++lines;
    return lines;
}

} // namespace

class Print_channel_test : public QObject {
    Q_OBJECT

private slots:
    void each_print_is_one_job_with_its_pages_data();
    void each_print_is_one_job_with_its_pages();
    void refused_job_gives_the_printing_systems_message();
    void no_printer_gives_the_printing_systems_message();

private:
    bool Print_server_ready(QString& why);
    int job_number = 0;
};

bool Print_channel_test::Print_server_ready(QString& why)
{
    if (QStandardPaths::findExecutable("lpstat").isEmpty() || QStandardPaths::findExecutable("pdfinfo").isEmpty()
        || QStandardPaths::findExecutable("pdftotext").isEmpty()) {
        why = "lpstat, pdfinfo or pdftotext is not installed (tools/install-deps.sh installs them)";
        return false;
    }
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER")) {
        why = "CUPS_SERVER names no print server of the tests' own; ./test.sh starts one and sets it";
        return false;
    }
    if (!Run("lpstat", {"-r"}).contains("is running")) {
        why = "no CUPS scheduler answers at CUPS_SERVER; start it with tools/start-print-server.sh";
        return false;
    }
    if (QPrinterInfo::defaultPrinter().isNull()) {
        why = "CUPS has no default printer; tools/start-print-server.sh sets one";
        return false;
    }
    if (!Run("lpstat", {"-v"}).contains("cups-pdf:/")) {
        why = "the default printer is not the virtual PDF printer, so its pages cannot be counted";
        return false;
    }
    return true;
}

void Print_channel_test::each_print_is_one_job_with_its_pages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("lines");

    QString long_text;
    for (int i = 1; i <= 150; ++i) long_text += QString("Zeile %1\n").arg(i);
    QTest::newRow("one report line") << "Ergebnis: t = 2.345\n" << 1 << 1;
    QTest::newRow("umlauts") << "Größe und Übungseffekt\n" << 1 << 1;
    QTest::newRow("empty text prints one blank page") << "\n" << 1 << 0;
    QTest::newRow("form feeds start pages") << "Seite 1\fSeite 2\fSeite 3\n" << 3 << 3;
    QTest::newRow("150 lines run onto a second page") << long_text << 2 << 150;
}

void Print_channel_test::each_print_is_one_job_with_its_pages()
{
    QString why;
    if (!Print_server_ready(why)) QSKIP(qPrintable(why));
    QFETCH(QString, text);
    QFETCH(int, pages);
    QFETCH(int, lines);

    // Ends in letters, so that job 1's name is no prefix of job 10's.
    const QString title = QString("print_channel_test_%1_%2_end").arg(QCoreApplication::applicationPid()).arg(++job_number);
    platform_qt::Print_plain_text(text.toStdString(), title.toStdString());

    QElapsedTimer clock;
    clock.start();
    QStringList files;
    while (clock.elapsed() < Job_wait_ms) {
        files = Pdfs_named(title);
        if (!files.isEmpty() && !Jobs_pending()) break;
        QThread::msleep(200);
    }
    QCOMPARE(files.size(), 1);
    QCOMPARE(Pdf_pages(files.first()), pages);
    QCOMPARE(Pdf_text_lines(files.first()), lines);
    QFile::remove(files.first());
}

// A queue that refuses jobs: the scheduler answers, the job is lost, and the
// user must hear so instead of waiting at the printer.
void Print_channel_test::refused_job_gives_the_printing_systems_message()
{
    QString why;
    if (!Print_server_ready(why)) QSKIP(qPrintable(why));
    const QString queue = QString("print_channel_test_refusing_%1").arg(QCoreApplication::applicationPid());
    int exit_code = 0;
    Run("lpadmin", {"-p", queue, "-E", "-v", "cups-pdf:/", "-P", "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"},
        &exit_code);
    if (exit_code != 0) QSKIP("cannot add a CUPS queue here (lpadmin needs administrator rights)");
    Run("cupsreject", {queue}, &exit_code);
    const QByteArray previous = qgetenv("PRINTER");
    qputenv("PRINTER", queue.toLocal8Bit()); // the user's own default printer
    auto restore = qScopeGuard([&] {
        if (previous.isNull())
            qunsetenv("PRINTER");
        else
            qputenv("PRINTER", previous);
        Run("lpadmin", {"-x", queue});
    });
    QCOMPARE(exit_code, 0);
    QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), queue);

    try {
        platform_qt::Print_plain_text("Bericht\n", "print_channel_test_refused_end");
        QFAIL("a refused job passed for printed");
    } catch (const platform::Printer_error& e) {
        QCOMPARE(QString(e.what()), QString("Destination \"%1\" is not accepting jobs.").arg(queue));
    }
}

void Print_channel_test::no_printer_gives_the_printing_systems_message()
{
    if (qgetenv("PRINT_CHANNEL_EXPECT_NO_PRINTER") != "1")
        QSKIP("runs under CTest with CUPS_SERVER pointing at a dead socket");
    try {
        platform_qt::Print_plain_text("Bericht\n", "print_channel_test_no_printer");
        QFAIL("printed without a printer");
    } catch (const platform::Printer_error& e) {
        QCOMPARE(QString(e.what()), QString("There is no default printer currently selected"));
    }
}

int main(int argc, char** argv)
{
    platform_qt::Application app(argc, argv);
    Print_channel_test test;
    return QTest::qExec(&test, argc, argv);
}

#include "print_channel_test.moc"
