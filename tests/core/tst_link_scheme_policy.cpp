// What links from documents and web pages may do: load in the web view, reach the desktop, or
// nothing; and how often a page may reach the desktop.
#include "platform/core/external_launch_throttle.h"
#include "platform/core/link_scheme_policy.h"

#include <QTest>
#include <QUrlQuery>

using namespace quillmere;
using namespace std::chrono_literals;

// Both enumerations appear as columns of the web view table, so QTest has to be able to store
// them.
Q_DECLARE_METATYPE(quillmere::WebViewFrame)
Q_DECLARE_METATYPE(quillmere::WebViewLinkDisposition)

namespace {

// A mailto address as "mailto:recipients | key=value & key=value", every part fully decoded;
// other addresses as they are; "none" for no address.
QString describeLaunch(const std::optional<QUrl> &address)
{
    if (!address)
        return QStringLiteral("none");
    // Only mailto addresses are taken apart; a web address must come through unchanged, so its
    // plain text is enough to compare.
    if (address->scheme() != QLatin1String("mailto"))
        return address->toString();
    QStringList fields;
    // The query is split into fields first and decoded afterwards. An encoded "&" therefore shows
    // up inside a value, while a real field is set off by " & " with blanks, and the expected
    // texts rely on that difference.
    for (const auto &[key, value] : QUrlQuery(*address).queryItems(QUrl::FullyDecoded))
        fields << key + QLatin1Char('=') + value;
    return QStringLiteral("mailto:") + address->path(QUrl::FullyDecoded) +
           (fields.isEmpty() ? QString() : QStringLiteral(" | ") + fields.join(QStringLiteral(" & ")));
}

} // namespace

class TestLinkSchemePolicy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void webViewDisposition_data()
    {
        using enum WebViewLinkDisposition;
        QTest::addColumn<QString>("address");
        QTest::addColumn<WebViewFrame>("frame");
        QTest::addColumn<WebViewLinkDisposition>("disposition");
        const auto main = WebViewFrame::main;
        const auto sub = WebViewFrame::sub;
        // Web addresses load in the main page and in a frame alike, so for them the frame makes no
        // difference.
        QTest::newRow("https page") << "https://example.org/a" << main << loadInView;
        QTest::newRow("http frame") << "http://127.0.0.1:8080/x" << sub << loadInView;
        QTest::newRow("data frame") << "data:text/html,<p>x</p>" << sub << loadInView;
        QTest::newRow("about frame") << "about:blank" << sub << loadInView;
        QTest::newRow("blob frame") << "blob:https://example.org/5d6c0a1e" << sub << loadInView;
        // The same address loads in a sub-frame two rows up or more. Scheme and frame decide
        // together: data and blob content may fill a frame but not replace the page.
        QTest::newRow("data page") << "data:text/html,<p>x</p>" << main << refuse;
        QTest::newRow("blob page") << "blob:https://example.org/5d6c0a1e" << main << refuse;
        QTest::newRow("mailto page") << "mailto:help@example.org" << main << openExternally;
        QTest::newRow("mailto frame") << "mailto:help@example.org" << sub << openExternally;
        // QUrl lower-cases the scheme when it parses an address, so the spelling in the link does
        // not matter.
        QTest::newRow("upper-case MAILTO") << "MAILTO:help@example.org" << main << openExternally;
        QTest::newRow("custom page") << "someapp:x" << main << refuse;
        QTest::newRow("custom frame") << "someapp:x" << sub << refuse;
        QTest::newRow("file frame") << "file:///etc/hostname" << sub << refuse;
        QTest::newRow("javascript frame") << "javascript:alert(1)" << sub << refuse;
        QTest::newRow("empty") << "" << main << refuse;
    }

    void webViewDisposition()
    {
        QFETCH(QString, address);
        QFETCH(WebViewFrame, frame);
        QFETCH(WebViewLinkDisposition, disposition);
        QCOMPARE(webViewLinkDisposition(QUrl(address), frame), disposition);
    }

    // What reaches the desktop: web addresses as they are; mailto with its recipients, cc,
    // subject and body only, whatever else the link carries.
    void launchedAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("launched");
        QTest::newRow("https") << "https://example.org/a?b=c#d"
                               << "https://example.org/a?b=c#d";
        QTest::newRow("plain mailto") << "MAILTO:help@example.org"
                                      << "mailto:help@example.org";
        // Some mail programs take an attach field as a local file to add to the message, so it
        // must not be passed on to them.
        QTest::newRow("attach dropped")
            << "mailto:help@example.org?subject=Hi&attach=/home/u/.ssh/id_rsa&body=Text"
            << "mailto:help@example.org | subject=Hi & body=Text";
        // Field names are matched without regard to case and come out in lower case: "Subject"
        // becomes "subject". The fields that stay keep the order they had in the link.
        QTest::newRow("other fields dropped")
            << "mailto:a@example.org?Subject=Hi&BCC=b@example.org&cc=c@example.org&attachment=file:///etc/"
               "passwd&in-reply-to=x"
            << "mailto:a@example.org | subject=Hi & cc=c@example.org";
        // "%26attach%3D" has to remain encoded in the launched address. Written out decoded, it
        // would split the subject and be described as a separate attach field.
        QTest::newRow("encoded delimiters stay in their field")
            << "mailto:a@example.org?subject=a%26attach%3D%2Fetc%2Fpasswd"
            << "mailto:a@example.org | subject=a&attach=/etc/passwd";
        // Recipients stay where the link put them, in the path or in a "to" field, and the encoded
        // line break in the body survives.
        QTest::newRow("several recipients and lines")
            << "mailto:a@example.org,b@example.org?to=c@example.org&body=Line%0D%0ATwo"
            << "mailto:a@example.org,b@example.org | to=c@example.org & body=Line\r\nTwo";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "none";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "none";
        QTest::newRow("custom") << "someapp:run"
                                << "none";
        QTest::newRow("data") << "data:text/html,x"
                              << "none";
    }

    void launchedAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, launched);
        const std::optional<QUrl> result = launchableLinkAddress(QUrl(address));
        QCOMPARE(describeLaunch(result), launched);
        // The yes-or-no question and the address itself must agree for every row, so that code
        // asking only the first does not offer a link that yields no address.
        QCOMPARE(isLaunchableLinkScheme(QUrl(address)), result.has_value());
    }

    void webAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("web");
        QTest::newRow("https") << "https://example.org/a" << true;
        QTest::newRow("upper-case HTTP") << "HTTP://example.org" << true;
        // The scheme alone is not enough for a web address; a host is required too.
        QTest::newRow("no host") << "https:///a" << false;
        QTest::newRow("ftp") << "ftp://example.org/a" << false;
        QTest::newRow("mailto") << "mailto:help@example.org" << false;
        QTest::newRow("empty") << "" << false;
    }

    void webAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, web);
        QCOMPARE(isWebAddress(QUrl(address)), web);
    }

    // One launch per second: refused attempts in between do not push the next one back.
    void throttleLetsOneLaunchThroughPerInterval()
    {
        auto now = std::chrono::steady_clock::time_point(100s);
        // The throttle reads the time through this callback, so the test moves the clock by
        // changing a variable. No real waiting is involved and the edges can be hit to the
        // millisecond.
        ExternalLaunchThrottle throttle(1s, [&now] { return now; });
        QVERIFY(throttle.tryLaunch());
        now += 400ms;
        QVERIFY(!throttle.tryLaunch());
        // 400 ms and 599 ms make 999 ms since the launch, still one short of the interval.
        now += 599ms;
        QVERIFY(!throttle.tryLaunch());
        // Exactly 1000 ms after the launch the next one is allowed, so the limit itself counts as
        // passed.
        now += 1ms;
        QVERIFY(throttle.tryLaunch());
        // The launch just allowed starts a new interval of its own.
        QVERIFY(!throttle.tryLaunch());
        now += 5s;
        QVERIFY(throttle.tryLaunch());
    }
};

QTEST_GUILESS_MAIN(TestLinkSchemePolicy)

#include "tst_link_scheme_policy.moc"
