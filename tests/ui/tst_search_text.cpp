/*
 * Pins down text search from folding to display: foldText() reduces text to a comparable form,
 * searchTextMatches() looks for a query in it, and buildHighlightedSpans() carries matches back to
 * the original text. The link between them is the source range kept for every folded unit, because
 * folding can drop characters and shift positions. Three table-driven tests cover those steps, and
 * the last two check the theme's colors and the markup a HighlightedText label produces from them.
 */
#include "theme/application_constants.h"
#include "theme/theme_notifier.h"
#include "views/material/highlighted_spans.h"
#include "views/material/highlighted_text.h"
#include "views/material/text_folding.h"

#include <QTest>

using namespace quillmere;

namespace {

using Ranges = QList<QPair<qsizetype, qsizetype>>;

// Pairs up the two parallel position lists, one entry per folded UTF-16 unit. Ends are exclusive:
// an e with a combining accent followed by x gives {0, 2} and {2, 3}.
Ranges sourceRanges(const FoldedText &folded)
{
    Ranges out;
    for (qsizetype i = 0; i < folded.text.size(); ++i)
        out.append({folded.sourceStarts.at(i), folded.sourceEnds.at(i)});
    return out;
}

// Spans written as "plain|[match]|plain" with the highlighted pieces in brackets.
QString describe(const QList<HighlightedSpan> &spans)
{
    // Neighboring matches keep their own brackets, so "[aa]|[aa]" can be told from one long match
    // "[aaaa]".
    QStringList pieces;
    for (const HighlightedSpan &span : spans)
        pieces.append(span.highlighted ? QLatin1Char('[') + span.text + QLatin1Char(']') : span.text);
    return pieces.join(QLatin1Char('|'));
}

// Kept as a separate code unit; a precomposed é would be one unit and would not exercise the
// dropping of marks.
const QString kCombiningAcute = QString(QChar(0x0301));
// U+1D400 MATHEMATICAL BOLD CAPITAL A, a letter outside the basic plane.
const QString kBoldA = QString::fromUcs4(U"\U0001D400");

} // namespace

class TestSearchText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void foldsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::addColumn<Ranges>("ranges");

        QTest::newRow("accents and case") << QStringLiteral("Résumé") << QStringLiteral("resume")
                                          << Ranges{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}};
        QTest::newRow("every table letter") << QStringLiteral("ÀÅàåÇçÈËèëÌÏìïÑñÒÖòöÙÜùüÝýÿ")
                                            << QStringLiteral("aaaacceeeeiiiinnoooouuuuyyy") << [] {
                                                   Ranges r;
                                                   // 27 letters, each one unit before and after
                                                   // folding, so the ranges run from {0, 1} to {26,
                                                   // 27}.
                                                   for (qsizetype i = 0; i < 27; ++i)
                                                       r.append({i, i + 1});
                                                   return r;
                                               }();
        // Letters that are not an accented plain letter are only lower-cased.
        QTest::newRow("sharp s stays") << QStringLiteral("Straße") << QStringLiteral("straße")
                                       << Ranges{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}};
        QTest::newRow("slashed O to its lower case")
            << QStringLiteral("Ø") << QStringLiteral("ø") << Ranges{{0, 1}};
        QTest::newRow("ash to its lower case")
            << QStringLiteral("Æ") << QStringLiteral("æ") << Ranges{{0, 1}};
        QTest::newRow("thorn, eth, signs")
            << QStringLiteral("ÞÐ×÷") << QStringLiteral("þð×÷") << Ranges{{0, 1}, {1, 2}, {2, 3}, {3, 4}};
        // A combining mark belongs to the letter before it.
        QTest::newRow("combining acute") << QStringLiteral("e") + kCombiningAcute + QStringLiteral("x")
                                         << QStringLiteral("ex") << Ranges{{0, 2}, {2, 3}};
        // The letter's range grows over each mark that follows: one unit for the a plus two marks
        // ends at 3.
        QTest::newRow("two marks in a row")
            << QStringLiteral("a") + QChar(0x0300) + QChar(0x20D0) << QStringLiteral("a") << Ranges{{0, 3}};
        // Five marks taken from different Unicode blocks of combining characters. Six source units
        // fold to one, whose range spans them all.
        QTest::newRow("marks of every range dropped") << QStringLiteral("o") + QChar(0x036F) + QChar(0x1AB0) +
                                                             QChar(0x1DFF) + QChar(0x20FF) + QChar(0xFE2F)
                                                      << QStringLiteral("o") << Ranges{{0, 6}};
        // With no letter before it the mark belongs to nothing, so the range of the a starts at 1,
        // not 0.
        QTest::newRow("mark at the start dropped")
            << kCombiningAcute + QStringLiteral("a") << QStringLiteral("a") << Ranges{{1, 2}};
        // A surrogate pair is one character: both folded units come from both source units.
        QTest::newRow("surrogate pair")
            << QStringLiteral("x") + kBoldA + QStringLiteral("y")
            << QStringLiteral("x") + kBoldA + QStringLiteral("y") << Ranges{{0, 1}, {1, 3}, {1, 3}, {3, 4}};
        // Half a pair counts as one unit and must not swallow the A after it, which is still
        // lower-cased on its own.
        QTest::newRow("lone surrogate kept")
            << QString(QChar(0xD800)) + QStringLiteral("A") << QString(QChar(0xD800)) + QStringLiteral("a")
            << Ranges{{0, 1}, {1, 2}};
        QTest::newRow("empty") << QString() << QString() << Ranges{};
    }

    void foldsText()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QFETCH(Ranges, ranges);
        const FoldedText result = foldText(text);
        // Text is compared first, so a failure in the ranges below points at the position mapping
        // and not at the folding.
        QCOMPARE(result.text, folded);
        QCOMPARE(sourceRanges(result), ranges);
    }

    void matchesText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");

        QTest::newRow("accent-insensitive") << QStringLiteral("Résumé") << QStringLiteral("resume") << true;
        // Here the accents are in the query, so both sides have to be folded, not just the text.
        QTest::newRow("case-insensitive") << QStringLiteral("RESUME") << QStringLiteral("résumé") << true;
        QTest::newRow("query trimmed") << QStringLiteral("Zoom In") << QStringLiteral("  zoom ") << true;
        // Trimming leaves an empty query, and an empty query matches whatever the text is.
        QTest::newRow("spaces only match all") << QStringLiteral("anything") << QStringLiteral("   ") << true;
        QTest::newRow("empty query matches empty text") << QString() << QString() << true;
        // The ß stays a single letter when folded, so "strasse" does not occur in "straße".
        QTest::newRow("sharp s is not ss") << QStringLiteral("Straße") << QStringLiteral("strasse") << false;
        QTest::newRow("slashed O is not o")
            << QStringLiteral("Øresund") << QStringLiteral("oresund") << false;
        QTest::newRow("ae finds Caesar") << QStringLiteral("Caesar") << QStringLiteral("ae") << true;
        QTest::newRow("ae is not ash") << QStringLiteral("Æther") << QStringLiteral("ae") << false;
        // Trimming touches the ends of the query; a space inside the text still has to be matched.
        QTest::newRow("inner space kept") << QStringLiteral("Zoom In") << QStringLiteral("zoomin") << false;
    }

    void matchesText()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(bool, matches);
        QCOMPARE(searchTextMatches(text, query), matches);
    }

    void buildsHighlightedSpans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("spans");

        // The match is found in the folded text but cut from the original: source units 0-3, 3-9
        // and 9-10, accents intact.
        QTest::newRow("accented match")
            << QStringLiteral("My Résumé.") << QStringLiteral("resume") << QStringLiteral("My |[Résumé]|.");
        QTest::newRow("upper-case match")
            << QStringLiteral("RESUME") << QStringLiteral("resume") << QStringLiteral("[RESUME]");
        // The search resumes at the end of a match, giving 0-2 and 2-4; the occurrence at 1-3 is
        // passed over.
        QTest::newRow("matches do not overlap")
            << QStringLiteral("aaaa") << QStringLiteral("aa") << QStringLiteral("[aa]|[aa]");
        QTest::newRow("several with text between")
            << QStringLiteral("go to page, next page") << QStringLiteral("PAGE")
            << QStringLiteral("go to |[page]|, next |[page]");
        // The accent of a matched letter is highlighted with it.
        QTest::newRow("combining accent taken along")
            << QStringLiteral("cafe") + kCombiningAcute + QStringLiteral(" bar") << QStringLiteral("cafe")
            << QStringLiteral("[cafe") + kCombiningAcute + QStringLiteral("]| bar");
        // Both folded units map to source range 1-3, so the pair ends up in one span and is never
        // split in half.
        QTest::newRow("surrogate pair whole") << QStringLiteral("x") + kBoldA + QStringLiteral("y") << kBoldA
                                              << QStringLiteral("x|[") + kBoldA + QStringLiteral("]|y");
        // Differs from searchTextMatches(), where a blank query matches everything: an item stays
        // listed, but nothing in it is marked.
        QTest::newRow("spaces only: nothing")
            << QStringLiteral("a b") << QStringLiteral("  ") << QStringLiteral("a b");
        // Without a match the whole text still comes back, as one plain span.
        QTest::newRow("no match") << QStringLiteral("Straße") << QStringLiteral("strasse")
                                  << QStringLiteral("Straße");
    }

    void buildsHighlightedSpans()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(QString, spans);
        // The two styles differ in color, background and weight, so a mix-up in any of them shows
        // in the comparison below.
        const TextHighlightStyle base{Qt::black, {}, QFont::Normal};
        const TextHighlightStyle highlight{Qt::white, Qt::darkGreen, QFont::Bold};
        const QList<HighlightedSpan> result = buildHighlightedSpans(base, highlight, query, text);
        QCOMPARE(describe(result), spans);
        // The pieces cover the text in order, each naming its own source range.
        qsizetype at = 0;
        // Each span must begin where the one before ended, which rules out gaps and overlaps. For
        // "My Résumé." the position moves 0, 3, 9, 10.
        for (const HighlightedSpan &span : result) {
            QCOMPARE(span.sourceStart, at);
            QCOMPARE(text.mid(span.sourceStart, span.sourceEnd - span.sourceStart), span.text);
            const TextHighlightStyle expected =
                span.highlighted ? TextHighlightStyle{Qt::white, Qt::darkGreen, QFont::Bold} : base;
            QCOMPARE(span.style, expected);
            at = span.sourceEnd;
        }
        // Catches a missing tail, which the checks inside the loop cannot see.
        QCOMPARE(at, text.size());
    }

    void highlightStylesFollowTheScheme()
    {
        for (Brightness brightness : {Brightness::light, Brightness::dark}) {
            const AppTheme theme = buildAppTheme(brightness);
            const TextHighlightStyle highlight = ApplicationConstants::searchHighlightStyle(theme);
            QCOMPARE(highlight.color, theme.color(&color::ColorScheme::onSecondaryContainer));
            QCOMPARE(highlight.background, theme.color(&color::ColorScheme::secondaryContainer));
            QCOMPARE(highlight.weight, QFont::Bold);
            const QColor hint = ApplicationConstants::searchHintStyle(theme).color;
            // rgb() leaves the alpha out, so this compares the hue alone and the opacity is
            // checked next.
            QCOMPARE(hint.rgb(), theme.color(&color::ColorScheme::onSurface).rgb());
            // The hint is 40% opaque on dark and 50% on light. A tolerance is needed because
            // QColor stores alpha as an integer and cannot hold 0.5 exactly.
            QVERIFY(qAbs(hint.alphaF() - (brightness == Brightness::dark ? 0.4 : 0.5)) < 0.001);
            // Every text field's hint reads the same way.
            QCOMPARE(theme.palette().color(QPalette::PlaceholderText), hint);
        }
    }

    void highlightedTextMarksItsMatches()
    {
        // The text holds <, > and & on purpose: they must be escaped in the label's HTML but stay
        // as typed in the accessible name.
        HighlightedText label(QStringLiteral("Zoom <In> & Résumé"), QStringLiteral("resume"),
                              TextRole::bodyMedium);
        QCOMPARE(label.accessibleName(), QStringLiteral("Zoom <In> & Résumé"));
        const QString html = label.text();
        // Taken from the label's own theme, so the test holds whichever color scheme is active.
        const QColor background = ApplicationConstants::searchHighlightStyle(appTheme(&label)).background;
        // 700 is the numeric value of QFont::Bold. The accented original has to stand inside the
        // span, not the folded "resume".
        QVERIFY2(html.contains(background.name() + QStringLiteral("; font-weight:700\">Résumé</span>")),
                 qPrintable(html));
        QVERIFY2(html.contains(QStringLiteral("Zoom &lt;In&gt; &amp; ")), qPrintable(html));
        // Changing the query must rebuild the markup; with an empty one the highlight color
        // disappears from it.
        label.setQuery(QString());
        QVERIFY(!label.text().contains(background.name()));
    }
};

QTEST_MAIN(TestSearchText)
#include "tst_search_text.moc"
