#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace platform {

// Shows the platform's print dialog, modal, for a document of pageCount pages: one copy, collation off,
// printing to a file offered (the way to a PDF for a person without a printer), a page range from 1 to
// the page count, the whole document chosen. True when the person chose to print; the printer then holds
// the choice (printer, file, copies, range). Every print dialog of the program goes through here.
bool ChoosePrinter(QPrinter& printer, int pageCount, QWidget* parent = nullptr);

// Tests replace the dialog with a function that sets the printer up (a PDF file, a range, copies) and
// answers as the person would. An empty function restores the real dialog.
using PrinterChooser = std::function<bool(QPrinter& printer, int pageCount)>;
void SetPrinterChooser(PrinterChooser chooser);

} // namespace platform
