#pragma once

#include "setup/InstallRecord.h"

#include <QString>
#include <QStringList>

namespace setup {

struct TUninstallResult
{
    QStringList kept;       // the person's own files left in the install folder, by name
    QString keptSettings;   // the person's settings file, when it was kept
    QStringList notRemoved; // what could not be removed, as paths
};

// The person's own files in an install folder (the data file, its journals and copies, backups, the
// program's machine settings), by name.
QStringList PersonsFilesIn(const QString& installFolder);

// Takes away what the record lists: the program's files (and the folders they leave empty), the desktop
// entries, the icon, the uninstaller and, when all of that went, the record itself. The person's own
// files and settings go only when asked for; otherwise they stay, and the result says which and where.
// Nothing the record does not name is touched, and a record naming anything else than the installation's
// own kinds of file (a path that leaves the install folder, an entry that is no .desktop file) is passed
// over.
TUninstallResult RemoveInstallation(const QString& recordFile, const TInstallRecord& record, bool removePersonsData,
                                    const QString& personsSettingsFile);

} // namespace setup
