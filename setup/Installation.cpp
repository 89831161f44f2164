/*
 * Carries out an installation as a fixed sequence of steps driven by TInstallation::Run: the
 * install record, the program settings, the uninstaller folder, the payload files, then the
 * desktop shortcut and menu entries when chosen. A step that cannot be done throws, and Run turns
 * the exception into a report that lists what had already been written, collected in m_written.
 * The record is rewritten whenever files, the icon or a shortcut are added, so the uninstaller can
 * find all of it if a later step stops. Program files are placed through TReplacement, which rolls
 * every move back unless committed.
 */
#include "setup/Installation.h"

#include "platform/ProgramDir.h"
#include "platform/Settings.h"
#include "setup/Payload.h"
#include "setup/ShortcutLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <filesystem>
#include <system_error>
#include <vector>

namespace setup {

namespace {

// One step could not be done; the reason says which and why.
struct EStep
{
    QString reason;
};

std::filesystem::path NativePath(const QString& path)
{
    // encodeName gives the file name in the local 8-bit encoding Qt uses for the file system, so
    // std::filesystem sees the same bytes.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Renames over an existing file in one step; an error text when it cannot.
QString Rename(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(NativePath(from), NativePath(to), error);
    // An empty text means success; every caller tests isEmpty.
    return error ? QString::fromLocal8Bit(error.message()) : QString();
}

bool Exists(const QFileInfo& info)
{
    // exists() follows links, so a dangling symlink reports false; isSymLink catches it so it too
    // is set aside and can be put back.
    return info.exists() || info.isSymLink();
}

// Puts new files in place one by one. A file already there is set aside beside itself first. Until
// Commit, the destructor undoes every move: the new files go, the files set aside come back, and the
// folders made for the new files are removed again, so a failure half-way leaves what was there before.
class TReplacement
{
public:
    TReplacement() = default;
    TReplacement(const TReplacement&) = delete;
    TReplacement& operator=(const TReplacement&) = delete;
    ~TReplacement()
    {
        if (m_committed)
            return;
        // Moves are undone newest first. Removing the new file makes room for the set-aside one to
        // be renamed back.
        for (auto move = m_moves.rbegin(); move != m_moves.rend(); ++move) {
            QFile::remove(move->to);
            if (!move->setAside.isEmpty())
                Rename(move->setAside, move->to);
        }
        // MakeFolders records parents before their children, so walking backwards removes the
        // deepest folder first; rmdir leaves any folder that is not empty.
        for (auto folder = m_madeFolders.crbegin(); folder != m_madeFolders.crend(); ++folder)
            QDir().rmdir(*folder);
    }

    void Put(const QString& from, const QString& to)
    {
        const QFileInfo target(to);
        MakeFolders(target.absolutePath());
        // isDir follows links, so a symlink to a folder is treated as a file and replaced.
        if (target.isDir() && !target.isSymLink())
            throw EStep{QStringLiteral("%1 is a folder where the installation puts a file.").arg(to)};
        TMove move{to, QString()};
        if (Exists(target)) {
            // For "/opt/app/bin/prog" the earlier file goes to "/opt/app/bin/.prog.before-setup".
            move.setAside =
                target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".before-setup");
            const QString error = Rename(to, move.setAside);
            if (!error.isEmpty())
                throw EStep{QStringLiteral("The earlier %1 could not be set aside: %2.").arg(to, error)};
        }
        const QString error = Move(from, to);
        if (!error.isEmpty()) {
            // This move is not in m_moves yet, so the destructor would not restore it; the earlier
            // file is put back here.
            if (!move.setAside.isEmpty())
                Rename(move.setAside, to);
            throw EStep{QStringLiteral("%1 could not be put in place: %2.").arg(to, error)};
        }
        m_moves.push_back(move);
    }

    void Commit()
    {
        // Once committed the destructor does nothing; the set-aside files are deleted, and a
        // failed removal is ignored.
        m_committed = true;
        for (const TMove& move : m_moves)
            if (!move.setAside.isEmpty())
                QFile::remove(move.setAside);
    }

private:
    struct TMove
    {
        QString to;
        QString setAside;
    };

    void MakeFolders(const QString& folder)
    {
        if (QFileInfo(folder).isDir())
            return;
        // Missing ancestors are made from the top down, and only folders made here are recorded,
        // so a rollback never removes a folder that was already there.
        MakeFolders(QFileInfo(folder).absolutePath());
        if (!QDir().mkdir(folder))
            throw EStep{QStringLiteral("The folder %1 could not be created.").arg(folder)};
        m_madeFolders << folder;
    }

    // A rename where it can; across file systems (the uninstaller's folder may lie on another one) a
    // copy beside the target, renamed over it in one step.
    static QString Move(const QString& from, const QString& to)
    {
        // When the rename fails and the copy cannot be made, the rename's error is the one
        // reported.
        const QString error = Rename(from, to);
        if (error.isEmpty())
            return {};
        const QString copy = to + QStringLiteral(".setup-new");
        // A leftover copy from an earlier attempt would make QFile::copy fail, so it is removed
        // first.
        QFile::remove(copy);
        if (!QFile::copy(from, copy))
            return error;
        const QString second = Rename(copy, to);
        if (!second.isEmpty()) {
            QFile::remove(copy);
            return second;
        }
        // The source goes only once the copy is in place, so the outcome matches a rename.
        QFile::remove(from);
        return {};
    }

    std::vector<TMove> m_moves;
    QStringList m_madeFolders;
    bool m_committed = false;
};

// Marks a desktop shortcut as one the person trusts, where the desktop keeps such marks; without a
// session (no bus to the desktop's metadata store) there is nobody to ask.
void MarkTrusted(const QString& file)
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    // When gio is absent or there is no session bus, nothing is marked; otherwise the process's
    // result is ignored, and the wait lasts at most five seconds.
    if (gio.isEmpty() || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    QProcess process;
    process.start(gio, {QStringLiteral("set"), file, QStringLiteral("metadata::trusted"), QStringLiteral("true")});
    process.waitForFinished(5000);
}

} // namespace

TInstallation::TInstallation(TDesktopPlaces places, TInstallChoices choices, QByteArray payload, QDate installDay)
    : m_places(std::move(places)), m_choices(std::move(choices)), m_payload(std::move(payload)),
      m_installDay(installDay)
{
    // Cleaned so WriteRecord can compare it with the earlier record's cleaned location;
    // "/opt/cofferly/" becomes "/opt/cofferly".
    m_choices.installFolder = QDir::cleanPath(m_choices.installFolder);
}

TInstallOutcome TInstallation::Run(const std::function<void()>& advance)
{
    try {
        WriteRecord();
        // advance runs once after each completed step: four times, plus one for each chosen
        // shortcut step, so four to six calls in all.
        advance();
        WriteProgramSettings();
        advance();
        MakeUninstallerFolder();
        advance();
        PutFilesInPlace();
        advance();
        if (m_choices.desktopShortcut) {
            WriteDesktopShortcut();
            advance();
        }
        if (m_choices.menuEntries) {
            WriteMenuEntries();
            advance();
        }
        return {true, {}};
    } catch (const EStep& e) {
        return {false, Stopped(e.reason)};
    } catch (const EShortcutError& e) {
        // A shortcut error gives its message and detail on separate lines.
        return {false, Stopped(e.Message() + QStringLiteral("\r\n") + e.Detail())};
    } catch (const platform::ESettingsError& e) {
        return {false, Stopped(e.Message())};
    }
}

QString TInstallation::Stopped(const QString& reason) const
{
    // For a failure in the first step, before any Written call, the report ends with "Nothing was
    // written."; otherwise each item written so far follows on its own line.
    if (m_written.isEmpty())
        return reason + QStringLiteral("\r\n\r\nNothing was written.");
    return reason + QStringLiteral("\r\n\r\nAlready written:\r\n") + m_written.join(QStringLiteral("\r\n"));
}

void TInstallation::Written(const QString& what)
{
    m_written << what;
}

void TInstallation::WriteRecord()
{
    const QString file = m_places.RecordFile();
    // An installation into the same folder takes over what the earlier one recorded, so that the
    // uninstaller still finds all of it should this one stop half-way.
    if (const auto earlier = ReadInstallRecord(file);
        earlier && QDir::cleanPath(earlier->installLocation) == m_choices.installFolder) {
        m_record = *earlier;
        m_earlierFiles = earlier->files;
    }
    m_record.displayName = QStringLiteral("Cofferly");
    m_record.uninstallString = m_places.UninstallerPath();
    m_record.installLocation = m_choices.installFolder;
    // The record is written before any program file, so even an installation that stops at the
    // next step leaves an entry that names the uninstaller and the folder.
    WriteInstallRecord(file, m_record);
    Written(QStringLiteral("the record of the installation in %1").arg(file));
}

void TInstallation::WriteProgramSettings()
{
    const QString folder = m_choices.installFolder;
    // Checked before MakeFolder, so only a folder created here is reported as written.
    const bool existed = QFileInfo(folder).isDir();
    MakeFolder(folder);
    if (!platform::MayCreateFilesIn(folder))
        throw EStep{QStringLiteral("No file can be written in the install folder %1.").arg(folder)};
    if (!existed)
        Written(QStringLiteral("the install folder %1").arg(folder));

    const QString file = ProductSettingsFile(folder);
    platform::TSettingsKey key;
    if (!key.OpenInFile(file, kProductKey, true))
        throw EStep{QStringLiteral("The program's settings could not be written to %1.").arg(file)};
    key.WriteDate(QStringLiteral("Backup"), m_installDay);
    // ExePath is stored with a trailing "/".
    key.WriteString(QStringLiteral("ExePath"), folder + QLatin1Char('/'));
    Written(QStringLiteral("the settings Backup and ExePath in %1").arg(file));
}

void TInstallation::MakeUninstallerFolder()
{
    const QString folder = m_places.UninstallerFolder();
    const bool existed = QFileInfo(folder).isDir();
    MakeFolder(folder);
    if (!existed)
        Written(QStringLiteral("the folder %1").arg(folder));
}

void TInstallation::MakeFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return;
    if (!QDir().mkpath(folder))
        throw EStep{QStringLiteral("The folder %1 could not be created.").arg(folder)};
}

void TInstallation::PutFilesInPlace()
{
    const QFileInfo installFolder(m_choices.installFolder);
    // Beside the install folder, on the same disk, so that each file moves into place in one step.
    QTemporaryDir unpacked(installFolder.absolutePath() + QStringLiteral("/.") + installFolder.fileName() +
                           QStringLiteral(".setup-XXXXXX"));
    if (!unpacked.isValid())
        throw EStep{QStringLiteral("No file can be written in the folder %1: %2.")
                        .arg(installFolder.absolutePath(), unpacked.errorString())};
    const TUnpacked payload = UnpackPayload(m_payload, unpacked.path());
    if (!payload.ok)
        throw EStep{payload.reason + QStringLiteral("\r\nNo file of the program was changed.")};

    QStringList programFiles;
    try {
        TReplacement replacement;
        for (const QString& file : payload.files) {
            // The uninstaller is placed at its own path and is left out of the program files,
            // which the record keeps relative to the install folder.
            const bool uninstaller = file == kUninstallerFile;
            replacement.Put(QDir(unpacked.path()).filePath(file),
                            uninstaller ? m_places.UninstallerPath() : QDir(m_choices.installFolder).filePath(file));
            if (!uninstaller)
                programFiles << file;
        }
        // Commit runs only after every file is placed. An EStep from Put leaves the try block, and
        // the replacement's destructor rolls back before the catch runs.
        replacement.Commit();
    } catch (const EStep& e) {
        // The replacement has put every earlier file back on its way out.
        throw EStep{e.reason + QStringLiteral("\r\nNo file of the program was changed.")};
    }
    // Runs after the new files are committed; m_earlierFiles is only filled when WriteRecord took
    // over a record for this same folder.
    RemoveStaleFiles(programFiles);
    m_record.files = programFiles;
    WriteInstallRecord(m_places.RecordFile(), m_record);
    Written(QStringLiteral("the program's files in %1").arg(m_choices.installFolder));
    Written(QStringLiteral("the uninstaller %1").arg(m_places.UninstallerPath()));
}

void TInstallation::RemoveStaleFiles(const QStringList& newFiles)
{
    // What the earlier installation brought and this one does not (a plug-in no longer shipped) would
    // otherwise stay behind and be loaded by the new program.
    const QDir folder(m_choices.installFolder);
    for (const QString& file : m_earlierFiles) {
        // Names the new payload also carries are kept, as are those rejected by
        // IsPlainRelativeName or matched by IsPersonsFile.
        if (newFiles.contains(file) || !IsPlainRelativeName(file) || IsPersonsFile(QFileInfo(file).fileName()))
            continue;
        // rmpath removes the file's folder and then each parent in turn while it is empty, going
        // no higher than the install folder.
        if (QFile::remove(folder.filePath(file)) && file.contains(u'/'))
            folder.rmpath(QFileInfo(file).path());
    }
}

void TInstallation::WriteIcon()
{
    const QString file = m_places.IconFile();
    // The desktop and menu steps both call this, so the second call finds the icon recorded and
    // present and writes nothing.
    if (m_record.displayIcon == file && QFileInfo::exists(file))
        return;
    MakeFolder(QFileInfo(file).absolutePath());
    QFile icon(QStringLiteral(":/images/ProgramIcon.png"));
    // QSaveFile writes to a temporary file and commit() replaces the target in one step, so a
    // failed write leaves any earlier icon whole.
    QSaveFile out(file);
    if (!icon.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || out.write(icon.readAll()) < 0 ||
        !out.commit())
        throw EStep{QStringLiteral("The program icon could not be written to %1: %2.").arg(file, out.errorString())};
    m_record.displayIcon = file;
    WriteInstallRecord(m_places.RecordFile(), m_record);
    Written(QStringLiteral("the program icon %1").arg(file));
}

void TInstallation::WriteShortcut(TShortcutLink& link, const QString& what)
{
    // A folder that cannot be made is reported as a shortcut error, so Run shows it with the
    // shortcut's detail.
    if (!QDir().mkpath(QFileInfo(link.ShortcutFile).absolutePath()))
        throw EShortcutError(link.ShortcutFile, QStringLiteral("its folder cannot be created"));
    link.CreateShortcut();
    // A shortcut already recorded, for example one taken over from an earlier record, is not
    // listed twice, and the record is rewritten only when the list grows.
    if (!m_record.shortcuts.contains(link.ShortcutFile)) {
        m_record.shortcuts << link.ShortcutFile;
        WriteInstallRecord(m_places.RecordFile(), m_record);
    }
    Written(what.arg(link.ShortcutFile));
}

// The shortcut to the program itself, on the desktop and in the menu alike.
static TShortcutLink ProgramLink(const QString& file, const QString& installFolder, const QString& icon)
{
    TShortcutLink link;
    link.ShortcutFile = file;
    link.Name = QStringLiteral("Cofferly");
    link.Target = QDir(installFolder).filePath(kProgramFile);
    link.WorkingDir = installFolder;
    link.Description = QStringLiteral("Cofferly by Hollowmere Software");
    link.IconLocation = icon;
    link.Categories = {QStringLiteral("Office"), QStringLiteral("Finance")};
    return link;
}

void TInstallation::WriteDesktopShortcut()
{
    WriteIcon();
    TShortcutLink link = ProgramLink(m_places.DesktopShortcutFile(), m_choices.installFolder, m_places.IconFile());
    WriteShortcut(link, QStringLiteral("the desktop shortcut %1"));
    // The desktop starts only the shortcuts it may run.
    QFile::setPermissions(link.ShortcutFile, QFile::permissions(link.ShortcutFile) | QFile::ExeOwner | QFile::ExeUser |
                                                 QFile::ExeGroup | QFile::ExeOther);
    MarkTrusted(link.ShortcutFile);
}

void TInstallation::WriteMenuEntries()
{
    WriteIcon();
    const QString folder = m_choices.installFolder;
    TShortcutLink program = ProgramLink(m_places.MenuEntryFile(), folder, m_places.IconFile());
    WriteShortcut(program, QStringLiteral("the menu entry %1"));

    // The help entry copies the program link, so it keeps the program's working folder and
    // categories; the uninstall entry below sets its own working folder.
    TShortcutLink help = program;
    help.ShortcutFile = m_places.HelpEntryFile();
    help.Name = QStringLiteral("Cofferly Help");
    help.Target = QDir(folder).filePath(kHelpOverview);
    help.Description = QStringLiteral("Cofferly Help File");
    help.IconLocation = QStringLiteral("help-browser");
    WriteShortcut(help, QStringLiteral("the menu entry %1"));

    TShortcutLink uninstall = program;
    uninstall.ShortcutFile = m_places.UninstallEntryFile();
    uninstall.Name = QStringLiteral("Uninstall Cofferly");
    uninstall.Target = m_places.UninstallerPath();
    uninstall.WorkingDir = m_places.UninstallerFolder();
    uninstall.Description = QStringLiteral("Uninstall Cofferly");
    WriteShortcut(uninstall, QStringLiteral("the menu entry %1"));
}

} // namespace setup
