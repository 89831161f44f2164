/*
 * Resets the printer to one uncollated copy of the whole document, then lets either the installed
 * chooser function or the platform's print dialog make the choice; the chooser lives in a
 * function-local static shared by both entry points.
 */
#include "platform/PrintDialog.h"

#include "platform/ModalForm.h"

#include <QPrintDialog>
#include <QPrinter>

namespace platform {

namespace {
PrinterChooser& Chooser()
{
    static PrinterChooser chooser;
    return chooser;
}
} // namespace

void SetPrinterChooser(PrinterChooser chooser)
{
    Chooser() = std::move(chooser);
}

bool ChoosePrinter(QPrinter& printer, int pageCount, QWidget* parent)
{
    // A count of zero or less still offers page 1, so pageCount 0 gives the range 1 to 1.
    const int pages = std::max(1, pageCount);
    printer.setCopyCount(1);
    printer.setCollateCopies(false);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(1, pages);
    // A non-empty chooser replaces the dialog and gets the same clamped page count.
    if (Chooser())
        return Chooser()(printer, pages);

    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, pages);
    return ExecModal(dialog) == QDialog::Accepted;
}

} // namespace platform
