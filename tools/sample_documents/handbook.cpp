/*
 * Generates the sample handbook: a plan whose callbacks write a preface, a table, as many parts
 * and chapters as the page limit allows, and a glossary. Titles come from fixed lists by index,
 * paragraphs from Prose objects started with fixed numbers, so repeated layout attempts ask for
 * the same text. Chapters carry links to anchors and named destinations that are registered as the
 * pages are set, and placed headings and figures become outline entries. The body callback stops
 * only when the typesetter is full, so the plan depends on a page count being given.
 */
#include "handbook.h"

#include "prose.h"

namespace quillmere::samples {

namespace {

// Picked by part number modulo the size of the list, so a long handbook begins again with the
// first name in its seventh part.
const QStringList kParts{
    QStringLiteral("Foundations"),        QStringLiteral("Voice Leading and Counterpoint"),
    QStringLiteral("Chromatic Harmony"),  QStringLiteral("Form"),
    QStringLiteral("Colour and Texture"), QStringLiteral("The Craft of Finishing"),
};

// There are 36 topics, which at six chapters a part fill the six named parts once. Changing the
// number of topics shifts where titles begin to repeat.
const QStringList kTopics{
    QStringLiteral("Intervals and Their Colours"),
    QStringLiteral("Triads"),
    QStringLiteral("Seventh Chords"),
    QStringLiteral("Voice Leading"),
    QStringLiteral("Cadences"),
    QStringLiteral("Harmonic Rhythm"),
    QStringLiteral("Modulation"),
    QStringLiteral("Counterpoint in Two Voices"),
    QStringLiteral("Counterpoint in Three Voices"),
    QStringLiteral("Suspensions"),
    QStringLiteral("Non-Chord Tones"),
    QStringLiteral("Secondary Dominants"),
    QStringLiteral("Borrowed Chords"),
    QStringLiteral("Chromatic Harmony"),
    QStringLiteral("The Neapolitan Sixth"),
    QStringLiteral("Augmented Sixth Chords"),
    QStringLiteral("Pedal Points"),
    QStringLiteral("Sequences"),
    QStringLiteral("Melody and Contour"),
    QStringLiteral("Phrase Structure"),
    QStringLiteral("Binary Form"),
    QStringLiteral("Ternary Form"),
    QStringLiteral("Rondo"),
    QStringLiteral("Sonata Form"),
    QStringLiteral("Theme and Variations"),
    QStringLiteral("Orchestration Basics"),
    QStringLiteral("Writing for Strings"),
    QStringLiteral("Writing for Winds"),
    QStringLiteral("Texture"),
    QStringLiteral("Rhythm and Metre"),
    QStringLiteral("Modes"),
    QStringLiteral("Pentatonic Colours"),
    QStringLiteral("Symmetric Scales"),
    QStringLiteral("Quartal Harmony"),
    QStringLiteral("Extended Chords"),
    QStringLiteral("Reharmonisation"),
};

// A chapter takes up to four of these in a row, starting one further than the chapter before and
// wrapping around. The fifth chapter, index 4, gets Variants, Exercises, Definitions and In
// Practice.
const QStringList kSections{
    QStringLiteral("Definitions"), QStringLiteral("In Practice"), QStringLiteral("Common Pitfalls"),
    QStringLiteral("Listening"),   QStringLiteral("Variants"),    QStringLiteral("Exercises"),
};

constexpr int kChaptersPerPart = 6;

// Decodes as Latin-1, so addresses have to be plain ASCII; other characters must be
// percent-encoded by the caller.
LinkTarget uri(const char *address)
{
    return {LinkTarget::Kind::uri, QString::fromLatin1(address)};
}

Run text(const QString &value)
{
    return Run{value};
}

// Decodes as UTF-8, which the accented letters in the literals need.
Run text(const char *value)
{
    return Run{QString::fromUtf8(value)};
}

Run link(const char *value, LinkTarget target)
{
    return Run{QString::fromUtf8(value), target};
}

// Takes the largest value that still fits, again and again; this works because the table runs from
// high to low and holds the pairs IX and IV. 14 gives X, then IV. The table ends at 10, so 40
// would come out as XXXX; callers keep to 39 and below. Zero gives an empty text.
QString roman(int number)
{
    static const std::pair<int, const char *> table[] = {{10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}};
    QString out;
    for (const auto &[value, letters] : table) {
        while (number >= value) {
            out += QLatin1String(letters);
            number -= value;
        }
    }
    return out;
}

// Refers to the glossary and the table before either is laid out. That works because the links
// hold names, which are registered later in the same attempt.
void preface(Typesetter &t, DocumentModel &model)
{
    addHeading(t, model, 1, 1, QStringLiteral("Preface"), QStringLiteral("preface"), DestinationFit::xyz);
    t.paragraph(
        {text("This handbook is a practical companion to composition and harmony. It does not try to be "
              "final or complete; it collects the habits of the ear that make harmony flow, with short "
              "études, figures and exercises. Each chapter begins with definitions and ends with "
              "exercises, so that you can affix what you have read to something you have played.")},
        false);
    t.paragraph(
        {text("Where a word is broken at the end of a line, such as harmony or counterpoint, the "
              "hyphen is part of the printed text, as it would be in any printed book. The terms used "
              "throughout are collected in the "),
         link("glossary", {LinkTarget::Kind::namedDestination, QStringLiteral("glossary")}),
         text(" at the end, and the "),
         link("table of common progressions", {LinkTarget::Kind::anchor, QStringLiteral("progressions")}),
         text(" sits on its own landscape page.")});
    // Puts web, mail, script and local file addresses into the document as ordinary links. Nothing
    // here opens them; what happens on a click is up to the reader that shows the document.
    t.paragraph({text("Updates to the handbook are published at "),
                 link("https://quillmere.app/handbook", uri("https://quillmere.app/handbook")),
                 text(". Questions and corrections are welcome at "),
                 link("support@quillmere.app", uri("mailto:support@quillmere.app?subject=Handbook")),
                 text(". A naïve reader would also follow the next two links; a careful one refuses them, "
                      "because one "),
                 link("runs a script", uri("javascript:alert('handbook')")), text(" and the other "),
                 link("opens a local file", uri("file:///etc/hostname")), text(".")});
    // A constant start number, so that each layout attempt asks for the same three paragraphs.
    Prose prose(7);
    for (int i = 0; i < 3; ++i)
        t.paragraph({text(prose.paragraph(QStringLiteral("harmony"), 5))});
}

void progressionsTable(Typesetter &t, DocumentModel &model)
{
    const QString title = QStringLiteral("Table of Common Progressions");
    // The rows have five cells in the order of the five column titles; a new row has to keep to
    // that.
    t.landscapeTable(
        title, QStringLiteral("progressions"),
        {QStringLiteral("Progression"), QStringLiteral("Numerals"), QStringLiteral("Character"),
         QStringLiteral("Typical use"), QStringLiteral("Example in C")},
        {
            {QStringLiteral("Authentic cadence"), QStringLiteral("V – I"), QStringLiteral("final"),
             QStringLiteral("end of a section"), QStringLiteral("G – C")},
            {QStringLiteral("Plagal cadence"), QStringLiteral("IV – I"), QStringLiteral("soft"),
             QStringLiteral("after a final cadence"), QStringLiteral("F – C")},
            {QStringLiteral("Half cadence"), QStringLiteral("I – V"), QStringLiteral("open"),
             QStringLiteral("end of a question phrase"), QStringLiteral("C – G")},
            {QStringLiteral("Deceptive cadence"), QStringLiteral("V – vi"), QStringLiteral("surprising"),
             QStringLiteral("extending a phrase"), QStringLiteral("G – Am")},
            {QStringLiteral("Circle of fifths"), QStringLiteral("vi – ii – V – I"), QStringLiteral("flowing"),
             QStringLiteral("sequences"), QStringLiteral("Am – Dm – G – C")},
            {QStringLiteral("Neapolitan approach"), QStringLiteral("♭II6 – V – i"), QStringLiteral("dark"),
             QStringLiteral("minor cadences"), QStringLiteral("D♭ – G – Cm")},
            {QStringLiteral("Augmented sixth"), QStringLiteral("It+6 – V"), QStringLiteral("tense"),
             QStringLiteral("approach to the dominant"), QStringLiteral("A♭–F♯ – G")},
            {QStringLiteral("Borrowed subdominant"), QStringLiteral("iv – I"), QStringLiteral("wistful"),
             QStringLiteral("colour in major"), QStringLiteral("Fm – C")},
            {QStringLiteral("Descending bass"), QStringLiteral("I – V6 – vi – iii6"),
             QStringLiteral("stepwise"), QStringLiteral("openings"), QStringLiteral("C – G/B – Am – Em/G")},
            {QStringLiteral("Pedal progression"), QStringLiteral("I – IV64 – I"), QStringLiteral("static"),
             QStringLiteral("codas"), QStringLiteral("C – F/C – C")},
        });
    // The table brings its own title and anchor, so addHeading() is not used. The anchor shows
    // that the table was placed; without it the entry would point nowhere.
    if (model.anchors.contains(QStringLiteral("progressions")))
        model.outline.append({1, title, QStringLiteral("progressions"), DestinationFit::fit, {}});
}

// The index counts from 0, while titles and anchors use the number, from 1. The chapter may break
// off at any point once the typesetter is full, which is why headings, loops and the figure all
// check for it.
void chapter(Typesetter &t, DocumentModel &model, int index)
{
    const int number = index + 1;
    const QString topic = kTopics[index % kTopics.size()];
    // Counts how often the topics were used up. Index 0 gives "1. Intervals and Their Colours";
    // index 36 gives round 1 and so "37. Intervals and Their Colours, Study 2".
    const int round = index / int(kTopics.size());
    const QString title = round == 0
                              ? QStringLiteral("%1. %2").arg(number).arg(topic)
                              : QStringLiteral("%1. %2, Study %3").arg(number).arg(topic).arg(round + 1);
    const QString chapterAnchor = QStringLiteral("chapter-%1").arg(number);
    if (!addHeading(t, model, 1, 2, title, chapterAnchor, DestinationFit::xyz))
        return;
    // The start number depends on the chapter alone, so its text does not hang on how much the
    // chapters before it drew. Within the chapter the order of the draws matters: a new one in
    // between can change what follows.
    Prose prose(quint32(1000 + index));
    t.paragraph({text(prose.paragraph(topic, 4))}, false);
    for (int s = 0; s < 4 && !t.full(); ++s) {
        const QString sectionTitle =
            QStringLiteral("%1.%2 %3").arg(number).arg(s + 1).arg(kSections[(index + s) % kSections.size()]);
        const QString sectionAnchor = QStringLiteral("section-%1-%2").arg(number).arg(s + 1);
        // Sections are outline level 3 and figures level 4, below the two levels that the printed
        // contents list.
        if (!addHeading(t, model, 2, 3, sectionTitle, sectionAnchor, DestinationFit::fitH))
            return;
        const int paragraphs = 2 + prose.below(3);
        for (int p = 0; p < paragraphs && !t.full(); ++p) {
            QList<Run> runs{text(prose.paragraph(topic, 4 + prose.below(4)))};
            // One draw decides on the addition, so a paragraph gets at most one: a chapter link, a
            // glossary link or a web link. The other values leave it plain.
            const int extra = prose.below(10);
            // The first chapter has nothing earlier to point to, hence the test on the index.
            if (extra == 0 && index > 0) {
                // Relies on below(n) staying under n. In chapter 6, index 5, the result lies
                // between 1 and 5, so the link goes to a chapter whose heading is already placed,
                // even if the body is cut off soon after.
                const int earlier = 1 + prose.below(index);
                runs.append(text(QStringLiteral(" Compare the treatment in ")));
                runs.append(
                    Run{QStringLiteral("chapter %1").arg(earlier),
                        LinkTarget{LinkTarget::Kind::anchor, QStringLiteral("chapter-%1").arg(earlier)}});
                runs.append(text("."));
            } else if (extra == 1) {
                runs.append(text(" Unfamiliar terms are explained in the "));
                runs.append(
                    link("glossary", {LinkTarget::Kind::namedDestination, QStringLiteral("glossary")}));
                runs.append(text("."));
            } else if (extra == 2) {
                runs.append(text(" Recordings of this passage are listed at "));
                runs.append(
                    Run{QStringLiteral("quillmere.app/listening"), uri("https://quillmere.app/listening")});
                runs.append(text("."));
            }
            t.paragraph(runs);
        }
        // Only the first section gets a figure, which is why the caption can end in a fixed .1
        // after the chapter number.
        if (s == 0 && !t.full()) {
            const QString figureAnchor = QStringLiteral("figure-%1").arg(number);
            const QString caption =
                QStringLiteral("Figure %1.1: a short study in %2.").arg(number).arg(topic.toLower());
            t.staffFigure(figureAnchor, caption, index);
            // The figure may not have been placed on the last pages; the outline entry is added
            // only if its anchor exists.
            if (model.anchors.contains(figureAnchor))
                model.outline.append(
                    {4, QStringLiteral("Figure %1.1").arg(number), figureAnchor, DestinationFit::fitR, {}});
        }
    }
}

// Has no end of its own: full() is the sole way out besides a part heading that no longer fits.
// The typesetter therefore needs a page limit.
void body(Typesetter &t, DocumentModel &model)
{
    for (int index = 0; !t.full(); ++index) {
        // Chapters 0, 6, 12 and so on open a new part before their own heading.
        if (index % kChaptersPerPart == 0) {
            const int part = index / kChaptersPerPart;
            // Parts 1 to 39 get Roman numerals, the range roman() can write properly; from the
            // fortieth on the number is printed in digits.
            const QString numeral = part < 39 ? roman(part + 1) : QString::number(part + 1);
            // The name wraps around while the numeral goes on: part index 6 becomes "Part VII:
            // Foundations".
            const QString label = QStringLiteral("Part %1: %2").arg(numeral, kParts[part % kParts.size()]);
            if (!addHeading(t, model, 1, 1, label, QStringLiteral("part-%1").arg(part + 1),
                            DestinationFit::fit))
                return;
            Prose prose(quint32(500 + part));
            t.paragraph({text(prose.paragraph(kParts[part % kParts.size()], 3))}, false);
        }
        chapter(t, model, index);
    }
}

// Runs after the page limit was lifted, so the heading is set directly and the outline entry added
// without a test. The text has to fit on the one page the plan keeps for it, or the total no
// longer matches and the layout throws.
void glossary(Typesetter &t, DocumentModel &model)
{
    t.heading(1, QStringLiteral("Glossary"), QStringLiteral("glossary"));
    // Maps the public name to the anchor of the same spelling. The preface and the chapters link
    // by this name, so both must change together.
    model.namedDestinations.insert(QStringLiteral("glossary"), QStringLiteral("glossary"));
    model.outline.append({1, QStringLiteral("Glossary"), QStringLiteral("glossary"), DestinationFit::xyz,
                          QStringLiteral("glossary")});
    const std::pair<const char *, const char *> terms[] = {
        {"Appoggiatura.",
         "A dissonant note on a strong beat that resolves by step; it leans on the harmony."},
        {"Cadence.", "The close of a phrase: a progression that gives the music a sense of arrival or of a "
                     "question."},
        {"Counterpoint.", "The art of combining independent melodic lines so that each keeps its own flow."},
        {"Dominant.", "The fifth degree of the scale and the chord built on it; it leads to the tonic."},
        {"Étude.", "A short piece written to practise one idea, technique or figure."},
        {"Figuration.",
         "A pattern that decorates a chord, such as an arpeggio or a flourish of passing notes."},
        {"Harmony.", "The simultaneous sounding of notes and the way chords follow one another."},
        {"Modulation.", "A change of key inside a piece, prepared by a chord that both keys share."},
        {"Pedal point.", "A note held in one voice, usually the bass, while the harmony changes above it."},
        {"Suspension.", "A note held over from one chord into the next, where it becomes a dissonance and "
                        "then resolves."},
        {"Tonic.", "The first degree of the scale: the harmony's centre of gravity and its final point of "
                   "rest."},
    };
    // The term is a bold run of its own without a link. The space belongs to the definition's run,
    // since the two are set one after the other.
    for (const auto &[term, definition] : terms)
        t.paragraph({Run{QString::fromUtf8(term), std::nullopt, FontRole::bodyBold},
                     text(QStringLiteral(" ") + QString::fromUtf8(definition))},
                    false);
}

} // namespace

// The page count must be positive and leave room for the title, contents, front matter and
// glossary; the body fills the remainder. With 300 pages the body stops at 299 and the glossary
// takes the last one.
DocumentPlan handbookPlan(int pageCount)
{
    DocumentPlan plan;
    plan.title = QStringLiteral("The Vantorel Handbook");
    plan.subtitle = QStringLiteral("Composition and harmony for the working composer");
    plan.subject = QStringLiteral("Composition and harmony");
    plan.runningTitle = plan.title;
    plan.titleLines = {QStringLiteral("Sample edition for Quillmere, %1 pages.").arg(pageCount),
                       QStringLiteral("Written for testing the document reader: every line is generated.")};
    // The order here is the order of the pages: the table follows the preface and comes before the
    // first part.
    plan.front = [](Typesetter &t, DocumentModel &model) {
        preface(t, model);
        progressionsTable(t, model);
    };
    plan.body = body;
    plan.back = glossary;
    plan.backPages = 1;
    plan.pageCount = pageCount;
    return plan;
}

} // namespace quillmere::samples
