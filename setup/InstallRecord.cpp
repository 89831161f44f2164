/*
 * Stores the installation record as string values under kUninstallKey in a settings file and reads
 * it back. The two path lists are each folded into one value of newline-joined lines when written
 * and split apart again when read. A missing value reads as empty, and a record without an install
 * location counts as no record at all.
 */
#include "setup/InstallRecord.h"

#include "platform/Settings.h"
#include "setup/DesktopPlaces.h"

namespace setup {

namespace {

// Lists are one value each, a line per item: no path the installer writes holds a line break.
QString JoinLines(const QStringList& items)
{
    return items.join(QLatin1Char('\n'));
}

QStringList SplitLines(const QString& text)
{
    // SkipEmptyParts turns an empty value into an empty list rather than a list holding one empty
    // item; "a\n\nb" gives two items.
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

void WriteInstallRecord(const QString& recordFile, const TInstallRecord& record)
{
    platform::TSettingsKey key;
    if (!key.OpenInFile(recordFile, kUninstallKey, true))
        throw platform::ESettingsError(
            QStringLiteral("The record of the installation could not be written to %1.").arg(recordFile));
    // Every value is written each time, so an empty list replaces whatever list the file held
    // before.
    key.WriteString(QStringLiteral("DisplayName"), record.displayName);
    key.WriteString(QStringLiteral("UninstallString"), record.uninstallString);
    key.WriteString(QStringLiteral("InstallLocation"), record.installLocation);
    key.WriteString(QStringLiteral("DisplayIcon"), record.displayIcon);
    key.WriteString(QStringLiteral("Files"), JoinLines(record.files));
    key.WriteString(QStringLiteral("Shortcuts"), JoinLines(record.shortcuts));
}

std::optional<TInstallRecord> ReadInstallRecord(const QString& recordFile)
{
    platform::TSettingsKey key;
    if (!key.OpenInFile(recordFile, kUninstallKey, false))
        return std::nullopt;
    // ReadString is only asked for values that exist, so a record missing some of its values still
    // reads, with those values empty.
    const auto text = [&key](const char* name) {
        const QString value = QString::fromLatin1(name);
        return key.ValueExists(value) ? key.ReadString(value) : QString();
    };
    TInstallRecord record;
    record.displayName = text("DisplayName");
    record.uninstallString = text("UninstallString");
    record.installLocation = text("InstallLocation");
    record.displayIcon = text("DisplayIcon");
    record.files = SplitLines(text("Files"));
    record.shortcuts = SplitLines(text("Shortcuts"));
    // All values are read first; the install location alone decides whether the record is used,
    // since the uninstaller removes files relative to it.
    if (record.installLocation.isEmpty())
        return std::nullopt;
    return record;
}

bool DeleteInstallRecord(const QString& recordFile)
{
    return platform::DeleteSettingsKey(recordFile, kUninstallKey);
}

} // namespace setup
