#pragma once

#include <QAbstractItemModel>
#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

// Printed statements read back from the PDF files they were printed to, with poppler's tools: the page
// count, the text, each word with its place, and a page as a picture.
namespace testing_support {

// Prints every statement into a PDF file instead of showing the print dialog, as a person choosing
// "Print to File (PDF)" would, with a page range (0 for all pages) and a number of copies. Cancel makes
// the dialog answer as a person who cancels. The real dialog is back when it ends.
class TPdfPrinting
{
public:
    explicit TPdfPrinting(const QString& path, int fromPage = 0, int toPage = 0, int copies = 1);
    ~TPdfPrinting();
    TPdfPrinting(const TPdfPrinting&) = delete;
    TPdfPrinting& operator=(const TPdfPrinting&) = delete;

    bool Cancel = false;
    // How often the dialog was asked for, and the page count it was given the last time.
    int Calls = 0;
    int PageCount = 0;
};

int PdfPageCount(const QString& pdf);
// The text of one page (1 for the first), or of the whole file for page 0, in its physical layout.
QString PdfText(const QString& pdf, int page = 0);

// A word on a page, its box in points from the top left corner of the sheet.
struct TPdfWord
{
    int page = 0;
    QString text;
    double left = 0, top = 0, width = 0, height = 0;
};
std::vector<TPdfWord> PdfWords(const QString& pdf);
// The lines of words on one page whose left edge is in [fromX, toX), top to bottom, each line's words
// joined by blanks.
QStringList PdfLines(const std::vector<TPdfWord>& words, int page, double fromX = 0, double toX = 1e9);

// The rows of a screen's grid as a statement prints each on one line: the row's texts joined by blanks,
// empty ones left out.
QStringList ModelLines(const QAbstractItemModel& model);
// Whether the expected lines are all among the lines, in the same order.
::testing::AssertionResult ContainsInOrder(const QStringList& lines, const QStringList& expected);

// Answers the preview window as a person who looks and closes it; with a folder, saves its picture
// there under the name given first.
int GrabPreview(QDialog& dialog, const QString& folder = QString(), const QString& name = QString());

// One page rendered at the resolution given (dots per inch).
QImage PdfPageImage(const QString& pdf, int page, int dpi);

} // namespace testing_support
