#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace setup {

// What the payload brought out, or why it could not.
struct TUnpacked
{
    bool ok = false;
    QString reason;      // in words a person can act on
    QStringList files;   // relative names, in the archive's order
    QStringList folders; // relative names of the folders the files lie in, parents first
};

// Unpacks the payload (a ZIP archive) into a folder that is empty. Every entry is checked before a byte
// is written: only plain relative names, only files and folders (a link or a device is refused), no name
// twice or as both a file and a folder, none of a person's own files, and the program and the uninstaller
// must be there. Each file is then read to its end, so that a damaged entry (its checksum, or more data
// than it claims) fails here and not in the install folder. A file gets the permission bits stored with
// it, without write access for others and without any special bits.
TUnpacked UnpackPayload(const QByteArray& archive, const QString& folder);

// A name that stays inside the folder it is unpacked into: not empty, not absolute, no "." or ".." part,
// no empty part, no backslash, colon or control character. A folder's entry may end in "/".
bool IsPlainRelativeName(const QString& name);

} // namespace setup
