#pragma once

#include <QString>
#include <QStringList>

namespace quillmere::samples {

// Deterministic filler prose about composition and harmony: sentences drawn from templates
// by a fixed pseudo-random sequence (not std::uniform_*_distribution, whose output differs
// between standard libraries). Rich in "fi"/"fl" words, hyphenation candidates and a few
// accented words, which the reader's text search has to cope with.
class Prose
{
public:
    explicit Prose(quint32 seed);

    quint32 next();
    int below(int bound) { return int(next() % quint32(bound)); }
    const QString &pick(const QStringList &pool) { return pool[below(int(pool.size()))]; }

    QString sentence(const QString &topic);
    QString paragraph(const QString &topic, int sentences);

private:
    quint64 m_state;
};

} // namespace quillmere::samples
