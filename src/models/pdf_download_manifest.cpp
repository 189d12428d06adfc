#include "models/pdf_download_manifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace quillmere {

namespace {

// Qt's JSON reader stores 12.0 as the integer 12, so whether "size" was written as an integer
// is read from the text: the raw token of the top-level member `key` (the last one when the
// key repeats), or none when the text is not a flat walk of one object.
std::optional<QStringView> rawTopLevelToken(QStringView text, QStringView key)
{
    qsizetype i = 0;
    const auto skipSpace = [&] {
        while (i < text.size() &&
               (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
            ++i;
    };
    // A JSON string starting at i; returns its decoded text (escapes other than \" kept raw,
    // which is enough to compare with a plain key).
    const auto readString = [&]() -> std::optional<QString> {
        if (i >= text.size() || text[i] != u'"')
            return std::nullopt;
        QString out;
        for (++i; i < text.size(); ++i) {
            if (text[i] == u'\\') {
                if (++i >= text.size())
                    return std::nullopt;
                out += text[i] == u'"' ? QChar(u'"') : QChar(u'\\');
                continue;
            }
            if (text[i] == u'"') {
                ++i;
                return out;
            }
            out += text[i];
        }
        return std::nullopt;
    };
    // Skips one value of any kind.
    const auto skipValue = [&]() -> bool {
        if (i >= text.size())
            return false;
        if (text[i] == u'"')
            return readString().has_value();
        if (text[i] == u'{' || text[i] == u'[') {
            int depth = 0;
            bool inString = false;
            for (; i < text.size(); ++i) {
                const QChar c = text[i];
                if (inString) {
                    if (c == u'\\')
                        ++i;
                    else if (c == u'"')
                        inString = false;
                } else if (c == u'"') {
                    inString = true;
                } else if (c == u'{' || c == u'[') {
                    ++depth;
                } else if ((c == u'}' || c == u']') && --depth == 0) {
                    ++i;
                    return true;
                }
            }
            return false;
        }
        while (i < text.size() && text[i] != u',' && text[i] != u'}' && !text[i].isSpace())
            ++i;
        return true;
    };

    std::optional<QStringView> found;
    skipSpace();
    if (i >= text.size() || text[i] != u'{')
        return std::nullopt;
    ++i;
    for (;;) {
        skipSpace();
        if (i < text.size() && text[i] == u'}')
            return found;
        const std::optional<QString> name = readString();
        if (!name)
            return std::nullopt;
        skipSpace();
        if (i >= text.size() || text[i] != u':')
            return std::nullopt;
        ++i;
        skipSpace();
        const qsizetype start = i;
        if (!skipValue())
            return std::nullopt;
        if (*name == key)
            found = text.mid(start, i - start);
        skipSpace();
        if (i < text.size() && text[i] == u',') {
            ++i;
            continue;
        }
        return found;
    }
}

bool isIntegerToken(QStringView token)
{
    static const QRegularExpression integer(
        QRegularExpression::anchoredPattern(QStringLiteral("-?(0|[1-9][0-9]*)")));
    return integer.match(token).hasMatch();
}

QString jsonString(const QString &value)
{
    // The array's compact form is ["..."]: the element is the value as a JSON string.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

QString PdfDownloadManifest::toJson() const
{
    // Concatenated, not through QString::arg: a version such as "%1" or "%02" would itself be
    // taken for a place to fill by a later arg().
    return QStringLiteral("{\"version\":") + jsonString(version) + QStringLiteral(",\"sha256\":") +
           jsonString(sha256) + QStringLiteral(",\"size\":") + QString::number(size) + QLatin1Char('}');
}

std::optional<PdfDownloadManifest> PdfDownloadManifest::fromJson(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QLatin1String("version"));
    const QJsonValue sha256 = object.value(QLatin1String("sha256"));
    const QJsonValue size = object.value(QLatin1String("size"));
    if (!version.isString() || !sha256.isString() || !size.isDouble())
        return std::nullopt;
    const std::optional<QStringView> sizeToken = rawTopLevelToken(text, u"size");
    if (!sizeToken || !isIntegerToken(*sizeToken))
        return std::nullopt;
    bool fits = false;
    const qint64 bytes = sizeToken->toLongLong(&fits);
    if (!fits)
        return std::nullopt;
    return PdfDownloadManifest{version.toString(), sha256.toString(), bytes};
}

bool PdfDownloadManifest::isJsonSyntaxValid(const QString &text)
{
    // Qt's reader takes only an object or an array at the top, so the text goes inside an array:
    // "[" + text + "]" is an array of exactly one element only when the text is exactly one value
    // (an empty text gives no element, "1,2" gives two).
    QJsonParseError error{};
    const QJsonDocument wrapped =
        QJsonDocument::fromJson(QByteArrayLiteral("[") + text.toUtf8() + QByteArrayLiteral("]"), &error);
    return error.error == QJsonParseError::NoError && wrapped.isArray() && wrapped.array().size() == 1;
}

std::optional<QString> PdfDownloadManifest::contentError() const
{
    // Anchored at the very end: "$" alone would let a trailing newline through.
    static const QRegularExpression hex64(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{64}")));
    if (version.isEmpty())
        return QStringLiteral("Manifest version must be a non-empty string.");
    if (!hex64.match(sha256).hasMatch())
        return QStringLiteral("Manifest sha256 must be a 64-character lowercase hex string.");
    if (size < 1)
        return QStringLiteral("Manifest size must be a positive integer.");
    return std::nullopt;
}

} // namespace quillmere
