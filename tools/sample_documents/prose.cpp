/*
 * Builds made-up sentences by drawing a template from a fixed list and filling its bracketed slots
 * with words from other fixed lists. The word lists are built once and shared by all Prose
 * objects; each object owns only its 64-bit generator state. A paragraph is a run of sentences,
 * and each sentence advances that state by several draws. The text therefore depends on the seed,
 * the order of calls, the order of the list entries and the number of draws per sentence. A change
 * to any of these alters the text that follows.
 */
#include "prose.h"

namespace quillmere::samples {

namespace {

// The words are decoded as UTF-8 because some hold accented letters, such as "élan" and "étude".
// The source has to stay in that encoding.
QStringList pool(std::initializer_list<const char *> words)
{
    QStringList list;
    for (const char *word : words)
        list.append(QString::fromUtf8(word));
    return list;
}

// Entries are chosen by index modulo the list size, so adding, removing or moving a word changes
// the output for existing seeds. Every list needs at least one entry, because an empty one would
// make the modulus zero.
struct Pools
{
    QStringList voice = pool({"soprano", "alto", "tenor", "bass", "upper voice", "inner voice", "melody",
                              "bass line", "flute", "cello", "first violin"});
    QStringList moves = pool({"moves", "steps", "rises", "falls", "leaps", "drifts", "flows"});
    QStringList interval = pool({"a second", "a third", "a perfect fifth", "a minor sixth", "an octave",
                                 "a tritone", "a fourth", "a flat seventh"});
    QStringList holds = pool({"holds its note", "sustains a pedal", "rests", "repeats its figure",
                              "reflects the motion", "keeps the final pitch"});
    QStringList adjective =
        pool({"bright", "dark", "final", "fluent", "fragile", "open", "close", "suspended", "chromatic",
              "diatonic", "warm", "significant", "different", "effective", "naïve", "confident", "flexible"});
    QStringList chord =
        pool({"dominant seventh", "subdominant", "tonic triad", "diminished chord", "augmented sixth",
              "major ninth", "suspended fourth", "flat submediant", "half-diminished seventh"});
    QStringList resolves = pool({"resolves", "leads", "turns", "returns", "flows"});
    QStringList target =
        pool({"tonic", "relative minor", "dominant", "subdominant", "mediant", "flat sixth"});
    QStringList detail = pool({"suspension", "appoggiatura", "passing note", "neighbour tone", "anticipation",
                               "pedal point", "flourish"});
    QStringList quality = pool({"colour", "weight", "direction", "balance", "tension", "release", "élan",
                                "shape", "flow", "definition"});
    QStringList ornament = pool({"turn", "mordent", "trill", "grace note", "flourish"});
    QStringList position = pool({"first", "final", "highest", "lowest", "strongest"});
    QStringList unit = pool({"phrase", "bar", "period", "section", "cadence"});
    QStringList field =
        pool({"field of tension", "harmonic rhythm", "overall shape", "character", "profile"});
    QStringList form =
        pool({"movement", "song", "étude", "chorale", "sonata", "rondo", "prelude", "soirée piece"});
    QStringList figure = pool({"figure", "sequence", "inversion", "reflection", "variation", "affix"});
    QStringList degree = pool({"sixth", "seventh", "third", "second"});
    // Each slot name here must also be handled in sentence(), or its braces would stay in the
    // finished text.
    QStringList templates = pool({
        "In {topic}, the {voice} {moves} by {interval} while the {voice2} {holds}.",
        "A {adjective} {chord} {resolves} to the {target}, and the {detail} gives the phrase its final "
        "{quality}.",
        "Composers often affix a {ornament} to the {position} note, which lets the line flow into the next "
        "{unit}.",
        "Listen for the {quality} that {interval} brings: it reflects the {field} of the whole {form}.",
        "The first {unit} states the idea; the second answers with a {adjective} {figure}.",
        "Treat every {chord} as a place the harmony passes through rather than a point of arrival.",
        "When the {voice} lands on the {chord}, the harmony needs a clear {quality} before the cadence.",
        "This is why a short étude on {topic} is worth more than any amount of theory.",
        "Keep the outer voices in contrary motion, and the inner voices will find their own flow.",
        "A {adjective} harmony with a flat {degree} can define the mood of an entire {form}.",
        "The {detail} is the simplest way to give {topic} a sense of direction without changing the harmony.",
        "Write the bass first, then the {voice}, and only at the end fill in the harmony between them.",
        "Nothing in {topic} is fixed: each rule describes a habit of the ear, not a law of the composition.",
        "If the {voice} and the {voice2} both {moves} by {interval}, the result sounds {adjective} but "
        "rarely "
        "wrong.",
        "Play the passage slowly and notice how the {chord} colours the {position} beat of the {unit}.",
        "A modulation to the {target} feels natural because the two keys share most of their harmony.",
        "Good counterpoint lets every voice keep its rôle while the harmony changes around it.",
        "The {adjective} {figure} in the {voice} is what the listener remembers of the {form}.",
        "Déjà vu is a useful effect: return to the opening harmony just before the final cadence.",
        "Finally, check the harmony at every strong beat; a conflicting note there is rarely a flourish.",
    });
};

// Built on the first call and then reused, so the references and pointers that sentence() takes
// into it stay valid.
const Pools &pools()
{
    static const Pools instance;
    return instance;
}

} // namespace

// The seed only reaches the low 32 bits of the constant. The high half stays nonzero for every
// seed, so the state can't start at zero, a value the shifts in next() would never leave.
Prose::Prose(quint32 seed)
    : m_state(0x9E3779B97F4A7C15ull ^ seed)
{}

quint32 Prose::next()
{
    // xorshift64*: fixed output on every platform.
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    // The product is only for output and isn't stored back. Its upper 32 bits are returned because
    // they are the better mixed ones.
    return quint32((m_state * 0x2545F4914F6CDD1Dull) >> 32);
}

QString Prose::sentence(const QString &topic)
{
    const Pools &p = pools();
    QString text = pick(p.templates);
    // Templates use the topic in the middle of a sentence, hence lower case. This also lowers
    // proper names in the topic.
    const QString lowerTopic = topic.toLower();
    text.replace(QStringLiteral("{topic}"), lowerTopic);
    // Both voices are drawn even when the template names neither, so these two draws belong to the
    // cost of every sentence.
    const QString voice = pick(p.voice);
    QString voice2 = pick(p.voice);
    if (voice2 == voice)
        voice2 = QStringLiteral("bass");
    // The closing brace is part of the key, so "{voice}" can't match inside "{voice2}".
    text.replace(QStringLiteral("{voice2}"), voice2);
    text.replace(QStringLiteral("{voice}"), voice);
    const std::pair<const char *, const QStringList *> fills[] = {
        {"{moves}", &p.moves},         {"{interval}", &p.interval}, {"{holds}", &p.holds},
        {"{adjective}", &p.adjective}, {"{chord}", &p.chord},       {"{resolves}", &p.resolves},
        {"{target}", &p.target},       {"{detail}", &p.detail},     {"{quality}", &p.quality},
        {"{ornament}", &p.ornament},   {"{position}", &p.position}, {"{unit}", &p.unit},
        {"{field}", &p.field},         {"{form}", &p.form},         {"{figure}", &p.figure},
        {"{degree}", &p.degree},
    };
    // The order of this table is the order of the draws, so moving a row can change which words a
    // seed gives.
    for (const auto &[slot, words] : fills) {
        const QString key = QString::fromLatin1(slot);
        // Replaces one occurrence at a time, so a slot used twice gets a fresh pick each time. The
        // loop ends because no pool word contains a slot.
        while (text.contains(key))
            text.replace(text.indexOf(key), key.size(), pick(*words));
    }
    // Needs a non-empty template. It matters for a template that opens with a slot, whose filler
    // would be in lower case.
    text[0] = text[0].toUpper();
    return text;
}

// Templates are drawn independently, so one may occur twice in a paragraph. A count of zero or
// less gives an empty string.
QString Prose::paragraph(const QString &topic, int sentences)
{
    QStringList parts;
    for (int i = 0; i < sentences; ++i)
        parts.append(sentence(topic));
    return parts.join(QLatin1Char(' '));
}

} // namespace quillmere::samples
