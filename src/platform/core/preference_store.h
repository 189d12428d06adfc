#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QThreadPool;

namespace quillmere {

// The user's preferences: typed values (boolean, text, number, list of texts) under text
// keys, kept in memory and stored as one JSON file.
//
// Reads are synchronous from memory. Writes and removals change memory at once and are then
// applied to disk in the order they were issued, off the UI thread; each returns a task that
// finishes when its change is on disk (and throws if it could not be written). The file is
// replaced atomically, so a crash leaves the old or the new file, never a torn one.
class PreferenceStore : public QObject
{
    Q_OBJECT

public:
    ~PreferenceStore() override;

    // Opens the store kept at `filePath`. A missing file is an empty store; a file that cannot
    // be parsed is moved aside (same folder, timestamped name) and the store starts empty.
    static std::unique_ptr<PreferenceStore> open(const QString &filePath);
    static constexpr char kFileName[] = "preferences.json";

    // "<per-user application data>/preferences.json"
    static QString defaultFilePath();

    QString filePath() const { return m_filePath; }

    // A value stored with another type reads as absent.
    std::optional<bool> getBool(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;
    bool containsKey(const QString &key) const;
    QStringList keys() const;

    QCoro::Task<> setBool(const QString &key, bool value);
    QCoro::Task<> setString(const QString &key, const QString &value);
    QCoro::Task<> setDouble(const QString &key, double value);
    QCoro::Task<> setStringList(const QString &key, const QStringList &value);
    QCoro::Task<> remove(const QString &key);

    // Awaits every write issued so far.
    QCoro::Task<> flush();

private:
    PreferenceStore(QString filePath, QJsonObject values);
    QCoro::Task<> persist();

    QString m_filePath;
    QJsonObject m_values;
    std::unique_ptr<QThreadPool> m_writer;
};

} // namespace quillmere
