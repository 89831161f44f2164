#pragma once

#include "platform/Settings.h"
#include "platform/Today.h"
#include "setup/DesktopPlaces.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <vector>
#include <zip.h>

namespace setup_testing {

// Sets environment variables for one test and puts the earlier values back afterwards.
class TEnvironment
{
public:
    ~TEnvironment()
    {
        for (const auto& [name, value] : m_saved) {
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
    }
    void Set(const char* name, const QString& value)
    {
        if (m_saved.find(name) == m_saved.end())
            m_saved[name] = qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray();
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }

private:
    std::map<QByteArray, QByteArray> m_saved;
};

// Writes a file, making its folders first.
inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    testing_support::WriteAll(path, bytes);
}

// A person's fresh home in a temporary folder (with a blank in its path, as a home folder may have):
// the installer's places are that person's, and the program's settings stay inside it.
class TempHome
{
public:
    TempHome()
    {
        home = root.filePath(QStringLiteral("home of pat"));
        QDir().mkpath(home);
        env.Set("HOME", home);
        env.Set("XDG_DATA_HOME", QString());
        env.Set("XDG_CONFIG_HOME", QString());
        env.Set("DBUS_SESSION_BUS_ADDRESS", QString());
        // The tests run as whoever runs them, root included; the places are a person's all the same.
        setup::SetPlacesOverride(setup::PlacesFromEnvironment(false));
        platform::SetSettingsFiles(Path(QStringLiteral(".config/Hollowmere/Cofferly.ini")),
                                   root.filePath(QStringLiteral("unused-machine.ini")));
    }
    ~TempHome()
    {
        setup::SetPlacesOverride(std::nullopt);
        platform::SetSettingsFiles({}, {});
        platform::SetTodayOverride({});
    }
    QString Path(const QString& relative) const { return QDir(home).filePath(relative); }
    setup::TDesktopPlaces Places() const { return setup::CurrentPlaces(); }

    QTemporaryDir root;
    QString home;
    TEnvironment env;
};

// Every file and folder under a folder, relative to it, with the contents of the files: a snapshot to
// compare before and after.
inline std::map<QString, QByteArray> Snapshot(const QString& folder)
{
    std::map<QString, QByteArray> files;
    const QDir base(folder);
    std::vector<QString> pending{folder};
    while (!pending.empty()) {
        const QString current = pending.back();
        pending.pop_back();
        for (const QFileInfo& info :
             QDir(current).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            const QString name = base.relativeFilePath(info.filePath());
            if (info.isDir() && !info.isSymLink()) {
                files[name + QLatin1Char('/')] = QByteArray();
                pending.push_back(info.filePath());
            } else {
                files[name] = testing_support::ReadAll(info.filePath());
            }
        }
    }
    return files;
}

// One entry of a payload made by a test: its name, content and the Unix type and permission bits
// stored with it.
struct TZipEntry
{
    QString name;
    QByteArray data;
    unsigned mode = 0100644;
};

// A ZIP archive of the entries, made the way the build makes the payload.
inline QByteArray MakeZip(const std::vector<TZipEntry>& entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("payload.zip"));
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    if (!archive)
        return {};
    for (const TZipEntry& entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        zip_int64_t index;
        if (entry.name.endsWith(u'/')) {
            index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // The archive reads the bytes when it is closed; the entries live until then.
            zip_source_t* source =
                zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
            index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
            if (index >= 0)
                zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
        }
        EXPECT_GE(index, 0) << entry.name.toStdString();
        if (index >= 0)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(entry.mode) << 16);
    }
    EXPECT_EQ(zip_close(archive), 0);
    return testing_support::ReadAll(path);
}

// A small payload of the right shape: a program that says which one it is, the uninstaller and help.
inline std::vector<TZipEntry> SmallPayload(const QByteArray& version)
{
    return {{QStringLiteral("Cofferly"), "#!/bin/sh\necho " + version + "\n", 0100755},
            {QStringLiteral("Uninstall"), "#!/bin/sh\necho uninstall " + version + "\n", 0100755},
            {QStringLiteral("help/"), {}, 040755},
            {QStringLiteral("help/Overview.htm"), "<html>" + version + "</html>", 0100644}};
}

// Runs desktop-file-validate on a desktop entry; the empty text when it passes, its report otherwise.
inline QString ValidationReport(const QString& entry)
{
    QProcess process;
    process.start(QStringLiteral("desktop-file-validate"), {entry});
    if (!process.waitForFinished(30000))
        return QStringLiteral("desktop-file-validate did not run: ") + process.errorString();
    const QString report = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitCode() == 0 && !report.contains(QStringLiteral("error")) ? QString() : report;
}

// The keys of a desktop entry's main group, with their values as written.
inline std::map<QString, QString> DesktopEntryKeys(const QString& file)
{
    std::map<QString, QString> keys;
    for (const QString& line : QString::fromUtf8(testing_support::ReadAll(file)).split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            keys[line.left(equals)] = line.mid(equals + 1);
    }
    return keys;
}

// A value of the "string" kind with its escapes undone.
inline QString DesktopValue(const QString& value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            text += next == u's' ? QChar(u' ') : next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
        } else {
            text += value[i];
        }
    }
    return text;
}

// The command an Exec value stands for, read the way the desktop reads it: the value's escapes first,
// then the quoting of each argument, then the doubled percent signs.
inline QStringList ExecCommand(const QString& value)
{
    const QString text = DesktopValue(value);
    QStringList arguments;
    QString current;
    bool inArgument = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"') {
            inArgument = true;
            for (++i; i < text.size() && text[i] != u'"'; ++i)
                current += text[i] == u'\\' && i + 1 < text.size() ? text[++i] : text[i];
        } else if (c == u' ') {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments << current;
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return arguments;
}

} // namespace setup_testing
