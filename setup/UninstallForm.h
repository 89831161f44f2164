#pragma once

#include "platform/ModalForm.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace setup {

// The uninstaller's question: what goes, and whether the person's own data goes with it.
class TfrmUninstall : public TCentredDialog
{
public:
    // The folder the program is in, and whether the installation made shortcuts.
    TfrmUninstall(const QString& installFolder, bool shortcuts, QWidget* parent = nullptr);

    QLabel* lblMessage;
    QCheckBox* chkRemoveData; // unticked: the person's data stays
    QPushButton* btnUninstall;
    QPushButton* btnCancel;
};

// The uninstaller: finds the record, asks, removes and says what it kept and where. Returns the exit
// code: 0 when Cofferly was removed.
int RunUninstaller(const QString& recordFile);

} // namespace setup
