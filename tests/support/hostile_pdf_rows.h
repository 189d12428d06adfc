#pragma once

#include <QDir>
#include <QHash>
#include <QTest>

namespace quillmere::test {

// The data rows of a test over every generated hostile PDF: "file" (its path) and "expected"
// (1: the document shows, 0: the error banner, -1: either).
inline void addHostilePdfRows(const QString &directory)
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("expected");
    const QDir dir(directory);
    const QStringList files = dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    QVERIFY(files.size() >= 13);
    const QHash<QString, int> expectations{
        {"encrypted.pdf", 0},          {"zero-pages.pdf", 0},
        {"outline-next-cycle.pdf", 1}, {"outline-first-cycle.pdf", 1},
        {"outline-10000-deep.pdf", 1}, {"destination-past-the-end.pdf", 1},
        {"hostile-links.pdf", 1},      {"recursive-form.pdf", 1},
        {"huge-mediabox.pdf", 1},
    };
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << dir.filePath(file) << expectations.value(file, -1);
}

} // namespace quillmere::test
