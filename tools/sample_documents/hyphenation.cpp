/*
 * Looks up where a word may be broken, from a table of words written with hyphens at their break
 * points. The first call turns the table into a hash from the plain word to its break positions,
 * and later calls reuse that hash. Lookups ignore case, and a word that is not in the table, such
 * as an inflected form without its own entry, yields an empty list.
 */
#include "hyphenation.h"

#include <QHash>

namespace quillmere::samples {

namespace {

// Words written with their break points.
constexpr const char *kPatterns[] = {
    "har-mony",          "har-mon-ic",          "har-mon-ics",
    "com-po-si-tion",    "com-po-si-tions",     "com-pos-er",
    "com-pos-ers",       "coun-ter-point",      "mod-u-la-tion",
    "mod-u-la-tions",    "pro-gres-sion",       "pro-gres-sions",
    "dis-so-nance",      "dis-so-nances",       "con-so-nance",
    "res-o-lu-tion",     "res-o-lu-tions",      "ca-dence",
    "ca-dences",         "in-ter-val",          "in-ter-vals",
    "sus-pen-sion",      "sus-pen-sions",       "prep-a-ra-tion",
    "chro-mat-ic",       "dom-i-nant",          "sub-dom-i-nant",
    "ac-com-pa-ni-ment", "ar-tic-u-la-tion",    "or-ches-tra-tion",
    "mel-o-dy",          "mel-o-dies",          "rhyth-mic",
    "in-ver-sion",       "in-ver-sions",        "tran-si-tion",
    "tran-si-tions",     "re-ca-pit-u-la-tion", "ex-po-si-tion",
    "de-vel-op-ment",    "fig-u-ra-tion",       "in-stru-ment",
    "in-stru-ments",     "ex-pres-sive",        "con-tin-u-a-tion",
    "voic-ing",          "ap-pog-gia-tu-ra",    "se-quence",
    "se-quences",        "de-cep-tive",         "al-ter-a-tion",
    "ton-al-i-ty",       "trans-po-si-tion",    "re-flec-tion",
    "con-flict-ing",     "dif-fer-ent",         "ef-fec-tive",
    "sig-nif-i-cant",    "short-cut",           "short-cuts",
    "nav-i-ga-tion",     "doc-u-ment",          "doc-u-ments",
    "mag-ni-fy-ing",     "set-tings",           "key-board",
    "dis-tri-bu-tion",   "pref-er-ences",       "ap-pli-ca-tion",
    "in-for-ma-tion",    "de-scrip-tion",       "thumb-nails",
    "con-fig-u-ra-tion", "an-no-ta-tion",       "an-no-ta-tions",
    "con-nec-tion",      "down-load-ing",       "ver-i-fi-ca-tion",
    "cus-tom-ize",       "an-oth-er",           "to-geth-er",
    "af-fix-ing",        "re-fin-ing",          "flu-en-cy",
    "flour-ish-es",      "fi-nal-ly",           "re-solv-ing",
    "com-ple-ment-ed",
};

QHash<QString, QList<int>> buildDictionary()
{
    QHash<QString, QList<int>> dictionary;
    for (const char *pattern : kPatterns) {
        const QString text = QString::fromLatin1(pattern);
        QString word;
        QList<int> points;
        for (QChar c : text) {
            // The hyphen itself is not copied, so the length of word at that moment is the number
            // of letters before the break. For "har-mon-ic" the hyphens are met at lengths 3 and
            // 6, which gives the key "harmonic" with the points 3 and 6.
            if (c == QLatin1Char('-'))
                points.append(int(word.size()));
            else
                word += c;
        }
        dictionary.insert(word, points);
    }
    return dictionary;
}

} // namespace

QList<int> hyphenationPoints(const QString &word)
{
    static const QHash<QString, QList<int>> dictionary = buildDictionary();
    // The keys are the table's own spelling, which is lower case throughout, so the argument is
    // lowered to match. A new table entry with a capital letter would never be found.
    return dictionary.value(word.toLower());
}

} // namespace quillmere::samples
