#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace setup {

// The record of an installation, under the uninstall key of the installer's machine scope: what the
// list of installed software shows (DisplayName, UninstallString, DisplayIcon, InstallLocation) and what
// the uninstaller takes away again (the program's files and the shortcuts written).
struct TInstallRecord
{
    QString displayName;
    QString uninstallString; // the uninstaller's path
    QString installLocation;
    QString displayIcon;   // the program icon in the icon theme, once written
    QStringList files;     // relative to installLocation
    QStringList shortcuts; // the desktop entries written, as paths
};

// Writes every value of the record; raises the settings store's error when the record cannot be written.
void WriteInstallRecord(const QString& recordFile, const TInstallRecord& record);
// The record, or none when the file holds no record (or one the uninstaller cannot follow).
std::optional<TInstallRecord> ReadInstallRecord(const QString& recordFile);
// Removes the record; false when the file cannot be written.
bool DeleteInstallRecord(const QString& recordFile);

} // namespace setup
