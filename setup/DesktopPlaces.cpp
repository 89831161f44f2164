#include "setup/DesktopPlaces.h"

#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace setup {

namespace {

std::optional<TDesktopPlaces>& Override()
{
    static std::optional<TDesktopPlaces> places;
    return places;
}

QString Join(const QString& folder, const QString& path)
{
    return QDir::cleanPath(folder + QLatin1Char('/') + path);
}

// The desktop folder the way the desktop itself looks it up: xdg-user-dir reads the person's user-dirs
// and answers the home's "Desktop" when none is set. Where the tool is missing, the toolkit reads the same
// file the same way.
QString DesktopFolder()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-user-dir"));
    if (!tool.isEmpty()) {
        QProcess process;
        process.start(tool, {QStringLiteral("DESKTOP")});
        if (process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
            const QString folder = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
            if (QDir::isAbsolutePath(folder))
                return QDir::cleanPath(folder);
        }
    }
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

} // namespace

TDesktopPlaces TDesktopPlaces::ForPerson(const QString& home, const QString& dataHome, const QString& desktop)
{
    return {Join(home, QStringLiteral(".local/opt")), QDir::cleanPath(dataHome),
            Join(dataHome, QStringLiteral("applications")), QDir::cleanPath(desktop),
            Join(dataHome, QStringLiteral("icons/hicolor"))};
}

TDesktopPlaces TDesktopPlaces::ForRoot(const QString& dataHome, const QString& desktop)
{
    // The program and its uninstaller for the whole machine; the menu entries and the desktop shortcut
    // are root's own, as they would be for anyone who runs Setup.
    TDesktopPlaces places = ForPerson(QString(), dataHome, desktop);
    places.programsFolder = QStringLiteral("/opt");
    places.sharedFolder = QStringLiteral("/usr/local/share");
    return places;
}

QString TDesktopPlaces::DefaultInstallFolder() const
{
    return InstallFolderIn(programsFolder);
}

QString TDesktopPlaces::UninstallerFolder() const
{
    return Join(sharedFolder, QStringLiteral("Hollowmere/Cofferly"));
}

QString TDesktopPlaces::UninstallerPath() const
{
    return Join(UninstallerFolder(), kUninstallerFile);
}

QString TDesktopPlaces::RecordFile() const
{
    return RecordFileOfUninstallerIn(UninstallerFolder());
}

QString TDesktopPlaces::MenuEntryFile() const
{
    return Join(applicationsFolder, kDesktopId + QStringLiteral(".desktop"));
}

QString TDesktopPlaces::HelpEntryFile() const
{
    return Join(applicationsFolder, kDesktopId + QStringLiteral(".Help.desktop"));
}

QString TDesktopPlaces::UninstallEntryFile() const
{
    return Join(applicationsFolder, kDesktopId + QStringLiteral(".Uninstall.desktop"));
}

QString TDesktopPlaces::DesktopShortcutFile() const
{
    return Join(desktopFolder, QStringLiteral("Cofferly.desktop"));
}

QString TDesktopPlaces::IconFile() const
{
    // The size of the program icon itself, so that no desktop has to guess how large it is.
    return Join(iconsFolder, QStringLiteral("48x48/apps/") + kDesktopId + QStringLiteral(".png"));
}

TDesktopPlaces PlacesFromEnvironment(bool asRoot)
{
    const QString home = qEnvironmentVariable("HOME");
    if (!QDir::isAbsolutePath(home) || !QFileInfo(home).isDir())
        return {};
    // The data folder's variable counts only when it holds an absolute path, as the desktop reads it.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(dataHome))
        dataHome = Join(home, QStringLiteral(".local/share"));
    const QString desktop = DesktopFolder();
    return asRoot ? TDesktopPlaces::ForRoot(dataHome, desktop) : TDesktopPlaces::ForPerson(home, dataHome, desktop);
}

TDesktopPlaces CurrentPlaces()
{
    if (Override())
        return *Override();
#ifdef Q_OS_UNIX
    return PlacesFromEnvironment(geteuid() == 0);
#else
    return PlacesFromEnvironment(false);
#endif
}

void SetPlacesOverride(std::optional<TDesktopPlaces> places)
{
    Override() = std::move(places);
}

QString InstallFolderIn(const QString& parent)
{
    return Join(parent, kInstallFolderName);
}

QString ProductSettingsFile(const QString& installFolder)
{
    return platform::MachineSettingsFileIn(installFolder);
}

QString RecordFileOfUninstallerIn(const QString& uninstallerFolder)
{
    return Join(uninstallerFolder, QStringLiteral("../Setup-machine.ini"));
}

QStringList PersonsFilePatterns()
{
    // *.db also covers scratch.db, the scratch files named after a user and the upgrade's copy; the
    // others are the engine's journals and locks beside them, a restore's "before-restore" copy, backups.
    return {QStringLiteral("*.db"), QStringLiteral("*.db-*"), QStringLiteral("*.db.*"), QStringLiteral("*.bak"),
            QFileInfo(ProductSettingsFile(QStringLiteral("/"))).fileName()};
}

bool IsPersonsFile(const QString& fileName)
{
    for (const QString& pattern : PersonsFilePatterns())
        if (QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive).match(fileName).hasMatch())
            return true;
    return false;
}

} // namespace setup
