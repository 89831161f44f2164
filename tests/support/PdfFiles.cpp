/*
 * Drives printing into PDF files and reads them back by running poppler's command-line tools
 * through Run, which waits for each tool and records a test failure on error. TPdfPrinting
 * installs a printer chooser that answers the print dialog with PDF settings and removes it in its
 * destructor, so it must outlive the printing it covers. PdfWords parses the words of pdftotext's
 * TSV output, which PdfLines regroups into text lines. Tests compare these lines with ModelLines
 * of a grid through ContainsInOrder.
 */
#include "tests/support/PdfFiles.h"

#include "platform/PrintDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testing_support {

namespace {

// Returns the tool's standard output. After a 60-second timeout, a crash or a non-zero exit it
// adds a non-fatal gtest failure and returns an empty array, so callers then parse empty text.
QByteArray Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

} // namespace

TPdfPrinting::TPdfPrinting(const QString& path, int fromPage, int toPage, int copies)
{
    // The lambda captures this, so the chooser must be cleared, as the destructor does, before the
    // object goes. Calls and PageCount are updated even when Cancel makes it return false.
    platform::SetPrinterChooser([=, this](QPrinter& printer, int pageCount) {
        ++Calls;
        PageCount = pageCount;
        if (Cancel)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setCopyCount(copies);
        // A fromPage of 0 keeps the printer's default range, and toPage is only read when fromPage
        // is positive.
        if (fromPage > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(fromPage, toPage);
        }
        return true;
    });
}

TPdfPrinting::~TPdfPrinting()
{
    platform::SetPrinterChooser({});
}

int PdfPageCount(const QString& pdf)
{
    const QString info = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {pdf}));
    // mid(6) drops the six characters of "Pages:" before the number is trimmed. If Run failed
    // there is no such line, and the result is a failure and 0.
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    ADD_FAILURE() << "no page count in " << pdf.toStdString();
    return 0;
}

QString PdfText(const QString& pdf, int page)
{
    QStringList arguments{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    // Page 0 leaves out -f and -l, so every page is extracted; the trailing "-" sends the text to
    // standard output.
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    arguments << pdf << QStringLiteral("-");
    return QString::fromUtf8(Run(QStringLiteral("pdftotext"), arguments));
}

std::vector<TPdfWord> PdfWords(const QString& pdf)
{
    // level, page, paragraph, block, line, word, left, top, width, height, confidence, text; words are level 5.
    const QString tsv =
        QString::fromUtf8(Run(QStringLiteral("pdftotext"), {QStringLiteral("-tsv"), QStringLiteral("-enc"),
                                                            QStringLiteral("UTF-8"), pdf, QStringLiteral("-")}));
    std::vector<TPdfWord> words;
    for (const QString& line : tsv.split(QLatin1Char('\n'))) {
        const QStringList f = line.split(QLatin1Char('\t'));
        // Skips the header row, rows of other levels and the empty last line. The text is rejoined
        // from field 11 on, so a word holding a tab stays whole.
        if (f.size() < 12 || f[0] != QLatin1String("5"))
            continue;
        words.push_back({f[1].toInt(), f.mid(11).join(QLatin1Char('\t')), f[6].toDouble(), f[7].toDouble(),
                         f[8].toDouble(), f[9].toDouble()});
    }
    return words;
}

QStringList PdfLines(const std::vector<TPdfWord>& words, int page, double fromX, double toX)
{
    // Words whose tops lie within a point of each other stand on one line.
    QMap<int, QList<const TPdfWord*>> lines;
    for (const TPdfWord& word : words) {
        if (word.page != page || word.left < fromX || word.left >= toX)
            continue;
        // Tops are rounded to whole points, and a word joins a line already keyed one point above
        // or below, with +1 checked last so it wins. For example, a top of 100.4 keys 100, and a
        // later top of 101.2 rounds to 101 and joins 100. Because QMap keeps its keys ascending,
        // the lines come out top to bottom.
        int key = qRound(word.top);
        for (int near : {key - 1, key + 1})
            if (lines.contains(near))
                key = near;
        lines[key].append(&word);
    }
    QStringList result;
    for (QList<const TPdfWord*>& line : lines) {
        std::sort(line.begin(), line.end(), [](const TPdfWord* a, const TPdfWord* b) { return a->left < b->left; });
        QStringList texts;
        for (const TPdfWord* word : line)
            texts << word->text;
        result << texts.join(QLatin1Char(' '));
    }
    return result;
}

QStringList ModelLines(const QAbstractItemModel& model)
{
    QStringList lines;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < model.columnCount(); ++column) {
            const QString text = model.data(model.index(row, column)).toString();
            if (!text.isEmpty())
                texts << text;
        }
        // A row whose cells are all empty still adds an empty line.
        lines << texts.join(QLatin1Char(' '));
    }
    return lines;
}

::testing::AssertionResult ContainsInOrder(const QStringList& lines, const QStringList& expected)
{
    qsizetype at = 0;
    for (const QString& line : expected) {
        // Searching from just past the previous match keeps the order, and a repeated expected
        // line needs its own match. For lines {A,B,A}, expected {A,A} finds 0 and then 2.
        const qsizetype found = lines.indexOf(line, at);
        if (found < 0)
            return ::testing::AssertionFailure()
                   << "\"" << line.toStdString()
                   << "\" is not among, or not in order in: " << lines.join(QLatin1String(" | ")).toStdString();
        at = found + 1;
    }
    return ::testing::AssertionSuccess();
}

int GrabPreview(QDialog& dialog, const QString& folder, const QString& name)
{
    // With no folder nothing is shown, and the function only answers Rejected.
    if (!folder.isEmpty()) {
        dialog.resize(900, 700);
        dialog.show();
        // Processing events lets the shown dialog lay out and paint before grab.
        QCoreApplication::processEvents();
        dialog.grab().save(QDir(folder).filePath(name));
        dialog.hide();
    }
    return int(QDialog::Rejected);
}

QImage PdfPageImage(const QString& pdf, int page, int dpi)
{
    // -singlefile makes pdftoppm write prefix.png without a page suffix. The image is loaded
    // before the temporary folder is removed on return, and it is null if the tool failed.
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

} // namespace testing_support
