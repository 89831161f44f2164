#include "setup/Uninstallation.h"

#include "setup/DesktopPlaces.h"
#include "setup/Payload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace setup {

namespace {

// Removes one file; notes it when it is there and stays.
void Remove(const QString& path, TUninstallResult& result)
{
    const QFileInfo info(path);
    if ((info.exists() || info.isSymLink()) && !QFile::remove(path))
        result.notRemoved << path;
}

// Removes a folder and then its parents up to (not including) the stop folder, each only while empty.
void RemoveEmptyFolders(const QString& folder, const QString& stop)
{
    QString current = QDir::cleanPath(folder);
    const QString last = QDir::cleanPath(stop);
    while (current != last && current.startsWith(last + QLatin1Char('/')) && QDir().rmdir(current))
        current = QFileInfo(current).absolutePath();
}

} // namespace

QStringList PersonsFilesIn(const QString& installFolder)
{
    return QDir(installFolder).entryList(PersonsFilePatterns(), QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

TUninstallResult RemoveInstallation(const QString& recordFile, const TInstallRecord& record, bool removePersonsData,
                                    const QString& personsSettingsFile)
{
    TUninstallResult result;
    const QString installFolder = QDir::cleanPath(record.installLocation);
    if (QDir::isAbsolutePath(installFolder)) {
        const QDir folder(installFolder);
        for (const QString& file : record.files) {
            if (!IsPlainRelativeName(file) || IsPersonsFile(QFileInfo(file).fileName()))
                continue;
            Remove(folder.filePath(file), result);
            RemoveEmptyFolders(QFileInfo(folder.filePath(file)).absolutePath(), installFolder);
        }
        const QStringList persons = PersonsFilesIn(installFolder);
        if (removePersonsData) {
            for (const QString& name : persons)
                Remove(folder.filePath(name), result);
        } else {
            result.kept = persons;
        }
        QDir().rmdir(installFolder);
    }

    for (const QString& entry : record.shortcuts)
        if (QDir::isAbsolutePath(entry) && entry.endsWith(QStringLiteral(".desktop")))
            Remove(entry, result);
    if (QDir::isAbsolutePath(record.displayIcon) && record.displayIcon.endsWith(QStringLiteral(".png"))) {
        Remove(record.displayIcon, result);
        // The theme's size and kind folders the icon was put in, when nothing else is in them; the theme
        // itself is the desktop's.
        const QString folder = QFileInfo(record.displayIcon).absolutePath();
        RemoveEmptyFolders(folder, QDir::cleanPath(folder + QStringLiteral("/../..")));
    }

    if (QFileInfo::exists(personsSettingsFile)) {
        if (removePersonsData) {
            Remove(personsSettingsFile, result);
            QDir().rmdir(QFileInfo(personsSettingsFile).absolutePath());
        } else {
            result.keptSettings = personsSettingsFile;
        }
    }

    // The uninstaller and the record stay while anything else is still there, so that the person can
    // try again once whatever held it has let go.
    if (!result.notRemoved.isEmpty())
        return result;
    const QFileInfo uninstaller(record.uninstallString);
    if (uninstaller.isAbsolute() && uninstaller.fileName() == kUninstallerFile) {
        // A running program's file can go on this system; the uninstaller ends right after.
        Remove(uninstaller.filePath(), result);
        QDir().rmdir(uninstaller.absolutePath());
    }
    if (!DeleteInstallRecord(recordFile))
        result.notRemoved << recordFile;
    QDir().rmdir(QFileInfo(recordFile).absolutePath());
    return result;
}

} // namespace setup
