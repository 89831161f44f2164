/*
 * Checks how UnpackPayload turns a ZIP archive from MakeZip into files and folders under a target
 * folder. Its TUnpacked result carries an ok flag, a refusal reason and the unpacked file and
 * folder names. One test checks contents and permission bits. A parameterised suite adds one bad
 * entry to a good payload and requires that the whole payload is refused with nothing written. The
 * other tests cover a missing required entry, bytes that are not an archive, and an entry whose
 * data is corrupted. ModeOf and Snapshot read the results back from disk.
 */
#include "setup/Payload.h"

#include "tests/setup/SetupFixture.h"

#include <QRandomGenerator>
#include <sys/stat.h>

using setup::UnpackPayload;
using setup_testing::MakeZip;
using setup_testing::SmallPayload;
using setup_testing::TZipEntry;

namespace {

// Uses lstat, not stat, so a link would be measured itself rather than through its target.
unsigned ModeOf(const QString& path)
{
    struct stat info;
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    // The mask drops the file-type bits and keeps the permission, set-id and sticky bits: 0100755
    // gives 0755, and a surviving set-user-id bit would show as 04755.
    return info.st_mode & 07777;
}

TEST(Payload, UnpacksFilesAndFoldersWithTheirPermissionsButNoSpecialBits)
{
    QTemporaryDir target;
    // SmallPayload holds four entries: the program, the uninstaller, a "help/" folder entry and
    // one help page.
    std::vector<TZipEntry> entries = SmallPayload("1");
    // Set-user-id and writable for everyone: neither survives.
    entries.push_back({QStringLiteral("ofxload.so"), "plug-in", 0104777});
    // The archive has no entry for "help/pictures", so unpacking has to create that folder itself,
    // and it must still appear in the folder list.
    entries.push_back({QStringLiteral("help/pictures/logo.png"), "png", 0100600});

    const setup::TUnpacked unpacked = UnpackPayload(MakeZip(entries), target.path());

    ASSERT_TRUE(unpacked.ok) << unpacked.reason.toStdString();
    // Files are listed in archive order. The "help/" folder entry appears only among the folders.
    EXPECT_EQ(unpacked.files,
              (QStringList{QStringLiteral("Cofferly"), QStringLiteral("Uninstall"), QStringLiteral("help/Overview.htm"),
                           QStringLiteral("ofxload.so"), QStringLiteral("help/pictures/logo.png")}));
    EXPECT_EQ(unpacked.folders, (QStringList{QStringLiteral("help"), QStringLiteral("help/pictures")}));
    EXPECT_EQ(testing_support::ReadAll(target.filePath(QStringLiteral("Cofferly"))), "#!/bin/sh\necho 1\n");
    EXPECT_EQ(ModeOf(target.filePath(QStringLiteral("Cofferly"))), 0755u);
    EXPECT_EQ(ModeOf(target.filePath(QStringLiteral("help/Overview.htm"))), 0644u);
    // Stored as 0104777, the file comes out 0755: the set-user-id bit and the write bits for group
    // and others are removed.
    EXPECT_EQ(ModeOf(target.filePath(QStringLiteral("ofxload.so"))), 0755u);
    // 0600 stays 0600, so unpacking does not give every file one fixed mode.
    EXPECT_EQ(ModeOf(target.filePath(QStringLiteral("help/pictures/logo.png"))), 0600u);
}

// One bad entry, the label that names its test instance, and a substring its refusal reason must
// contain.
struct HostileCase
{
    const char* label;
    TZipEntry entry;
    const char* reason; // a part of the refusal's text
};

// Lets gtest print a parameter by its label instead of its raw bytes.
void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.label;
}

class HostilePayload : public ::testing::TestWithParam<HostileCase>
{
};

// Each payload is a good one with one bad entry added at its end: nothing at all may be written, not even
// the good entries before it.
TEST_P(HostilePayload, IsRefusedBeforeAnythingIsWritten)
{
    // The target sits inside its own parent, so an entry that escapes to a sibling such as
    // "../evil" shows up in the parent's snapshot.
    QTemporaryDir parent;
    const QString target = parent.filePath(QStringLiteral("unpacked"));
    ASSERT_TRUE(QDir().mkdir(target));
    std::vector<TZipEntry> entries = SmallPayload("1");
    entries.push_back(GetParam().entry);

    const setup::TUnpacked unpacked = UnpackPayload(MakeZip(entries), target);

    EXPECT_FALSE(unpacked.ok);
    EXPECT_TRUE(unpacked.reason.contains(QLatin1String(GetParam().reason))) << unpacked.reason.toStdString();
    // Nothing inside, and nothing beside it either.
    EXPECT_EQ(setup_testing::Snapshot(parent.path()).size(), 1u);
}

// Name checks go beyond ".." and absolute paths: backslashes, drive letters, "." parts and empty
// parts are refused too. Mode 0120777 is a symbolic link and 0020644 a character device. Names of
// the person's own data are refused, and so is an entry under a name the payload already uses for
// a file.
const HostileCase kHostileCases[] = {
    {"ParentFolder", {QStringLiteral("../evil"), "x"}, "\"../evil\" is not a plain relative name"},
    {"ParentInside", {QStringLiteral("help/../../evil"), "x"}, "is not a plain relative name"},
    {"Absolute", {QStringLiteral("/tmp/evil"), "x"}, "\"/tmp/evil\" is not a plain relative name"},
    {"Backslash", {QStringLiteral("..\\evil"), "x"}, "is not a plain relative name"},
    {"DriveLetter", {QStringLiteral("C:evil"), "x"}, "is not a plain relative name"},
    {"DotPart", {QStringLiteral("./evil"), "x"}, "is not a plain relative name"},
    {"EmptyPart", {QStringLiteral("help//evil"), "x"}, "is not a plain relative name"},
    {"SymbolicLink", {QStringLiteral("evil"), "/etc/passwd", 0120777}, "\"evil\" is a link"},
    {"Device", {QStringLiteral("evil"), "", 0020644}, "is neither a file nor a folder"},
    {"DataFile", {QStringLiteral("Cofferly.db"), "x"}, "\"Cofferly.db\" would replace a file of your own"},
    {"ScratchFile", {QStringLiteral("scratch.db"), "x"}, "would replace a file of your own"},
    {"Backup", {QStringLiteral("backup.bak"), "x"}, "would replace a file of your own"},
    {"ProgramSettings", {QStringLiteral("Cofferly-machine.ini"), "x"}, "would replace a file of your own"},
    {"FileAndFolder", {QStringLiteral("Cofferly/inside"), "x"}, "\"Cofferly\" is both a file and a folder"},
};

// Each instance is named by its label, e.g. Entries/HostilePayload.ParentFolder.
INSTANTIATE_TEST_SUITE_P(Entries, HostilePayload, ::testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Payload, WithoutTheProgramOrTheUninstallerIsDamaged)
{
    QTemporaryDir target;
    std::vector<TZipEntry> entries = SmallPayload("1");
    // Removes the second of SmallPayload's entries, the uninstaller.
    entries.erase(entries.begin() + 1);
    const setup::TUnpacked unpacked = UnpackPayload(MakeZip(entries), target.path());
    EXPECT_FALSE(unpacked.ok);
    EXPECT_EQ(unpacked.reason, QStringLiteral("The installer's payload is damaged: it does not hold \"Uninstall\"."));

    const setup::TUnpacked garbage = UnpackPayload("not an archive at all", target.path());
    EXPECT_FALSE(garbage.ok);
    EXPECT_TRUE(garbage.reason.startsWith(QStringLiteral("The installer's payload is damaged: it is not an archive")))
        << garbage.reason.toStdString();
    // Both failed calls share this target, and neither may leave anything in it.
    EXPECT_TRUE(setup_testing::Snapshot(target.path()).empty());
}

// A payload whose last entry is damaged inside its data: the checksum read at its end fails it.
QByteArray DamagedPayload()
{
    // 64 KiB of random bytes from a fixed seed, so the archive is identical on every run.
    QByteArray noise(64 * 1024, '\0');
    QRandomGenerator generator(22);
    for (char& c : noise)
        c = char(generator.bounded(256));
    std::vector<TZipEntry> entries = SmallPayload("1");
    // Added last, so the damage comes after all the good entries.
    entries.push_back({QStringLiteral("ofxload.so"), noise, 0100755});
    QByteArray archive = MakeZip(entries);
    // Random data is stored as it is, so the middle of the archive lies inside that entry's bytes.
    archive[archive.size() / 2] = char(archive[archive.size() / 2] ^ 0x5a);
    return archive;
}

// The damage is caught while the entry is read, not by the up-front checks, so only the reason is
// checked here.
TEST(Payload, DamagedEntryFailsWhileUnpacking)
{
    QTemporaryDir target;
    const setup::TUnpacked unpacked = UnpackPayload(DamagedPayload(), target.path());
    EXPECT_FALSE(unpacked.ok);
    EXPECT_TRUE(unpacked.reason.contains(QStringLiteral("its entry \"ofxload.so\" cannot be read")))
        << unpacked.reason.toStdString();
}

} // namespace
