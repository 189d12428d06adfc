/*
 * Lays out a manual from fixed text and records its outline entries and named destinations in a
 * DocumentModel. The plan built at the end stores the functions front, body and back, which share
 * no variables but depend on each other through strings: front links to an anchor that body places
 * and to a name that back registers, and back links to a name that body registers. One array of
 * shortcuts feeds the landscape table, the list after the last chapter and the quick reference, so
 * a changed chord shows up in all the places that print it.
 */
#include "user_manual.h"

#include <vector>

namespace quillmere::samples {

namespace {

// A row of printed text, not a key binding. chord may hold several alternatives in one string, as
// in "Ctrl+↑, Page Up, Shift+Space", and nothing here splits them. The strings contain arrows and
// are therefore read with fromUtf8. The position of a row matters too, because back() picks rows
// by index.
struct Shortcut
{
    const char *section;
    const char *label;
    const char *chord;
};

// The built-in chords as they read on Windows and Linux.
constexpr Shortcut kShortcuts[] = {
    {"General", "Quit Application", "Ctrl+Q"},
    {"General", "Toggle Dark Mode", "Ctrl+T"},
    {"General", "Settings", "Ctrl+,"},
    {"General", "Back", "Ctrl+←"},
    {"General", "Forward", "Ctrl+→"},
    {"General", "Home", "Alt+H"},
    {"General", "About Quillmere", "Alt+I"},
    {"General", "Resources", "Alt+R"},
    {"General", "Resources ➜ The Vantorel Handbook", "Alt+Shift+H"},
    {"General", "Resources ➜ User's Manual", "Alt+Shift+U"},
    {"General", "Resources ➜ Support", "Alt+Shift+S"},
    {"General", "Resources ➜ Open Logs Folder", "Alt+Shift+G"},
    {"Resources", "Collapse Menu", "Alt+Shift+←"},
    {"Resources", "Expand Menu", "Alt+Shift+→"},
    {"PDF Viewer", "PDF Navigation ➜ Search ➜ Search text field", "Ctrl+F"},
    {"PDF Viewer", "Vertical Single Page Distribution", "Ctrl+1"},
    {"PDF Viewer", "Vertical Double Page Distribution", "Ctrl+2"},
    {"PDF Viewer", "Horizontal Single Page Distribution", "Ctrl+3"},
    {"PDF Viewer", "Previous Page", "Ctrl+↑, Page Up, Shift+Space"},
    {"PDF Viewer", "Next Page", "Ctrl+↓, Page Down, Space"},
    {"PDF Viewer", "First Page", "Ctrl+Shift+↑, Home"},
    {"PDF Viewer", "Last Page", "Ctrl+Shift+↓, End"},
    {"PDF Viewer", "Zoom In", "Ctrl+="},
    {"PDF Viewer", "Zoom Out", "Ctrl+-"},
    {"PDF Viewer", "Select All Text", "Ctrl+A"},
    {"PDF Viewer", "Copy Selected Text", "Ctrl+C"},
    {"PDF Viewer", "PDF Navigation", "Alt+N"},
    {"PDF Viewer", "Magnifying Glass", "Alt+L"},
    {"Web Viewer", "Web View Navigation", "Alt+N"},
    {"Web Viewer", "Web View Navigation ➜ Search ➜ Search text field", "Ctrl+F"},
    {"Settings", "Search text field", "Ctrl+F"},
    {"About Quillmere", "Libraries ➜ Search text field", "Ctrl+F"},
};

// Decodes as UTF-8 because the prose contains letters such as é and ï. The link and font of the
// run keep their defaults.
Run text(const char *value)
{
    return Run{QString::fromUtf8(value)};
}

// value is what the reader sees and target is where the link goes. How target is read depends on
// kind: an anchor, the name of a named destination, or a URI. Anchors and names are plain strings,
// so a misspelt one still compiles.
Run link(const char *value, LinkTarget::Kind kind, const char *target)
{
    return Run{QString::fromUtf8(value), LinkTarget{kind, QString::fromUtf8(target)}};
}

// Passes false as the second argument for the first text and true for those after it. The count
// starts afresh with each call, so the first paragraph after a heading or figure gets false again.
// An empty list prints nothing.
void paragraphs(Typesetter &t, const std::vector<const char *> &texts)
{
    bool first = true;
    for (const char *value : texts) {
        t.paragraph({text(value)}, !first);
        first = false;
    }
}

// Content of one numbered chapter. The number is not stored here; it comes from the position in
// the array in body(), so moving a chapter renumbers it and its sections.
struct Chapter
{
    const char *title;
    // Stem for the other anchors of the chapter: "magnifier" also yields "magnifier-1" for its
    // first section and "magnifier-figure" for its figure. It must be unique among the chapters
    // and plain ASCII, since it is read with fromLatin1.
    const char *anchor;
    std::vector<const char *> intro;
    // Pairs of a section title and its paragraphs, in print order. The list may be empty, as it is
    // for the last chapter.
    std::vector<std::pair<const char *, std::vector<const char *>>> sections;
    // Caption of a figure after the introduction, if any.
    const char *figure = nullptr;
};

// Prints the heading, the introduction, the optional figure and then the sections, in that order.
// Outline entries are appended along the way, so the order of these steps is also the order in
// which a figure and the sections after it are recorded.
void chapter(Typesetter &t, DocumentModel &model, int number, const Chapter &c)
{
    // The title is filled in last, so a percent sign followed by a digit in a title could not be
    // mistaken for a marker by a later arg().
    const QString title = QStringLiteral("%1. %2").arg(number).arg(QString::fromUtf8(c.title));
    addHeading(t, model, 1, 1, title, QString::fromLatin1(c.anchor), DestinationFit::xyz);
    paragraphs(t, c.intro);
    if (c.figure) {
        const QString anchor = QStringLiteral("%1-figure").arg(QString::fromLatin1(c.anchor));
        t.staffFigure(anchor, QString::fromUtf8(c.figure), number);
        // The outline gets its entry only when the model holds the anchor, so no entry points to
        // an unknown one. The number always ends in .1 because a chapter has room for one figure:
        // chapter 6 gives "Figure 6.1".
        if (model.anchors.contains(anchor))
            model.outline.append(
                {2, QStringLiteral("Figure %1.1").arg(number), anchor, DestinationFit::fitR, {}});
    }
    // Sections count from 1. The second section of chapter 5 becomes "5.2 Table of Content and
    // Thumbnails" with the anchor "pdf-navigation-2", so inserting a section changes the anchors
    // of those behind it.
    int s = 0;
    for (const auto &[sectionTitle, texts] : c.sections) {
        ++s;
        addHeading(t, model, 2, 2,
                   QStringLiteral("%1.%2 %3").arg(number).arg(s).arg(QString::fromUtf8(sectionTitle)),
                   QStringLiteral("%1-%2").arg(QString::fromLatin1(c.anchor)).arg(s), DestinationFit::fitH);
        paragraphs(t, texts);
    }
}

// Prints the unnumbered opening section, whose two paragraphs between them use all three kinds of
// link target.
void front(Typesetter &t, DocumentModel &model)
{
    addHeading(t, model, 1, 1, QStringLiteral("About This Manual"), QStringLiteral("about"),
               DestinationFit::xyz);
    // Both links point forward. "shortcut-table" must match the anchor given in shortcutTable(),
    // and "quick-reference" the name that back() inserts into namedDestinations.
    t.paragraph(
        {text("Quillmere is a desktop companion for composers. This manual describes every part of the "
              "application: the home page, the Resources hub with its two reference documents, the "
              "document reader with its navigation, search and magnifying glass, the settings and the "
              "support page. The final chapter lists the keyboard shortcuts; the same list is "
              "printed on the "),
         link("landscape reference page", LinkTarget::Kind::anchor, "shortcut-table"),
         text(" and summarised in the "),
         link("quick reference", LinkTarget::Kind::namedDestination, "quick-reference"), text(".")},
        false);
    // Supplies one link for each case the prose mentions: a web page, a mail address, a script and
    // a local file. The last two are the kinds the sentence says the reader refuses, so wording
    // and targets have to change together.
    t.paragraph({text("The newest edition of this manual is always at "),
                 link("https://quillmere.app/manual", LinkTarget::Kind::uri, "https://quillmere.app/manual"),
                 text(". If something in it is unclear, write to "),
                 link("support@quillmere.app", LinkTarget::Kind::uri, "mailto:support@quillmere.app"),
                 text(". Links that would run a script or open a file on your computer are refused by the "
                      "reader; try it with this "),
                 link("script link", LinkTarget::Kind::uri, "javascript:void(document.title)"),
                 text(" or this "),
                 link("file link", LinkTarget::Kind::uri, "file:///tmp/quillmere-manual.txt"), text(".")});
}

// Prints the whole of kShortcuts as one table. The anchor string appears three times here and once
// in front(), and all four must agree.
void shortcutTable(Typesetter &t, DocumentModel &model)
{
    // The three cells of a row follow the order of the column titles passed below: section,
    // action, chord.
    QList<QStringList> rows;
    for (const Shortcut &s : kShortcuts)
        rows.append({QString::fromUtf8(s.section), QString::fromUtf8(s.label), QString::fromUtf8(s.chord)});
    const QString title = QStringLiteral("Keyboard Shortcuts at a Glance");
    t.landscapeTable(
        title, QStringLiteral("shortcut-table"),
        {QStringLiteral("Section"), QStringLiteral("Action"), QStringLiteral("Windows and Linux")}, rows);
    // As with figures, the outline entry depends on the anchor being present in the model. It is a
    // first-level entry, beside the chapters.
    if (model.anchors.contains(QStringLiteral("shortcut-table")))
        model.outline.append({1, title, QStringLiteral("shortcut-table"), DestinationFit::fit, {}});
}

// Prints the landscape table ahead of chapter 1, then the numbered chapters, then the list of
// chords that belongs to the last chapter.
void body(Typesetter &t, DocumentModel &model)
{
    shortcutTable(t, model);
    // The order fixes the chapter numbers, 1 for "Getting Started" up to 9 for "Keyboard
    // Shortcuts". The caption "Figure 6.1" is typed by hand and agrees with the computed number
    // only while "The Magnifying Glass" is sixth. "Keyboard Shortcuts" has to stay last, because
    // its list is printed after the loop and falls under whichever chapter came last.
    const Chapter chapters[] = {
        {"Getting Started",
         "getting-started",
         {"When Quillmere starts for the first time it opens on the home page and, in the background, "
          "downloads "
          "the two reference documents. The window keeps its size and position from one run to the next."},
         {{"The Home Page",
           {"The home page shows the application's name and version and the two brands of its maker. It is "
            "the "
            "first of ten destinations; the drawer on the left lists all of them.",
            "Seven destinations are still being written. They are marked TO DO in the drawer and show a "
            "short "
            "placeholder page until they are finished."}},
          {"The Drawer and the Destinations",
           {"Open a destination by clicking its row in the drawer or with its keyboard shortcut. Back and "
            "Forward step through the places you have visited, first within the open document, then "
            "between destinations."}}}},
        {"The Resources Hub",
         "resources",
         {"The Resources hub gathers everything that is not part of the composition tools: six web "
          "resources, "
          "the two documents, the support page and, if you switch it on in the settings, a command that "
          "opens "
          "the folder of the application's log files."},
         {{"Web Resources",
           {"Each web resource opens inside the application where the platform offers an embedded web view; "
            "otherwise a panel offers to open it in your browser."}},
          {"Collapsing the Menu",
           {"The hub's own menu can be collapsed to icons to give the page more room, and expanded again. "
            "The first download of a document is shown as a progress outline around its icon."}}}},
        {"Downloading the Documents",
         "downloads",
         {"Neither document ships with the application. Each is downloaded from the download server, "
          "verified "
          "against a small manifest published beside it, and kept in a local cache, so that it opens at once "
          "and without a network on later starts."},
         {{"Verification",
           {"A download is accepted only when its size, its SHA-256 digest and its first bytes match what "
            "the "
            "manifest announces. A file that fails verification is discarded and never shown.",
            "While a newer version downloads, the cached one stays available."}},
          {"When a Download Fails",
           {"If a download fails, the document's page says why, in words that fit the cause: no connection, "
            "a "
            "secure connection that could not be verified, an unexpected answer from the server, a damaged "
            "file, or no room on this device. The Retry button starts the download again."}}}},
        {"Reading a Document",
         "reading",
         {"Documents open in a full reader with three page distributions: vertical single, vertical double "
          "and "
          "horizontal single. A page number indicator shows where you are; the keyboard pages through the "
          "document."},
         {{"Zoom",
           {"Zoom in and out in fixed steps, or choose to fit the page width or the whole page. The zoom is "
            "kept when you jump to another page."}},
          {"Links",
           {"Links inside a document take you to their target page; the Back shortcut returns to where you "
            "were. Links to web pages and e-mail addresses open in the applications of your desktop."}}}},
        {"PDF Navigation",
         "pdf-navigation",
         {"The navigation popover has three tabs: Search, Table of Content and Thumbnails. Open it with its "
          "shortcut; the first tab it shows is configurable in the settings."},
         {{"Search",
           {"Search is tolerant: it ignores case and accents, so etude finds étude and naive finds naïve, "
            "and "
            "it finds words that are hyphenated at the end of a line, such as harmony printed as har- and "
            "mony. Ligatures do not get in the way either: final, flow and affix are found as typed."}},
          {"Table of Content and Thumbnails",
           {"The table of content follows the document's outline, with its sections expanded or collapsed as "
            "you left them. Thumbnails show every page; click one to go there."}}}},
        {"The Magnifying Glass",
         "magnifier",
         {"The magnifying glass enlarges the area under the pointer, for reading small print in a figure or "
          "a "
          "table without changing the zoom of the whole page."},
         {{"Using the Glass",
           {"Switch it on with its shortcut and move the pointer over the page; switch it off the same "
            "way."}}},
         "Figure 6.1: a staff with small note heads, the kind of detail the glass is for."},
        {"Settings",
         "settings",
         {"The Settings page collects the few preferences of the application: dark mode, the defaults of the "
          "PDF navigation, the page number overlay, the resources menu and the keyboard shortcuts."},
         {{"Searching the Settings",
           {"Type in the search field at the top to filter the settings by name. Each group can be reset to "
            "its defaults, and a reset can be undone for a few seconds."}},
          {"Keyboard Shortcuts",
           {"Every action has built-in shortcuts that you can change. The shortcuts dialog finds actions by "
            "name or by chord and warns about conflicts before it assigns a chord twice."}}}},
        {"Support and Logs",
         "support",
         {"The Support page prepares an e-mail to the support team with the application's log files attached "
          "as a zip archive. When no e-mail application is available, it shows the message and the address "
          "so that you can copy them."},
         {{"The Application Log",
           {"Quillmere writes a small rotating log of what it does, including every download and every "
            "verification. The log never contains the content of your documents."}}}},
        {"Keyboard Shortcuts",
         "keyboard-shortcuts",
         {"These are the built-in chords on Windows and Linux. Shortcuts of the PDF viewer apply while a "
          "document is shown; shortcuts of the general section apply everywhere."},
         {}},
    };
    int number = 0;
    for (const Chapter &c : chapters)
        chapter(t, model, ++number, c);
    // Name and anchor are the same string. The anchor is the one of the last chapter, and the name
    // is the target of the link in back().
    model.namedDestinations.insert(QStringLiteral("keyboard-shortcuts"),
                                   QStringLiteral("keyboard-shortcuts"));
    // One paragraph per shortcut, with the chord in the mono font and the rest in the sans font:
    // "Ctrl+Q  Quit Application (General)". The section is added because some labels and chords
    // occur more than once; "Search text field" and Ctrl+F are examples.
    for (const Shortcut &s : kShortcuts)
        t.paragraph({Run{QString::fromUtf8(s.chord), std::nullopt, FontRole::mono},
                     Run{QStringLiteral("  ") + QString::fromUtf8(s.label) + QStringLiteral(" (") +
                             QString::fromUtf8(s.section) + QStringLiteral(")"),
                         std::nullopt, FontRole::bodySans}},
                    false);
}

// Prints the closing page with a short selection of shortcuts. It calls heading() directly and
// records the named destination and the outline entry itself, because the entry also carries a
// destination name.
void back(Typesetter &t, DocumentModel &model)
{
    t.heading(1, QStringLiteral("Quick Reference"), QStringLiteral("quick-reference"));
    model.namedDestinations.insert(QStringLiteral("quick-reference"), QStringLiteral("quick-reference"));
    // The last field holds the destination name that was inserted just above. The figure and table
    // entries leave that field empty.
    model.outline.append({1, QStringLiteral("Quick Reference"), QStringLiteral("quick-reference"),
                          DestinationFit::xyz, QStringLiteral("quick-reference")});
    t.paragraph({text("The shortcuts you will use most often. The full list is in the chapter on "),
                 link("keyboard shortcuts", LinkTarget::Kind::namedDestination, "keyboard-shortcuts"),
                 text(".")},
                false);
    // Zero-based positions in kShortcuts: 0 is "Quit Application", 14 the search field of the PDF
    // navigation, 27 "Magnifying Glass". Adding, removing or moving a row there silently changes
    // which shortcuts appear here, so adjust this list as well. The largest index must stay below
    // the number of rows.
    for (int i : {0, 1, 3, 4, 8, 9, 14, 19, 22, 26, 27})
        t.paragraph({Run{QString::fromUtf8(kShortcuts[i].chord), std::nullopt, FontRole::mono},
                     Run{QStringLiteral("  ") + QString::fromUtf8(kShortcuts[i].label), std::nullopt,
                         FontRole::bodySans}},
                    false);
}

} // namespace

// Fills in the titles and hands over the three layout functions as values. Nothing is typeset
// here; that happens when the holder of the plan calls them. They can be called from outside
// through the plan although their names are local to this file.
DocumentPlan userManualPlan()
{
    DocumentPlan plan;
    plan.title = QStringLiteral("User's Manual");
    plan.subtitle = QStringLiteral("Quillmere, the desktop companion for composers");
    plan.subject = QStringLiteral("Features and keyboard shortcuts of Quillmere");
    plan.runningTitle = QStringLiteral("Quillmere User's Manual");
    plan.titleLines = {QStringLiteral("Sample edition, written for testing the document reader.")};
    plan.front = front;
    plan.body = body;
    plan.back = back;
    return plan;
}

} // namespace quillmere::samples
