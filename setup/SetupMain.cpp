/*
 * Runs the install wizard modally, exiting 0 only when it is accepted, and 1 when FormShow fails
 * or the wizard is dismissed.
 */
#include "platform/ModalForm.h"
#include "setup/InstallForm.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Install Hollowmere Cofferly"));
    setup::TfrmInstall form;
    if (!form.FormShow())
        return 1;
    return platform::ExecModal(form) == QDialog::Accepted ? 0 : 1;
}
