/*
 * Runs installations directly against a temporary home and checks the files, their modes, the
 * desktop entries, the record and the program's settings that result. Four situations are covered:
 * a fresh install of the real payload, an install over an earlier one, failures half-way that must
 * leave the earlier install working, and the uninstaller with and without removing the person's
 * data. The fixture's Install counts progress callbacks, and BackupDay reads settings the way the
 * installed program would. Snapshot maps give byte-exact before-and-after comparisons of whole
 * folders.
 */
#include "setup/Installation.h"

#include "platform/Help.h"
#include "platform/ProgramDir.h"
#include "setup/UninstallForm.h"
#include "tests/setup/SetupFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLocalSocket>
#include <QThread>
#include <sys/stat.h>

using setup::TDesktopPlaces;
using setup::TInstallation;
using setup_testing::MakeZip;
using setup_testing::SmallPayload;
using setup_testing::Snapshot;
using testing_support::ReadAll;
using testing_support::ScriptedDialogs;
using testing_support::ScriptedMessages;

namespace {

const QDate kFirstDay(2024, 3, 1);
const QDate kSecondDay(2024, 9, 30);

// Keeps only the permission, setuid, setgid and sticky bits (07777), so results compare directly
// with octal modes such as 0755.
unsigned ModeOf(const QString& path)
{
    struct stat info;
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

QByteArray RealPayload()
{
    // The payload is read from the Qt resource ":/Resources" linked into the test. If it is
    // missing, the open check fails and an empty array is returned.
    QFile resource(QStringLiteral(":/Resources"));
    EXPECT_TRUE(resource.open(QIODevice::ReadOnly)) << "the payload is not carried";
    return resource.readAll();
}

class Installation : public ::testing::Test
{
protected:
    QString InstallFolder() const { return places.DefaultInstallFolder(); }
    QString Installed(const QString& name) const { return QDir(InstallFolder()).filePath(name); }

    // Runs one installation with both shortcut kinds on or off together. The step count is checked
    // only on success, because a failure stops part way: 6 steps with shortcuts, 4 without.
    setup::TInstallOutcome Install(const QByteArray& payload, const QDate& day, bool shortcuts = true)
    {
        int steps = 0;
        TInstallation installation(places, {InstallFolder(), shortcuts, shortcuts}, payload, day);
        const setup::TInstallOutcome outcome = installation.Run([&steps] { ++steps; });
        if (outcome.ok) {
            EXPECT_EQ(steps, shortcuts ? 6 : 4);
        }
        return outcome;
    }

    // Backup and ExePath as the installed program reads them: its program directory is the install
    // folder, and its machine scope is the file there.
    QDate BackupDay() const
    {
        // The override and the settings files stay in force until reset below. A failing check in
        // between does not return early, so the reset always runs.
        platform::SetProgramDirOverride(InstallFolder());
        platform::SetSettingsFiles(platform::UserSettingsFile(), QString());
        platform::TSettingsKey key;
        EXPECT_TRUE(
            key.Open(platform::SettingsScope::Machine, QStringLiteral("\\Software\\Hollowmere\\Cofferly"), false));
        const QDate day = key.ReadDate(QStringLiteral("Backup"));
        // ExePath is stored with a trailing slash.
        EXPECT_EQ(key.ReadString(QStringLiteral("ExePath")), InstallFolder() + QLatin1Char('/'));
        platform::SetProgramDirOverride(QString());
        return day;
    }

    // The install folder and the uninstaller's without the program's machine settings, which each
    // installation rewrites.
    std::map<QString, QByteArray> ProgramFiles() const
    {
        // The machine settings file is dropped because every installation rewrites it, even one
        // that fails, and keeping it would make each comparison differ.
        auto files = Snapshot(InstallFolder());
        files.erase(QStringLiteral("Cofferly-machine.ini"));
        for (const auto& [name, bytes] : Snapshot(places.UninstallerFolder()))
            files[QStringLiteral("uninstaller:") + name] = bytes;
        return files;
    }

    setup_testing::TempHome home;
    // Built from home, which is declared first and so is already constructed.
    TDesktopPlaces places = home.Places();
};

TEST_F(Installation, InstallsTheRealPayloadAndTheProgramStartsFromItsMenuEntry)
{
    const setup::TInstallOutcome outcome = Install(RealPayload(), kFirstDay);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();

    // The files and their modes.
    EXPECT_EQ(ModeOf(Installed(QStringLiteral("Cofferly"))), 0755u);
    EXPECT_EQ(ModeOf(Installed(QStringLiteral("help/Overview.htm"))), 0644u);
    EXPECT_EQ(ModeOf(Installed(QStringLiteral("help"))) & 0755u, 0755u);
    EXPECT_EQ(ModeOf(places.UninstallerPath()), 0755u);
    EXPECT_FALSE(QFileInfo::exists(Installed(QStringLiteral("Uninstall"))));
    EXPECT_EQ(ModeOf(places.DesktopShortcutFile()), 0755u);
    for (const QString& entry : {places.MenuEntryFile(), places.HelpEntryFile(), places.UninstallEntryFile()}) {
        EXPECT_EQ(ModeOf(entry), 0644u) << entry.toStdString();
        EXPECT_EQ(setup_testing::ValidationReport(entry), QString()) << entry.toStdString();
    }
    EXPECT_EQ(setup_testing::ValidationReport(places.DesktopShortcutFile()), QString());
    // The icon is written as a 48 by 48 image.
    EXPECT_TRUE(QImage(places.IconFile()).size() == QSize(48, 48));
    // Nothing is left of the unpacking beside the install folder.
    EXPECT_EQ(QDir(places.programsFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Cofferly")});

    // The entries: what each runs, and under which name in which menu.
    auto menu = setup_testing::DesktopEntryKeys(places.MenuEntryFile());
    EXPECT_EQ(menu[QStringLiteral("Name")], QStringLiteral("Cofferly"));
    EXPECT_EQ(menu[QStringLiteral("Categories")], QStringLiteral("Office;Finance;"));
    EXPECT_EQ(menu[QStringLiteral("Icon")], places.IconFile());
    auto help = setup_testing::DesktopEntryKeys(places.HelpEntryFile());
    EXPECT_EQ(help[QStringLiteral("Name")], QStringLiteral("Cofferly Help"));
    EXPECT_EQ(setup_testing::ExecCommand(help[QStringLiteral("Exec")]),
              (QStringList{QStringLiteral("xdg-open"), Installed(QStringLiteral("help/Overview.htm"))}));
    auto uninstall = setup_testing::DesktopEntryKeys(places.UninstallEntryFile());
    EXPECT_EQ(uninstall[QStringLiteral("Name")], QStringLiteral("Uninstall Cofferly"));
    // A missing key counts 0, and streaming the text explains why its presence fails.
    EXPECT_EQ(uninstall.count(QStringLiteral("Comment")), 0u) << "a comment that repeats the name";
    EXPECT_EQ(setup_testing::ExecCommand(uninstall[QStringLiteral("Exec")]), QStringList{places.UninstallerPath()});

    // The record and the program's own settings.
    const auto record = setup::ReadInstallRecord(places.RecordFile());
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->displayName, QStringLiteral("Cofferly"));
    EXPECT_EQ(record->uninstallString, places.UninstallerPath());
    EXPECT_EQ(record->installLocation, InstallFolder());
    EXPECT_TRUE(record->files.contains(QStringLiteral("Cofferly")));
    EXPECT_TRUE(record->files.contains(QStringLiteral("help/Overview.htm")));
    EXPECT_EQ(record->shortcuts.size(), 4);
    EXPECT_EQ(BackupDay(), kFirstDay);

    // The program finds its help topics where it looks for them.
    QString shownPage;
    platform::SetProgramDirOverride(InstallFolder());
    platform::SetHelpViewer([&shownPage](const QString& page) { shownPage = page; });
    EXPECT_TRUE(platform::ShowHelpTopic(QStringLiteral("Overview.htm")));
    platform::SetHelpViewer({});
    platform::SetProgramDirOverride(QString());
    EXPECT_EQ(shownPage, Installed(QStringLiteral("help/Overview.htm")));

    // The menu entry starts the installed program, headless, in the person's fresh home: it takes its
    // instance lock and makes its scratch file in the install folder, which is its program directory.
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.Path(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    const QStringList command = setup_testing::ExecCommand(menu[QStringLiteral("Exec")]);
    ASSERT_EQ(command, QStringList{Installed(QStringLiteral("Cofferly"))});
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(setup_testing::DesktopValue(menu[QStringLiteral("Path")]));
    program.start(command.first(), command.mid(1));
    ASSERT_TRUE(program.waitForStarted(10000));
    bool listening = false;
    QElapsedTimer timer;
    timer.start();
    // Polls for up to 60 seconds, each round a 200 ms connect attempt and a 100 ms pause. It stops
    // as soon as the program exits, so a crash fails quickly and its stderr is shown.
    while (!listening && timer.elapsed() < 60000 && program.state() == QProcess::Running) {
        QLocalSocket probe;
        probe.connectToServer(QDir(runtime.path()).filePath(QStringLiteral("COFFERLY")));
        listening = probe.waitForConnected(200);
        if (!listening)
            QThread::msleep(100);
    }
    EXPECT_TRUE(listening) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(Installed(QStringLiteral("scratch.db"))));
    EXPECT_TRUE(QFileInfo::exists(home.Path(QStringLiteral(".config/Hollowmere/Cofferly.ini"))));
    // Killed and waited for, so the process does not outlive the test or its temporary folders.
    program.kill();
    program.waitForFinished(10000);
}

TEST_F(Installation, OverAnEarlierOneReplacesTheProgramKeepsTheDataAndRewritesBackup)
{
    std::vector<setup_testing::TZipEntry> first = SmallPayload("1");
    // 0100755 is a regular file with mode 0755, in st_mode form.
    first.push_back({QStringLiteral("oldplugin.so"), "old", 0100755});
    ASSERT_TRUE(Install(MakeZip(first), kFirstDay).ok);
    // The length is given explicitly so the embedded NUL and everything after it stay in the data.
    const QByteArray data("SQLite format 3\0 the person's budget", 36);
    for (const char* name : {"Cofferly.db", "scratch.db", "Cofferly.db.before-restore", "backup.bak"})
        testing_support::WriteAll(Installed(QLatin1String(name)), data + name);
    const auto before = Snapshot(InstallFolder());

    const setup::TInstallOutcome outcome = Install(MakeZip(SmallPayload("2")), kSecondDay);

    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(ReadAll(Installed(QStringLiteral("Cofferly"))), "#!/bin/sh\necho 2\n");
    EXPECT_EQ(ReadAll(Installed(QStringLiteral("help/Overview.htm"))), "<html>2</html>");
    EXPECT_EQ(ReadAll(places.UninstallerPath()), "#!/bin/sh\necho uninstall 2\n");
    // A plug-in the new version does not bring is not left for the new program to load.
    EXPECT_FALSE(QFileInfo::exists(Installed(QStringLiteral("oldplugin.so"))));
    const auto after = Snapshot(InstallFolder());
    for (const char* name : {"Cofferly.db", "scratch.db", "Cofferly.db.before-restore", "backup.bak"})
        EXPECT_EQ(after.at(QLatin1String(name)), before.at(QLatin1String(name))) << name;
    EXPECT_EQ(BackupDay(), kSecondDay);
    // No copy set aside and no unpacking folder stays behind.
    std::vector<QString> names;
    for (const auto& entry : after)
        names.push_back(entry.first);
    // Snapshot keys are sorted by code unit, and folders carry a trailing slash, so "help/" comes
    // before its file.
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Cofferly"), QStringLiteral("Cofferly-machine.ini"),
                                           QStringLiteral("Cofferly.db"), QStringLiteral("Cofferly.db.before-restore"),
                                           QStringLiteral("backup.bak"), QStringLiteral("help/"),
                                           QStringLiteral("help/Overview.htm"), QStringLiteral("scratch.db")}));
    EXPECT_EQ(QDir(places.programsFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Cofferly")});
}

// What goes wrong half-way, after the earlier installation and the person's data are there: the
// payload refused, damaged inside, or a file that cannot be put in place after others were.
struct FailureCase
{
    const char* label;
    std::function<QByteArray(const QString& installFolder)> prepare; // makes the payload and any obstacle
    const char* reason;
};

// gtest calls this to print a parameter, so failure output shows the label instead of the struct's
// raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.label;
}

class FailureHalfWay : public Installation, public ::testing::WithParamInterface<FailureCase>
{
};

// After a failure, the program files, the record's file list and the programs folder must all be
// as before, and the earlier program must still run and print "1".
TEST_P(FailureHalfWay, LeavesTheEarlierInstallationWorking)
{
    ASSERT_TRUE(Install(MakeZip(SmallPayload("1")), kFirstDay).ok);
    testing_support::WriteAll(Installed(QStringLiteral("Cofferly.db")), "the person's budget");
    const QByteArray payload = GetParam().prepare(InstallFolder());
    const auto before = ProgramFiles();
    const auto recordBefore = setup::ReadInstallRecord(places.RecordFile());

    const setup::TInstallOutcome outcome = Install(payload, kSecondDay);

    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.contains(QLatin1String(GetParam().reason))) << outcome.message.toStdString();
    EXPECT_TRUE(
        outcome.message.contains(QStringLiteral("No file of the program was changed.\r\n\r\nAlready written:\r\n"
                                                "the record of the installation in ")))
        << outcome.message.toStdString();
    EXPECT_EQ(ProgramFiles(), before);
    EXPECT_EQ(setup::ReadInstallRecord(places.RecordFile())->files, recordBefore->files);
    EXPECT_EQ(QDir(places.programsFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Cofferly")});
    QProcess earlier;
    earlier.start(Installed(QStringLiteral("Cofferly")), {});
    ASSERT_TRUE(earlier.waitForFinished(10000));
    EXPECT_EQ(earlier.readAllStandardOutput(), "1\n");
}

const FailureCase kFailureCases[] = {
    {"HostileEntry",
     [](const QString&) {
         std::vector<setup_testing::TZipEntry> entries = SmallPayload("2");
         // A name that climbs out of the install folder must be refused before anything is moved.
         entries.push_back({QStringLiteral("../../evil"), "x"});
         return MakeZip(entries);
     },
     "its entry \"../../evil\" is not a plain relative name"},
    {"DamagedEntry",
     [](const QString&) {
         std::vector<setup_testing::TZipEntry> entries = SmallPayload("2");
         // 64 KiB of filler is added so the archive has a large entry; flipping one byte in the
         // middle must damage it, and the expected reason names zz.so.
         QByteArray noise(64 * 1024, '\0');
         for (int i = 0; i < noise.size(); ++i)
             noise[i] = char((i * 7919) ^ (i >> 3));
         entries.push_back({QStringLiteral("zz.so"), noise, 0100755});
         QByteArray archive = MakeZip(entries);
         archive[archive.size() / 2] = char(archive[archive.size() / 2] ^ 0x5a);
         return archive;
     },
     "its entry \"zz.so\" cannot be read"},
    {"FileThatCannotBePutInPlace",
     [](const QString& installFolder) {
         // A folder of the person's in the way of the last file, after all the others have moved.
         setup_testing::WriteFile(QDir(installFolder).filePath(QStringLiteral("zz.so/mine.txt")), "mine");
         // The obstacle is a folder that holds a file of its own, so the last move fails after
         // earlier files were already replaced, and those must be put back.
         std::vector<setup_testing::TZipEntry> entries = SmallPayload("2");
         entries.push_back({QStringLiteral("zz.so"), "plug-in", 0100755});
         return MakeZip(entries);
     },
     "zz.so is a folder where the installation puts a file."},
};

INSTANTIATE_TEST_SUITE_P(Failures, FailureHalfWay, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Each test starts from payload "1" installed, with a database, a backup and a user settings file
// that belong to the person.
class Uninstaller : public Installation
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Install(MakeZip(SmallPayload("1")), kFirstDay).ok);
        testing_support::WriteAll(Installed(QStringLiteral("Cofferly.db")), "the person's budget");
        testing_support::WriteAll(Installed(QStringLiteral("backup.bak")), "a backup");
        setup_testing::WriteFile(platform::UserSettingsFile(), "[Display]\nMax=1\n");
    }
    // Everything the installation wrote outside the install folder.
    std::vector<QString> InstalledElsewhere() const
    {
        return {places.UninstallerPath(), places.RecordFile(),         places.MenuEntryFile(),
                places.HelpEntryFile(),   places.UninstallEntryFile(), places.DesktopShortcutFile(),
                places.IconFile()};
    }
    // The scripted uninstall dialog checks the data box starts unticked, sets it as asked and
    // accepts. The uninstaller's exit code is returned: 0 when removal went ahead, 1 when it was
    // declined or impossible.
    int Run(bool removeData)
    {
        ScriptedDialogs dialogs;
        dialogs.Expect<setup::TfrmUninstall>([removeData](setup::TfrmUninstall& form) {
            EXPECT_FALSE(form.chkRemoveData->isChecked());
            form.chkRemoveData->setChecked(removeData);
            return int(QDialog::Accepted);
        });
        return setup::RunUninstaller(places.RecordFile());
    }
};

TEST_F(Uninstaller, RemovesWhatWasInstalledAndKeepsThePersonsData)
{
    {
        // Cancel: nothing changes.
        const auto before = Snapshot(home.home);
        ScriptedDialogs dialogs;
        dialogs.Expect<setup::TfrmUninstall>([](setup::TfrmUninstall&) { return int(QDialog::Rejected); });
        // Rejecting the dialog returns 1, and the snapshot shows nothing in the home was touched.
        EXPECT_EQ(setup::RunUninstaller(places.RecordFile()), 1);
        EXPECT_EQ(Snapshot(home.home), before);
    }
    ScriptedMessages messages;
    // The kept files are listed in name order and include the machine settings file, which the
    // installation wrote but the uninstaller treats as the person's.
    messages.Expect(QStringLiteral("Cofferly was removed from your computer.\r\n\r\nYour own files were kept in %1:\r\n"
                                   "Cofferly-machine.ini\r\nCofferly.db\r\nbackup.bak\r\n\r\n"
                                   "Your settings were kept in %2.")
                        .arg(InstallFolder(), platform::UserSettingsFile()));
    EXPECT_EQ(Run(false), 0);

    for (const QString& path : InstalledElsewhere())
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(places.UninstallerFolder()));
    EXPECT_FALSE(QFileInfo::exists(places.iconsFolder + QStringLiteral("/48x48")));
    // The install folder itself stays because the person's files are still in it.
    EXPECT_EQ(QDir(InstallFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("Cofferly-machine.ini"), QStringLiteral("Cofferly.db"),
                           QStringLiteral("backup.bak")}));
    EXPECT_EQ(ReadAll(Installed(QStringLiteral("Cofferly.db"))), "the person's budget");
    EXPECT_TRUE(QFileInfo::exists(platform::UserSettingsFile()));

    // Without a record there is nothing to follow.
    ScriptedMessages again;
    // After a full uninstall the record is gone, so a second run has nothing to follow and returns
    // 1.
    again.Expect(QStringLiteral("Cofferly cannot be uninstalled: no record of its installation was found in %1.")
                     .arg(places.RecordFile()));
    EXPECT_EQ(setup::RunUninstaller(places.RecordFile()), 1);
}

TEST_F(Uninstaller, WithTheBoxTickedRemovesTheDataTooAfterAskingAgain)
{
    {
        // No to the second question: nothing changes.
        const auto before = Snapshot(home.home);
        ScriptedMessages messages;
        // Declining the second question returns 1 and changes nothing. The confirmation must list
        // the machine settings file by its full path.
        messages.ExpectContaining(QStringLiteral("These files of yours will be deleted for good:\r\n%1\r\n")
                                      .arg(Installed(QStringLiteral("Cofferly-machine.ini"))),
                                  platform::MsgAnswer::No);
        EXPECT_EQ(Run(true), 1);
        EXPECT_EQ(Snapshot(home.home), before);
    }
    ScriptedMessages messages;
    messages
        .ExpectContaining(QStringLiteral("These files of yours will be deleted for good:"), platform::MsgAnswer::Yes)
        .Expect(QStringLiteral("Cofferly and your budget data were removed from your computer."));
    EXPECT_EQ(Run(true), 0);

    for (const QString& path : InstalledElsewhere())
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    // With the box ticked and the second question confirmed, the whole install folder and the user
    // settings file are removed.
    EXPECT_FALSE(QFileInfo::exists(InstallFolder()));
    EXPECT_FALSE(QFileInfo::exists(platform::UserSettingsFile()));
}

} // namespace
