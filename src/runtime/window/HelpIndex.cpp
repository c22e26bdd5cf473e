/*
 * Indexes a folder of HTML help pages and builds HTML pages for its contents and for search
 * results. The constructor reads each .htm and .html file once. For each file it keeps the
 * absolute path, a title and the plain text from plainText, then sorts the pages by title in Czech
 * collation. The title is the title element, else the first h1 to h6, else the file's base name.
 * Searching compares texts only after fold, which lowers case, makes whitespace plain spaces and
 * drops accents, so a query typed without diacritics finds accented words.
 */
#include "runtime/window/HelpIndex.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace tvx::win {

namespace {

// Takes an entity name without the & and ;, such as "#65", "#x41" or "amp". It returns the
// character, or an empty string for a code outside 1..0x10FFFF or a name not in the table.
QString entity(const QString& name)
{
    static const struct {
        const char16_t* name;
        char16_t ch;
    } named[] = {{u"amp", u'&'},    {u"lt", u'<'},    {u"gt", u'>'},    {u"quot", u'"'},
                 {u"apos", u'\''},  {u"nbsp", u' '},  {u"ndash", u'–'}, {u"mdash", u'—'},
                 {u"hellip", u'…'}, {u"bdquo", u'„'}, {u"ldquo", u'“'}, {u"rdquo", u'”'},
                 {u"copy", u'©'},   {u"rarr", u'→'},  {u"larr", u'←'},  {u"times", u'×'}};
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.startsWith(u"#x", Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                      : name.mid(1).toUInt(&ok);
        if (ok && code > 0 && code <= 0x10FFFF) {
            const char32_t c = code;
            return QString::fromUcs4(&c, 1);
        }
        return {};
    }
    for (const auto& e : named)
        if (name == QStringView(e.name))
            return QString(QChar(e.ch));
    return {};
}

// The text between the first <tag> and its end tag, as plain text; empty when there is none.
QString element(const QString& html, const QString& tag)
{
    // The lazy group ends at the first matching end tag, and the element may span lines.
    const QRegularExpression re(QStringLiteral("<%1\\b[^>]*>(.*?)</%1\\s*>").arg(tag),
                                QRegularExpression::CaseInsensitiveOption |
                                    QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(html);
    return m.hasMatch() ? HelpIndex::plainText(m.captured(1)) : QString();
}

QStringList words(const QString& query)
{
    // Query words after fold, so case, accents and runs of whitespace do not matter.
    return HelpIndex::fold(query).split(u' ', Qt::SkipEmptyParts);
}

QString page(const QString& title, const QString& body)
{
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body><h1>%1</h1>%2</body></html>")
        .arg(title.toHtmlEscaped(), body);
}

QString link(const HelpIndex::Page& p)
{
    // The file URL is percent-encoded and then HTML-escaped, so spaces and & in a path survive in
    // the href.
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(QUrl::fromLocalFile(p.file).toString(QUrl::FullyEncoded).toHtmlEscaped(),
             p.title.toHtmlEscaped());
}

// Some words of `text` around `at` (the match, `length` long, shown in bold).
QString excerpt(const QString& text, qsizetype at, qsizetype length)
{
    // Up to 60 characters before and 120 after the match, cut back to whole words. With at 100,
    // length 5 and a 400-character text, from 40 moves past the first space before 100, and to 225
    // moves back to the last space after 105. "…" marks each cut end.
    constexpr qsizetype before = 60, after = 120;
    qsizetype from = std::max<qsizetype>(0, at - before);
    if (from > 0)
        if (const qsizetype space = text.indexOf(u' ', from); space >= 0 && space < at)
            from = space + 1;
    qsizetype to = std::min(text.size(), at + length + after);
    if (to < text.size())
        if (const qsizetype space = text.lastIndexOf(u' ', to); space > at + length)
            to = space;
    return (from > 0 ? QStringLiteral("… ") : QString()) +
           text.mid(from, at - from).toHtmlEscaped() + QStringLiteral("<b>") +
           text.mid(at, length).toHtmlEscaped() + QStringLiteral("</b>") +
           text.mid(at + length, to - at - length).toHtmlEscaped() +
           (to < text.size() ? QStringLiteral(" …") : QString());
}

} // namespace

HelpIndex::HelpIndex(const QString& dir)
{
    if (dir.isEmpty())
        return; // no help folder; QDir would read the working (data) folder
    const QDir folder(dir);
    const QStringList files =
        folder.entryList({QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files);
    for (const QString& name : files) {
        QFile f(folder.filePath(name));
        // An unreadable file is left out of the index.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString html = QString::fromUtf8(f.readAll());
        QString title = element(html, QStringLiteral("title"));
        for (int level = 1; title.isEmpty() && level <= 6; ++level)
            title = element(html, QStringLiteral("h%1").arg(level));
        if (title.isEmpty())
            title = QFileInfo(name).completeBaseName();
        pages_.push_back({QFileInfo(f).absoluteFilePath(), title, plainText(html)});
    }
    QCollator czech{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
    czech.setCaseSensitivity(Qt::CaseInsensitive);
    // Titles equal apart from case are ordered by path, so the order does not depend on the folder
    // listing.
    std::stable_sort(pages_.begin(), pages_.end(), [&](const Page& a, const Page& b) {
        const int c = czech.compare(a.title, b.title);
        return c != 0 ? c < 0 : a.file < b.file;
    });
}

std::vector<const HelpIndex::Page*> HelpIndex::search(const QString& query) const
{
    const QStringList wanted = words(query);
    if (wanted.isEmpty())
        return {};
    const QString whole = wanted.join(u' ');
    std::vector<const Page*> byTitle, byText;
    for (const Page& p : pages_) {
        // The space between title and text keeps a query word from matching across the two.
        const QString text = fold(p.title + u' ' + p.text);
        // A page counts only when every query word is a substring of its folded title and text, so
        // a word also finds longer words that contain it.
        if (!std::all_of(wanted.begin(), wanted.end(),
                         [&](const QString& w) { return text.contains(w); }))
            continue;
        (fold(p.title).contains(whole) ? byTitle : byText).push_back(&p);
    }
    // Pages whose title holds the whole query come first; each group keeps the sorted page order.
    byTitle.insert(byTitle.end(), byText.begin(), byText.end());
    return byTitle;
}

QString HelpIndex::contentsHtml() const
{
    QString list;
    for (const Page& p : pages_)
        list += QStringLiteral("<li>") + link(p) + QStringLiteral("</li>");
    return page(QStringLiteral("Obsah nápovědy"),
                pages_.empty() ? QStringLiteral("<p>Ve složce nápovědy nejsou žádné stránky.</p>")
                               : QStringLiteral("<ul>") + list + QStringLiteral("</ul>"));
}

QString HelpIndex::resultsHtml(const QString& query) const
{
    const QString title = QStringLiteral("Hledání: %1").arg(query.simplified());
    const std::vector<const Page*> found = search(query);
    // With nothing found, a query of only whitespace asks for a search text; any other query
    // reports that no page holds it.
    if (found.empty())
        return page(title, words(query).isEmpty()
                               ? QStringLiteral("<p>Napište, co hledáte.</p>")
                               : QStringLiteral("<p>Žádná stránka nápovědy hledaný text "
                                                "neobsahuje.</p>"));
    // fold swaps each character for exactly one character, so a position found in the folded text
    // is also a position in p->text. Only the first query word is marked, and there is no excerpt
    // when that word occurs only in the title.
    const QString first = words(query).front();
    QString list;
    for (const Page* p : found) {
        const qsizetype at = fold(p->text).indexOf(first);
        list += QStringLiteral("<li>") + link(*p);
        if (at >= 0)
            list += QStringLiteral("<br>") + excerpt(p->text, at, first.size());
        list += QStringLiteral("</li>");
    }
    return page(title, QStringLiteral("<p>Nalezené stránky: %1</p><ul>%2</ul>")
                           .arg(QString::number(found.size()), list));
}

QString HelpIndex::pageOf(const QString& dir, const QString& topic)
{
    const QDir folder(dir);
    if (topic.isEmpty())
        return {};
    // An existing name in dir wins. Otherwise the first file whose name equals topic regardless of
    // case is used, so "Index.HTM" finds "index.htm". An empty topic or no match gives an empty
    // string.
    if (folder.exists(topic))
        return folder.filePath(topic);
    const QStringList pages = folder.entryList(QDir::Files);
    const auto it = std::find_if(pages.begin(), pages.end(), [&](const QString& page) {
        return page.compare(topic, Qt::CaseInsensitive) == 0;
    });
    return it == pages.end() ? QString() : folder.filePath(*it);
}

QString HelpIndex::fold(const QString& text)
{
    QString out = text;
    // Each character is replaced in place, which keeps the length. ASCII characters and surrogate
    // halves are only lowered. A character with a canonical decomposition keeps its base letter,
    // so "Č" becomes "C" and then "c".
    for (QChar& c : out) {
        if (c.isSpace()) {
            c = u' ';
            continue;
        }
        if (c.unicode() < 0x80 || c.isSurrogate()) {
            c = c.toLower();
            continue;
        }
        const QString base = c.decomposition();
        // A compatibility decomposition (ligatures, superscripts) is not a letter with marks.
        if (!base.isEmpty() && c.decompositionTag() == QChar::Canonical)
            c = base.front();
        c = c.toLower();
    }
    return out;
}

QString HelpIndex::plainText(const QString& html)
{
    static const QRegularExpression hidden(
        QStringLiteral("<(head|script|style)\\b.*?</\\1\\s*>|<!--.*?-->"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Marks inside a line (bold, links…) join their text to what stands beside it, "<b>Číslo</b>:"
    // reads "Číslo:"; any other tag ends a word.
    static const QRegularExpression inlineTag(
        QStringLiteral("</?(a|abbr|b|code|em|font|i|kbd|small|span|strong|sub|sup|tt|u)\\b[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression ref(QStringLiteral("&(#?[A-Za-z0-9]+);"));
    QString text = html;
    // Hidden parts go first together with their content, which also drops the title from the text.
    // Inline tags then vanish without a space, and the remaining tags become spaces. Entities are
    // decoded last, so a decoded "&lt;" is never taken for a tag.
    text.remove(hidden);
    text.remove(inlineTag);
    text.replace(tag, QStringLiteral(" "));
    QString out;
    qsizetype done = 0;
    // done marks the end of the text already copied. An unknown reference stays in the pending
    // stretch and is copied with the text that follows it.
    for (auto it = ref.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString ch = entity(m.captured(1));
        if (ch.isEmpty())
            continue; // not an entity we know: left as written
        out += QStringView(text).mid(done, m.capturedStart() - done);
        out += ch;
        done = m.capturedEnd();
    }
    out += QStringView(text).mid(done);
    // simplified turns the spaces left by removed tags into single spaces and trims the ends.
    return out.simplified();
}

} // namespace tvx::win
