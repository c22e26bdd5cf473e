#pragma once
// The pages of the help folder as the help window's contents and search see them: each page
// with its title and its text, read once when the index is made. No widgets: the window asks
// for the contents page and for a search's result page as HTML and shows them.
//
// A page's title is its <title>, else its first heading, else its file name. The contents list
// every page by title in Czech alphabetical order ("ch" after "h"). A search finds the pages
// holding every word of the query, compared without letter case and diacritics ("cislo" finds
// "Číslo"); pages whose title holds the whole query come first.
//
// Usage:
//     const HelpIndex index(helpDir);
//     browser->setHtml(index.contentsHtml());
//     for (const HelpIndex::Page* p : index.search(u"faktura"_s)) ...

#include <QString>
#include <vector>

namespace tvx::win {

class HelpIndex {
public:
    struct Page {
        QString file;  // absolute path of the page
        QString title; // shown in the contents and in a search's results
        QString text;  // the page's plain text (tags and entities resolved)
    };

    // Reads every .htm and .html file of `dir` (empty, or no such folder: an empty index).
    explicit HelpIndex(const QString& dir);

    // Every page in the order of the contents.
    const std::vector<Page>& pages() const { return pages_; }
    // The pages matching `query` (see above); none for a query without words.
    std::vector<const Page*> search(const QString& query) const;

    // The contents as an HTML page: every page's title as a link to it.
    QString contentsHtml() const;
    // The results of `query` as an HTML page: a link per page with the text around the first
    // match, or a line saying that nothing was found.
    QString resultsHtml(const QString& query) const;

    // The page of `topic` in `dir`: the file of that name, or else the one whose name differs
    // only in letter case (topics are written as the windows name them, the pages' names are
    // kept as written); empty when there is none.
    static QString pageOf(const QString& dir, const QString& topic);
    // `text` in lower case without diacritics, one character for each of `text` (so that a
    // position found in the folded text is the same position in `text`).
    static QString fold(const QString& text);
    // The plain text of an HTML page: no head, scripts or styles, inline marks (bold, links…)
    // dropped, other tags as spaces, entities resolved, runs of white space as one space.
    static QString plainText(const QString& html);

private:
    std::vector<Page> pages_;
};

} // namespace tvx::win
