/*
 * Keeps the preferences as a JSON object in memory and mirrors it to one file. Getters look only
 * at memory; a setter or a removal changes memory first and then calls persist, which serialises
 * the whole object and queues that snapshot on a one-thread pool. Each snapshot is complete, so
 * the last one written decides what the file holds. The values are used without a lock, so calls
 * belong on one thread; the writer gets only its own copies of the path and the bytes.
 */
#include "platform/core/preference_store.h"

#include "platform/core/private_files.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace quillmere {

namespace {

// Runs on the writer thread: the whole snapshot replaces the file atomically (temporary file,
// flush, rename). Answers an error text, empty on success.
QString writeSnapshot(const QString &path, const QByteArray &bytes)
{
    // The result is not looked at here: without the folder the open below fails and supplies the
    // error text.
    privatefiles::makePrivatePath(QFileInfo(path).absolutePath());
    // The old file stays in place unless commit succeeds; when a step fails before it, QSaveFile
    // drops its temporary file on destruction.
    QSaveFile file(path);
    // The new file is for the user alone before it takes the name.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(privatefiles::kFilePermissions) ||
        file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("cannot save the preferences to %1: %2").arg(path, file.errorString());
    return {};
}

QJsonObject readValues(const QString &path)
{
    QFile file(path);
    // A missing file is the normal first start, so it brings no warning.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Preferences: cannot read" << path
                             << "(" + file.errorString() + "); starting empty";
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    // Valid JSON with an array at the top counts as damaged too, since the store needs an object
    // of keys.
    if (error.error == QJsonParseError::NoError && document.isObject())
        return document.object();

    // Keep the damaged file for inspection and start afresh; preferences never stop start-up.
    const QFileInfo info(path);
    // preferences.json becomes preferences.corrupt-, the UTC time and .json. The time goes down to
    // milliseconds because QFile::rename never overwrites: with a name already taken, the damaged
    // file would stay where it is.
    const QString aside = info.absoluteDir().filePath(
        info.completeBaseName() + QStringLiteral(".corrupt-") +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + QLatin1Char('.') +
        info.suffix());
    const bool moved = QFile::rename(path, aside);
    qWarning().noquote() << "Preferences: the file" << path << "could not be read as JSON;"
                         << (moved ? "moved it to " + aside : QStringLiteral("it could not be moved aside"))
                         << "and started with empty preferences";
    return {};
}

} // namespace

PreferenceStore::PreferenceStore(QString filePath, QJsonObject values)
    : m_filePath(std::move(filePath))
    , m_values(std::move(values))
    , m_writer(std::make_unique<QThreadPool>())
{
    // One writer thread: changes reach the disk in the order they were made.
    m_writer->setMaxThreadCount(1);
    // The idle thread never expires, so a write after a long pause reuses it.
    m_writer->setExpiryTimeout(-1);
}

PreferenceStore::~PreferenceStore()
{
    // Blocks until the queued writes have run, so changes made just before shutdown still reach
    // the disk.
    m_writer->waitForDone();
}

std::unique_ptr<PreferenceStore> PreferenceStore::open(const QString &filePath)
{
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(filePath, readValues(filePath)));
}

QString PreferenceStore::defaultFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QLatin1String(kFileName));
}

std::optional<bool> PreferenceStore::getBool(const QString &key) const
{
    const QJsonValue value = m_values.value(key);
    // toBool gives false for any other type, so this check is what tells a stored false from a
    // missing or mistyped value.
    return value.isBool() ? std::optional<bool>(value.toBool()) : std::nullopt;
}

std::optional<QString> PreferenceStore::getString(const QString &key) const
{
    const QJsonValue value = m_values.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<double> PreferenceStore::getDouble(const QString &key) const
{
    const QJsonValue value = m_values.value(key);
    // JSON has a single number type, so a whole number such as 800 passes as well.
    return value.isDouble() ? std::optional<double>(value.toDouble()) : std::nullopt;
}

std::optional<QStringList> PreferenceStore::getStringList(const QString &key) const
{
    const QJsonValue value = m_values.value(key);
    if (!value.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue &item : value.toArray()) {
        // One item that is not text makes the whole list absent: an array of "3" and 4 yields
        // nothing, not a list with "3". An empty array is still a present, empty list.
        if (!item.isString())
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

bool PreferenceStore::containsKey(const QString &key) const
{
    return m_values.contains(key);
}

QStringList PreferenceStore::keys() const
{
    return m_values.keys();
}

// A QCoro::Task starts at once, so persist has already queued its snapshot when this returns, even
// if the caller drops the task. The other setters and remove work the same way.
QCoro::Task<> PreferenceStore::setBool(const QString &key, bool value)
{
    m_values.insert(key, value);
    return persist();
}

QCoro::Task<> PreferenceStore::setString(const QString &key, const QString &value)
{
    m_values.insert(key, value);
    return persist();
}

QCoro::Task<> PreferenceStore::setDouble(const QString &key, double value)
{
    m_values.insert(key, value);
    return persist();
}

QCoro::Task<> PreferenceStore::setStringList(const QString &key, const QStringList &value)
{
    m_values.insert(key, QJsonArray::fromStringList(value));
    return persist();
}

QCoro::Task<> PreferenceStore::remove(const QString &key)
{
    // Removing a key that is not there changes nothing in memory but still queues a write.
    m_values.remove(key);
    return persist();
}

QCoro::Task<> PreferenceStore::flush()
{
    // An empty job queued behind every write so far.
    const auto nothing = [] {};
    // With one thread, this job runs only after the earlier ones. It does not tell whether they
    // succeeded: a failed write throws from its own task.
    co_await QtConcurrent::run(m_writer.get(), nothing);
}

QCoro::Task<> PreferenceStore::persist()
{
    // The snapshot is taken now, on the UI thread, so the file always matches some moment
    // of the in-memory state, in order.
    QByteArray bytes = QJsonDocument(m_values).toJson(QJsonDocument::Indented);
    const QString error =
        co_await QtConcurrent::run(m_writer.get(), writeSnapshot, m_filePath, std::move(bytes));
    // Thrown on resuming, so it reaches whoever awaits the setter. The new value stays in memory
    // although the file was not replaced.
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
}

} // namespace quillmere
