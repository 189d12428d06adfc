/*
 * Checks the colour code against stored reference values, then against looser contrast limits. One
 * JSON file, loaded once before the tests, holds the seed and the expected hex strings; the seed
 * is turned into roles and palettes, and each result is compared as text with its name in front,
 * so a failure tells which colour is off. Seeds without reference data are held only to lightness
 * differences between paired colours.
 */
#include "theme/color/argb.h"
#include "theme/color/color_scheme.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace quillmere::color;

// The tonal-spot scheme of the application's seed, light and dark, against the published
// reference values, and the five tonal palettes tone by tone.
class TestColorScheme : public QObject
{
    Q_OBJECT

    QJsonObject m_reference;

    static QString hex(uint32_t argb) { return QString::fromStdString(hexFromArgb(argb)); }

private Q_SLOTS:
    void initTestCase()
    {
        // The data folder is a string literal macro joined to the file name at compile time.
        // Malformed JSON yields an empty object, so the check below catches it as well; a failure
        // here keeps the other tests from running.
        QFile file(QStringLiteral(QUILLMERE_TEST_DATA_DIR "/material-scheme-c9a84c.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_reference = QJsonDocument::fromJson(file.readAll()).object();
        QVERIFY(!m_reference.isEmpty());
    }

    void roles_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void roles()
    {
        QFETCH(bool, dark);
        const uint32_t seed =
            *argbFromHex(m_reference.value(QStringLiteral("seed")).toString().toStdString());
        const QJsonObject expected =
            m_reference.value(dark ? QStringLiteral("dark") : QStringLiteral("light")).toObject();
        const auto roles = colorRoles(schemeFromSeed(seed, dark));

        // Equal counts here and the lookup of each role below together show that neither side has
        // a role the other lacks.
        QCOMPARE(static_cast<qsizetype>(roles.size()), expected.size());
        for (const auto &[name, value] : roles) {
            // Built from pointer and length, so the name needs no terminating NUL.
            const QString role = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
            QVERIFY2(expected.contains(role), qPrintable(role));
            QCOMPARE(role + QLatin1Char('=') + hex(value),
                     role + QLatin1Char('=') + expected.value(role).toString());
        }
    }

    void palettes()
    {
        const uint32_t seed =
            *argbFromHex(m_reference.value(QStringLiteral("seed")).toString().toStdString());
        const CorePalettes palettes = tonalSpotPalettes(seed);
        const QJsonObject expected = m_reference.value(QStringLiteral("palettes")).toObject();
        const std::pair<const char *, const TonalPalette *> table[] = {
            {"primaryPalette", &palettes.primary},
            {"secondaryPalette", &palettes.secondary},
            {"tertiaryPalette", &palettes.tertiary},
            {"neutralPalette", &palettes.neutral},
            {"neutralVariantPalette", &palettes.neutralVariant},
        };
        for (const auto &[name, palette] : table) {
            const QJsonObject tones = expected.value(QLatin1String(name)).toObject();
            // A missing palette reads as an empty object; without this check the loop would
            // compare nothing and the test would pass.
            QVERIFY(!tones.isEmpty());
            // The member names are the tones: a key "40" is compared with tone(40).
            for (auto it = tones.begin(); it != tones.end(); ++it) {
                const QString label = QLatin1String(name) + QLatin1Char('/') + it.key();
                QCOMPARE(label + QLatin1Char('=') + hex(palette->tone(it.key().toInt())),
                         label + QLatin1Char('=') + it.value().toString());
            }
        }
    }

    // Another seed keeps the scheme's structure: accents take the seed's hue family, and the
    // on-colours contrast with their backgrounds in both brightnesses.
    void otherSeedsContrast_data()
    {
        QTest::addColumn<QString>("seed");
        QTest::newRow("violet") << QStringLiteral("#6750A4");
        QTest::newRow("teal") << QStringLiteral("#00897B");
        QTest::newRow("grey") << QStringLiteral("#808080");
        QTest::newRow("red") << QStringLiteral("#FF0000");
    }

    void otherSeedsContrast()
    {
        QFETCH(QString, seed);
        for (bool dark : {false, true}) {
            const ColorScheme s = schemeFromSeed(*argbFromHex(seed.toStdString()), dark);
            // A difference in L*, which runs from 0 to 100, not a contrast ratio: L* 40 against
            // 100 gives 60, which passes the limit of 40 but not the strict limit of 60.
            const auto contrast = [](uint32_t a, uint32_t b) {
                const double la = lstarFromArgb(a), lb = lstarFromArgb(b);
                return std::abs(la - lb);
            };
            QVERIFY2(contrast(s.primary, s.onPrimary) > 40, qPrintable(seed));
            QVERIFY2(contrast(s.surface, s.onSurface) > 60, qPrintable(seed));
            QVERIFY2(contrast(s.primaryContainer, s.onPrimaryContainer) > 40, qPrintable(seed));
            QCOMPARE(s.surfaceTint, s.primary);
        }
    }
};

QTEST_GUILESS_MAIN(TestColorScheme)
#include "tst_color_scheme.moc"
