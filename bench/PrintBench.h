#pragma once

#include <QString>

class QTextStream;

namespace bench {

// The account statement of a register of the given number of transactions, in a data file written in
// folder, printed into a PDF file: "print_register" (both passes of the statement against Qt drawing the
// same cell texts once each into a PDF printer, with no layout) and "print_mb" (the memory printing takes
// above the register alone). False when the statement did not print.
bool PrintFigures(const QString& folder, int transactions, QTextStream& out);

} // namespace bench
