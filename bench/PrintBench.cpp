/*
 * Measures printing the account register's statement. The account folder is prepared and the
 * program's printer chooser is replaced with one that writes a PDF and records the page count.
 * Checking is then shown in an account frame and the statement is printed once to measure the
 * memory peak. Three timed prints are compared with three plain Qt drawings of the same cell
 * texts, taking the best of each, and print_register and print_mb are written to out.
 */
#include "bench/PrintBench.h"

#include "bench/BenchData.h"
#include "bench/RegisterBench.h"
#include "ledger/AccountRegister.h"
#include "ledger/RegisterModel.h"
#include "platform/PrintDialog.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextStream>
#include <cstdio>
#include <limits>

namespace bench {

namespace {

// The peak of the resident memory since the last reset, in kilobytes.
double PeakKilobytes()
{
    // A line such as "VmHWM:   12345 kB" yields 12345 once the six-character label is cut and the
    // rest is trimmed; the result is 0 when the line is absent.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// From here on the peak counts from the memory held now.
void ResetPeak()
{
    // Writing "5" to clear_refs resets VmHWM to the current resident size. If the file does not
    // open, the peak still counts from process start.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Qt alone: the cells' texts drawn once each into a PDF printer in the statement's font, at the left edges
// of the statement's columns and one line apart, as many rows on a page as the statement put there.
qint64 DrawOnlyNanoseconds(const TRegisterModel& model, const QString& path, int rowsPerPage)
{
    // The timer covers printer setup, drawing and the PDF written by painter.end.
    QElapsedTimer timer;
    timer.start();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QPainter painter(&printer);
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPointSize(12);
    QFont bold = font;
    bold.setBold(true);
    // Each column's left edge is the previous edge plus the width of a sample string in the bold
    // font on the printer's metrics. The description column gets a fixed inch and a half.
    const QFontMetricsF headings(bold, &printer);
    const int inch = printer.logicalDpiX();
    const int left = inch / 2;
    int columns[6] = {left, left + int(headings.horizontalAdvance(QStringLiteral("PAS"))), 0, 0, 0, 0};
    columns[2] = columns[1] + int(headings.horizontalAdvance(QStringLiteral("XXXXXXXX")));
    columns[3] = columns[2] + int(headings.horizontalAdvance(QStringLiteral("X88/88/8888X")));
    columns[4] = columns[3] + int(headings.horizontalAdvance(QStringLiteral("X-888888.88X")));
    columns[5] = columns[4] + inch * 3 / 2;
    painter.setFont(font);
    // Twelve points in device units; for example, at 1200 dpi, line is 200 and band is 320.
    const int line = qRound(12.0 * inch / 72.0);
    const int band = line + inch / 10;
    const double ascent = QFontMetricsF(font, &printer).ascent();
    const int rows = model.rowCount();
    for (int row = 0; row < rows; ++row) {
        const int onPage = row % rowsPerPage;
        if (row > 0 && onPage == 0)
            printer.newPage();
        // This is the baseline of the row: a one-inch top margin, one band per earlier row on the
        // page, a small gap, and the ascent.
        const double y = inch + onPage * band + inch / 20 + ascent;
        for (int column = 1; column < 6; ++column)
            painter.drawText(QPointF(columns[column], y), model.Text(row, column));
    }
    painter.end();
    return timer.nsecsElapsed();
}

} // namespace

bool PrintFigures(const QString& folder, int transactions, QTextStream& out)
{
    // Points the program folder and settings at folder and writes the account file with Checking
    // as ROWID 1.
    MakeAccountFolder(folder, transactions);
    const QString pdf = QDir(folder).filePath(QStringLiteral("statement.pdf"));
    int pages = 0;
    // Captures by reference, so the chooser must be cleared before pdf and pages go out of scope.
    // Returning true accepts the printer.
    platform::SetPrinterChooser([&pdf, &pages](QPrinter& printer, int pageCount) {
        pages = pageCount;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });

    TfrmMain main;
    TframAccount frame(main);
    frame.resize(800, 600);
    frame.show();
    frame.ShowAccount(1);
    // Lets the frame load and lay out the register before its row count is checked.
    QCoreApplication::processEvents();
    if (frame.Model()->ResultRows() != transactions) {
        std::fprintf(stderr, "the register listed %d of %d transactions\n", frame.Model()->ResultRows(), transactions);
        return false;
    }

    // Memory first: the peak while printing, above the register alone.
    const double before = ResidentKilobytes();
    // The peak is reset after before is read, so peak minus before is what printing added above
    // the shown register.
    ResetPeak();
    frame.PrintView(ui::PrintTarget::Printer);
    const double peak = PeakKilobytes();
    // pages stays 0 when the chooser was never called.
    if (pages <= 0 || !QFile::exists(pdf)) {
        std::fputs("the statement was not printed\n", stderr);
        return false;
    }

    qint64 ours = std::numeric_limits<qint64>::max();
    qint64 drawOnly = std::numeric_limits<qint64>::max();
    // Spreads the rows evenly over the statement's pages; for example, 100000 rows on 2000 pages
    // gives 50. max guards against more pages than rows.
    const int rowsPerPage = std::max(1, transactions / pages);
    // The two sides alternate and each keeps its best run, so a busy moment does not count against
    // either.
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        frame.PrintView(ui::PrintTarget::Printer);
        ours = std::min(ours, timer.nsecsElapsed());
        drawOnly =
            std::min(drawOnly, DrawOnlyNanoseconds(*frame.Model(), QDir(folder).filePath(QStringLiteral("draw.pdf")),
                                                   rowsPerPage));
    }
    platform::SetPrinterChooser({});

    // A value above 1 means the statement took longer than drawing the texts alone.
    out << "print_register: " << QString::number(double(ours) / double(drawOnly), 'f', 2) << '\n';
    out << "print_mb: " << QString::number((peak - before) / 1024.0, 'f', 1) << '\n';
    out.flush();
    return true;
}

} // namespace bench
