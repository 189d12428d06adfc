/*
 * Checks the expression that pdfSearchPattern builds from a typed query, and PdfTextMatcher, which
 * runs it over page text holding ligatures, line-end marks, several hyphens and accents. The table
 * tests run the pattern twice, through QRegularExpression and through the matcher, against the
 * same expectation, so a failure in the second half alone points to the matcher. Further tests
 * compare the matcher with QRegularExpression option by option, feed it invalid text and empty
 * expressions, and check how extracted text is cleaned for display. Positions are UTF-16 units of
 * the text as given.
 */
#include "pdf/pdf_search_pattern.h"
#include "pdfviewer/pdf_text_matcher.h"

#include <QTest>

using namespace quillmere;

namespace {

// What the search finds in a text: the matcher it runs, not QRegularExpression's own matching.
QList<std::pair<int, int>> matchesOf(const QRegularExpression &expression, const QString &text)
{
    // Start and end of each match in the order reported. The end is one past the last unit, so a
    // match is text.mid(start, end - start).
    QList<std::pair<int, int>> result;
    PdfTextMatcher(expression).forEachMatch(text, [&](int start, int end) { result.append({start, end}); });
    return result;
}

} // namespace

// Queries as typed against texts as PDF extraction gives them.
class TestPdfSearchPattern : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The found column holds the matched part of the text as it stands there, marks and ligature
    // codes included, not the query. That makes a row fail when a match is cut short or runs too
    // far.
    void findsWhatExtractionMadeOfTheWord_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found"); // empty: no match

        // Turns a UTF-16 literal into a QString, reading up to its terminating null, so rows can
        // name single units such as U+FFFE or control codes.
        const auto u = [](const char16_t *text) { return QString::fromUtf16(text); };
        QTest::newRow("plain") << "file"
                               << "a file here"
                               << "file";
        QTest::newRow("case") << "FiLe"
                              << "FILE"
                              << "FILE";
        QTest::newRow("unicode fi ligature") << "file" << u(u"a \uFB01le") << u(u"\uFB01le");
        // The one code stands for both f and i, so a query of four letters matches three units of
        // text. The same holds for the code in the next row.
        QTest::newRow("font code 0x12") << "file" << u(u"\u0012le") << u(u"\u0012le");
        QTest::newRow("font code 0x1a") << "file" << u(u"\u001Ale") << u(u"\u001Ale");
        // The mark sits between the i and the l, after the whole pair. In the next row it sits
        // between f and i, so the pair must also be found as two letters with a mark inside.
        QTest::newRow("fi split at a line end") << "file" << u(u"fi\uFFFEle") << u(u"fi\uFFFEle");
        QTest::newRow("ligature itself split") << "file" << u(u"f\u0002ile") << u(u"f\u0002ile");
        QTest::newRow("unicode fl ligature") << "flow" << u(u"\uFB02ow") << u(u"\uFB02ow");
        // The two font codes count as fi alone. If they also stood for fl, a search for flow would
        // stop at words that have fi in that place.
        QTest::newRow("font codes are not fl") << "flow" << u(u"\u0012ow") << "";
        QTest::newRow("fl ligature is not fi") << "fine" << u(u"\uFB02ne") << "";
        // The ligature in the query is taken apart into f and i, so it finds the plain letters
        // here and the font code in the next row.
        QTest::newRow("ligature in the query") << u(u"\uFB01le") << "file"
                                               << "file";
        QTest::newRow("ligature in query, code in text")
            << u(u"\uFB01le") << u(u"\u001Ale") << u(u"\u001Ale");
        QTest::newRow("hyphenated word") << "harmony" << u(u"har\uFFFEmony") << u(u"har\uFFFEmony");
        QTest::newRow("mark 0x02") << "harmony" << u(u"harmo\u0002ny") << u(u"harmo\u0002ny");
        QTest::newRow("no-break hyphen query, plain text") << u(u"non\u2011stop") << "non-stop"
                                                           << "non-stop";
        QTest::newRow("plain query, no-break hyphen text")
            << "non-stop" << u(u"non\u2011stop") << u(u"non\u2011stop");
        QTest::newRow("plain query, U+2010 text") << "non-stop" << u(u"non\u2010stop") << u(u"non\u2010stop");
        // Here the mark takes the place of the hyphen that was typed. In harmony above, the same
        // mark stands where the query has nothing and is passed over.
        QTest::newRow("hyphen query, line-end mark")
            << "non-stop" << u(u"non\uFFFEstop") << u(u"non\uFFFEstop");
        QTest::newRow("lone hyphen finds a hyphen") << "-"
                                                    << "a-b"
                                                    << "-";
        QTest::newRow("lone hyphen finds U+2011") << "-" << u(u"a\u2011b") << u(u"\u2011");
        QTest::newRow("lone hyphen finds U+2010") << "-" << u(u"a\u2010b") << u(u"\u2010");
        QTest::newRow("lone hyphen finds a mark") << "-" << u(u"a\uFFFEb") << QString(QChar(0xFFFE));
        QTest::newRow("lone hyphen, none") << "-"
                                           << "ab"
                                           << "";
        QTest::newRow("two hyphens find two") << "a--b"
                                              << "a--b"
                                              << "a--b";
        // The mark between the two hyphens is passed over and not counted, so this still reads as
        // two hyphens and not three.
        QTest::newRow("two hyphens, a mark beside them") << "a--b" << u(u"a-\uFFFE-b") << u(u"a-\uFFFE-b");
        // The number of hyphens inside a query is exact: after the one hyphen the pattern wants b
        // and meets a second hyphen instead.
        QTest::newRow("one hyphen does not find two") << "a-b"
                                                      << "a--b"
                                                      << "";
        // A hyphen that ends the query takes one hyphen; more hyphens after it do not matter.
        QTest::newRow("hyphen at the query's end, more follow") << "x-"
                                                                << "x--y"
                                                                << "x-";
        // The mark after x is skipped, then two of the three hyphens are taken, and the third
        // stays outside the match. Were the mark counted as a hyphen, the match would end one unit
        // earlier.
        QTest::newRow("hyphens at the query's end, a mark before")
            << "x--" << u(u"x\uFFFE---y") << u(u"x\uFFFE--");
        // With no real hyphen after it, the mark itself must serve as the hyphen, so it cannot
        // simply be skipped as in the row above.
        QTest::newRow("hyphen at the query's end, only a mark") << "x-" << u(u"x\uFFFE") << u(u"x\uFFFE");
        QTest::newRow("mark in the query is a hyphen") << u(u"non\u0002stop") << "non-stop"
                                                       << "non-stop";
        // Every way of placing the optional marks of a long hyphen run used to be retried on
        // a run of marks, until PCRE gave up and reported no match even where one followed.
        QTest::newRow("long hyphen run after a run of marks")
            << QString(30, u'-') + u'a' << QString(60, QChar(0x0002)) + u'x' + QString(30, u'-') + u'a'
            << QString(30, u'-') + u'a';
        // The query has 2000 characters, but the match covers 128 times two, that is 256: what
        // lies beyond that length is not searched for. The leading x in the text makes the match
        // start at 1.
        QTest::newRow("query beyond the searched length")
            << QStringLiteral("ab").repeated(1000)
            << QStringLiteral("x") + QStringLiteral("ab").repeated(1000)
            << QStringLiteral("ab").repeated(128);
        QTest::newRow("special characters are literal") << "a.b(c)"
                                                        << "a.b(c)"
                                                        << "a.b(c)";
        QTest::newRow("dot is not a wildcard") << "a.b"
                                               << "axb"
                                               << "";
        // The C++ literal is a backslash followed by d. Unescaped, the pattern would look for a
        // digit and find nothing in this text.
        QTest::newRow("backslash") << "\\d"
                                   << "a\\d"
                                   << "\\d";
        // Accents both ways, as the lists elsewhere fold them.
        QTest::newRow("plain query, accented text")
            << "resume" << u(u"R\u00e9sum\u00e9") << u(u"R\u00e9sum\u00e9");
        // The query loses its accents too, so an accented query is no stricter than a plain one.
        // The next row shows that even a different accent on the same letter matches.
        QTest::newRow("accented query, plain text") << u(u"r\u00e9sum\u00e9") << "RESUME"
                                                    << "RESUME";
        QTest::newRow("accented query, other accent")
            << u(u"\u00e8tude") << u(u"\u00c9tude") << u(u"\u00c9tude");
        // The match takes in the combining accent after the last e and stops before the space, so
        // a highlighted word does not lose the accent of its final letter.
        QTest::newRow("combining accent in the text")
            << "resume" << u(u"re\u0301sume\u0301 x") << u(u"re\u0301sume\u0301");
        QTest::newRow("combining accent in the query")
            << u(u"e\u0301tude") << u(u"\u00e9tude") << u(u"\u00e9tude");
        // Marks are not tied to letters: they are allowed after a digit here and after a hyphen in
        // the next row.
        QTest::newRow("combining mark after a digit") << u(u"5\u0301x") << u(u"a 5\u0301x") << u(u"5\u0301x");
        QTest::newRow("combining mark after a hyphen")
            << u(u"a-\u0301b") << u(u"a-\u0301b") << u(u"a-\u0301b");
        // Ignoring case, the mark class also took the Greek iota (a case of the combining
        // iota), so a Greek word with an iota after its first letter found nothing.
        QTest::newRow("greek iota after a letter") << u(u"πιανο") << u(u"ΠΙΑΝΟ") << u(u"ΠΙΑΝΟ");
        QTest::newRow("greek iota after a latin letter") << u(u"Rιs") << u(u"a Rιs") << u(u"Rιs");
        QTest::newRow("accents and a hyphenated line end")
            << "etude" << u(u"\u00e9tu\uFFFEde") << u(u"\u00e9tu\uFFFEde");
        // The accent is dropped first, which leaves a plain f and i, and that pair then matches
        // the ligature.
        QTest::newRow("accented i and the fi ligature")
            << u(u"f\u00efle") << u(u"\uFB01le") << u(u"\uFB01le");
        // Folding removes accents and goes no further. Sharp s, o with stroke and the ae letter
        // have no Unicode decomposition into a base letter and a mark, so these three rows find
        // nothing.
        QTest::newRow("sharp s is not ss") << "strasse" << u(u"Stra\u00dfe") << "";
        QTest::newRow("o slash is not o") << "o" << u(u"\u00f8") << "";
        QTest::newRow("ae is not the ae letter") << "ae" << u(u"\u00c6") << "";
        // This character takes two UTF-16 units, a surrogate pair, which the pattern must keep
        // together.
        QTest::newRow("astral characters") << u(u"\U0001D11E") << u(u"clef \U0001D11E") << u(u"\U0001D11E");
    }

    void findsWhatExtractionMadeOfTheWord()
    {
        QFETCH(QString, query);
        QFETCH(QString, text);
        QFETCH(QString, found);
        const QRegularExpression pattern = pdfSearchPattern(query);
        QVERIFY2(pattern.isValid(), qPrintable(pattern.errorString()));
        // Masks out the one flag, so other options may be set without failing the row. The matcher
        // takes its options from the expression, so a missing flag would make it case-sensitive as
        // well.
        QCOMPARE(pattern.patternOptions() & QRegularExpression::CaseInsensitiveOption,
                 QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = pattern.match(text);
        // No match becomes an empty string, which is how the rows write it.
        QCOMPARE(match.hasMatch() ? match.captured() : QString(), found);
        // The same expectation again, now through the matcher. Just the first match is compared;
        // the walk over later ones is tested in findsEveryMatch.
        const QList<std::pair<int, int>> matches = matchesOf(pattern, text);
        QCOMPARE(matches.isEmpty() ? QString()
                                   : text.mid(matches[0].first, matches[0].second - matches[0].first),
                 found);
    }

    // Every match in the text, in turn, as the search service walks them.
    void findsEveryMatch_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("starts");
        QTest::addColumn<QStringList>("found");

        const auto u = [](const char16_t *text) { return QString::fromUtf16(text); };
        QTest::newRow("lone hyphen, each of two") << "-"
                                                  << "--" << QList<int>{0, 1} << QStringList{"-", "-"};
        // Matches do not overlap: after the pair at 0 the search goes on at 2, so the pair that
        // begins at 1 is not reported.
        QTest::newRow("two hyphens, each pair of four")
            << "--"
            << "----" << QList<int>{0, 2} << QStringList{"--", "--"};
        // The first match takes x and one hyphen, and the second hyphen at 2 is left over. The
        // next x stands at 5, after y and the space.
        QTest::newRow("hyphen after a letter, each time")
            << "x-"
            << "x--y x-" << QList<int>{0, 5} << QStringList{"x-", "x-"};
        // A hyphen next to a mark gives two matches, at 1 and at 2. The mark is neither joined to
        // the hyphen's match nor passed over.
        QTest::newRow("lone hyphen, a hyphen and a mark")
            << "-" << u(u"a-\uFFFEb") << QList<int>{1, 2} << QStringList{"-", QString(QChar(0xFFFE))};
    }

    void findsEveryMatch()
    {
        QFETCH(QString, query);
        QFETCH(QString, text);
        QFETCH(QList<int>, starts);
        QFETCH(QStringList, found);
        QList<int> actualStarts;
        QStringList actual;
        QRegularExpressionMatchIterator it = pdfSearchPattern(query).globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            actualStarts.append(int(match.capturedStart()));
            actual.append(match.captured());
        }
        QCOMPARE(actualStarts, starts);
        QCOMPARE(actual, found);
        // Emptied and filled again from the matcher, so both ways of matching are held to the same
        // starts and texts.
        actualStarts.clear();
        actual.clear();
        for (const auto &[start, end] : matchesOf(pdfSearchPattern(query), text)) {
            actualStarts.append(start);
            actual.append(text.mid(start, end - start));
        }
        QCOMPARE(actualStarts, starts);
        QCOMPARE(actual, found);
    }

    // The matcher compiles an expression's options as QRegularExpression does.
    void matcherKeepsTheExpressionsOptions_data()
    {
        // The table has no expected column: the test asks QRegularExpression for the answer. Each
        // text must therefore be one where losing the option would change the matches.
        QTest::addColumn<QRegularExpression>("expression");
        QTest::addColumn<QString>("text");
        using O = QRegularExpression;
        // Three matches when case is ignored, and just the one at 3 when it is not, which is what
        // the next row covers.
        QTest::newRow("case") << O(QStringLiteral("ab"), O::CaseInsensitiveOption)
                              << QStringLiteral("AB ab Ab");
        QTest::newRow("case sensitive") << O(QStringLiteral("ab")) << QStringLiteral("AB ab Ab");
        QTest::newRow("dot all") << O(QStringLiteral("a.b"), O::DotMatchesEverythingOption)
                                 << QStringLiteral("a\nb axb");
        // The caret matches at 0 and, after the line break, at 2. Without the option just the
        // match at 0 would remain.
        QTest::newRow("multiline") << O(QStringLiteral("^b"), O::MultilineOption)
                                   << QStringLiteral("b\nb ab");
        // Spaces and the comment in the pattern are ignored, so it means ab and matches at 0, not
        // the spaced letters at the end.
        QTest::newRow("extended") << O(QStringLiteral("a b # note"), O::ExtendedPatternSyntaxOption)
                                  << QStringLiteral("ab a b");
        // With greediness inverted the plus takes as little as it can: the match is ab, not abc.
        QTest::newRow("ungreedy") << O(QStringLiteral("a.+"), O::InvertedGreedinessOption)
                                  << QStringLiteral("abc");
        // The accented letters count as word characters just with this option; without it the
        // first word would shrink to its t.
        QTest::newRow("unicode word") << O(QStringLiteral("\\w+"), O::UseUnicodePropertiesOption)
                                      << QString::fromUtf16(u"\u00E9t\u00E9 x");
        // The dot must take the surrogate pair as one character, so the matches are 0 to 1, 1 to 3
        // and 3 to 4.
        QTest::newRow("astral") << O(QStringLiteral("."), O::NoPatternOption)
                                << QString::fromUtf16(u"a\U0001D11Eb");
    }

    void matcherKeepsTheExpressionsOptions()
    {
        QFETCH(QRegularExpression, expression);
        QFETCH(QString, text);
        QList<std::pair<int, int>> expected;
        QRegularExpressionMatchIterator it = expression.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            expected.append({int(match.capturedStart()), int(match.capturedEnd())});
        }
        // Guards the comparison below: two empty lists would be equal and the row would prove
        // nothing.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(matchesOf(expression, text), expected);
    }

    // A lone surrogate (a damaged font's code) does not hide the rest of its page, and the
    // offsets stay those of the page's own text.
    void matcherReadsPastInvalidText()
    {
        // The words stand at 2 to 9 and at 12 to 19. The units replaced below, at 0 and 10, lie
        // outside both, so the expected pairs do not change.
        QString text = QStringLiteral("x harmony y harmony");
        text[0] = QChar(0xD800);
        const QRegularExpression pattern = pdfSearchPattern(QStringLiteral("harmony"));
        QCOMPARE(matchesOf(pattern, text), (QList<std::pair<int, int>>{{2, 9}, {12, 19}}));
        // Now a lone low surrogate stands between the two words as well. Replacing one unit by one
        // unit is what keeps the later offsets valid.
        text[10] = QChar(0xDC00);
        QCOMPARE(matchesOf(pattern, text), (QList<std::pair<int, int>>{{2, 9}, {12, 19}}));
        // The matcher reports nothing for an empty expression, and the next line shows the same
        // for one that does not compile, so a caller gets an empty result instead of a failure.
        QVERIFY(matchesOf(QRegularExpression(), text).isEmpty());
        QVERIFY(matchesOf(QRegularExpression(QStringLiteral("(")), text).isEmpty());
    }

    void emptyQueryIsNotCompiled()
    {
        // An empty pattern is the sign for nothing to search. Passed on to the matcher it would
        // find nothing, as the test above shows.
        QVERIFY(pdfSearchPattern(QString()).pattern().isEmpty());
        // A query of nothing but combining marks folds to nothing as well.
        QVERIFY(pdfSearchPattern(QString::fromUtf16(u"\u0301")).pattern().isEmpty());
    }

    void displayText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const auto u = [](const char16_t *text) { return QString::fromUtf16(text); };
        // Line-end marks vanish without a hyphen in their place, so both halves join into one
        // word.
        QTest::newRow("line-end marks go") << u(u"har\uFFFEmony, har\u0002mony") << "harmony, harmony";
        // Both font codes become the two letters f and i, so the shown text is longer than the
        // extracted one. Offsets into the extracted text do not fit the shown text.
        QTest::newRow("font codes become fi") << u(u"\u0012le \u001Ane") << "file fine";
        // Just the font codes are rewritten. A real Unicode ligature is ordinary text and passes
        // through, as do the hyphens in the next row.
        QTest::newRow("unicode ligatures stay") << u(u"\uFB01le \uFB02ow") << u(u"\uFB01le \uFB02ow");
        QTest::newRow("hyphens stay") << u(u"non-stop non\u2011stop") << u(u"non-stop non\u2011stop");
        QTest::newRow("empty") << ""
                               << "";
    }

    void displayText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(pdfDisplayText(text), shown);
    }
};

QTEST_GUILESS_MAIN(TestPdfSearchPattern)
#include "tst_pdf_search_pattern.moc"
