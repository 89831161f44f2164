#include "setup/DesktopPlaces.h"
#include "setup/UninstallForm.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Uninstall Cofferly"));
    // The record lies beside the uninstaller's own folder, wherever the installer put it.
    return setup::RunUninstaller(setup::RecordFileOfUninstallerIn(QCoreApplication::applicationDirPath()));
}
