/*
 * Unpacks and vets the installer's ZIP payload into an empty folder. UnpackPayload opens the bytes
 * through TArchive, and CheckedEntries reads every entry with ReadEntry. It refuses the whole
 * archive on any bad name, type, duplicate, file/folder clash or missing required file.
 * RequireSpace then compares the summed sizes with the free space, and only after that are folders
 * made and files unpacked, in archive order. Each failure is thrown as EPayload and caught once in
 * UnpackPayload, which turns it into a TUnpacked with a reason, so no exception leaves the file.
 */
#include "setup/Payload.h"

#include "setup/DesktopPlaces.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStorageInfo>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace setup {

namespace {

// The permission bits a file may keep: read and run for everyone, writing for its owner only.
constexpr unsigned kKeptMode = 0755;
// The mode a file gets when its entry stores no Unix permission bits, either because it is not
// tagged as Unix or because its bits are all zero.
constexpr unsigned kPlainFileMode = 0644;

// Carries a message written for the person up to the single catch in UnpackPayload; every failure
// below throws one.
struct EPayload
{
    QString reason;
};

// Damaged is for an archive that cannot be read as it should be; Refused is for an entry that
// reads well but breaks a rule, and it names that entry.
QString Damaged(const QString& detail)
{
    return QStringLiteral("The installer's payload is damaged: %1.").arg(detail);
}

QString Refused(const QString& name, const QString& detail)
{
    return QStringLiteral("The installer's payload was refused: its entry \"%1\" %2.").arg(name, detail);
}

// index reopens the entry for reading, mode is what chmod gives the file, and size is the
// uncompressed size that Unpack holds the data to; mode and size are used for files only.
struct TEntry
{
    zip_uint64_t index = 0;
    QString name; // without a folder's trailing "/"
    bool folder = false;
    unsigned mode = kPlainFileMode;
    zip_uint64_t size = 0;
};

// The archive, open for reading from memory; closed (and its source freed) with the object.
class TArchive
{
public:
    // The buffer source is created without ownership, so the bytes must outlive the object.
    // ZIP_CHECKCONS has the archive's consistency checked on open. On failure the source is freed
    // here and the constructor throws, so a built object never holds a null m_zip.
    explicit TArchive(const QByteArray& bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        if (source) {
            m_zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
            if (!m_zip)
                zip_source_free(source);
        }
        if (!m_zip) {
            const QString reason = QString::fromLocal8Bit(zip_error_strerror(&error));
            zip_error_fini(&error);
            throw EPayload{Damaged(QStringLiteral("it is not an archive that can be read (%1)").arg(reason))};
        }
        zip_error_fini(&error);
    }
    // zip_discard closes without writing anything back, which suits an archive opened read-only.
    ~TArchive() { zip_discard(m_zip); }
    TArchive(const TArchive&) = delete;
    TArchive& operator=(const TArchive&) = delete;
    zip_t* Zip() const { return m_zip; }

private:
    zip_t* m_zip = nullptr;
};

TEntry ReadEntry(zip_t* zip, zip_uint64_t index)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, index, ZIP_FL_ENC_GUESS, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
        throw EPayload{Damaged(QStringLiteral("an entry cannot be read"))};
    TEntry entry;
    entry.index = index;
    const QByteArray rawName(stat.name);
    entry.name = QString::fromUtf8(rawName);
    // The name is checked before its trailing slash is cut, so "docs/" passes and comes out as the
    // folder "docs".
    if (!IsPlainRelativeName(entry.name))
        throw EPayload{Refused(entry.name, QStringLiteral("is not a plain relative name"))};
    entry.folder = entry.name.endsWith(u'/');
    if (entry.folder)
        entry.name.chop(1);

    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // The payload maker stores st_mode in the upper 16 bits of the external attributes, tagged as
    // Unix; an entry from any other system keeps the default mode and is typed by its name alone.
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX) {
        const unsigned mode = attributes >> 16;
        switch (mode & S_IFMT) {
        case S_IFLNK:
            throw EPayload{Refused(entry.name, QStringLiteral("is a link"))};
        case S_IFDIR:
            entry.folder = true;
            break;
        case S_IFREG:
        case 0: // no type stored: the name tells
            break;
        default:
            throw EPayload{Refused(entry.name, QStringLiteral("is neither a file nor a folder"))};
        }
        // Only when some permission bit is stored. Masking with 0755 drops writing for group and
        // others and the setuid, setgid and sticky bits, so a stored 04777 becomes 0755.
        if (mode & 0777)
            entry.mode = mode & kKeptMode;
    }
    // A folder carries no data, so the encryption, compression and size checks apply to files
    // only.
    if (entry.folder)
        return entry;
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        throw EPayload{Refused(entry.name, QStringLiteral("is protected by a password"))};
    // The second argument 0 asks whether the method can be decompressed, not compressed.
    if (!(stat.valid & ZIP_STAT_COMP_METHOD) || !zip_compression_method_supported(stat.comp_method, 0))
        throw EPayload{Refused(entry.name, QStringLiteral("is compressed in a way that cannot be read"))};
    if (!(stat.valid & ZIP_STAT_SIZE))
        throw EPayload{Damaged(QStringLiteral("the size of \"%1\" is not known").arg(entry.name))};
    entry.size = stat.size;
    return entry;
}

// Every entry, checked as a whole before anything is written.
std::vector<TEntry> CheckedEntries(zip_t* zip)
{
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    std::vector<TEntry> entries;
    QSet<QString> files;
    QSet<QString> folders;
    for (zip_int64_t i = 0; i < count; ++i) {
        TEntry entry = ReadEntry(zip, zip_uint64_t(i));
        // A name already taken by a file is refused for any entry; a folder is refused only when
        // repeated as a folder. A file that comes after a folder of the same name is caught by the
        // loop below.
        if (files.contains(entry.name) || (entry.folder && folders.contains(entry.name)))
            throw EPayload{Refused(entry.name, QStringLiteral("is there twice"))};
        // Only names at the top of the archive are compared with the person's own files.
        if (!entry.folder && !entry.name.contains(u'/') && IsPersonsFile(entry.name))
            throw EPayload{Refused(entry.name, QStringLiteral("would replace a file of your own"))};
        (entry.folder ? folders : files).insert(entry.name);
        entries.push_back(std::move(entry));
    }
    // A name that is a file must not be a folder of another entry as well.
    for (const TEntry& entry : entries) {
        // Each parent of the name is tried in turn: for "a/b/c" the prefixes "a" and "a/b" must
        // not be files.
        for (qsizetype slash = entry.name.indexOf(u'/'); slash >= 0; slash = entry.name.indexOf(u'/', slash + 1)) {
            if (files.contains(entry.name.left(slash)))
                throw EPayload{Refused(entry.name.left(slash), QStringLiteral("is both a file and a folder"))};
        }
        if (entry.folder && files.contains(entry.name))
            throw EPayload{Refused(entry.name, QStringLiteral("is both a file and a folder"))};
    }
    // Both must be there as files; a folder with that name does not count.
    for (const QString& required : {kProgramFile, kUninstallerFile})
        if (!files.contains(required))
            throw EPayload{Damaged(QStringLiteral("it does not hold \"%1\"").arg(required))};
    return entries;
}

// Folder entries add 0 to the total. The MB figure rounds up by adding one to the whole part:
// 5,000,000 bytes is 4 whole MB, shown as 5.
void RequireSpace(const QString& folder, const std::vector<TEntry>& entries)
{
    qint64 needed = 0;
    for (const TEntry& entry : entries)
        needed += qint64(entry.size);
    const qint64 available = QStorageInfo(folder).bytesAvailable();
    // A file system that does not tell its free space is left to the writes to find out.
    if (available >= 0 && needed > available)
        throw EPayload{QStringLiteral("There is not enough free space in %1 (%2 MB are needed).")
                           .arg(QDir::toNativeSeparators(folder))
                           .arg(needed / (1024 * 1024) + 1)};
}

void Unpack(zip_t* zip, const TEntry& entry, const QString& path)
{
    QFile out(path);
    // NewOnly makes the open fail when the file already exists, so nothing in the folder is
    // overwritten.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw EPayload{QStringLiteral("The file %1 could not be written: %2.").arg(path, out.errorString())};
    zip_file_t* in = zip_fopen_index(zip, entry.index, 0);
    if (!in)
        throw EPayload{Damaged(QStringLiteral("its entry \"%1\" cannot be read (%2)")
                                   .arg(entry.name, QString::fromLocal8Bit(zip_strerror(zip))))};
    std::vector<char> buffer(256 * 1024);
    zip_uint64_t total = 0;
    QString failure;
    for (;;) {
        const zip_int64_t n = zip_fread(in, buffer.data(), buffer.size());
        if (n < 0) {
            // The checksum is checked at the end of the entry: a damaged entry fails here.
            failure = Damaged(QStringLiteral("its entry \"%1\" cannot be read (%2)")
                                  .arg(entry.name, QString::fromLocal8Bit(zip_file_strerror(in))));
            break;
        }
        if (n == 0)
            break;
        // The total is checked before the write, so bytes beyond the claimed size never reach the
        // disk.
        total += zip_uint64_t(n);
        // More than the entry claims would fill the disk unasked.
        if (total > entry.size) {
            failure = Damaged(QStringLiteral("its entry \"%1\" holds more than it claims").arg(entry.name));
            break;
        }
        if (out.write(buffer.data(), n) != n) {
            failure = QStringLiteral("The file %1 could not be written: %2.").arg(path, out.errorString());
            break;
        }
    }
    // The entry is closed on every path before any throw, and only the first failure found is
    // reported.
    zip_fclose(in);
    // Fewer bytes than claimed: an entry claiming 100 bytes that ends after 80 is reported as
    // incomplete.
    if (failure.isEmpty() && total != entry.size)
        failure = Damaged(QStringLiteral("its entry \"%1\" is incomplete").arg(entry.name));
    if (failure.isEmpty() && !out.flush())
        failure = QStringLiteral("The file %1 could not be written: %2.").arg(path, out.errorString());
    if (!failure.isEmpty())
        throw EPayload{failure};
    out.close();
    // Set after closing, and chmod applies entry.mode exactly, with no umask, unlike the file's
    // creation.
    if (::chmod(QFile::encodeName(path).constData(), entry.mode) != 0)
        throw EPayload{QStringLiteral("The permissions of %1 could not be set.").arg(path)};
}

// Makes a folder and each missing parent, parents first, noting each in folders so it is made only
// once. For "a/b/c" with nothing made yet, it creates "a", then "a/b", then "a/b/c". mkdir fails
// on a folder that exists, and the list prevents that for the folders made here.
void MakeFolder(const QString& folder, const QString& name, QStringList& folders)
{
    if (folders.contains(name))
        return;
    const qsizetype slash = name.lastIndexOf(u'/');
    if (slash > 0)
        MakeFolder(folder, name.left(slash), folders);
    if (!QDir(folder).mkdir(name))
        throw EPayload{QStringLiteral("The folder %1 could not be created.").arg(QDir(folder).filePath(name))};
    folders << name;
}

} // namespace

// One trailing slash is cut first, so "a/b/" passes, while "a//" becomes "a/" and fails on its
// empty last part, as do "./a" and "a/../b".
bool IsPlainRelativeName(const QString& name)
{
    QString path = name;
    if (path.endsWith(u'/'))
        path.chop(1);
    if (path.isEmpty() || path.startsWith(u'/'))
        return false;
    for (QChar c : path)
        if (c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    for (const QString& part : path.split(u'/'))
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral(".."))
            return false;
    return true;
}

// On failure ok stays false, and files and folders still list what had been made up to then. A
// file's parent folders are made even when the archive has no entry for them.
TUnpacked UnpackPayload(const QByteArray& archive, const QString& folder)
{
    TUnpacked result;
    try {
        TArchive zip(archive);
        const std::vector<TEntry> entries = CheckedEntries(zip.Zip());
        RequireSpace(folder, entries);
        for (const TEntry& entry : entries) {
            const qsizetype slash = entry.name.lastIndexOf(u'/');
            if (entry.folder)
                MakeFolder(folder, entry.name, result.folders);
            else if (slash > 0)
                MakeFolder(folder, entry.name.left(slash), result.folders);
            if (!entry.folder) {
                Unpack(zip.Zip(), entry, QDir(folder).filePath(entry.name));
                result.files << entry.name;
            }
        }
        result.ok = true;
    } catch (const EPayload& e) {
        result.reason = e.reason;
    }
    return result;
}

} // namespace setup
