// Licence texts as they come out of source files (real ones from installed headers), tidied
// for reading, split into paragraphs and grouped by library.
#include "models/license_entry.h"

#include <QFile>
#include <QTest>

using namespace quillmere;

// Lets the test table hold this type in a column, since QTest stores the cells through Qt's
// meta-type system.
Q_DECLARE_METATYPE(LicenseParagraph)

namespace {

// Reads a licence sample from the directory that the build passes in as QUILLMERE_TEST_DATA_DIR. A
// file that cannot be opened comes back as a null string and not as an error, so a test has to
// notice it by the content, as the startsWith check in blockCommentWithBullets does.
QString fixture(const QString &name)
{
    QFile file(QStringLiteral(QUILLMERE_TEST_DATA_DIR "/licenses/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestLicenseEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A block comment with a bare " *" line loses its frame and its leading asterisks; its
    // "*" items, wrapped to the item's column, become one paragraph each.
    void blockCommentWithBullets()
    {
        const QString raw = fixture(QStringLiteral("rpcsvc-bsd.txt"));
        QVERIFY(raw.startsWith(QStringLiteral("/*")));
        const QString stripped = quillmere::stripCommentMarkers(raw);
        QVERIFY(!stripped.contains(QStringLiteral("/*")) && !stripped.contains(QStringLiteral("*/")));
        QVERIFY(stripped.contains(QStringLiteral("\nRedistribution and use in source")));
        QVERIFY(stripped.contains(QStringLiteral("\n    * Redistributions of source code")));

        // One raw entry goes in, so first() is that entry after tidying. The call to paragraphs()
        // then works on the tidied text, which covers both stages in one go.
        const QList<LicenseParagraph> paragraphs =
            tidyLicenseEntries({{{QStringLiteral("rpc")}, raw}}).first().paragraphs();
        // Picks out the paragraphs that are list items. Exactly three must remain: a wrapped line
        // split from its item would lose its text there, and two items run together would lower
        // the count.
        QStringList items;
        for (const LicenseParagraph &paragraph : paragraphs) {
            if (paragraph.text.startsWith(QStringLiteral("* ")))
                items.append(paragraph.text);
        }
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0),
                 QStringLiteral("* Redistributions of source code must retain the above copyright notice, "
                                "this list of conditions and the following disclaimer."));
        QVERIFY(items.at(2).endsWith(
            QStringLiteral("from this software without specific prior written permission.")));
        QCOMPARE(
            paragraphs.first().text,
            QStringLiteral("Copyright (c) 2010, Oracle America, Inc. Redistribution and use in source and "
                           "binary forms, with or without modification, are permitted provided that the "
                           "following conditions are met:"));
    }

    void stripCommentMarkers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // A block comment without a bare asterisk line is left as it is.
        const QString zlib = fixture(QStringLiteral("zlib-header.txt"));
        QTest::newRow("zlib header keeps its frame") << zlib << zlib;
        QTest::newRow("line comments of a real header")
            << fixture(QStringLiteral("qt-line-comments.txt"))
            << QStringLiteral(
                   "Copyright (C) 2020 The Qt Company Ltd.\nCopyright (C) 2019 Intel Corporation.\n"
                   "SPDX-License-Identifier: LicenseRef-Qt-Commercial OR LGPL-3.0-only OR "
                   "GPL-2.0-only OR GPL-3.0-only\n");
        QTest::newRow("asterisks kept without a bare line")
            << QStringLiteral("/* A\n * B\n */") << QStringLiteral("/* A\n * B\n */");
        // The bare " *" in the third line is what triggers the stripping. Line by line, the
        // opening row becomes empty, " * A" gives "A", " *" becomes empty, " *  B" keeps its
        // second blank as " B", the closing row becomes empty and "// C" gives "C".
        QTest::newRow("frame of slashes and asterisks")
            << QStringLiteral("/*****\n * A\n *\n *  B\n *****/\n// C") << QStringLiteral("\nA\n\n B\n\nC");
    }

    void stripCommentMarkers()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(quillmere::stripCommentMarkers(text), expected);
    }

    void joinBulletLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Continuation lines start at the column of the item's text, here two, and are joined with
        // one blank. An empty line is put before each item, which later makes it a paragraph of
        // its own.
        QTest::newRow("wrapped items") << QStringLiteral("Conditions:\n- one\n  more\n- two\n  and\n  more")
                                       << QStringLiteral("Conditions:\n\n- one more\n\n- two and more");
        QTest::newRow("first line is an item") << QStringLiteral("* a\n  b") << QStringLiteral("* a b");
        // The line above the dash ends in neither a colon nor a blank line, and the text has to
        // stay as it is.
        QTest::newRow("marker inside a sentence") << QStringLiteral("The value is\n- 1 when unset")
                                                  << QStringLiteral("The value is\n- 1 when unset");
        // "after" starts at column 0 and the item's text at column 2, so it is not pulled into "-
        // a".
        QTest::newRow("line at another column ends the item")
            << QStringLiteral("List:\n- a\nafter") << QStringLiteral("List:\n\n- a\nafter");
        QTest::newRow("after a blank line")
            << QStringLiteral("Text\n\n- a\n  b") << QStringLiteral("Text\n\n- a b");
    }

    void joinBulletLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(quillmere::joinBulletLines(text), expected);
    }

    void paragraphs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<LicenseParagraph>>("expected");
        QTest::newRow("joined lines, blank line between")
            << QStringLiteral("a\nb\n\nc") << QList<LicenseParagraph>{{"a b", 0}, {"c", 0}};
        // The number beside each text is its indent level, not a count of blanks: six blanks give
        // 2, and so does a tab counted as eight. Eighteen blanks give the centred mark instead.
        QTest::newRow("indented and centred")
            << QStringLiteral("      six\n\n                  TITLE\ntext")
            << QList<LicenseParagraph>{{"six", 2}, {"TITLE", LicenseParagraph::kCentred}, {"text", 0}};
        QTest::newRow("tab counts eight") << QStringLiteral("\tx") << QList<LicenseParagraph>{{"x", 2}};
    }

    void paragraphs()
    {
        QFETCH(QString, text);
        QFETCH(QList<LicenseParagraph>, expected);
        // The extra parentheses are needed because the macro would otherwise split its arguments
        // at the comma inside the braces.
        QCOMPARE((LicenseEntry{{}, text}.paragraphs()), expected);
    }

    // Names sort by their lower-case form; the application's own entries are left out; an
    // entry naming two libraries is listed under both.
    void groupingByLibrary()
    {
        const QList<LicenseEntry> entries{
            {{QStringLiteral("Zlib")}, QStringLiteral("z")},
            {{QStringLiteral("abseil")}, QStringLiteral("a")},
            {{QStringLiteral("quillmere")}, QStringLiteral("own")},
            {{QStringLiteral("Qt"), QStringLiteral("Qt PDF")}, QStringLiteral("q")},
            {{QStringLiteral("Qt")}, QStringLiteral("q2")},
        };
        const QList<PackageLicenses> grouped = groupLicensesByPackage(entries, QStringLiteral("quillmere"));
        QStringList names;
        for (const PackageLicenses &package : grouped)
            names.append(package.first);
        // A plain comparison by character code would put "abseil" last, because upper-case letters
        // come before lower-case ones.
        QCOMPARE(names, (QStringList{"abseil", "Qt", "Qt PDF", "Zlib"}));
        // Index 1 is "Qt", which collects the entry it shares with "Qt PDF" and then its own. They
        // keep their input order, so "q2" is second.
        QCOMPARE(grouped.at(1).second.size(), 2);
        QCOMPARE(grouped.at(1).second.at(1).text, QStringLiteral("q2"));
    }
};

QTEST_GUILESS_MAIN(TestLicenseEntry)
#include "tst_license_entry.moc"
